// SPDX-License-Identifier: MIT
// The SHP compiler: the makers' sources, round trips through the export,
// the notation, and broken sources.
#include "ShxCodePage.h"
#include "ShxCompiler.h"
#include "ShxFont.h"
#include "ShxShpTextTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace ShpTest;

namespace {

std::string Compile(std::string_view ASource, const std::string &AName = "t.shp")
{
  std::vector<Byte> Bytes = CompileShp(ASource, AName);
  return std::string(Bytes.begin(), Bytes.end());
}

// Everything of a loaded font that a round trip must keep.
void ExpectSameFont(const TShxFont &A, const TShxFont &B)
{
  EXPECT_EQ(A.FontKind(), B.FontKind());
  EXPECT_EQ(A.Above(), B.Above());
  EXPECT_EQ(A.Below(), B.Below());
  EXPECT_EQ(A.Modes(), B.Modes());
  EXPECT_EQ(A.UniEncoding(), B.UniEncoding());
  EXPECT_EQ(A.UniType(), B.UniType());
  ASSERT_EQ(A.Count(), B.Count());
  int Differences = 0;
  for (int I = 0; I < A.Count() && Differences < 5; ++I) {
    const TShxShape &X = A.Shapes(I);
    const TShxShape &Y = B.Shapes(I);
    bool Same =
        X.Number() == Y.Number() && X.Name() == Y.Name() && X.GlyphBytes() == Y.GlyphBytes();
    EXPECT_TRUE(Same) << "shape at " << I << ": " << X.Number() << " vs " << Y.Number();
    Differences += !Same;
  }
}

// Exports AFont at the given line limit and compiles the text back.
std::string ExportAndCompile(TShxFont &AFont, int ALimit)
{
  AFont.SetMaxStrLen(ALimit);
  return Compile(Utf8ToAnsi(AFont.GetShpText()), "export.shp");
}

} // namespace

// The makers' sources compile to the makers' files, byte for byte.
TEST(CompilerRealFonts, SourcesGiveTheMakersFiles)
{
  for (const char *Name : {"iso3098", "kst32b"}) {
    SCOPED_TRACE(Name);
    const std::string Shx = ReadFile(FontPath(std::string(Name) + ".shx"));
    const std::string Compiled = Compile(ReadFile(FontPath(std::string(Name) + ".shp")), Name);
    ASSERT_EQ(Compiled.size(), Shx.size());
    EXPECT_TRUE(Compiled == Shx)
        << "first difference at "
        << std::mismatch(Compiled.begin(), Compiled.end(), Shx.begin()).first - Compiled.begin();
  }
}

// Going on past errors changes nothing for a good source; each byte of a
// definition is mapped to the item it comes from.
TEST(CompilerRealFonts, SourceMap)
{
  for (const char *Name : {"iso3098", "kst32b"}) {
    SCOPED_TRACE(Name);
    const std::string Source = ReadFile(FontPath(std::string(Name) + ".shp"));
    const TShpCompilation R = CompileShpReporting(Source, Name);
    EXPECT_TRUE(R.Errors.empty());
    EXPECT_TRUE(R.Bytes == CompileShp(Source, Name));
    TShxFont Font;
    LoadShx(Font, std::string(R.Bytes.begin(), R.Bytes.end()), Name);
    ASSERT_EQ(R.Shapes.size(), std::size_t(Font.Count()) + (Font.IsFont() ? 1 : 0));
    for (int I = 0; I < Font.Count(); ++I) {
      const TShpSourceShape *S = R.Find(Font.Shapes(I).Number());
      ASSERT_NE(S, nullptr);
      ASSERT_EQ(S->BytePositions.size(), Font.Shapes(I).GlyphBytes().size());
      EXPECT_LE(S->FirstLine, S->LastLine);
      EXPECT_GE(S->BytePositions.front().Line, S->FirstLine);
      EXPECT_EQ(S->BytePositions.back().Line, S->LastLine);
    }
  }
  // A line with several items, parentheses and a 16-bit call.
  const TShpCompilation R = CompileShpReporting(
      "*UNIFONT,6,u\n1,2,3,4,5,6\n*65,8,A\n 2,8,(1,-2)\n7,00042,0\n*66,1\n0\n", "t.shp");
  ASSERT_TRUE(R.Errors.empty());
  const TShpSourceShape *S = R.Find(65);
  ASSERT_NE(S, nullptr);
  std::vector<std::pair<int, int>> Places;
  for (const TShpPosition &P : S->BytePositions)
    Places.emplace_back(P.Line, P.Column);
  EXPECT_EQ(Places, (std::vector<std::pair<int, int>>{
                        {4, 2}, {4, 4}, {4, 7}, {4, 9}, {5, 1}, {5, 3}, {5, 3}, {5, 9}}));
}

// load, export, compile, load: the font comes back whole. The exported
// items stand for exactly the definition bytes, at any line limit.
TEST(CompilerRealFonts, ExportCompilesBack)
{
  for (const char *Name : {"iso3098", "kst32b", "ltypeshp"}) {
    SCOPED_TRACE(Name);
    const std::string Path = FontPath(std::string(Name) + ".shx");
    TShxFont Original;
    Original.LoadFromFile(Path);
    for (int Limit : {8, 10, 128}) {
      SCOPED_TRACE(Limit);
      const std::string Compiled = ExportAndCompile(Original, Limit);
      TShxFont Again;
      LoadShx(Again, Compiled, Path);
      ExpectSameFont(Original, Again);
      EXPECT_EQ(Again.FontName(),
                Original.IsFont() ? Original.FontName() : Path.substr(0, Path.size() - 4));
      // Fonts with a header record come back as the very same file.
      if (Original.IsFont()) {
        EXPECT_TRUE(Compiled == ReadFile(Path));
      }
    }
  }
}

// Shapes whose text is easy to get wrong: a 0 inside the definition, wide
// sub-shape numbers, clockwise octants, signed operands, no bytes at all,
// names in the code page.
TEST(CompilerRoundTrip, TrickyShapes)
{
  for (bool Uni : {false, true}) {
    SCOPED_TRACE(Uni);
    std::vector<TRecord> Records = {
        {0, "\xD8\xF0\xE8\xF4\xF2", {8, 2, 1, 2, 0, 0}},
        {1, "ZERO", {2, 0, 0x10, 0, 0, 0x21, 0}},
        {2, "",
         Uni ? std::vector<Byte>{7, 0x12, 0x34, 7, 0, 7, 0} : std::vector<Byte>{7, 7, 7, 0, 0}},
        {3, "\xC0", {10, 7, 0xB2, 11, 0x38, 0x1C, 0, 3, 0xB1, 12, 0x80, 0x7F, 0xFF, 0}},
        {4, "LISTS", {9, 7, 0xF9, 0, 0, 13, 0, 5, 0xEC, 0, 0, 3, 0, 4, 0xFF, 0}},
        {5, "EMPTY", {}},
        {65535, "LAST", {0x0F, 0xFF, 0}},
    };
    // The export writes the header record's last byte as 0.
    if (!Uni)
      Records[0].Bytes = {8, 2, 1, 0};
    const std::string Shx = CompiledShxFile(Uni, Records);
    TShxFont Font;
    LoadShx(Font, Shx);
    for (int Limit : {8, 9, 10})
      EXPECT_TRUE(ExportAndCompile(Font, Limit) == Shx) << Limit << "\n" << Font.GetShpText();
  }
}

// The notation as font makers write it.
TEST(CompilerNotation, Sources)
{
  struct TCase {
    const char *What;
    std::string Source;
    bool Uni;
    std::vector<TRecord> Records;
  } Cases[] = {
      {"maker's layout",
       ";; comment\r\n"
       "*UNIFONT,6,demo   ; a comment after the name\r\n"
       "32,0,2,0,0,0\r\n"
       "\r\n"
       "*00042,6,noname\r\n2\r\n14\r\n8,(-1,\r\n  2)\r\n0\r\n"
       "*00041,4,noname\r\n014,02C,0A8,0\r\n",
       true,
       {{0, "demo", {32, 0, 2, 0, 0, 0}},
        {0x41, "", {0x14, 0x2C, 0xA8, 0}},
        {0x42, "", {2, 14, 8, 0xFF, 2, 0}}}},
      {"sorted stably, header first; the 0 inside keeps its comma",
       "*66,4,B\n2,0,010,0\n*65,2,A1\n1,0\n*0,4,demo\n10,3,0,0\n*65,2,A2\n2,0\n",
       false,
       {{0, "demo", {10, 3, 0, 0}},
        {65, "A1", {1, 0}},
        {65, "A2", {2, 0}},
        {66, "B", {2, 0, 0x10, 0}}}},
      {"no header record: a plain shapes file",
       "*0131,3,ZIG\n012,01E,0\n*130,1,X\n0",
       false,
       {{130, "X", {0}}, {0x131, "ZIG", {0x12, 0x1E, 0}}}},
      {"names",
       "*1,0, Two words, a comma \n*2,0,\n*3,0\n*4,0,\xC0\x0E\n*5,0,NONAME\n*0,3,noname\n1,2,3",
       false,
       {{0, "noname", {1, 2, 3}},
        {1, "Two words, a comma", {}},
        {2, "", {}},
        {3, "", {}},
        {4, "\xC0\x0E", {}},
        {5, "NONAME", {}}}},
      {"operands by role, shapes font",
       "*1,28\n7,65,10,(7,-032),11,(56,28,0,3,-031),8,(-128,127),9,(7,-1),(0,0),13,(0,5,-20),(0,0),"
       "+5,-0,0",
       false,
       {{1, "", {7, 65, 10,   7, 0xB2, 11, 56, 28, 0,    3, 0xB1, 8, 0x80, 0x7F,
                 9, 7,  0xFF, 0, 0,    13, 0,  5,  0xEC, 0, 0,    5, 0,    0}}}},
      // A 7 among operands is no sub-shape call; after a real one the
      // number is one item of 16 bits.
      {"operands by role, Unicode font",
       "*1,4\n7,00041,0\n*2,13\n8,(7,10),10,(7,-010),7,65,0,7,0ABCD\n*UNIFONT,6,u\n1,2,3,4,5,6",
       true,
       {{0, "u", {1, 2, 3, 4, 5, 6}},
        {1, "", {7, 0, 0x41, 0}},
        {2, "", {8, 7, 10, 10, 7, 0x90, 7, 0, 65, 0, 7, 0xAB, 0xCD}}}},
  };
  for (TCase &C : Cases) {
    SCOPED_TRACE(C.What);
    EXPECT_EQ(Compile(C.Source), CompiledShxFile(C.Uni, C.Records));
  }
}

TEST(CompilerErrors, BrokenSources)
{
  struct TCase {
    const char *Source;
    const char *Message;
  } Cases[] = {
      {"", "t.shp:1:1: the source holds no shapes"},
      {"; nothing but a comment\n\n", "t.shp:1:1: the source holds no shapes"},
      // Missing header.
      {"2,14,0\n", "t.shp:1:1: item outside a shape: a shape begins with a '*' header line"},
      {"; comment\n\n  2,0\n*1,1\n0",
       "t.shp:3:3: item outside a shape: a shape begins with a '*' header line"},
      // Bad numbers.
      {"*65,2\n2,0x\n", "t.shp:2:3: bad number \"0x\""},
      {"*65,2\n2,1A\n", "t.shp:2:3: bad number \"1A\""},
      {"*65,2\n2,-\n", "t.shp:2:3: bad number \"-\""},
      {"*0x41,1\n0", "t.shp:1:2: bad shape number \"0x41\""},
      {"*  70000 ,1\n0", "t.shp:1:4: bad shape number \"70000\""},
      {"*-1,1\n0", "t.shp:1:2: bad shape number \"-1\""},
      {"*65,x\n0", "t.shp:1:5: bad byte count \"x\""},
      {"*65,\n", "t.shp:1:5: bad byte count \"\""},
      {"*65\n0", "t.shp:1:4: the header of shape 65 has no byte count"},
      // Byte count against the items.
      {"*1,1\n0\n*00041,3,A\n2,\n0\n\n",
       "t.shp:3:8: shape 00041: the header gives 3 bytes, the items make 2"},
      {"*UNIFONT,6,u\n1,2,3,4,5,6\n*1,3\n7,1,0\n",
       "t.shp:3:4: shape 1: the header gives 3 bytes, the items make 4"},
      // Parentheses.
      {"*65,4\n8,(1,2,0\n*66,1\n0\n", "t.shp:2:3: unclosed parenthesis"},
      {"*65,4\n8,(1,(2),0\n", "t.shp:2:3: unclosed parenthesis"},
      {"*65,2\n2),0\n", "t.shp:2:2: ')' without '('"},
      {"*65,4\n8,(1,2)(0)\n", "t.shp:2:8: ',' expected before this"},
      {"*65,2\n2 0\n", "t.shp:2:3: ',' expected before this"},
      {"*65,2\n2,,0\n", "t.shp:2:3: empty item"},
      {"*65,2\n2\n,0\n", "t.shp:3:1: empty item"},
      {"*65,3\n8,(),0\n", "t.shp:2:4: empty item"},
      {"*65,3\n8,(1,),0\n", "t.shp:2:6: empty item"},
      // Values out of range.
      {"*65,2\n256,0\n", "t.shp:2:1: value 256 is out of a byte's range -128..255"},
      {"*65,2\n-129,0\n", "t.shp:2:1: value -129 is out of a byte's range -128..255"},
      {"*65,3\n8,(0100,0)\n", "t.shp:2:4: value 0100 is out of a byte's range -128..255"},
      {"*65,3\n7,0100,0\n", "t.shp:2:3: value 0100 is out of a byte's range -128..255"},
      {"*65,4\n10,(1,-080),0\n", "t.shp:2:7: octant -080 is out of range -07F..0FF"},
      {"*UNIFONT,6,u\n1,2,3,4,5,6\n*65,4\n7,010000,0\n",
       "t.shp:4:3: shape number 010000 is out of range 0..0FFFF"},
      {"*UNIFONT,6,u\n1,2,3,4,5,6\n*65,4\n7,-1,0\n",
       "t.shp:4:3: shape number -1 is out of range 0..0FFFF"},
      // Header records.
      {"*0,4,a\n1,2,3,0\n*UNIFONT,6,b\n1,2,3,4,5,6\n",
       "t.shp:3:1: second font header record (the first is at line 1)"},
      {"*0,2,a\n1,2\n", "t.shp:1:1: the font header needs at least 3 bytes, it has 2"},
      {"*UNIFONT,4,a\n1,2,3,4\n", "t.shp:1:1: the font header needs at least 5 bytes, it has 4"},
      {"*BIGFONT,4,2,1,2,3\n",
       "t.shp:1:1: *BIGFONT announces 2 escape ranges, the line gives 3 values for them"},
  };
  for (const TCase &C : Cases) {
    EXPECT_EQ(ErrorOf([&] { CompileShp(C.Source, "t.shp"); }), C.Message) << C.Source;
    // Going on past errors finds the same one, and gives no font.
    const TShpCompilation Reported = CompileShpReporting(C.Source, "t.shp");
    EXPECT_TRUE(Reported.Bytes.empty()) << C.Source;
    EXPECT_TRUE(std::any_of(Reported.Errors.begin(), Reported.Errors.end(),
                            [&](const TShpDiagnostic &D) { return D.Text == C.Message; }))
        << C.Source;
  }
}

// Every broken record is reported, each with its place, and reading goes on
// at the next header line; the good records are mapped to their lines.
TEST(CompilerErrors, ReportsEveryError)
{
  const char *Source = "*65,4,A\n"      // 1
                       "2,8,(1,\n"      // 2
                       "-2),0\n"        // 3
                       "*66,2,B\n"      // 4
                       "2,,0\n"         // 5: empty item
                       "9,9\n"          // 6: skipped with its record
                       "*x,1\n"         // 7: bad shape number
                       "0\n"            // 8: skipped
                       "*67,3,C ; ok\n" // 9
                       "1,0100,0\n"     // 10: out of range, found when the record closes
                       "*68,1\n"        // 11
                       "0\n";           // 12
  const TShpCompilation R = CompileShpReporting(Source, "t.shp");
  EXPECT_TRUE(R.Bytes.empty());
  std::vector<std::string> Texts;
  for (const TShpDiagnostic &D : R.Errors)
    Texts.push_back(D.Text);
  EXPECT_EQ(Texts, (std::vector<std::string>{
                       "t.shp:1:5: shape 65: the header gives 4 bytes, the items make more",
                       "t.shp:5:3: empty item", "t.shp:7:2: bad shape number \"x\"",
                       "t.shp:10:3: value 0100 is out of a byte's range -128..255"}));
  ASSERT_FALSE(R.Errors.empty());
  EXPECT_EQ(R.Errors[1].Message, "empty item");
  EXPECT_EQ(R.Errors[1].Pos.Line, 5);
  EXPECT_EQ(R.Errors[1].Pos.Column, 3);

  ASSERT_EQ(R.Shapes.size(), 4u); // the header that failed to parse holds no record
  EXPECT_TRUE(R.Shapes[0].Failed);
  EXPECT_TRUE(R.Shapes[1].Failed);
  EXPECT_TRUE(R.Shapes[2].Failed);
  const TShpSourceShape *Good = R.Find(68);
  ASSERT_NE(Good, nullptr);
  EXPECT_EQ(Good->FirstLine, 11);
  EXPECT_EQ(Good->LastLine, 12);
  EXPECT_EQ(R.Find(65), nullptr);
}

TEST(CompilerErrors, LimitsOfTheFile)
{
  // A record's data (name, zero byte, definition) must fit its 16-bit size.
  std::string Long = "*1,65534,AB\n";
  for (int I = 0; I < 65534; ++I)
    Long += "0\n";
  EXPECT_EQ(ErrorOf([&] { CompileShp(Long, "t.shp"); }),
            "t.shp:1:1: shape 1 is too long: 65537 bytes of record data, at most 65535");
  Long.replace(Long.find("AB"), 2, "");
  EXPECT_EQ(ErrorOf([&] { CompileShp(Long, "t.shp"); }), "");

  std::string Many;
  for (int I = 1; I <= 65536; ++I)
    Many += "*" + std::to_string(I % 65536) + ",0\n";
  EXPECT_EQ(ErrorOf([&] { CompileShp(Many, "t.shp"); }),
            "t.shp:65536:1: too many shapes: 65536, at most 65535");
}

TEST(CompilerFile, WritesWholeOrNothing)
{
  TTempDir Dir;
  const std::string Source = Dir.Path("a.shp");
  const std::string Output = Dir.Path("a.shx");
  WriteFile(Source, "*65,2,A\n2,0\n");
  CompileShpFile(Source, Output);
  EXPECT_EQ(ReadFile(Output), CompiledShxFile(false, {{65, "A", {2, 0}}}));

  // A broken source leaves the output as it was.
  WriteFile(Source, "*65,2,A\n2,0\n*66,3,B\n2,0\n");
  EXPECT_EQ(ErrorOf([&] { CompileShpFile(Source, Output); }),
            Source + ":3:5: shape 66: the header gives 3 bytes, the items make 2");
  EXPECT_EQ(ReadFile(Output), CompiledShxFile(false, {{65, "A", {2, 0}}}));

  const std::string Missing = Dir.Path("missing.shp");
  EXPECT_EQ(ErrorOf([&] { CompileShpFile(Missing, Output); }),
            "cannot read \"" + Missing + "\": " + std::strerror(ENOENT));
  WriteFile(Source, "*65,2,A\n2,0\n");
  const std::string NoFolder = Dir.Path("no-folder/a.shx");
  EXPECT_EQ(ErrorOf([&] { CompileShpFile(Source, NoFolder); }),
            Format(ShxMessages::FileWrite, NoFolder.c_str(), std::strerror(ENOENT)));
  EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"a.shp", "a.shx"}));
}
