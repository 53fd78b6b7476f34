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
#define GLYPHWELL_UNICODE_BLOCKS "/usr/share/unicode/Blocks.txt"
#endif

namespace {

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
    Line = Line.substr(0, Line.find('#'));
    unsigned First, Last;
    int Used = 0;
    if (std::sscanf(Line.c_str(), " %x..%x; %n", &First, &Last, &Used) != 2 || Used == 0)
      continue;
    std::string Name = Line.substr(std::size_t(Used));
    while (!Name.empty() && (Name.back() == ' ' || Name.back() == '\r'))
      Name.pop_back();
    Blocks.push_back({First, Last, Name});
  }
  if (Blocks.empty())
    throw EShxError(AFileName + " holds no Unicode blocks");
  return Blocks;
}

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
  std::snprintf(Buffer, sizeof Buffer, "U+%04X", unsigned(AChar));
  return Buffer;
}

// A character as shown in a list: itself, or nothing for a control.
std::string Shown(char32_t AChar)
{
  return AChar < 0x20 || (AChar >= 0x7F && AChar < 0xA0) ? std::string() : Utf8Of(AChar);
}

std::string ReadTextFile(const std::string &AFileName)
{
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
  if (AArgs.Has("text") && AArgs.Has("file"))
    throw EUsageError("give either --text or --file, not both");
  if (AArgs.Has("codepage") && !FindCodePage(AArgs.Value("codepage")))
    throw EUsageError("unknown code page '" + AArgs.Value("codepage") + "' (" + CodePageNames() +
                      ")");
  const bool Json = AArgs.Has("json");
  const std::string &File = AArgs.Files().front();
  const char *BlocksFile = std::getenv("GLYPHWELL_UNICODE_BLOCKS");
  const std::vector<TBlock> Blocks =
      ReadBlocks(BlocksFile && *BlocksFile ? BlocksFile : GLYPHWELL_UNICODE_BLOCKS);

  std::string TextBytes;
  const bool HasText = AArgs.Has("text") || AArgs.Has("file");
  if (AArgs.Has("file")) {
    try {
      TextBytes = ReadTextFile(AArgs.Value("file"));
    } catch (const std::exception &E) {
      ACtx.ReportError(AArgs.Value("file"), "cannot read the text file");
      return;
    }
  } else {
    TextBytes = AArgs.Value("text");
  }

  TShxFont Font;
  if (!LoadFontReporting(Font, File, ACtx))
    return;
  if (Font.FontKind() == fkBigFont && AArgs.Has("codepage"))
    Font.SetCodePage(FindCodePage(AArgs.Value("codepage"))->Name);

  // Glyphs per block, in block order; characters in no block apart.
  std::map<const TBlock *, int> PerBlock;
  int Outside = 0, Mapped = 0;
  for (int I = 0; I < Font.Count(); ++I) {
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
    Options.CadCodes = !AArgs.Has("no-cad-codes");
    const bool Big = Font.FontKind() == fkBigFont;
    Layout = LayoutText(TextBytes, Big ? nullptr : &Font, Big ? &Font : nullptr, Options);
  }
  const int Distinct = Layout.Characters;
  const std::vector<TMissingChar> &Missing = Layout.Missing;

  std::ostream &Out = ACtx.Out;
  if (Json) {
    Out << "{\"file\": " << JsonString(File)
        << ", \"kind\": " << JsonString(FontKindIdentifier(Font.FontKind()))
        << ", \"count\": " << Font.Count() << ", \"mapped\": " << Mapped << ", \"blocks\": [";
    bool First = true;
    for (const TBlock &B : Blocks) {
      auto It = PerBlock.find(&B);
      if (It == PerBlock.end())
        continue;
      Out << (First ? "\n" : ",\n") << "{\"first\": " << unsigned(B.First)
          << ", \"last\": " << unsigned(B.Last) << ", \"name\": " << JsonString(B.Name)
          << ", \"glyphs\": " << It->second << ", \"size\": " << (B.Last - B.First + 1) << "}";
      First = false;
    }
    Out << "\n], \"outside_blocks\": " << Outside;
    if (HasText) {
      Out << ", \"text\": {\"characters\": " << Distinct << ", \"missing\": [";
      for (std::size_t I = 0; I < Missing.size(); ++I) {
        Out << (I ? ", " : "");
        if (Missing[I].RawCode >= 0)
          Out << "{\"raw\": " << Missing[I].RawCode << "}";
        else
          Out << "{\"code\": " << unsigned(Missing[I].Char)
              << ", \"char\": " << JsonString(Shown(Missing[I].Char)) << "}";
      }
      Out << "]}";
    }
    Out << "}\n";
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
        const TBlock *B = BlockOf(Blocks, M.Char);
        Out << CodeLabel(M.Char) << "\t" << Shown(M.Char) << "\t" << (B ? B->Name : "") << "\n";
      }
    }
  }
}

} // namespace

const TCommand &CoverageCommand()
{
  static const TCommand Command{
      "coverage",
      "show the Unicode blocks a font covers and the characters a text lacks",
      "coverage FONT [--text TEXT | --file TEXTFILE] [--no-cad-codes] [--json]",
      "Counts the font's glyphs per Unicode block (names from the Unicode data,\n"
      "Blocks.txt of Debian's unicode-data). With a text (UTF-8, typed or read from\n"
      "a file), lists the characters the font has no glyph for, with their code\n"
      "points; the text's CAD codes (%%d, %%p, %%c, ...) are resolved first unless\n"
      "--no-cad-codes is given, and line breaks are left aside. A big font's codes\n"
      "are characters of its code page (--codepage, by default the one guessed from\n"
      "what it draws), as the text is drawn.\n",
      {{"text", 0, "TEXT", "the text to check"},
       {"file", 0, "TEXTFILE", "read the text to check from TEXTFILE"},
       {"no-cad-codes", 0, nullptr, "check the text as typed, %% codes included"},
       {"codepage", 0, "NAME",
        "code page of a big font: gbk, big5, shift-jis, ks, arabic, arabic-dos, raw"},
       {"json", 0, nullptr, "write one JSON document"}},
      RunCoverage};
  return Command;
}
