// SPDX-License-Identifier: MIT
// Big fonts through the commands: info rows, glyphs, export and compile
// back, check.
#include "CliTestSupport.h"

#include "ShxCompiler.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// A small extended big font: two escape ranges, a glyph, a composite of a
// stretched primitive, a one-byte sub-shape call and a space.
const std::string BigSource = BigFontExampleSource + "*32,5,space\r\n"
                                                     "2,8,(14,0),0\r\n";

// Compiles BigSource in memory and writes the result to ADir, so these tests need no font file on
// disk beforehand. The string is built from the byte range, not from a C string, because a
// compiled font holds zero bytes that would otherwise cut it short.
std::string WriteBigFont(const TTempDir &ADir, const std::string &AName = "demo.shx")
{
  std::vector<Byte> Bytes = CompileShp(BigSource, "demo.shp");
  WriteFile(ADir / AName, std::string(Bytes.begin(), Bytes.end()));
  return ADir / AName;
}

} // namespace

TEST(CliBigFont, InfoRowsAndJson)
{
  TTempDir Dir;
  const std::string Font = WriteBigFont(Dir);
  TCliResult R = RunTool({"info", Font});
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(R.Out, "Имя файла: demo.shx\n"
                   "Имя шрифта: Demo big font\n"
                   "Тип шрифта: Большой\n"
                   "Количество символов: 4\n"
                   "Выше базовой линии: 15\n"
                   "Ниже базовой линии: 0\n"
                   "Режимы: 2\n"
                   "Диапазоны кодов: 81-9F, E0-EF\n"
                   "Ширина символа: 14\n");
  // With --json, info gives an array with one object per file, hence the [0]; glyphs gives a
  // single object.
  R = RunTool({"info", Font, "--json"});
  QJsonObject Info = ParseJson(R.Out).array()[0].toObject();
  EXPECT_EQ(Info["kind"].toString(), "bigfont");
  EXPECT_EQ(Info["char_width"].toInt(), 14);
  EXPECT_TRUE(Info["extended"].toBool());
  // The second range's first value: the E0 of "E0-EF" in the text rows above, here as the number
  // 224.
  EXPECT_EQ(Info["escape_ranges"].toArray()[1].toArray()[0].toInt(), 0xE0);

  R = RunTool({"glyphs", Font, "--json"});
  QJsonObject Glyphs = ParseJson(R.Out).object();
  EXPECT_EQ(Glyphs["kind"].toString(), "fkBigFont");
  QJsonArray List = Glyphs["glyphs"].toArray();
  ASSERT_EQ(List.size(), 4);
  // Glyph numbers are whole two-byte codes: 0x8140 is 33088, and its lead byte 0x81 falls in the
  // first escape range, 81-9F.
  EXPECT_EQ(List[1].toObject()["number"].toInt(), 0x8140);
}

// ASSERT on both statuses, since each step reads the file that the one before it wrote.
TEST(CliBigFont, ExportThenCompileGivesTheSameBytes)
{
  TTempDir Dir;
  const std::string Font = WriteBigFont(Dir);
  TCliResult R = RunTool({"export", Font, "-o", Dir / "out.shp"});
  ASSERT_EQ(R.Status, 0) << R.Err;
  R = RunTool({"compile", Dir / "out.shp", "-o", Dir / "again.shx"});
  ASSERT_EQ(R.Status, 0) << R.Err;
  // Compared inside EXPECT_TRUE so that a failure prints the exported source, which can be read,
  // and not two binary fonts.
  EXPECT_TRUE(ReadFile(Dir / "again.shx") == ReadFile(Font)) << ReadFile(Dir / "out.shp");
}

TEST(CliBigFont, RenderTextAloneAndWithACompanion)
{
  TTempDir Dir;
  const std::string Big = WriteBigFont(Dir);
  // Shift-JIS: \x81\x40 is the ideographic space U+3000; here the code
  // 8140 of the font, given raw and typed.
  TCliResult R = RunTool({"render", Big, "--text", "\\M+8140\\M+8141", "-o", Dir / "alone.svg"});
  EXPECT_EQ(R.Status, 0) << R.Err;
  // A and B are for the primary font; U+3000 becomes the bytes 81 40 in Shift-JIS and so reaches
  // the big font's glyph 8140. Only a non-empty picture is asked for, not its pixels.
  R = RunTool({"render", FontPath("iso3098.shx"), "--big-font", Big, "--codepage", "shift-jis",
               "--text", "AB\u3000", "-o", Dir / "paired.png"});
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_FALSE(ReadFile(Dir / "paired.png").empty());
  // Usage errors.
  EXPECT_EQ(
      RunTool({"render", Big, "--glyph", "1", "--codepage", "gbk", "-o", Dir / "x.png"}).Status, 2);
  EXPECT_EQ(
      RunTool({"render", Big, "--text", "x", "--codepage", "klingon", "-o", Dir / "x.png"}).Status,
      2);
  // Status 1, not 2: the arguments are well formed, and it is the kinds of the two fonts that do
  // not fit together.
  R = RunTool({"render", Big, "--big-font", Big, "--text", "x", "-o", Dir / "x.png"});
  EXPECT_EQ(R.Status, 1);
  EXPECT_NE(R.Err.find("a big font pairs with a font of another kind"), std::string::npos) << R.Err;
}

TEST(CliBigFont, CheckNamesMissingPrimitivesAndHandedBackScales)
{
  TTempDir Dir;
  // Shape 144 halves the scale (3,2) and ends without a 4,2 to restore it. Glyph 08140 calls
  // primitive 0FE09, which is not defined; that number takes two bytes, so the definition counts 9
  // bytes for 8 values.
  const std::vector<Byte> Bytes = CompileShp("*BIGFONT 4,1,081,081\n*0,4,c\n10,2,0,0\n"
                                             "*144,3,down\n3,2,0\n"
                                             "*08140,9\n7,0,0FE09,0,0,1,1,0\n",
                                             "c.shp");
  WriteFile(Dir / "c.shx", std::string(Bytes.begin(), Bytes.end()));
  // Run in English because the messages are translated and the test looks for their exact words.
  TCliResult R = RunToolIn("en", {"check", Dir / "c.shx"});
  EXPECT_EQ(R.Status, 1);
  EXPECT_NE(R.Out.find("code 7,0 at byte 0 draws primitive 65033 (0xFE09), which the font lacks"),
            std::string::npos)
      << R.Out;
  EXPECT_NE(R.Out.find("a caller in this big font goes on at that scale"), std::string::npos)
      << R.Out;
}
