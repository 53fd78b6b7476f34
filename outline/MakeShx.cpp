// SPDX-License-Identifier: MIT
// The shape font maker: which characters go in at which codes, the sizes
// taken from the outline font's metrics, every glyph encoded (ShxGeometry)
// and the whole written as SHP source for the font core's compiler.
#include "MakeShx.h"

#include "OutlineFont.h"
#include "ShxCheck.h"
#include "ShxCodePage.h"
#include "ShxCompiler.h"
#include "ShxError.h"
#include "ShxFont.h"
#include "ShxTextLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <iconv.h>
#include <set>

namespace {

// One glyph to make: its record number and the character it draws.
struct TSlot {
  // The code point itself in a Unicode font, the byte in a shapes file, and lead byte times 256
  // plus trail byte in a big font.
  Word Code;
  char32_t Char;
};

std::string CodeText(char32_t AChar)
{
  char Buffer[16];
  std::snprintf(Buffer, sizeof Buffer, "U+%04X", unsigned(AChar));
  return Buffer;
}

// The characters of a single-byte code page by byte, 1..255 (0 where a
// byte stands for none); "raw" is Latin-1.
std::vector<char32_t> SingleByteCharacters(const std::string &ACodePage)
{
  std::vector<char32_t> Chars(256, 0);
  if (ACodePage == "raw") {
    for (int B = 1; B < 256; ++B)
      Chars[std::size_t(B)] = char32_t(B);
    return Chars;
  }
  iconv_t H = iconv_open("UTF-32LE", ACodePage.c_str());
  if (H == iconv_t(-1)) // NOLINT(performance-no-int-to-ptr)
    throw EShxError("the C library does not know the code page \"" + ACodePage + "\"");
  // Byte 0 is never converted; its entry stays 0, which SlotsOf passes over like that of an
  // unassigned byte.
  for (int B = 1; B < 256; ++B) {
    char In = char(B);
    unsigned char Out[8] = {};
    char *InPtr = &In, *OutPtr = reinterpret_cast<char *>(Out);
    std::size_t InLeft = 1, OutLeft = sizeof Out;
    // With null buffers iconv returns to its initial state, so a byte that failed or left a shift
    // state behind cannot affect the next one.
    iconv(H, nullptr, nullptr, nullptr, nullptr);
    // Out has room for two UTF-32 units, and exactly one must have been written. A byte that
    // converts to none or to two stays 0. In CP1252, byte 0x80 gives AC 20 00 00, which is put
    // together as 0x20AC.
    if (iconv(H, &InPtr, &InLeft, &OutPtr, &OutLeft) != std::size_t(-1) && OutLeft == 4)
      Chars[std::size_t(B)] = char32_t(Out[0] | Out[1] << 8 | Out[2] << 16 | Out[3] << 24);
  }
  iconv_close(H);
  return Chars;
}

// Picks the records to make, in ascending code order for each kind: the Unicode branch sorts, the
// other two count upwards. An empty result is left to MakeShx to refuse.
std::vector<TSlot> SlotsOf(const TOutlineFont &AFont, const TMakeShxOptions &AOptions)
{
  const std::set<char32_t> Wanted(AOptions.Chars.begin(), AOptions.Chars.end());
  auto Want = [&](char32_t C) {
    return C && (Wanted.empty() || Wanted.count(C)) && AFont.HasCharacter(C);
  };
  std::vector<TSlot> Slots;
  switch (AOptions.Kind) {
  case TMakeShxKind::UniFont:
    // A record number has 16 bits, so code points above U+FFFF cannot go in, and surrogates are no
    // characters. Line feed is skipped because MakeShx writes record 10 itself, as the line break.
    for (char32_t C : Wanted.empty() ? AFont.Characters() : AOptions.Chars)
      if (C > 0 && C <= 0xFFFF && !(C >= 0xD800 && C <= 0xDFFF) && C != '\n' && Want(C))
        Slots.push_back({Word(C), C});
    std::sort(Slots.begin(), Slots.end(),
              [](const TSlot &A, const TSlot &B) { return A.Code < B.Code; });
    // std::unique drops only neighbours, so it relies on the sort above. Duplicates do arrive:
    // ParseCharRanges keeps those of overlapping ranges.
    Slots.erase(std::unique(Slots.begin(), Slots.end(),
                            [](const TSlot &A, const TSlot &B) { return A.Code == B.Code; }),
                Slots.end());
    break;
  case TMakeShxKind::Shapes: {
    const std::vector<char32_t> Chars = SingleByteCharacters(AOptions.CodePage);
    // The loop goes by byte, so a character that the page has at two bytes gets a record at each.
    // Byte 10 stays free for the line break.
    for (int B = 1; B < 256; ++B)
      if (B != '\n' && Want(Chars[std::size_t(B)]))
        Slots.push_back({Word(B), Chars[std::size_t(B)]});
    break;
  }
  case TMakeShxKind::BigFont:
    for (const auto &[First, Last] : CodePageEscapeRanges(AOptions.CodePage))
      for (int Lead = First; Lead <= Last; ++Lead)
        for (int Trail = 0x40; Trail <= 0xFE; ++Trail) {
          const Word Code = Word(Lead << 8 | Trail);
          const char32_t C = CodePageCharacter(AOptions.CodePage, Code);
          // Only codes the page maps both ways: typed text finds them.
          if (C && Want(C) && CodePageCode(AOptions.CodePage, C) == Code)
            Slots.push_back({Code, C});
        }
    break;
  }
  return Slots;
}

// Writes one record: a header with the code in hexadecimal, marked by its leading 0, and the byte
// count, then the bytes in decimal. Code 0x41 with 3 bytes begins "*00041,3,".
void AppendRecord(std::string &AText, Word ACode, const std::vector<std::uint8_t> &ABytes)
{
  char Buffer[32];
  std::snprintf(Buffer, sizeof Buffer, "*0%04X,%zu,\n", unsigned(ACode), ABytes.size());
  AText += Buffer;
  for (std::size_t I = 0; I < ABytes.size(); ++I) {
    AText += std::to_string(ABytes[I]);
    // A comma before the line end tells that the record goes on. The last value gets none, even
    // where it is the 24th on its line.
    AText += I + 1 == ABytes.size() ? "\n" : (I % 24 == 23 ? ",\n" : ",");
  }
}

// Measures lines without their CR or LF: "ab\r\ncde" gives 3, from the unfinished last line that
// the loop does not reach.
std::size_t LongestLine(const std::string &AText)
{
  std::size_t Longest = 0, Start = 0;
  for (std::size_t End; (End = AText.find('\n', Start)) != std::string::npos; Start = End + 1)
    Longest = std::max(Longest, End - Start - (End > Start && AText[End - 1] == '\r'));
  return std::max(Longest, AText.size() - Start);
}

} // namespace

std::vector<std::pair<int, int>> CodePageEscapeRanges(const std::string &ACodePage)
{
  const TCodePageInfo *Page = FindCodePage(ACodePage);
  if (!Page)
    return {};
  const std::string Name = Page->Name;
  if (Name == "gbk" || Name == "big5" || Name == "ks")
    return {{0x81, 0xFE}};
  // The gap from 0xA0 to 0xDF is left out because Shift-JIS has its single-byte katakana there; as
  // escape bytes they would swallow the byte after them.
  if (Name == "shift-jis")
    return {{0x81, 0x9F}, {0xE0, 0xFC}};
  return {};
}

TMakeShxResult MakeShx(const std::string &AFontFile, const TMakeShxOptions &AOptions)
{
  TOutlineFont Font(AFontFile, AOptions.Face);
  const TOutlineFontMetrics &M = Font.Metrics();
  // Tested before the slots are gathered: without escape ranges SlotsOf would find nothing, and
  // the error would blame the font instead of the code page.
  if (AOptions.Kind == TMakeShxKind::BigFont && CodePageEscapeRanges(AOptions.CodePage).empty())
    throw EShxError("a big font needs a double-byte code page: gbk, big5, shift-jis or ks");

  TMakeShxResult Result;
  Result.Above = AOptions.Above > 0 ? AOptions.Above : DefaultAbove;
  // The floor is 0.75 / 2 = 0.375 units on the half-unit grid, so the default 0.4 stands and a
  // request for 0.1 becomes 0.375. The result reports the value used.
  Result.Tolerance = std::max(AOptions.Tolerance > 0 ? AOptions.Tolerance : DefaultTolerance,
                              MinTolerance(GridSubdivision));
  const bool Big = AOptions.Kind == TMakeShxKind::BigFont;
  // Latin fonts are sized by their capitals, CJK ones by the ideographic em box.
  TShapeMapping Mapping;
  // Shape units per font unit: with Above 100 and capitals 1400 units high it is 1/14. The cast is
  // needed because Above and UnitsPerEm are both integers, and 100 / 1000 would give 0. CapHeight
  // is above 0 once the TOutlineFont constructor has run.
  Mapping.Scale = Result.Above / (Big ? double(M.UnitsPerEm) : M.CapHeight);
  // A big font's em box bottom is moved to y = 0, so nothing of the box lies below the baseline
  // and its header can give 0 for below.
  Mapping.BaseY = Big ? M.EmBoxBottom : 0.0;
  TShapeEncodeOptions Encode;
  Encode.Tolerance = Result.Tolerance;
  Encode.MaxBytes = MaxDefinitionBytes;
  Encode.Subdivision = GridSubdivision;

  const std::vector<TSlot> Slots = SlotsOf(Font, AOptions);
  if (Slots.empty())
    throw EShxError("the font has none of the characters asked for");

  // Descender is negative below the baseline, hence the sign: -480 at a scale of 1/14 gives 34. A
  // descender above the baseline counts as 0.
  const int Below = std::clamp(int(std::lround(-M.Descender * Mapping.Scale)), 0, 127);
  // The name runs to the end of its line and stops at a comment.
  std::string Name = Utf8ToAnsi(M.Name.empty() ? "Outline font" : M.Name);
  std::replace_if(
      Name.begin(), Name.end(), [](char C) { return C == ';' || C == '\r' || C == '\n'; }, ' ');
  std::string Text;
  switch (AOptions.Kind) {
  case TMakeShxKind::UniFont:
    // The 6 counts the values on the next line: above, below, modes, encoding, type and the
    // closing 0. Modes 0 means horizontal text only.
    Text = "*UNIFONT,6," + Name + "\n" + std::to_string(Result.Above) + "," +
           std::to_string(Below) + ",0,0,0,0\n";
    break;
  case TMakeShxKind::Shapes:
    Text = "*0,4," + Name + "\n" + std::to_string(Result.Above) + "," + std::to_string(Below) +
           ",0,0\n";
    break;
  case TMakeShxKind::BigFont: {
    const auto Ranges = CodePageEscapeRanges(AOptions.CodePage);
    // The count of ranges comes before their first and last bytes in decimal: for gbk the line
    // ends in "1,129,254".
    Text = "*BIGFONT " + std::to_string(Slots.size()) + "," + std::to_string(Ranges.size());
    for (const auto &[First, Last] : Ranges)
      Text += "," + std::to_string(First) + "," + std::to_string(Last);
    Text += "\n*0,4," + Name + "\n" + std::to_string(Result.Above) + ",0,0,0\n";
    break;
  }
  }
  // An estimate of the text per glyph that only saves reallocations; longer text still fits.
  Text.reserve(Slots.size() * 600);
  // A text font breaks lines with glyph 10: down by the line height.
  if (!Big) {
    // EncodeMove works in whole units and splits what exceeds one byte's range: a line height of
    // 171 becomes steps of -86 and -85.
    AppendRecord(Text, '\n', EncodeMove(0, -int(std::lround(M.LineHeight * Mapping.Scale))));
    ++Result.Glyphs;
  }
  TOutlineGlyph Glyph;
  for (std::size_t I = 0; I < Slots.size(); ++I) {
    if (AOptions.Progress && I % 256 == 0)
      AOptions.Progress(int(I), int(Slots.size()));
    // A glyph that fails to load is passed over without a note and is not counted. LoadCharacter
    // clears Glyph first, so reusing the object carries nothing over.
    if (!Font.LoadCharacter(Slots[I].Char, Glyph))
      continue;
    const TShapeCode Code = EncodeOutline(Glyph, Mapping, Encode);
    if (!Code.Fits) {
      Result.Notes.push_back(CodeText(Slots[I].Char) + ": left out, more than " +
                             std::to_string(MaxDefinitionBytes) + " bytes at any tolerance");
      continue;
    }
    // Encode.Tolerance is already at or above the encoder's own minimum, so a larger value here
    // can only come from a retry. From 0.4 the first retry uses 0.6.
    if (Code.Tolerance > Encode.Tolerance) {
      char Buffer[160];
      std::snprintf(Buffer, sizeof Buffer,
                    "%s: tolerance raised to %.3g units to stay within %d bytes",
                    CodeText(Slots[I].Char).c_str(), Code.Tolerance, MaxDefinitionBytes);
      Result.Notes.push_back(Buffer);
    }
    AppendRecord(Text, Slots[I].Code, Code.Bytes);
    ++Result.Glyphs;
  }
  // The loop reports only at every 256th slot, so this last call is what brings the count done up
  // to the total.
  if (AOptions.Progress)
    AOptions.Progress(int(Slots.size()), int(Slots.size()));

  Result.Shx = CompileShp(Text, AFontFile);
  // The source given back is the core's export of what was compiled.
  TShxFont Compiled;
  Compiled.LoadFromBytes(Result.Shx.data(), Result.Shx.size(), AFontFile);
  // Lines of a dozen bytes stay well within the characters CAD programs read
  // in a source line; where one does not, fewer bytes a line.
  for (int Bytes = 12;; Bytes -= 2) {
    Compiled.SetMaxStrLen(Bytes);
    Result.Source = Compiled.GetShpText();
    // MaxStrLenMin ends the search even where a line is still too long; the source is then taken
    // as it is.
    if (Bytes <= MaxStrLenMin || LongestLine(Result.Source) <= MaxSourceLineLength)
      break;
  }
  return Result;
}

std::vector<char32_t> ParseCharRanges(const std::string &ARanges)
{
  std::vector<char32_t> Chars;
  std::size_t I = 0;
  auto Bad = [&]() { return EShxError("bad character range list \"" + ARanges + "\""); };
  auto Number = [&]() {
    for (const char *Prefix : {"U+", "u+", "0x", "0X"})
      if (ARanges.compare(I, 2, Prefix) == 0) {
        I += 2;
        break;
      }
    std::size_t End = I;
    // Seven digits at most keep the value within 28 bits. An eighth is left unread and then
    // refused, since a dash or comma must follow.
    while (End < ARanges.size() && End - I < 7 &&
           std::isxdigit(static_cast<unsigned char>(ARanges[End])))
      ++End;
    const unsigned long Value =
        End > I ? std::strtoul(ARanges.substr(I, End - I).c_str(), nullptr, 16) : 0;
    if (End == I || Value > 0x10FFFF)
      throw Bad();
    I = End;
    return char32_t(Value);
  };
  while (I < ARanges.size()) {
    const char32_t First = Number();
    char32_t Last = First;
    if (I < ARanges.size() && ARanges[I] == '-') {
      ++I;
      Last = Number();
    }
    if (Last < First)
      throw Bad();
    for (char32_t C = First; C <= Last; ++C)
      Chars.push_back(C);
    // The test itself steps over the comma, so the next turn starts at a number.
    if (I < ARanges.size() && ARanges[I++] != ',')
      throw Bad();
  }
  // An empty list must not get out: as TMakeShxOptions::Chars it would ask for all characters.
  if (Chars.empty())
    throw Bad();
  return Chars;
}

// Text that is empty or holds only line breaks gives an empty list, which MakeShx takes as no
// restriction.
std::vector<char32_t> CharsOfText(const std::string &AText)
{
  std::set<char32_t> Set;
  for (char32_t C : DecodeUtf8(AText))
    if (C != '\n' && C != '\r')
      Set.insert(C);
  return {Set.begin(), Set.end()};
}
