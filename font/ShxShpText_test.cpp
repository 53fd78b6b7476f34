// SPDX-License-Identifier: MIT
// Definition text, special-code census and SHP export.
#include "ShxCodePage.h"
#include "ShxFont.h"
#include "ShxShpTextSupport.h"
#include "ShxShpTextTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace ShpTest;

namespace {

std::vector<Byte> Hex(const std::string &AText)
{
  std::vector<Byte> Bytes;
  for (std::size_t I = 0; I < AText.size(); I += 3)
    Bytes.push_back(Byte(std::stoul(AText.substr(I, 2), nullptr, 16)));
  return Bytes;
}

// A font of one kind holding the given glyphs (after a header record).
std::unique_ptr<TShxFont> MakeFont(bool AUniFont, std::vector<TRecord> AGlyphs,
                                   const std::string &AFontName = "t",
                                   std::vector<Byte> AHeader = {10, 3, 0, 2, 0, 0})
{
  if (!AUniFont)
    AHeader.resize(4);
  AGlyphs.insert(AGlyphs.begin(), TRecord{0, AFontName, AHeader});
  auto Font = std::make_unique<TShxFont>();
  LoadShx(*Font, CompiledShxFile(AUniFont, AGlyphs));
  return Font;
}

std::string Definition(const std::string &ABytes, int ALimit = 128, bool AUniFont = false)
{
  auto Font = MakeFont(AUniFont, {{1, "", ABytes.empty() ? std::vector<Byte>() : Hex(ABytes)}});
  return Font->Shapes(0).GetGlyphDefinition(Byte(ALimit));
}

std::string SpecialCodeError(int APosition, int AByte, int AHigh)
{
  return Format(ShxMessages::SpecialCode, APosition, AByte, AHigh);
}

std::vector<int> Census(const TShxShape &AShape)
{
  TCodeArray Codes;
  Codes.fill(true);
  AShape.GetIncludedCodes(&Codes);
  std::vector<int> Set;
  for (int I = 0; I < 16; ++I)
    if (Codes[std::size_t(I)])
      Set.push_back(I);
  return Set;
}

} // namespace

// Single items inside a longer definition: each is followed by the final 0.
TEST(ShpDefinition, ItemFormats)
{
  struct TCase {
    const char *Bytes;
    bool Uni;
    const char *Text;
  } Cases[] = {
      {"02", false, "2,"},
      {"8C", false, "08C,"},
      {"0F", false, "00F,"},
      {"FF", false, "0FF,"},
      {"03 02", false, "3,2,"},
      {"04 FF", false, "4,255,"},
      {"05 06 0E 01", false, "5,6,14,1,"},
      {"07 41", false, "7,65,"},
      {"07 00 41", true, "7,00041,"},
      {"07 AB CD", true, "7,0ABCD,"},
      {"08 FD 04", false, "8,(-3,4),"},
      {"08 80 7F", false, "8,(-128,127),"},
      {"09 02 03 FF 04 00 00", false, "9,(2,3),(-1,4),(0,0),"},
      {"0A 01 B2", false, "10,(1,-032),"},
      {"0A FF 43", false, "10,(255,043),"},
      {"0B 38 1C 00 03 31", false, "11,(56,28,0,3,031),"},
      // Bit 3 of an octant byte has no place in its notation: the number.
      {"0A 03 08", false, "10,(3,8),"},
      {"0A 03 8F", false, "10,(3,143),"},
      {"0B 38 1C 00 03 39", false, "11,(56,28,0,3,57),"},
      {"0C 03 FD 7F", false, "12,(3,-3,127),"},
      {"0D 02 03 14 FE 01 EC 00 00", false, "13,(2,3,20),(-2,1,-20),(0,0),"},
      // A 0 inside the definition keeps its comma; the walk goes on.
      {"00 10", false, "0,010,"},
      {"02 00 00 01", false, "2,0,0,1,"},
  };
  for (const TCase &C : Cases) {
    std::string Bytes = std::string(C.Bytes) + " 00";
    std::string Count = std::to_string(Hex(Bytes).size());
    EXPECT_EQ(Definition(Bytes, 128, C.Uni), "*1," + Count + "\r\n" + C.Text + "0") << C.Bytes;
  }
}

TEST(ShpDefinition, OctantByte)
{
  EXPECT_EQ(FormatOctantByte(0xB2), "-032");
  EXPECT_EQ(FormatOctantByte(0x43), "043");
  EXPECT_EQ(FormatOctantByte(0x00), "000");
  // Bit 3 is not part of the text.
  EXPECT_EQ(FormatOctantByte(0x0F), "007");
  EXPECT_EQ(FormatOctantByte(0xFF), "-077");
}

TEST(ShpDefinition, HeaderLine)
{
  auto Font = MakeFont(
      false,
      {{65, "A", Hex("02 14 01 2C 28 00")}, {66, "", Hex("02 14 01 2C 28 00")}, {67, "B", {}}});
  EXPECT_EQ(Font->Shapes(0).GetGlyphDefinition(8), "*65,6,A\r\n2,014,1,02C,028,0");
  // No comma after the count when the name is empty.
  EXPECT_EQ(Font->Shapes(1).GetGlyphDefinition(8), "*66,6\r\n2,014,1,02C,028,0");
  // No definition bytes: the header line only.
  EXPECT_EQ(Font->Shapes(2).GetGlyphDefinition(8), "*67,0,B\r\n");
  EXPECT_EQ(Census(Font->Shapes(2)), std::vector<int>());
}

// A line ends after the item whose bytes push the count past the limit.
TEST(ShpDefinition, LineBreaks)
{
  const std::string Ten = "14 14 14 14 14 14 14 14 14 14 00";
  struct TCase {
    std::string Bytes;
    int Limit;
    std::string Body;
  } Cases[] = {
      {Ten, 8, "014,014,014,014,014,014,014,014,014,\r\n014,0"},
      {Ten, 9, "014,014,014,014,014,014,014,014,014,014,\r\n0"},
      {Ten, 10, "014,014,014,014,014,014,014,014,014,014,0\r\n"},
      {Ten, 11, "014,014,014,014,014,014,014,014,014,014,0"},
      // Code 9: +1 after the code unchecked, +2 per pair, +1 after (0,0).
      {"09 02 03 FF 04 00 00 00", 8, "9,(2,3),(-1,4),(0,0),0\r\n"},
      {"14 14 14 14 14 14 14 14 09 01 01 00 00 00", 8,
       "014,014,014,014,014,014,014,014,9,(1,1),\r\n(0,0),0"},
      // Code 13: each group is checked before its 3 bytes are counted.
      {"0D 02 03 14 FE 01 EC 00 00 00", 8, "13,(2,3,20),(-2,1,-20),(0,0),0"},
      {"0D 01 01 01 01 01 01 01 01 01 00 00 00", 8, "13,(1,1,1),(1,1,1),(1,1,1),(0,0),\r\n0"},
      // Fixed-width codes count all their bytes at once.
      {"0B 01 02 03 04 05 0B 01 02 03 04 05 00", 8, "11,(1,2,3,4,005),11,(1,2,3,4,005),\r\n0"},
      {"14 14 14 14 14 14 14 08 01 02 00", 8, "014,014,014,014,014,014,014,8,(1,2),\r\n0"},
  };
  for (const TCase &C : Cases) {
    std::string Count = std::to_string(Hex(C.Bytes).size());
    EXPECT_EQ(Definition(C.Bytes, C.Limit), "*1," + Count + "\r\n" + C.Body) << C.Bytes;
  }
}

TEST(ShpDefinition, LimitIsClamped)
{
  std::string Bytes;
  for (int I = 0; I < 300; ++I)
    Bytes += "14 ";
  Bytes += "00";
  const std::string At8 = Definition(Bytes, 8);
  const std::string At128 = Definition(Bytes, 128);
  for (int Limit : {0, 1, 7})
    EXPECT_EQ(Definition(Bytes, Limit), At8) << Limit;
  for (int Limit : {129, 200, 255})
    EXPECT_EQ(Definition(Bytes, Limit), At128) << Limit;
  // A body line of one-byte items holds limit + 1 of them.
  std::size_t FirstBreak = At128.find("\r\n", At128.find("\r\n") + 2);
  std::size_t Body = At128.find("\r\n") + 2;
  EXPECT_EQ((FirstBreak - Body) / 4, 129u);
}

// Operands that run past the end: the text and, for the lists of codes 9
// and 13, the census raise the same error; fixed-width codes only end the
// census walk.
TEST(ShpDefinition, SpecialCodeErrors)
{
  struct TCase {
    const char *Bytes;
    bool Uni;
    int Position, Byte, High;
    bool CensusRaises;
  } Cases[] = {
      {"03 02", false, 0, 3, 1, false},
      {"01 04 02", false, 1, 4, 2, false},
      {"07 41", false, 0, 7, 1, false},
      {"01 07 00 41", true, 1, 7, 3, false},
      {"08 01 02", false, 0, 8, 2, false},
      {"0A 01 02", false, 0, 10, 2, false},
      {"0B 01 02 03 04 05", false, 0, 11, 5, false},
      {"0C 01 02 03", false, 0, 12, 3, false},
      // Code 9: a pair must end before the last byte; the error names the
      // byte before the failing pair.
      {"09 02 03 FF 04 00 00", false, 4, 4, 6, true},
      {"09 01 01 02", false, 2, 1, 3, true},
      {"09 00", false, 0, 9, 1, true},
      // Code 13: a group may end on the last byte, but the ending pair 0,0
      // must be followed by one.
      {"0D 01 02 03 00 00", false, 3, 3, 5, true},
      {"0D 01 02", false, 0, 13, 2, true},
  };
  for (const TCase &C : Cases) {
    auto Font = MakeFont(C.Uni, {{1, "", Hex(C.Bytes)}});
    const TShxShape &Shape = Font->Shapes(0);
    const std::string Expected = SpecialCodeError(C.Position, C.Byte, C.High);
    EXPECT_EQ(ErrorOf([&] { Shape.GetGlyphDefinition(10); }), Expected) << C.Bytes;
    EXPECT_EQ(ErrorOf([&] { Census(Shape); }), C.CensusRaises ? Expected : "") << C.Bytes;
  }
  // A group of code 13 that ends on the last byte is fine.
  EXPECT_EQ(Definition("0D 01 02 03 00 00 00"), "*1,7\r\n13,(1,2,3),(0,0),0");
}

TEST(ShpCensus, Codes)
{
  struct TCase {
    const char *Bytes;
    bool Uni;
    std::vector<int> Set;
  } Cases[] = {
      {"02 14 01 2C 00", false, {0, 1, 2, 15}},
      {"07 00 41 00", true, {0, 7}},
      {"07 00 41 00", false, {0, 7, 15}},
      // Operand bytes are not codes.
      {"03 0E 04 05 00", false, {0, 3, 4}},
      {"08 0E 01 0A 01 0E 0B 01 02 03 04 0E 0C 05 06 07 00", false, {0, 8, 10, 11, 12}},
      {"09 0E 0E 00 00 00", false, {0, 9}},
      {"0D 01 02 0E 00 00 06 00", false, {0, 6, 13}},
      // A 0 does not stop the walk.
      {"00 05 00", false, {0, 5}},
      // Fixed-width operands running past the end just end the walk.
      {"0E 03 02", false, {3, 14}},
  };
  for (const TCase &C : Cases) {
    auto Font = MakeFont(C.Uni, {{1, "", Hex(C.Bytes)}});
    EXPECT_EQ(Census(Font->Shapes(0)), C.Set) << C.Bytes;
  }
}

TEST(ShpExport, TextLayout)
{
  // A whole file: one shape in a shapes font.
  auto Demo = MakeFont(false, {{65, "A", Hex("02 14 01 2C 28 00")}}, "demo");
  Demo->SetMaxStrLen(8);
  EXPECT_EQ(Demo->GetShpText(), "*0,4,demo\r\n10,3,0,0\r\n*65,6,A\r\n2,014,1,02C,028,0\r\n\r\n");

  // A unifont header carries encoding and type; a shape whose text ends
  // with CR LF is followed by an empty line.
  auto Uni = MakeFont(true, {{10, "", Hex("02 00")}, {65, "", Hex("14 14 14 14 14 14 14 14 00")}},
                      "u", {8, 2, 0, 2, 0, 0});
  Uni->SetMaxStrLen(8);
  EXPECT_EQ(Uni->GetShpText(), "*UNIFONT,6,u\r\n8,2,0,2,0,0\r\n*10,2\r\n2,0\r\n"
                               "*65,9\r\n014,014,014,014,014,014,014,014,0\r\n\r\n\r\n");

  // A shapes file without a header record gets the reset values.
  TShxFont Plain;
  LoadShx(Plain, CompiledShxFile(false, {{130, "ZIG", Hex("12 1E 00")}}));
  EXPECT_EQ(Plain.GetShpText(), "*0,4,\r\n10,3,0,0\r\n*130,3,ZIG\r\n012,01E,0\r\n\r\n");

  TShxFont Empty;
  EXPECT_EQ(Empty.GetShpText(), "");
}

TEST(ShpExport, WritesNamesInTheirCodePage)
{
  TTempDir Dir;
  // Cyrillic names in Windows-1251, and a control character.
  auto Font = MakeFont(false, {{65, "\xC0\xE1", Hex("02 00")}, {66, "\x0E", Hex("02 00")}},
                       "\xD8\xF0\xE8\xF4\xF2");
  EXPECT_EQ(Font->FontName(), "Шрифт");
  Font->ExportToShpFile(Dir.Path("a.shp"));
  EXPECT_EQ(ReadFile(Dir.Path("a.shp")), "*0,4,\xD8\xF0\xE8\xF4\xF2\r\n10,3,0,0\r\n*65,2,"
                                         "\xC0\xE1\r\n2,0\r\n*66,2,\x0E\r\n2,0\r\n\r\n");
  EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"a.shp"});
}

TEST(ShpExport, NothingWrittenWithoutShapesOrOnAShapeError)
{
  TTempDir Dir;
  TShxFont Empty;
  Empty.ExportToShpFile(Dir.Path("new.shp"));
  EXPECT_TRUE(Dir.Entries().empty());

  WriteFile(Dir.Path("old.shp"), "old");
  Empty.ExportToShpFile(Dir.Path("old.shp"));
  EXPECT_EQ(ReadFile(Dir.Path("old.shp")), "old");

  auto Broken = MakeFont(false, {{65, "", Hex("02 00")}, {66, "", Hex("03 02")}});
  EXPECT_EQ(ErrorOf([&] { Broken->ExportToShpFile(Dir.Path("old.shp")); }),
            SpecialCodeError(0, 3, 1));
  EXPECT_EQ(ReadFile(Dir.Path("old.shp")), "old");
  EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"old.shp"});
}

TEST(ShpExport, ReplacesFilesSafely)
{
  TTempDir Dir;
  auto Font = MakeFont(false, {{65, "A", Hex("02 14 01 2C 28 00")}}, "demo");
  const std::string Text = Utf8ToAnsi(Font->GetShpText());

  // A new file gets 0666 less the umask.
  mode_t Old = ::umask(027);
  Font->ExportToShpFile(Dir.Path("new.shp"));
  ::umask(Old);
  struct stat St;
  ASSERT_EQ(::stat(Dir.Path("new.shp").c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(Dir.Path("new.shp")), Text);

  // An existing file is replaced whole and keeps its permission bits.
  WriteFile(Dir.Path("old.shp"), std::string(10000, 'x'));
  ::chmod(Dir.Path("old.shp").c_str(), 0604);
  Font->ExportToShpFile(Dir.Path("old.shp"));
  ASSERT_EQ(::stat(Dir.Path("old.shp").c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 07777, 0604u);
  EXPECT_EQ(ReadFile(Dir.Path("old.shp")), Text);

  // Failures name the file; nothing is left behind.
  std::string Missing = Dir.Path("no-such-folder/x.shp");
  std::string Error = ErrorOf([&] { Font->ExportToShpFile(Missing); });
  EXPECT_NE(Error.find("\"" + Missing + "\""), std::string::npos) << Error;
  // A folder in the way: the rename fails after the data were written.
  ::mkdir(Dir.Path("folder.shp").c_str(), 0755);
  Error = ErrorOf([&] { Font->ExportToShpFile(Dir.Path("folder.shp")); });
  EXPECT_NE(Error.find("folder.shp"), std::string::npos) << Error;
  EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"folder.shp", "new.shp", "old.shp"}));
}

// A write that fails part-way (the file size limit stands in for a full
// disk) leaves the old file whole.
TEST(ShpExport, FailedWriteKeepsTheOldFile)
{
  TTempDir Dir;
  std::vector<TRecord> Glyphs;
  for (int I = 1; I <= 200; ++I)
    Glyphs.push_back({Word(I), "", Hex("14 14 14 14 14 14 14 14 14 14 00")});
  auto Font = MakeFont(false, Glyphs);
  WriteFile(Dir.Path("old.shp"), "old contents");

  rlimit Saved;
  ::getrlimit(RLIMIT_FSIZE, &Saved);
  auto SavedHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Small = Saved;
  Small.rlim_cur = 1000;
  ::setrlimit(RLIMIT_FSIZE, &Small);
  std::string Error = ErrorOf([&] { Font->ExportToShpFile(Dir.Path("old.shp")); });
  ::setrlimit(RLIMIT_FSIZE, &Saved);
  std::signal(SIGXFSZ, SavedHandler);

  EXPECT_EQ(Error,
            Format(ShxMessages::FileWrite, Dir.Path("old.shp").c_str(), std::strerror(EFBIG)));
  EXPECT_EQ(ReadFile(Dir.Path("old.shp")), "old contents");
  EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"old.shp"});
}

// Every glyph's definition at the limit 10 and its census against the
// reference results.
TEST(ShpReference, DefinitionsAndCensusOfRealFonts)
{
  for (const char *Name : {"iso3098", "kst32b", "ltypeshp"}) {
    SCOPED_TRACE(Name);
    const TJson Ref = ReadJsonFile(FontPath(std::string("reference/") + Name + ".json"));
    TShxFont Font;
    Font.LoadFromFile(FontPath(std::string(Name) + ".shx"));
    EXPECT_EQ(Font.Above(), Ref["above"].Number);
    EXPECT_EQ(Font.Below(), Ref["below"].Number);
    EXPECT_EQ(Font.Modes(), Ref["modes"].Number);
    const auto &Glyphs = Ref["glyphs"].Array;
    ASSERT_EQ(std::size_t(Font.Count()), Glyphs.size());
    int Mismatches = 0;
    for (int I = 0; I < Font.Count() && Mismatches < 5; ++I) {
      const TShxShape &Shape = Font.Shapes(I);
      const TJson &G = Glyphs[std::size_t(I)];
      std::vector<int> Codes;
      for (const TJson &C : G["codes"].Array)
        Codes.push_back(int(C.Number));
      bool Same = Shape.Number() == G["number"].Number &&
                  Shape.GetGlyphDefinition(10) == G["definition"].String && Census(Shape) == Codes;
      EXPECT_TRUE(Same) << "glyph " << Shape.Number() << "\n ours: " << Shape.GetGlyphDefinition(10)
                        << "\n ref:  " << G["definition"].String;
      Mismatches += !Same;
    }
  }
}
