// SPDX-License-Identifier: MIT
// "coverage": which Unicode blocks a font's glyphs fall in, and which
// characters of a text it lacks. Block names come from the Unicode data
// (Blocks.txt, Debian's unicode-data), read when the command runs.
#include "CliCommon.h"
#include "CliJson.h"
#include "CliStrokes.h"
#include "CliText.h"
#include "ShxTextLayout.h"

#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#ifndef GLYPHWELL_UNICODE_BLOCKS
// This is the fallback path. A build can define the macro itself, and at run time a non-empty
// environment variable of the same name takes precedence over it.
#define GLYPHWELL_UNICODE_BLOCKS "/usr/share/unicode/Blocks.txt"
#endif

namespace {

constexpr TOption OptTextFile("file", 0, "TEXTFILE", "read the text to check from TEXTFILE");

// Both ends belong to the block, so BlockOf compares with >= and <=, and a block's size is Last -
// First + 1.
struct TBlock {
  char32_t First = 0;
  char32_t Last = 0;
  std::string Name;
};

// "0000..007F; Basic Latin" lines; '#' starts a comment.
std::vector<TBlock> ReadBlocks(const std::string &AFileName)
{
  std::ifstream In(AFileName);
  if (!In)
    throw EShxError("cannot read the Unicode block names from " + AFileName +
                    " (Debian package unicode-data; another file with "
                    "GLYPHWELL_UNICODE_BLOCKS=FILE)");
  std::vector<TBlock> Blocks;
  std::string Line;
  while (std::getline(In, Line)) {
    // Without a '#', find returns npos and substr keeps the whole line. A line that is only a
    // comment becomes empty and fails the scan below.
    Line = Line.substr(0, Line.find('#'));
    unsigned First, Last;
    int Used = 0;
    // %n adds nothing to sscanf's result, so a result of 2 does not show that the semicolon was
    // there; Used staying 0 shows that it was not. For "0000..007F; Basic Latin" the scan gives 0,
    // 0x7F and Used = 12, the offset where the name begins.
    if (std::sscanf(Line.c_str(), " %x..%x; %n", &First, &Last, &Used) != 2 || Used == 0)
      continue;
    std::string Name = Line.substr(std::size_t(Used));
    // getline leaves the '\r' of a CRLF file on the line, and cutting a trailing comment can leave
    // spaces; both would end up in the printed name.
    while (!Name.empty() && (Name.back() == ' ' || Name.back() == '\r'))
      Name.pop_back();
    Blocks.push_back({First, Last, Name});
  }
  // A readable file in another format would otherwise pass quietly and put every mapped glyph
  // outside any block.
  if (Blocks.empty())
    throw EShxError(AFileName + " holds no Unicode blocks");
  return Blocks;
}

// The result points into ABlocks, so it holds only while that vector is neither changed nor
// destroyed. A null result means that no block contains the character.
const TBlock *BlockOf(const std::vector<TBlock> &ABlocks, char32_t AChar)
{
  for (const TBlock &B : ABlocks)
    if (AChar >= B.First && AChar <= B.Last)
      return &B;
  return nullptr;
}

std::string CodeLabel(char32_t AChar)
{
  char Buffer[16];
  // Four digits is a minimum, not a fixed width: 0x41 gives U+0041 and 0x1F600 gives U+1F600.
  std::snprintf(Buffer, sizeof Buffer, "U+%04X", unsigned(AChar));
  return Buffer;
}

// A character as shown in a list: itself, or nothing for a control.
std::string Shown(char32_t AChar)
{
  // The second range covers DEL and the controls 0x80 to 0x9F. Leaving controls out also keeps a
  // raw tab or newline from breaking up the tab-separated list.
  return AChar < 0x20 || (AChar >= 0x7F && AChar < 0xA0) ? std::string() : Utf8Of(AChar);
}

std::string ReadTextFile(const std::string &AFileName)
{
  // Binary mode hands the bytes on as they are stored, with no newline translation by the
  // platform.
  std::ifstream In(AFileName, std::ios::binary);
  if (!In)
    throw EShxError("cannot read " + AFileName);
  std::ostringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

void RunCoverage(const TCliArgs &AArgs, TCliContext &ACtx)
{
  if (AArgs.Files().size() != 1)
    throw EUsageError(AArgs.Files().empty() ? "no font file given"
                                            : "coverage takes one font file");
  if (AArgs.Has(OptText) && AArgs.Has(OptTextFile))
    throw EUsageError("give either --text or --file, not both");
  // The name is checked before the font is loaded, and the SetCodePage call further down relies on
  // it: there the result of FindCodePage is dereferenced without another test.
  if (AArgs.Has(OptCodePage) && !FindCodePage(AArgs.Text(OptCodePage)))
    throw EUsageError("unknown code page '" + AArgs.Text(OptCodePage) + "' (" + CodePageNames() +
                      ")");
  const bool Json = AArgs.Has(OptJson);
  const std::string &File = AArgs.Files().front();
  const char *BlocksFile = std::getenv("GLYPHWELL_UNICODE_BLOCKS");
  // An empty variable counts as unset. The vector is const and lives to the end of the command,
  // which keeps the block addresses used as map keys below valid.
  const std::vector<TBlock> Blocks =
      ReadBlocks(BlocksFile && *BlocksFile ? BlocksFile : GLYPHWELL_UNICODE_BLOCKS);

  std::string TextBytes;
  const bool HasText = AArgs.Has(OptText) || AArgs.Has(OptTextFile);
  if (AArgs.Has(OptTextFile)) {
    try {
      TextBytes = ReadTextFile(AArgs.Text(OptTextFile));
    } catch (const std::exception &E) {
      // The failure is reported under the text file's name and the command ends here, before the
      // font is loaded.
      ACtx.ReportError(AArgs.Text(OptTextFile), "cannot read the text file");
      return;
    }
  } else {
    TextBytes = AArgs.Text(OptText);
  }

  TShxFont Font;
  if (!LoadFontReporting(Font, File, ACtx))
    return;
  if (Font.FontKind() == fkBigFont && AArgs.Has(OptCodePage))
    Font.SetCodePage(FindCodePage(AArgs.Text(OptCodePage))->Name);

  // Glyphs per block, in block order; characters in no block apart.
  std::map<const TBlock *, int> PerBlock;
  int Outside = 0, Mapped = 0;
  for (int I = 0; I < Font.Count(); ++I) {
    // A zero means the glyph has no character; it stays in the font's count but not in Mapped.
    // Each mapped glyph adds one either to its block or to Outside, so these counts add up to
    // Mapped. Two glyphs with the same character count twice.
    const char32_t C = GlyphCharacter(Font, Font.Shapes(I).Number());
    if (!C)
      continue;
    ++Mapped;
    if (const TBlock *B = BlockOf(Blocks, C))
      ++PerBlock[B];
    else
      ++Outside;
  }

  // The characters of the text that the font does not draw, as the text
  // layout finds them; line breaks are left aside.
  TTextLayout Layout;
  if (HasText) {
    TTextLayoutOptions Options;
    Options.CadCodes = !AArgs.Has(OptNoCadCodes);
    const bool Big = Font.FontKind() == fkBigFont;
    // The font goes in the first or the second place according to its kind, and the other place is
    // null.
    Layout = LayoutText(TextBytes, Big ? nullptr : &Font, Big ? &Font : nullptr, Options);
  }
  // These are read after the layout has run. Without a text they come from an untouched Layout,
  // and both output forms test HasText before using them.
  const int Distinct = Layout.Characters;
  const std::vector<TMissingChar> &Missing = Layout.Missing;

  std::ostream &Out = ACtx.Out;
  if (Json) {
    TJsonWriter W(Out);
    W.Object().Key("file").String(File);
    W.Key("kind").String(FontKindIdentifier(Font.FontKind()));
    W.Key("count").Integer(Font.Count()).Key("mapped").Integer(Mapped);
    W.Key("blocks").Array(true);
    for (const TBlock &B : Blocks) {
      // Searching with find, not operator[], leaves blocks without glyphs out of the map and so
      // out of the output.
      auto It = PerBlock.find(&B);
      if (It == PerBlock.end())
        continue;
      W.Object().Key("first").Integer(B.First).Key("last").Integer(B.Last);
      W.Key("name").String(B.Name).Key("glyphs").Integer(It->second);
      // Both ends count: 0x0000 to 0x007F gives 128.
      W.Key("size").Integer(B.Last - B.First + 1).End();
    }
    W.LineBreak().End().Key("outside_blocks").Integer(Outside);
    if (HasText) {
      W.Key("text").Object().Key("characters").Integer(Distinct).Key("missing").Array();
      for (const TMissingChar &M : Missing) {
        W.Object();
        // An entry with a raw code is identified by that number alone, so no character or code
        // point is written for it. For a control, "char" is present but empty.
        if (M.RawCode >= 0)
          W.Key("raw").Integer(M.RawCode);
        else
          W.Key("code").Integer(M.Char).Key("char").String(Shown(M.Char));
        W.End();
      }
      W.End().End();
    }
    W.End();
    Out << "\n";
    return;
  }
  Out << File << ": " << Font.Count() << " glyphs";
  if (Font.FontKind() == fkBigFont)
    Out << " (a big font: codes read in the code page " << Font.CodePage()
        << ", the others as U+E000 + number, or U+F0000 + number past U+F8FF)";
  else if (Font.FontKind() != fkUniFont)
    Out << " (a shapes file: numbers 32..255 read in the 8-bit code page, the others as "
           "U+E000 + number, or U+F0000 + number past U+F8FF)";
  Out << "\n";
  for (const TBlock &B : Blocks) {
    auto It = PerBlock.find(&B);
    if (It != PerBlock.end())
      Out << CodeLabel(B.First) << ".." << CodeLabel(B.Last) << "\t" << B.Name << "\t" << It->second
          << " of " << (B.Last - B.First + 1) << "\n";
  }
  if (Outside)
    Out << "outside any block\t" << Outside << "\n";
  if (HasText) {
    if (Missing.empty()) {
      Out << "The font has all " << Distinct << " characters of the text.\n";
    } else {
      Out << "The font lacks " << Missing.size() << " of the text's " << Distinct
          << " characters:\n";
      for (const TMissingChar &M : Missing) {
        if (M.RawCode >= 0) {
          Out << MissingCharText(M) << "\n";
          continue;
        }
        // A missing character may lie in no block; the last column is then empty but its tab is
        // still written.
        const TBlock *B = BlockOf(Blocks, M.Char);
        Out << CodeLabel(M.Char) << "\t" << Shown(M.Char) << "\t" << (B ? B->Name : "") << "\n";
      }
    }
  }
}

} // namespace

const TCommand &CoverageCommand()
{
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const TCommand Command{
      "coverage",
      "show the Unicode blocks a font covers and the characters a text lacks",
      "FONT",
      {Optional({&OptText, &OptTextFile}), Optional({&OptNoCadCodes}), Optional({&OptCodePage}),
       Optional({&OptJson})},
      "Counts the font's glyphs per Unicode block (names from the Unicode data,\n"
      "Blocks.txt of Debian's unicode-data). With a text (UTF-8, typed or read from\n"
      "a file), lists the characters the font has no glyph for, with their code\n"
      "points; the text's CAD codes (%%d, %%p, %%c, ...) are resolved first unless\n"
      "--no-cad-codes is given, and line breaks are left aside. A big font's codes\n"
      "are characters of its code page (--codepage, by default the one guessed from\n"
      "what it draws), as the text is drawn.\n",
      {&OptText, &OptTextFile, &OptNoCadCodes, &OptCodePage, &OptJson},
      RunCoverage};
  return Command;
}
