// SPDX-License-Identifier: MIT
// The information rows: a big font's name read through its code page.
#include "ShxBigFontSamples.h"
#include "ShxCompiler.h"
#include "ShxInfoRows.h"
#include "ShxTestSupport.h"

#include <gtest/gtest.h>

namespace {

std::string RowValue(const TShxFont &AFont, const std::string &AKey)
{
  for (const TInfoRow &Row : FontInfoRows(AFont))
    if (Row.Key == AKey)
      return Row.Value;
  return "(no row)";
}

} // namespace

TEST(ShxInfoRows, BigFontNameReadThroughItsCodePage)
{
  // The GBK sample, its header record named by the bytes of a Chinese name:
  // a short one, and one of more than 15 bytes.
  const std::pair<const char *, const char *> Names[] = {
      {"\xD6\xD0\xCE\xC4", "中文"},
      {"\xD6\xD0\xCE\xC4\xD7\xD6\xCC\xE5\xC3\xFB\xB3\xC6\xB2\xE2\xCA\xD4", "中文字体名称测试"},
  };
  for (const auto &[Bytes, Shown] : Names) {
    SCOPED_TRACE(Shown);
    std::string Source = BigFontSample("gb");
    const std::size_t Name = Source.find("*0,4,gb\n");
    ASSERT_NE(Name, std::string::npos);
    Source.replace(Name, 8, std::string("*0,4,") + Bytes + "\n");
    const std::vector<Byte> Font = CompileShp(Source, "gbname.shp");
    TShxFont Big;
    Big.LoadFromBytes(Font.data(), Font.size(), "gbname.shx");
    ASSERT_EQ(Big.CodePage(), "gbk");
    EXPECT_EQ(RowValue(Big, "font_name"), Shown);
    EXPECT_EQ(ShownFontName(Big), Shown);
  }

  // Other kinds keep the name the reader gave.
  TShxFont Iso;
  Iso.LoadFromFile(FontPath("iso3098.shx"));
  EXPECT_EQ(RowValue(Iso, "font_name"), "iso3098");
}
