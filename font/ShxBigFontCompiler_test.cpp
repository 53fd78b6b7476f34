// SPDX-License-Identifier: MIT
// Compiling *BIGFONT sources, the table size rule, and export -> compile
// round trips of big fonts.
#include "ShxCodePage.h"
#include "ShxCompiler.h"
#include "ShxShpTextSupport.h"
#include "ShxTestSupport.h"

#include <gtest/gtest.h>

namespace {

std::string Compile(std::string_view ASource)
{
  std::vector<Byte> Bytes = CompileShp(ASource, "big.shp");
  return std::string(Bytes.begin(), Bytes.end());
}

void Load(TShxFont &F, const std::string &ABytes)
{
  F.LoadFromBytes(reinterpret_cast<const Byte *>(ABytes.data()), ABytes.size(), "big.shx");
}

// The example source of the format note: two escape ranges, an extended
// header, a glyph, a composite drawing a primitive.
const std::string NoteSource =
    "; nchars 300; two escape ranges 81-9F and E0-EF\r\n" + BigFontExampleSource;

std::vector<TRecord> NoteRecords()
{
  return {{0, "Demo big font", {15, 0, 2, 14, 0}},
          {0x8140, "", {2, 8, 2, 1, 1, 8, 8, 8, 0}},
          {0x8141, "", {7, 0, 0xFE, 0x01, 3, 0, 7, 15, 0}},
          {0xFE01, "", {1, 8, 14, 15, 0}}};
}

} // namespace

TEST(ShxBigFontCompiler, TableSizeRule)
{
  struct {
    int Chars, Records, Size;
  } Cases[] = {
      {300, 4, 421},     // 1.4 × 300 = 420, the next prime
      {0, 1, 2},         // above the record count
      {10, 20, 23},      // the records decide
      {5, 7, 11},        // 7 is prime, but not above 7 records
      {46800, 1, 65521}, // the largest that fits
      {46801, 1, 0},     // none up to 65535
      {1, 65521, 0},
  };
  for (auto C : Cases)
    EXPECT_EQ(BigFontTableSize(C.Chars, C.Records), C.Size) << C.Chars << " " << C.Records;
  EXPECT_EQ(BigFontFirstSlot(0x8140, 421), (0x4081) % 421);
  // The export's character count gives the table back.
  EXPECT_EQ(BigFontCharCount(3, 4, 421), 300); // 299 gives 419, itself prime
  EXPECT_EQ(BigFontCharCount(3, 4, 5), 3);
  EXPECT_EQ(BigFontCharCount(3, 4, 6), 3); // not a size the rule makes: the glyph count
}

TEST(ShxBigFontCompiler, NoteExampleCompilesToItsLayout)
{
  const std::string Bytes = Compile(NoteSource);
  EXPECT_EQ(Bytes, BigFontFile({{0x81, 0x9F}, {0xE0, 0xEF}}, NoteRecords(), 421));
  TShxFont F;
  Load(F, Bytes);
  EXPECT_TRUE(F.IsExtendedBigFont());
  EXPECT_EQ(F.CharWidth(), 14);
  EXPECT_EQ(F.FontName(), "Demo big font");
  EXPECT_EQ(F.Count(), 3);
}

TEST(ShxBigFontCompiler, SourceOrderRecordZeroFirstAndOperands)
{
  // Record 0 after a glyph still comes first; the others keep the source
  // order; negative offsets of an extended call; plain bytes in record 0.
  const std::string Bytes = Compile("*BIGFONT 2,1,081,081\n"
                                    "*08140,11,first\n7,0,00102,-3,(-1,7),15,7,5,0\n"
                                    "*0,4,h\n7,0,2,0\n"
                                    "*041,4\n7,0,0\n"
                                    "*5,2,noname\n1,0\n");
  EXPECT_EQ(Bytes, BigFontFile({{0x81, 0x81}},
                               {{0, "h", {7, 0, 2, 0}},
                                {0x8140, "first", {7, 0, 1, 2, 0xFD, 0xFF, 7, 15, 7, 5, 0}},
                                {0x41, "", {7, 0, 0, 0}}, // the item after 7,0 is 16 bits
                                {5, "", {1, 0}}},
                               5));
}

TEST(ShxBigFontCompiler, BrokenSources)
{
  struct {
    const char *Source;
    const char *Message;
  } Cases[] = {
      {"*BIGFONT 4\n*0,4\n1,2,3,0\n",
       "big.shp:1:1: *BIGFONT needs the character count and the number of escape ranges"},
      {"*BIGFONT 4,1,081\n",
       "big.shp:1:1: *BIGFONT announces 1 escape ranges, the line gives 1 values for them"},
      {"*BIGFONT 4,1,081,X\n", "big.shp:1:18: bad number \"X\""},
      {"*BIGFONT 4,1,081,010000\n", "big.shp:1:18: *BIGFONT value 010000 is out of range 0..0FFFF"},
      {"*BIGFONT 4,0\n*UNIFONT,6,u\n1,2,3,4,5,6\n",
       "big.shp:2:1: a second font kind line (the first is at line 1)"},
      {"*BIGFONT 4,0\n*BIGFONT 4,0\n",
       "big.shp:2:1: a second font kind line (the first is at line 1)"},
      {"*BIGFONT 50000,0\n*0,4,a\n1,2,3,0\n",
       "big.shp:2:1: no table size up to 65535 fits 50000 characters and 1 records"},
      {"*BIGFONT 4,0\n*0,2,a\n1,2\n",
       "big.shp:2:1: the font header needs at least 3 bytes, it has 2"},
      {"*BIGFONT 4,0\n*08140,4\n7,0,0FE01,0\n",
       "big.shp:2:8: shape 08140: the header gives 4 bytes, the items make 5"},
      {"*BIGFONT 4,0\n*08140,9\n7,0,010000,1,2,3,4,0\n",
       "big.shp:3:5: shape number 010000 is out of range 0..0FFFF"},
      {"*BIGFONT 4,0\n1,2\n",
       "big.shp:2:1: item outside a shape: a shape begins with a '*' header line"},
  };
  for (auto C : Cases)
    EXPECT_EQ(ErrorOf([&] { Compile(C.Source); }), C.Message) << C.Source;
}

// Fonts the tests build, loaded, exported and compiled back: the same bytes.
TEST(ShxBigFontCompiler, ExportCompilesBackToTheSameBytes)
{
  struct {
    const char *What;
    std::vector<std::pair<int, int>> Ranges;
    std::vector<TRecord> Records;
    int Table;
  } Cases[] = {
      {"normal, names, sub-shapes, data order not code order, many empty slots",
       {{0x81, 0x9F}, {0xE0, 0xFC}},
       {{0, "Normal \xC0", {8, 2, 2, 0}},
        {0x8141, "", {7, 0x31, 2, 8, 3, 0, 1, 0x14, 0}},
        {0x31, "one", {1, 0x14, 0x40, 3, 2, 0x20, 4, 2, 0}},
        {0x20, "", {2, 8, 8, 0, 0}},
        {0x8140, "\x81\x40", {1, 10, 3, 0x12, 12, 3, 4, 0x7F, 0}}},
       BigFontTableSize(300, 5)},
      {"the glyph count gives the table; escape range above 0xFF",
       {{0x81, 0x0181}},
       {{0, "big", {10, 3, 0, 0}}, {0xE0A0, "x", {14, 8, 1, 2, 0}}, {0x41, "", {0x44, 0}}},
       BigFontTableSize(2, 3)},
      {"extended: primitives, stretched calls, code 14 over a call",
       {{0x81, 0x9F}, {0xE0, 0xEF}},
       [] {
         std::vector<TRecord> R = NoteRecords();
         R.push_back({0x8142, "", {14, 7, 0, 0xFE, 0x01, 0xFD, 0x80, 1, 30, 7, 0x31, 0}});
         R.push_back({0x31, "1", {1, 0x14, 0}});
         return R;
       }(),
       421},
      {"a table no rule gives: the glyph count", {}, {{0, "t", {1, 2, 3, 0}}, {0x41, "", {0}}}, 4},
  };
  for (auto &C : Cases) {
    SCOPED_TRACE(C.What);
    const std::string Shx = BigFontFile(C.Ranges, C.Records, C.Table);
    TShxFont F;
    Load(F, Shx);
    for (int Limit : {8, 20}) {
      F.SetMaxStrLen(Limit);
      const std::string Compiled = Compile(Utf8ToAnsi(F.GetShpText()));
      if (C.Table == 4) {
        // Compiled again with the rule's table, the records are the same.
        TShxFont G;
        Load(G, Compiled);
        EXPECT_EQ(G.TableSize(), BigFontTableSize(1, 2));
        EXPECT_EQ(G.Count(), F.Count());
        continue;
      }
      EXPECT_TRUE(Compiled == Shx) << F.GetShpText();
    }
  }
}
