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
  // The GBK sample, its header record named by the bytes of 中文.
  std::string Source = BigFontSample("gb");
  const std::size_t Name = Source.find("*0,4,gb\n");
  ASSERT_NE(Name, std::string::npos);
  Source.replace(Name, 8, "*0,4,\xD6\xD0\xCE\xC4\n");
  const std::vector<Byte> Bytes = CompileShp(Source, "gbname.shp");
  TShxFont Big;
  Big.LoadFromBytes(Bytes.data(), Bytes.size(), "gbname.shx");
  ASSERT_EQ(Big.CodePage(), "gbk");
  EXPECT_EQ(RowValue(Big, "font_name"), "中文");
  EXPECT_EQ(ShownFontName(Big), "中文");

  // Other kinds keep the name the reader gave.
  TShxFont Iso;
  Iso.LoadFromFile(FontPath("iso3098.shx"));
  EXPECT_EQ(RowValue(Iso, "font_name"), "iso3098");
}
