// SPDX-License-Identifier: MIT
// Reading big fonts: header, escape ranges, the hashed index, record 0 in
// both forms, the reading errors and hostile indexes; text to codes.
#include "ShxTestSupport.h"

#include <gtest/gtest.h>

namespace {

void Load(TShxFont &F, const std::string &ABytes, const std::string &AName = "/fonts/big.shx")
{
  F.LoadFromBytes(reinterpret_cast<const Byte *>(ABytes.data()), ABytes.size(), AName);
}

std::string LoadError(const std::string &ABytes)
{
  TShxFont F;
  return ErrorOf([&] { Load(F, ABytes); });
}

// Record 0, then glyphs in data order that is not code order.
std::vector<TRecord> DemoRecords()
{
  return {{0, "Demo big", {8, 2, 2, 0}},
          {0x8141, "", {2, 8, 3, 0, 1, 0x14, 0}},
          {0x20, "space", {2, 8, 8, 0, 0}},
          {0x8140, "", {1, 0x40, 0}},
          {0xE0A0, "x", {7, 0x20, 0}}};
}

} // namespace

TEST(ShxBigFontReader, ReadsHeaderRangesAndGlyphsInCodeOrder)
{
  TShxFont F;
  Load(F, BigFontFile({{0x81, 0x9F}, {0xE0, 0xEF}}, DemoRecords(), 7));
  EXPECT_EQ(F.FontKind(), fkBigFont);
  EXPECT_EQ(FontKindName(F.FontKind()), "Большой");
  EXPECT_TRUE(F.IsFont());
  EXPECT_EQ(F.FontName(), "Demo big");
  EXPECT_EQ(F.Above(), 8);
  EXPECT_EQ(F.Below(), 2);
  EXPECT_EQ(F.Modes(), 2);
  EXPECT_FALSE(F.IsExtendedBigFont());
  EXPECT_EQ(F.TableSize(), 7);
  EXPECT_EQ(F.EscapeRanges(), (std::vector<TEscapeRange>{{0x81, 0x9F}, {0xE0, 0xEF}}));
  EXPECT_EQ(F.HeaderBytes(), (std::vector<Byte>{8, 2, 2, 0}));

  ASSERT_EQ(F.Count(), 4);
  const int Codes[] = {0x20, 0x8140, 0x8141, 0xE0A0};
  for (int I = 0; I < 4; ++I)
    EXPECT_EQ(F.Shapes(I).Number(), Codes[I]);
  EXPECT_EQ(F.GetShapeIndex(0x8141), 2);
  EXPECT_EQ(F.Shapes(0).Name(), "space");
  EXPECT_EQ(F.Shapes(2).GlyphBytes(), (std::vector<Byte>{2, 8, 3, 0, 1, 0x14, 0}));
  // The file offsets give the data order back.
  EXPECT_LT(F.Shapes(2).FileOffset(), F.Shapes(0).FileOffset());
  EXPECT_LT(F.Shapes(0).FileOffset(), F.Shapes(1).FileOffset());
  EXPECT_LT(F.Shapes(1).FileOffset(), F.Shapes(3).FileOffset());
}

TEST(ShxBigFontReader, ExtendedHeaderNamesAndMissingRecordZero)
{
  TShxFont F;
  Load(F, BigFontFile({{0x81, 0x81}}, {{0, "", {15, 0, 2, 14, 0}}, {0x8140, "", {0}}}, 3),
       "/a/b/gbx.shx");
  EXPECT_TRUE(F.IsExtendedBigFont());
  EXPECT_EQ(F.Above(), 15);
  EXPECT_EQ(F.Below(), 0);
  EXPECT_EQ(F.CharWidth(), 14);
  EXPECT_EQ(F.FontName(), "/a/b/gbx"); // empty name: the file path, as for the other kinds
  ASSERT_EQ(F.Count(), 1);

  // Without record 0 the values are reset; loading another kind afterwards
  // forgets the big font's ranges.
  Load(F, BigFontFile({{0x81, 0x81}}, {{0x8140, "", {0}}}, 3));
  EXPECT_FALSE(F.IsFont());
  EXPECT_EQ(F.Above(), 10);
  EXPECT_FALSE(F.IsExtendedBigFont());
  EXPECT_EQ(F.Count(), 1);
  const std::string Shapes = ShapesFile({{65, "", {0}}});
  Load(F, Shapes);
  EXPECT_EQ(F.FontKind(), fkShpFont);
  EXPECT_TRUE(F.EscapeRanges().empty());
}

TEST(ShxBigFontReader, EmptyEntriesDroppedDuplicatesKeptInTableOrder)
{
  // Two records of one code: both kept, in table order, found by the
  // bisection at the first.
  TShxFont F;
  Load(F, BigFontFile({}, {{0x8140, "a", {0}}, {0x8140, "b", {0}}, {0x41, "", {0}}}, 11));
  ASSERT_EQ(F.Count(), 3);
  EXPECT_EQ(F.Shapes(1).Name(), "a");
  EXPECT_EQ(F.Shapes(2).Name(), "b");
  EXPECT_EQ(F.GetShapeIndex(0x8140), 1);
  EXPECT_EQ(F.TableSize(), 11);
}

TEST(ShxBigFontReader, ReadingErrors)
{
  const std::string Good = BigFontFile({{0x81, 0x9F}}, DemoRecords(), 7);
  const std::size_t Data = BigFontEntryAt(1, 7);
  // The first record's entry: record 0 lands in slot 0.
  auto WithOffset = [&](unsigned AOffset) {
    std::string S = Good;
    std::string Offset;
    PutLong(Offset, AOffset);
    S.replace(BigFontEntryAt(1, 0) + 4, 4, Offset);
    return S;
  };
  std::string RangesCut = BigFontFile({{0x81, 0x9F}, {0xE0, 0xEF}}, {}, 0).substr(0, 33);
  RangesCut.resize(32, '\0');
  RangesCut[29] = 2; // two ranges, and only one byte of the first after the probe
  std::string NoEntries = BigFontFile({}, {}, 5);
  std::string NoTable = BigFontFile({}, {}, 0);
  NoTable.resize(32, '\0');
  struct Case {
    const char *Name;
    std::string Bytes;
    std::string Message;
  } Cases[] = {
      {"a range is cut", RangesCut, "Ошибка чтения данных формы [1, 4]!"},
      {"an index entry is cut", Good.substr(0, BigFontEntryAt(1, 3) + 5),
       "Ошибка чтения данных формы [5, 8]!"},
      {"a table running past the end", Good.substr(0, Data - 1),
       "Ошибка чтения данных формы [7, 8]!"},
      {"no full entry", NoEntries, "Ошибка количества форм [0]!"},
      {"no entry at all", NoTable, "Ошибка количества форм [0]!"},
      {"the last record is cut", Good.substr(0, Good.size() - 2), "Ошибка чтения формы [3, 3, 5]!"},
      {"an offset past the end", WithOffset(unsigned(Good.size()) + 100),
       "Ошибка чтения формы [0, 0, 13]!"},
      {"an offset past 4 GB", WithOffset(0xFFFFFFF0u), "Ошибка чтения формы [0, 0, 13]!"},
      {"a short header record", BigFontFile({}, {{0, "h", {6, 2}}, {0x41, "", {0}}}, 3),
       "Форма 0 повреждена [2, 3]!"},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(LoadError(C.Bytes), C.Message) << C.Name;
}

// A hostile index: many entries over one long record. The records together
// may hold no more than the bytes after the index, so a small file cannot
// make gigabytes of names and definitions.
TEST(ShxBigFontReader, OverlappingRecordsAreBoundedByTheFile)
{
  std::string S = BigFontFile({}, {{0x41, std::string(60000, 'n'), {0}}}, 65535);
  ASSERT_GT(S.size(), BigFontEntryAt(0, 65535));
  // Every slot points at the one record.
  const std::string Entry = S.substr(BigFontEntryAt(0, 0x4100 % 65535), 8);
  for (int Slot = 0; Slot < 65535; ++Slot)
    S.replace(BigFontEntryAt(0, Slot), 8, Entry);
  TShxFont F;
  EXPECT_EQ(ErrorOf([&] { Load(F, S); }), "Ошибка чтения формы [1, 0, 60002]!");
  EXPECT_LE(F.Count(), 2);

  // Entries that share bytes within the data area are read.
  std::string Shared = BigFontFile({}, {{0x41, "", {0}}, {0x42, "", {0}}}, 3);
  Shared.replace(BigFontEntryAt(0, 0x4200 % 3) + 4, 4,
                 Shared.substr(BigFontEntryAt(0, 0x4100 % 3) + 4, 4));
  Load(F, Shared);
  ASSERT_EQ(F.Count(), 2);
  EXPECT_EQ(F.Shapes(0).FileOffset(), F.Shapes(1).FileOffset());
}

TEST(ShxBigFontReader, TextMapsToCodesThroughTheEscapeRanges)
{
  TShxFont F;
  F.SetEscapeRanges({{0x81, 0x9F}, {0xE0, 0xEF}});
  const std::u16string Text = {0x41, 0x81, 0x40, 0x20, 0xE0, 0xA0, 0x9F};
  EXPECT_EQ(F.MapTextToCodes(Text), (std::u16string{0x41, 0x8140, 0x20, 0xE0A0, 0x9F}));
  // Codes above 0xFF pass; a lead byte before one stands alone.
  EXPECT_EQ(F.MapTextToCodes(u"\u0081\u8140\u00A0"), (std::u16string{0x81, 0x8140, 0xA0}));
  EXPECT_FALSE(F.IsEscapeByte(0x80));
  EXPECT_TRUE(F.IsEscapeByte(0xEF));
}
