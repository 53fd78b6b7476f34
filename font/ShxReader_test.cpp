// SPDX-License-Identifier: MIT
#include "ShxTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

// Builds small font files in memory, loads them and checks the values, shapes and error texts that
// result; a few real fonts and a temporary file cover loading from disk. Several tests reuse one
// font object on purpose, because what a load clears, keeps or resets is part of what they check,
// so the order of loads inside a test matters. The later tests check who owns the bytes that
// loaded shapes point into.
void Load(TShxFont &F, const std::string &ABytes, const std::string &AName = "/fonts/demo.shx")
{
  F.LoadFromBytes(reinterpret_cast<const Byte *>(ABytes.data()), ABytes.size(), AName);
}

// The font is the caller's, so a test can inspect the state a failed load leaves behind.
std::string LoadError(TShxFont &F, const std::string &ABytes)
{
  return ErrorOf([&] { Load(F, ABytes); });
}

// The reader refuses anything shorter than its 32-byte probe, so a bare signature must be filled
// up before its kind is examined. The zeros also end the header text, and for a big font they read
// as an index of no entries.
std::string Padded(std::string AText)
{
  AText.resize(32, '\0');
  return AText;
}

} // namespace

// The signature is found anywhere in the header, but only in its exact letter case.
TEST(ShxReader, DetectsKindsAndNamesThem)
{
  EXPECT_EQ(DetectFontKind("xx AutoCAD-86 shapes 1.0"), fkShpFont);
  EXPECT_EQ(DetectFontKind("AutoCAD-86 shapes 1.1"), fkShpFont);
  EXPECT_EQ(DetectFontKind("AutoCAD-86 unifont 1.0"), fkUniFont);
  EXPECT_EQ(DetectFontKind("AutoCAD-86 bigfont 1.0"), fkBigFont);
  EXPECT_EQ(DetectFontKind("autocad-86 shapes 1.0"), fkUnknown);
  EXPECT_EQ(FontKindName(fkShpFont), "Формы");
  EXPECT_EQ(FontKindName(fkUniFont), "Юникод");
  EXPECT_EQ(FontKindName(fkBigFont), "Большой");
  EXPECT_EQ(FontKindName(fkUnknown), "Неизвестный");
  // A value outside the enum takes the default branch.
  EXPECT_EQ(FontKindName(TShxFontKind(7)), "Неизвестный");
}

TEST(ShxReader, FailuresCarryTheirNumbers)
{
  // The bracketed numbers are mostly bytes got and bytes needed. In "short index" the count says 2
  // but one entry is present: after its 4 bytes only the 2 bytes of the record's data remain,
  // hence [2, 4]. The shapes file without records gets "EOF" appended because its 30-byte header
  // alone would fail the 32-byte probe first. The text with a zero byte is given an explicit
  // length, or the string would end at that zero.
  struct Case {
    const char *Name;
    std::string Bytes;
    const char *Message;
  } Cases[] = {
      {"short file", std::string(20, 'x'), "Ошибка чтения файла [20, 32]!"},
      {"unknown kind", Padded("AutoCAD-87 shapes"), "Ошибка типа файла [3]!"},
      {"text after a zero byte", Padded(std::string("x\0AutoCAD-86 shapes 1.0", 23)),
       "Ошибка типа файла [3]!"},
      {"big font without an index", Padded("AutoCAD-86 bigfont 1.0"),
       "Ошибка количества форм [0]!"},
      {"no shapes", ShapesFile({}) + "EOF", "Ошибка количества форм [0]!"},
      {"short index", ShapesFile({{65, "", {0}}}, 2), "Ошибка чтения данных формы [2, 4]!"},
      {"short unifont head", UniFontFile({{65, "", {0}}}, 2), "Ошибка чтения данных формы [0, 4]!"},
      {"short shapes header", ShapesFile({{0, "h", {6, 2}}}), "Форма 0 повреждена [2, 3]!"},
      {"short unifont header", UniFontFile({{0, "h", {6, 2, 0, 0}}}), "Форма 0 повреждена [4, 5]!"},
  };
  for (const Case &C : Cases) {
    // A new font for each case keeps one failure's state out of the next.
    TShxFont F;
    EXPECT_EQ(LoadError(F, C.Bytes), C.Message) << C.Name;
  }
}

TEST(ShxReader, UnifontRecordAnnouncingMoreThanRemains)
{
  // The second record announces 10 bytes where only 6 remain.
  std::string S = UniFontFile({{65, "", {0}}});
  // Byte 25 is the low byte of a Unicode font's record count; the high byte stays 0.
  S[25] = 2;
  // A record's head is its number, then its byte count, both 16-bit.
  PutWord(S, 66);
  PutWord(S, 10);
  S += std::string(6, '\1');
  TShxFont F;
  // The numbers are the record's index, the bytes got and the bytes announced.
  EXPECT_EQ(LoadError(F, S), "Ошибка чтения формы [1, 6, 10]!");
  // The shapes read so far stay; the unread one has no name and no bytes.
  ASSERT_EQ(F.Count(), 2);
  // The shape joins the list before its data is read, and the error comes before a name or
  // definition is set.
  EXPECT_EQ(F.Shapes(1).GlyphLength(), 0);
}

TEST(ShxReader, StateAfterFailures)
{
  TShxFont F;
  // These values differ from the reset ones (Above 8 against 10, encoding 3 against 2), so the
  // checks below can tell kept from reset.
  Load(F, UniFontFile({{0, "first", {8, 2, 1, 3, 4}}, {65, "", {0}}}), "/a/first.shx");
  ASSERT_EQ(F.FontKind(), fkUniFont);

  // Failing before the kind is known keeps the previous kind and values.
  EXPECT_NE(LoadError(F, "short"), "");
  EXPECT_EQ(F.FontKind(), fkUniFont);
  // The shapes are cleared before the first byte is examined, so even this failure empties the
  // list.
  EXPECT_EQ(F.Count(), 0);

  // A big font is detected, then found empty.
  EXPECT_NE(LoadError(F, Padded("AutoCAD-86 bigfont 1.0")), "");
  // The kind is stored before the index is read.
  EXPECT_EQ(F.FontKind(), fkBigFont);

  // A damaged header record: IsFont true, record still listed, values kept.
  EXPECT_EQ(LoadError(F, ShapesFile({{0, "h", {6, 2}}, {65, "", {0}}})),
            "Форма 0 повреждена [2, 3]!");
  // The flag is set before the record's size is checked, and the record leaves the list only after
  // its values are taken.
  EXPECT_TRUE(F.IsFont());
  EXPECT_EQ(F.Count(), 2);
  EXPECT_EQ(F.Shapes(0).Number(), 0);
  // Still the values of the first load: neither clearing nor the three failures touched them.
  EXPECT_EQ(F.Above(), 8);
  EXPECT_EQ(F.UniEncoding(), 3);
  EXPECT_EQ(F.FontName(), "first");
  EXPECT_EQ(F.FontFileName(), "/a/first.shx");
}

TEST(ShxReader, HeaderRecordBecomesFontValues)
{
  TShxFont F;
  Load(F, ShapesFile({{0, "abc", {6, 2, 0, 0}}, {65, "A", {1, 2, 0}}}));
  EXPECT_TRUE(F.IsFont());
  EXPECT_EQ(F.FontKind(), fkShpFont);
  EXPECT_EQ(F.Above(), 6);
  EXPECT_EQ(F.Below(), 2);
  EXPECT_EQ(F.Modes(), 0);
  EXPECT_EQ(F.UniEncoding(), 2); // not read from a shapes file
  EXPECT_EQ(F.FontName(), "abc");
  EXPECT_EQ(F.FontFileName(), "/fonts/demo.shx");
  ASSERT_EQ(F.Count(), 1);
  EXPECT_EQ(F.Shapes(0).Name(), "A");
  EXPECT_EQ(F.Shapes(0).GlyphLength(), 3);
  // One byte of name, its ending zero and three of definition.
  EXPECT_EQ(F.Shapes(0).BytesCount(), 5);

  // An empty header name gives the path without its last extension.
  Load(F, ShapesFile({{0, "", {6, 2, 0}}}), "/f.d/demo.x.shx");
  // Only the last extension goes; the folder stays, since the font name comes from the path as
  // given.
  EXPECT_EQ(F.FontName(), "/f.d/demo.x");
  // The check for an empty list runs before the header record is removed.
  EXPECT_EQ(F.Count(), 0); // only the header record: loads with no shapes
  Load(F, ShapesFile({{0, "", {6, 2, 0}}}), "/f.d/noext");
  // The only dot lies before the last slash, so it belongs to the folder and nothing is cut.
  EXPECT_EQ(F.FontName(), "/f.d/noext");

  // A Unicode header needs five bytes; the sixth, 99, is ignored.
  Load(F, UniFontFile({{0, "u", {8, 2, 1, 3, 4, 99}}, {321, "", {0}}}));
  EXPECT_EQ(F.FontKind(), fkUniFont);
  EXPECT_EQ(F.Above(), 8);
  EXPECT_EQ(F.Modes(), 1);
  EXPECT_EQ(F.UniEncoding(), 3);
  EXPECT_EQ(F.UniType(), 4);
  EXPECT_EQ(F.Shapes(0).Number(), 321);
}

TEST(ShxReader, FileWithoutHeaderRecordResetsFontInfo)
{
  TShxFont F;
  // Loaded first so that the next load has values to reset.
  Load(F, UniFontFile({{0, "u", {8, 2, 1, 3, 4}}, {65, "", {0}}}));
  Load(F, ShapesFile({{97, "", {0}}, {65, "", {0}}}), "/x/plain.shx");
  EXPECT_FALSE(F.IsFont());
  // From here to the font name these are the reset values, not anything read from the file.
  EXPECT_EQ(F.Above(), 10);
  EXPECT_EQ(F.Below(), 3);
  EXPECT_EQ(F.Modes(), 0);
  EXPECT_EQ(F.UniEncoding(), 2);
  EXPECT_EQ(F.UniType(), 0);
  EXPECT_EQ(F.FontName(), "");
  EXPECT_EQ(F.FontFileName(), "/x/plain.shx");
  // File order is kept, not sorted.
  ASSERT_EQ(F.Count(), 2);
  // Only a big font's shapes are sorted by number.
  EXPECT_EQ(F.Shapes(0).Number(), 97);
  EXPECT_EQ(F.Shapes(1).Number(), 65);
}

TEST(ShxReader, RecordNamesAndOddRecords)
{
  TShxFont F;
  Load(F, ShapesFile({{1, "\xC0\xC1", {1, 2, 0}},
                      {2, "", {0x14, 0}},
                      {3, "NAME", {}, true}, // no zero byte: all name, no definition
                      {4, "", {}, true}}));  // byte count 0
  // The name's bytes are decoded from the 8-bit Cyrillic code page to UTF-8.
  EXPECT_EQ(F.Shapes(0).Name(), "АБ");
  EXPECT_EQ(F.Shapes(0).GlyphLength(), 3);
  EXPECT_EQ(F.Shapes(1).Name(), "");
  EXPECT_EQ(F.Shapes(1).GlyphBytes(), (std::vector<Byte>{0x14, 0}));
  EXPECT_EQ(F.Shapes(2).Name(), "NAME");
  EXPECT_EQ(F.Shapes(2).GlyphLength(), 0);
  EXPECT_EQ(F.Shapes(3).Name(), "");
  EXPECT_EQ(F.Shapes(3).GlyphLength(), 0);
}

TEST(ShxReader, LoadsTheLargestCount)
{
  std::vector<TRecord> Records;
  // Numbering starts at 1, because a first record numbered 0 would be taken as the header and
  // leave the list. The count is the largest 16 bits can hold; the shapes fill 63 blocks of 1024
  // and a last one of 1023.
  for (int I = 1; I <= 65535; ++I)
    Records.push_back({I, "", {0}});
  TShxFont F;
  Load(F, UniFontFile(Records));
  EXPECT_EQ(F.Count(), 65535);
  EXPECT_EQ(F.GetShapeIndex(65535), 65534);
}

TEST(ShxReader, FileErrors)
{
  TShxFont F;
  // 2 is the system's error number for a missing path.
  EXPECT_EQ(ErrorOf([&] { F.LoadFromFile("/nonexistent/dir/x.shx"); }),
            "Ошибка открытия файла [2]!");
  // A directory is refused without a system error number, so it is reported as a failed read with
  // -1 bytes.
  EXPECT_EQ(ErrorOf([&] { F.LoadFromFile("/tmp"); }), "Ошибка чтения файла [-1, 32]!");

  // A writable array, since mkstemp replaces the X's in place.
  char Name[] = "/tmp/glyphwell-reader-XXXXXX";
  int Fd = mkstemp(Name);
  ASSERT_GE(Fd, 0);
  std::string Bytes = ShapesFile({{65, "A", {0}}});
  ASSERT_EQ(write(Fd, Bytes.data(), Bytes.size()), ssize_t(Bytes.size()));
  close(Fd);
  EXPECT_TRUE(F.LoadFromFile(Name));
  EXPECT_EQ(F.FontFileName(), Name);
  std::remove(Name);
}

TEST(ShxReader, EveryPrefixOfARealFontFailsCleanly)
{
  std::vector<Byte> Bytes = ReadBytes(FontPath("iso3098.shx"));
  ASSERT_FALSE(Bytes.empty());
  TShxFont F;
  int Loaded = 0;
  // N stops one short of the full size, so each load lacks at least the last byte.
  for (std::size_t N = 0; N < Bytes.size(); ++N) {
    try {
      F.LoadFromBytes(Bytes.data(), N, "prefix");
      // Reached only when a load did not throw. Any exception other than EShxError escapes the
      // catch and fails the test.
      ++Loaded;
    } catch (const EShxError &) {}
  }
  EXPECT_EQ(Loaded, 0); // every record is needed
  // The same font object must still load properly after all those failures.
  F.LoadFromBytes(Bytes.data(), Bytes.size(), "whole");
  EXPECT_EQ(F.Count(), 318);
}

TEST(ShxReader, RealFontsLoad)
{
  struct Case {
    const char *File;
    TShxFontKind Kind;
    bool IsFont;
    const char *Name;
    // The second row has no header record, so its values are the reset ones: 10, 3, 0, 2, 0.
    int Count, Above, Below, Modes, Encoding, Type;
  } Cases[] = {
      {"iso3098.shx", fkUniFont, true, "iso3098", 318, 32, 0, 2, 0, 0},
      {"ltypeshp.shx", fkShpFont, false, "", 5, 10, 3, 0, 2, 0},
  };
  for (const Case &C : Cases) {
    TShxFont F;
    ASSERT_TRUE(F.LoadFromFile(FontPath(C.File))) << C.File;
    EXPECT_EQ(F.FontKind(), C.Kind) << C.File;
    EXPECT_EQ(F.IsFont(), C.IsFont) << C.File;
    EXPECT_EQ(F.FontName(), C.Name) << C.File;
    EXPECT_EQ(F.Count(), C.Count) << C.File;
    EXPECT_EQ(F.Above(), C.Above) << C.File;
    EXPECT_EQ(F.Below(), C.Below) << C.File;
    EXPECT_EQ(F.Modes(), C.Modes) << C.File;
    EXPECT_EQ(F.UniEncoding(), C.Encoding) << C.File;
    EXPECT_EQ(F.UniType(), C.Type) << C.File;
  }
  TShxFont K;
  K.LoadFromFile(FontPath("kst32b.shx"));
  EXPECT_EQ(K.FontKind(), fkUniFont);
  // Adding the removed header record back gives the number of records in the file.
  EXPECT_EQ(K.Count() + (K.IsFont() ? 1 : 0), 6722);
}

// Loaded shapes share the font's copy of the file bytes: changing one
// shape's bytes, copying, replacing or deleting shapes must leave every
// other shape, and the caller's buffer, as they were.
TEST(ShxReader, LoadedShapesKeepTheirBytesApart)
{
  const std::string File =
      ShapesFile({{1, "", {1, 2, 0}}, {2, "B", {3, 4, 0}}, {3, "", {5, 6, 0}}});
  TShxFont F;
  Load(F, File);
  TShxShape Copy = F.Shapes(0);
  F.Shapes(0).SetGlyph(0, 9);
  // Growing from 3 bytes to 5 fills the new ones with zeros; the next line sets the last to 7,
  // giving 3, 4, 0, 0, 7.
  F.Shapes(1).SetGlyphLength(5);
  F.Shapes(1).SetGlyph(4, 7);
  EXPECT_EQ(F.Shapes(0).GlyphBytes(), (std::vector<Byte>{9, 2, 0}));
  EXPECT_EQ(F.Shapes(1).GlyphBytes(), (std::vector<Byte>{3, 4, 0, 0, 7}));
  EXPECT_EQ(F.Shapes(2).GlyphBytes(), (std::vector<Byte>{5, 6, 0}));
  EXPECT_EQ(Copy.GlyphBytes(), (std::vector<Byte>{1, 2, 0}));
  // A freshly built file is the reference, showing that the caller's buffer was not written to.
  EXPECT_EQ(File, ShapesFile({{1, "", {1, 2, 0}}, {2, "B", {3, 4, 0}}, {3, "", {5, 6, 0}}}));

  // A copy assigned over a loaded shape, then the font reloaded: the copy
  // still holds its own bytes.
  F.Shapes(2) = Copy;
  EXPECT_EQ(F.Shapes(2).GlyphBytes(), (std::vector<Byte>{1, 2, 0}));
  // Shape 0 becomes a copy of shape 1, whose original is then deleted, so the copy cannot lean on
  // it.
  F.SetShapes(0, std::make_unique<TShxShape>(F.Shapes(1)));
  F.Delete(1);
  EXPECT_EQ(F.Shapes(0).GlyphBytes(), (std::vector<Byte>{3, 4, 0, 0, 7}));
  Load(F, File);
  EXPECT_EQ(Copy.GlyphBytes(), (std::vector<Byte>{1, 2, 0}));
  EXPECT_EQ(F.Shapes(1).Name(), "B");
  EXPECT_EQ(F.Shapes(1).GlyphBytes(), (std::vector<Byte>{3, 4, 0}));
}

// A font loaded from another's bytes points into them, without a copy of
// its own, and keeps them alive; a change to either font's shapes stays
// that font's own.
TEST(ShxReader, FontsShareTheBytesTheyWereLoadedFrom)
{
  // Held by pointer so that it can be destroyed while Second is still in use.
  auto First = std::make_unique<TShxFont>();
  First->LoadFromFile(FontPath("iso3098.shx"));
  const std::string Text = First->GetShpText();
  TShxFont Second;
  Second.LoadFromSharedBytes(First->FileBytes(), First->FileBytesSize(), FontPath("iso3098.shx"));
  // Equal addresses prove sharing; equal contents would not.
  EXPECT_EQ(Second.FileBytes().get(), First->FileBytes().get());
  EXPECT_EQ(Second.FileBytesSize(), First->FileBytesSize());
  EXPECT_EQ(Second.GetShpText(), Text);

  First->Shapes(3).SetGlyph(0, 0);
  EXPECT_EQ(Second.GetShpText(), Text);
  First.reset();
  // Second is now the sole owner, and the text is built again from bytes that First had read.
  EXPECT_EQ(Second.FileBytes().use_count(), 1);
  EXPECT_EQ(Second.GetShpText(), Text);

  // Too few bytes fail as a short file does.
  TShxFont Third;
  // The size passed in counts, not the buffer's real length: 20 is below the 32-byte probe.
  EXPECT_NE(ErrorOf([&] { Third.LoadFromSharedBytes(Second.FileBytes(), 20, "short"); }), "");
}
