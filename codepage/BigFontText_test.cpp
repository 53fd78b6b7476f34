// SPDX-License-Identifier: MIT
#include "BigFontText.h"

#include <gtest/gtest.h>

namespace {

TShxFont &FontWithRanges(std::vector<TEscapeRange> ARanges)
{
  static TShxFont Font;
  Font.SetEscapeRanges(std::move(ARanges));
  return Font;
}

} // namespace

TEST(BigFontText, CodePagesTurnTypedTextIntoCodes)
{
  const TShxFont &Gbk = FontWithRanges({{0x81, 0xFE}});
  // 中 is D6D0 in GBK, 文 CEC4; "A" and the space stay with the companion.
  EXPECT_EQ(BigFontTextChars("A中 文", Gbk, "gbk", true),
            (std::vector<TTextChar>{{'A', false}, {0xD6D0, true}, {' ', false}, {0xCEC4, true}}));
  // Without a companion the one-byte characters are the big font's too;
  // a character the code page lacks is dropped.
  EXPECT_EQ(BigFontTextChars("A中ก", Gbk, "GBK", false),
            (std::vector<TTextChar>{{'A', true}, {0xD6D0, true}}));
  // Big5: 中 is A4A4.
  EXPECT_EQ(BigFontTextChars("中", FontWithRanges({{0xA1, 0xF9}}), "big5", true),
            (std::vector<TTextChar>{{0xA4A4, true}}));
  // Shift-JIS: あ is 82A0, 漢 8ABF; half-width ｱ is the one byte B1.
  const TShxFont &Sjis = FontWithRanges({{0x81, 0x9F}, {0xE0, 0xFC}});
  EXPECT_EQ(BigFontTextChars("あ漢ｱ", Sjis, "shift-jis", false),
            (std::vector<TTextChar>{{0x82A0, true}, {0x8ABF, true}, {0xB1, true}}));
  // KS: 한 is C7D1.
  EXPECT_EQ(BigFontTextChars("한", FontWithRanges({{0x81, 0xFE}}), "ks", true),
            (std::vector<TTextChar>{{0xC7D1, true}}));
  // A double-byte character whose lead byte is not in the font's ranges
  // is not the big font's.
  EXPECT_EQ(BigFontTextChars("中", FontWithRanges({{0x81, 0x9F}}), "gbk", true),
            (std::vector<TTextChar>{{0x4E2D, false}}));
  EXPECT_THROW(BigFontTextChars("x", Gbk, "klingon", true), EShxError);
}

TEST(BigFontText, RawCodesAndTheRawPage)
{
  const TShxFont &Sjis = FontWithRanges({{0x81, 0x9F}, {0xE0, 0xFC}});
  // \M+XXXX gives a code as it is, in any code page; a malformed one is text.
  EXPECT_EQ(BigFontTextChars("\\M+8140x\\m+0041\\M+81G0", Sjis, "gbk", true),
            (std::vector<TTextChar>{{0x8140, true},
                                    {'x', false},
                                    {0x41, false},
                                    {'\\', false},
                                    {'M', false},
                                    {'+', false},
                                    {'8', false},
                                    {'1', false},
                                    {'G', false},
                                    {'0', false}}));
  // Raw: characters below U+0100 are bytes joined by the escape ranges; a
  // lead byte at the end stands alone.
  EXPECT_EQ(BigFontTextChars("\u0081\u0040A\u00E0", Sjis, "raw", false),
            (std::vector<TTextChar>{{0x8140, true}, {'A', true}, {0xE0, true}}));
}

TEST(BigFontText, GuessFromTheEscapeRanges)
{
  EXPECT_EQ(GuessCodePage(FontWithRanges({{0x81, 0x9F}, {0xE0, 0xFC}})), "shift-jis");
  EXPECT_EQ(GuessCodePage(FontWithRanges({{0xA1, 0xF9}})), "big5");
  EXPECT_EQ(GuessCodePage(FontWithRanges({{0x81, 0xFE}})), "gbk");
  EXPECT_EQ(GuessCodePage(FontWithRanges({})), "gbk");
  for (const TCodePageInfo &Page : BigFontCodePages())
    EXPECT_EQ(FindCodePage(Page.Name), &Page);
}
