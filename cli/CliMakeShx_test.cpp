// SPDX-License-Identifier: MIT
// "make-shx": an outline font to a shape font and its source, which the
// tool's own compile and check take as they are.
#include "CliTestSupport.h"

namespace {

// Runs the tool as a user would and looks at its exit status, its messages and the files it
// leaves. One test follows a font from make-shx through compile, check and info, and the other
// walks a table of requests that must fail. The paths name installed system fonts, which have to
// be present for the tests to pass.
const std::string DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string CjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

TEST(CliMakeShx, FontAndSourceThatCompileAndCheck)
{
  TTempDir Dir;
  TCliResult R = RunTool({"make-shx", DejaVuSans, "--chars", "20-7E", "-o", Dir / "latin.shx",
                          "--source", Dir / "latin.shp"});
  ASSERT_EQ(R.Status, 0) << R.Err;
  // The range 20-7E holds 95 characters; the count reported is one higher.
  EXPECT_EQ(R.Out, DejaVuSans + " -> " + Dir / "latin.shx" + " (96 glyphs)\n" + DejaVuSans +
                       " -> " + Dir / "latin.shp\n");
  ASSERT_EQ(RunTool({"compile", Dir / "latin.shp", "-o", Dir / "again.shx"}).Status, 0);
  // Byte for byte: the source has to compile back to exactly the font written beside it.
  EXPECT_EQ(ReadFile(Dir / "again.shx"), ReadFile(Dir / "latin.shx"));
  R = RunTool({"check", Dir / "latin.shx"});
  EXPECT_EQ(R.Status, 0) << R.Out << R.Err;

  // A big font from a collection's face, its characters from a text file.
  WriteFile(Dir / "text.txt", "中国字\n");
  R = RunTool({"make-shx", CjkFont, "--face", "1", "--kind", "bigfont", "--text-file",
               Dir / "text.txt", "-o", Dir / "big.shx"});
  ASSERT_EQ(R.Status, 0) << R.Err;
  R = RunTool({"info", Dir / "big.shx"});
  // No --codepage was given, so this is the gbk default, whose lead bytes run from 81 to FE.
  EXPECT_NE(R.Out.find("81-FE"), std::string::npos) << R.Out;

  // An existing file stays unless --force.
  R = RunTool({"make-shx", DejaVuSans, "--chars", "41", "-o", Dir / "latin.shx"});
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(
      RunTool({"make-shx", DejaVuSans, "--chars", "41", "-o", Dir / "latin.shx", "--force"}).Status,
      0);
}

TEST(CliMakeShx, WrongRequestsAreRefused)
{
  TTempDir Dir;
  const std::string Out = Dir / "out.shx";
  const struct {
    std::vector<std::string> Args;
    // 2 stands for a wrong command line, 1 for a request that was understood but could not be
    // carried out.
    int Status;
    const char *Says;
  } Cases[] = {
      {{"make-shx", DejaVuSans, "--chars", "41-", "-o", Out}, 2, "bad character range"},
      {{"make-shx", DejaVuSans, "--chars", "41", "--text-file", "x", "-o", Out}, 2, "exclude"},
      {{"make-shx", DejaVuSans, DejaVuSans}, 2, "one outline font"},
      {{"make-shx", DejaVuSans, "--kind", "bigfont", "--codepage", "arabic", "-o", Out},
       1,
       "double-byte code page"},
      {{"make-shx", DejaVuSans, "--chars", "4E00", "-o", Out}, 1, "none of the characters"},
      {{"make-shx", Dir / "none.ttf", "-o", Out}, 1, "not an outline font"},
  };
  for (const auto &Case : Cases) {
    const TCliResult R = RunTool(Case.Args);
    EXPECT_EQ(R.Status, Case.Status) << Case.Says;
    EXPECT_NE(R.Err.find(Case.Says), std::string::npos) << R.Err;
  }
  // Checked once after the loop, so it covers every case that names Out.
  EXPECT_FALSE(std::filesystem::exists(Out));
}

} // namespace
