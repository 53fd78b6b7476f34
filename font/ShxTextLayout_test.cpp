// SPDX-License-Identifier: MIT
// The text layout: code pages, the companion, CAD and raw codes, missing
// characters; the guess of a big font's code page; drawing a layout.
#include "ShxCompiler.h"
#include "ShxBigFontSamples.h"
#include "ShxTestSupport.h"
#include "ShxTextLayout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

std::unique_ptr<TShxFont> LoadBig(const std::string &AName)
{
  const std::vector<Byte> Bytes = CompileShp(BigFontSample(AName), AName + ".shp");
  auto Font = std::make_unique<TShxFont>();
  Font->LoadFromBytes(Bytes.data(), Bytes.size(), AName + ".shx");
  return Font;
}

std::unique_ptr<TShxFont> LoadReal(const std::string &AName)
{
  auto Font = std::make_unique<TShxFont>();
  Font->LoadFromFile(FontPath(AName));
  return Font;
}

// "P:41 B:D6D0 X": each placed character (P the companion or the font
// alone, B the big font, X a box), "/1" after it where a line is on.
std::string CharsText(const TTextLayout &ALayout)
{
  std::string Text;
  for (const TTextChar &C : ALayout.Chars) {
    char Buffer[32];
    if (C.Missing)
      std::snprintf(Buffer, sizeof Buffer, "X");
    else
      std::snprintf(Buffer, sizeof Buffer, "%s:%X", C.Big ? "B" : "P", unsigned(C.Code));
    Text += (Text.empty() ? "" : " ") + std::string(Buffer);
    if (C.Lines)
      Text += "/" + std::to_string(C.Lines);
  }
  return Text;
}

std::string MissingText(const TTextLayout &ALayout)
{
  std::string Text;
  for (const TMissingChar &M : ALayout.Missing)
    Text += (Text.empty() ? "" : ", ") + MissingCharText(M);
  return Text;
}

} // namespace

TEST(ShxTextLayout, TextBecomesTheGlyphsOfTheFontsInPlay)
{
  struct {
    const char *Big;       // a fixture of BigSources, or empty
    const char *Companion; // a real font, or empty
    const char *CodePage;  // empty: the font's own
    bool CadCodes;
    bool Boxes;
    const char *Text;
    const char *Chars;
    const char *Missing;
  } Cases[] = {
      // The big font draws the double-byte characters, the companion the
      // others; iso3098 has no space, nor has the big font.
      {"gb", "iso3098.shx", "", false, false, "A中 文", "P:41 B:D6D0 B:CEC4", "U+0020"},
      // A character outside the basic plane is one character, missing once.
      {"gb", "", "", false, false, "中😀文😀", "B:D6D0 B:CEC4", "U+1F600 😀"},
      // Big5 and KS fonts under ranges that suggest another code page.
      {"big5", "iso3098.shx", "", false, false, "中文", "B:A4A4 B:A4E5", ""},
      {"ks", "", "", false, false, "이다", "B:C0CC B:B4D9", ""},
      // A Big5 font lacks the simplified 体.
      {"big5", "iso3098.shx", "", false, false, "中体", "B:A4A4", "U+4F53 体"},
      // Half-width kana the font lacks; a one-byte code the font has.
      {"sjis", "", "", false, false, "あｱA", "B:82A0 B:41", "U+FF71 ｱ"},
      // The same with boxes where the characters are missing.
      {"sjis", "", "", false, true, "ｱあｱ", "X B:82A0 X", "U+FF71 ｱ"},
      // Raw codes, present and not; one byte goes to the companion.
      {"gb", "iso3098.shx", "", false, false, "\\M+D6D0\\M+8140\\M+0041", "B:D6D0 P:41",
       "\\M+8140"},
      // The raw code page joins a lead byte with the next byte.
      {"sjis", "", "raw", false, false, "\u0082\u00A0A", "B:82A0 B:41", ""},
      // Another code page given: GBK codes the Big5 font lacks.
      {"big5", "", "gbk", false, false, "中", "", "U+4E2D 中"},
      // CAD codes: kst32b has neither U+2300 nor U+2205, but has Ø.
      {"", "kst32b.shx", "", true, false, "%%c25", "P:D8 P:32 P:35", ""},
      {"", "iso3098.shx", "", true, false, "%%uA%%uB%%%", "P:41/1 P:42 P:25", ""},
      {"", "iso3098.shx", "", false, false, "%%d", "P:25 P:25 P:64", ""},
      // A font alone: line breaks are never missing; a space is.
      {"", "iso3098.shx", "", false, true, "A B\r\nC", "P:41 X P:42 P:A P:43", "U+0020"},
  };
  for (const auto &C : Cases) {
    std::unique_ptr<TShxFont> Big = *C.Big ? LoadBig(C.Big) : nullptr;
    std::unique_ptr<TShxFont> Companion = *C.Companion ? LoadReal(C.Companion) : nullptr;
    TTextLayoutOptions Options;
    Options.CodePage = C.CodePage;
    Options.CadCodes = C.CadCodes;
    Options.MissingBoxes = C.Boxes;
    const TTextLayout Layout = LayoutText(C.Text, Companion.get(), Big.get(), Options);
    EXPECT_EQ(CharsText(Layout), C.Chars) << C.Text;
    EXPECT_EQ(MissingText(Layout), C.Missing) << C.Text;
  }
  std::unique_ptr<TShxFont> Gb = LoadBig("gb");
  TTextLayoutOptions Klingon;
  Klingon.CodePage = "klingon";
  EXPECT_THROW(LayoutText("x", nullptr, Gb.get(), Klingon), EShxError);
}

TEST(ShxTextLayout, CodePageGuessedFromWhatTheFontDraws)
{
  const struct {
    const char *Big;
    const char *CodePage;
  } Cases[] = {{"gb", "gbk"}, {"big5", "big5"}, {"ks", "ks"}, {"sjis", "shift-jis"}};
  for (const auto &C : Cases) {
    std::unique_ptr<TShxFont> Big = LoadBig(C.Big);
    EXPECT_EQ(GuessCodePage(*Big), C.CodePage) << C.Big;
    EXPECT_EQ(Big->CodePage(), C.CodePage) << C.Big << ": set on load";
  }
  for (const TCodePageInfo &Page : BigFontCodePages())
    EXPECT_EQ(FindCodePage(Page.Name), &Page);
}

TEST(ShxTextLayout, BigFontCodesAndNamesThroughTheCodePage)
{
  EXPECT_EQ(CodePageCharacter("gbk", 0xD6D0), U'中');
  EXPECT_EQ(CodePageCharacter("big5", 0xA4A4), U'中');
  EXPECT_EQ(CodePageCharacter("shift-jis", 0xB1), U'ｱ');
  EXPECT_EQ(CodePageCharacter("gbk", 0x41), U'A');
  EXPECT_EQ(CodePageCharacter("gbk", 0xFFFF), 0u);
  EXPECT_EQ(CodePageCode("gbk", U'中'), 0xD6D0);
  EXPECT_EQ(CodePageCode("big5", U'这'), -1);

  std::unique_ptr<TShxFont> Gb = LoadBig("gb");
  const TShxShape &Zhong = Gb->Shapes(Gb->GetShapeIndex(0xD6D0));
  EXPECT_EQ(Zhong.Name(), "ЦР"); // as the 8-bit code page reads the bytes
  EXPECT_EQ(CodePageNameText(Gb->CodePage(), Zhong.Name()), "中");
  EXPECT_EQ(GlyphOfCharacter(*Gb, U'中'), Gb->GetShapeIndex(0xD6D0));
  EXPECT_EQ(GlyphOfCharacter(*Gb, U'国'), -1);
}

TEST(ShxTextLayout, BigFontWithAboveZeroStandsAtTheTextHeightBesideACompanion)
{
  std::unique_ptr<TShxFont> Gb = LoadBig("gb");
  std::unique_ptr<TShxFont> Iso = LoadReal("iso3098.shx");
  EXPECT_EQ(Gb->Above(), 0);
  EXPECT_EQ(Gb->ScaleAbove(), 8.0);
  const TMapInfo Map{1, 1, 1, -1, 0, 0};
  for (TShxFont *F : {Gb.get(), Iso.get()})
    F->SetTextHeight(8.0); // 254 px per inch: 80 px
  for (TShxFont *Companion : {static_cast<TShxFont *>(nullptr), Iso.get()}) {
    TRecordingCanvas Canvas(254);
    DrawTextLayout(&Canvas, Companion, Gb.get(), LayoutText("中", Companion, Gb.get(), {}), 0, 0,
                   Map);
    double Xmin, Xmax, Ymin, Ymax;
    Gb->GetBounds(Xmin, Xmax, Ymin, Ymax);
    EXPECT_NEAR(Ymax - Ymin, 80.0, 1e-9) << (Companion ? "beside iso3098" : "alone");
  }
}

TEST(ShxTextLayout, ExtentsOfTheDrawingOnly)
{
  std::unique_ptr<TShxFont> Gb = LoadBig("gb");
  std::unique_ptr<TShxFont> Iso = LoadReal("iso3098.shx");
  const TMapInfo Map{1, 1, 1, -1, 0, 0};
  TNullCanvas Canvas(96);
  double A[4], B[4];
  // The big font draws nothing: the extents are the companion's text's.
  DrawTextLayout(&Canvas, Iso.get(), Gb.get(), LayoutText("A", Iso.get(), Gb.get(), {}), 0, 0, Map);
  Iso->GetBounds(A[0], A[1], A[2], A[3]);
  Iso->DrawText(&Canvas, u"A", 0, 0, Map);
  Iso->GetBounds(B[0], B[1], B[2], B[3]);
  for (int I = 0; I < 4; ++I)
    EXPECT_DOUBLE_EQ(A[I], B[I]) << I;
  // Nothing drawn at all: empty extents in both fonts.
  DrawTextLayout(&Canvas, Iso.get(), Gb.get(), LayoutText(" ", Iso.get(), Gb.get(), {}), 0, 0, Map);
  for (TShxFont *F : {Iso.get(), Gb.get()}) {
    F->GetBounds(A[0], A[1], A[2], A[3]);
    EXPECT_GT(A[0], A[1]);
  }
  // A box stands in for a missing character, with a line under it.
  TTextLayoutOptions Boxes;
  Boxes.MissingBoxes = true;
  Boxes.CadCodes = true;
  TRecordingCanvas Recording(254);
  Iso->SetTextHeight(1.0);
  DrawTextLayout(&Recording, Iso.get(), nullptr, LayoutText("%%u ", Iso.get(), nullptr, Boxes), 0,
                 0, Map);
  const double H = Iso->ScaleAbove() * Iso->Scale();
  EXPECT_EQ(Recording.Path(),
            "M" + std::to_string(std::lround(0.1 * H)) + ",0 L" +
                std::to_string(std::lround(0.6 * H)) + ",0 L" +
                std::to_string(std::lround(0.6 * H)) + "," + std::to_string(std::lround(0.7 * H)) +
                " L" + std::to_string(std::lround(0.1 * H)) + "," +
                std::to_string(std::lround(0.7 * H)) + " L" + std::to_string(std::lround(0.1 * H)) +
                ",0 M0," + std::to_string(-std::lround(Iso->Below() * Iso->Scale())) + " L" +
                std::to_string(std::lround(0.7 * H)) + "," +
                std::to_string(-std::lround(Iso->Below() * Iso->Scale())));
}
