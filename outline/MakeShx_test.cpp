// SPDX-License-Identifier: MIT
#include "GlyphwellLanguage.h"
#include "MakeShx.h"
#include "OutlineFont.h"
#include "OutlineTestSupport.h"
#include "ShxCheck.h"
#include "ShxCompiler.h"
#include "ShxError.h"
#include "ShxTextLayout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

const std::string DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A collection; face 0 is the proportional one.
const std::string CjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

TShxFont &Load(TShxFont &AFont, const TMakeShxResult &AResult)
{
  AFont.LoadFromBytes(AResult.Shx.data(), AResult.Shx.size(), "made.shx");
  return AFont;
}

// The errors CheckFont finds, one a line.
std::string CheckErrors(TShxFont &AFont)
{
  std::string Errors;
  for (const TFinding &F : CheckFont(AFont))
    if (F.Severity == TSeverity::Error)
      Errors +=
          F.Kind + " " + std::to_string(F.Number) + ": " + FindingMessageText(F.Message) + "\n";
  return Errors;
}

// The mapping MakeShx used: capitals (em box for a big font) to Above.
TShapeMapping MappingOf(const TOutlineFont &AOutline, const TMakeShxResult &AResult, bool ABig)
{
  const TOutlineFontMetrics &M = AOutline.Metrics();
  return ABig ? TShapeMapping{AResult.Above / double(M.UnitsPerEm), M.EmBoxBottom}
              : TShapeMapping{AResult.Above / M.CapHeight, 0.0};
}

// Every glyph of the made font (line feed aside) against its outline: the
// worst deviation and where, as "U+XXXX d".
std::string WorstGlyph(const TMakeShxResult &AResult, const std::string &AFontFile,
                       const std::string &ACodePage, double &AWorst)
{
  TShxFont Font;
  Load(Font, AResult).SetArcSmoothness(2000);
  TOutlineFont Outline(AFontFile);
  const TShapeMapping Mapping = MappingOf(Outline, AResult, !ACodePage.empty());
  AWorst = 0.0;
  std::string Where;
  TOutlineGlyph Glyph;
  for (int I = 0; I < Font.Count(); ++I) {
    const Word Code = Font.Shapes(I).Number();
    const char32_t C = ACodePage.empty() ? char32_t(Code) : CodePageCharacter(ACodePage, Code);
    if (Code == 0 || Code == '\n' || !Outline.LoadCharacter(C, Glyph))
      continue;
    const double D = GlyphDeviation(Font, Code, Glyph, Mapping, AResult.Tolerance);
    if (D > AWorst) {
      AWorst = D;
      char Text[16];
      std::snprintf(Text, sizeof Text, "U+%04X", unsigned(C));
      Where = Text;
    }
  }
  return Where;
}

// What every made font must be: free of check errors, font and source
// alike, the same bytes again from its source, each glyph within the
// tolerance of its outline.
void ExpectSound(const TMakeShxResult &AResult, const std::string &AFontFile,
                 const std::string &ACodePage = "")
{
  TShxFont Font;
  EXPECT_EQ(CheckErrors(Load(Font, AResult)), "");
  for (const TFinding &F : CheckShpSource(AResult.Source, "made.shp"))
    EXPECT_NE(F.Severity, TSeverity::Error) << F.Line << ": " << FindingMessageText(F.Message);
  EXPECT_EQ(CompileShp(AResult.Source, "made.shp"), AResult.Shx);
  EXPECT_TRUE(AResult.Notes.empty()) << AResult.Notes.front();
  double Worst = 0.0;
  const std::string Where = WorstGlyph(AResult, AFontFile, ACodePage, Worst);
  EXPECT_LE(Worst, AResult.Tolerance) << "at " << Where;
}

} // namespace

// DejaVu Sans as a Unicode font: the whole character map goes in; Latin,
// Greek, Cyrillic and symbols are measured at the default tolerance, Latin
// also on a coarse grid at a coarse tolerance.
TEST(MakeShx, UnicodeFontFromDejaVuSans)
{
  TMakeShxOptions Options;
  const TMakeShxResult Whole = MakeShx(DejaVuSans, Options);
  EXPECT_GT(Whole.Glyphs, 5000);
  TShxFont Font;
  EXPECT_EQ(CheckErrors(Load(Font, Whole)), "");
  EXPECT_EQ(CompileShp(Whole.Source, "made.shp"), Whole.Shx);

  Options.Chars = ParseCharRanges("20-24F,370-3FF,400-4FF,2190-21FF,2200-22FF");
  ExpectSound(MakeShx(DejaVuSans, Options), DejaVuSans);
  Options.Chars = ParseCharRanges("20-17F");
  Options.Tolerance = 2.0;
  Options.Above = 40;
  ExpectSound(MakeShx(DejaVuSans, Options), DejaVuSans);
}

// A CJK font's ideographs as a GBK big font, the densest among them
// included: double-byte codes only, the code page's escape range, each
// ideograph standing on the baseline about Above high.
TEST(MakeShx, GbkBigFontFromCjkFont)
{
  TMakeShxOptions Options;
  Options.Kind = TMakeShxKind::BigFont;
  Options.CodePage = "gbk";
  Options.Chars = CharsOfText("的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年"
                              "，。、ＡＢ１２齉龘囊曦罐馨爨鬱戆纛");
  const TMakeShxResult Result = MakeShx(CjkFont, Options);
  ExpectSound(Result, CjkFont, "gbk");
  TShxFont Font;
  Load(Font, Result);
  EXPECT_EQ(Font.EscapeRanges(), (std::vector<TEscapeRange>{{0x81, 0xFE}}));
  EXPECT_EQ(Font.Count(), int(Options.Chars.size()));
  for (int I = 0; I < Font.Count(); ++I)
    EXPECT_GE(Font.Shapes(I).Number() >> 8, 0x81);
  const int Guo = GlyphOfCharacter(Font, U'国');
  ASSERT_GE(Guo, 0);
  TShxPolylines Strokes;
  Font.DrawGlyphPath(Strokes, Font.Shapes(Guo).Number());
  double Low = 1e9, High = -1e9;
  for (const auto &P : Strokes.Points()) {
    Low = std::min(Low, P.Y);
    High = std::max(High, P.Y);
  }
  EXPECT_GT(Low, -0.05 * Result.Above);
  EXPECT_GT(High, 0.75 * Result.Above);
  EXPECT_LT(High, 1.0 * Result.Above);
}

// A shapes file through a single-byte code page: byte codes 1..255 of the
// characters the page and the font share.
TEST(MakeShx, ShapesFileThroughASingleBytePage)
{
  TMakeShxOptions Options;
  Options.Kind = TMakeShxKind::Shapes;
  Options.CodePage = "CP1252";
  Options.Chars = CharsOfText("Aé€");
  const TMakeShxResult Result = MakeShx(DejaVuSans, Options);
  TShxFont Font;
  Load(Font, Result);
  EXPECT_EQ(Font.FontKind(), fkShpFont);
  std::vector<int> Codes;
  for (int I = 0; I < Font.Count(); ++I)
    Codes.push_back(Font.Shapes(I).Number());
  EXPECT_EQ(Codes, (std::vector<int>{10, 'A', 0x80, 0xE9}));
  ExpectSound(Result, DejaVuSans);
}

// Character lists: ranges, single characters, "U+" and "0x"; the malformed
// refused.
TEST(MakeShx, CharacterRanges)
{
  EXPECT_EQ(ParseCharRanges("41-43,U+4E00,e9"),
            (std::vector<char32_t>{0x41, 0x42, 0x43, 0x4E00, 0xE9}));
  EXPECT_EQ(ParseCharRanges("0x41-0x42,0XE9"), (std::vector<char32_t>{0x41, 0x42, 0xE9}));
  for (const char *Bad : {"", "41-", "43-41", "G1", "41;42", "110000", "0x"})
    EXPECT_THROW(ParseCharRanges(Bad), EShxError) << Bad;
  EXPECT_EQ(CharsOfText("ba\nab"), (std::vector<char32_t>{'a', 'b'}));
}

// What cannot be made is refused with a reason.
TEST(MakeShx, RefusesWhatItCannotMake)
{
  TMakeShxOptions Options;
  Options.Kind = TMakeShxKind::BigFont;
  Options.CodePage = "arabic";
  EXPECT_THROW(MakeShx(DejaVuSans, Options), EShxError);
  Options.Kind = TMakeShxKind::UniFont;
  Options.Chars = {0x4E00};
  EXPECT_THROW(MakeShx(DejaVuSans, Options), EShxError);
  EXPECT_THROW(MakeShx("/nonexistent.ttf", {}), EOutlineFontError);
}
