// SPDX-License-Identifier: MIT
// "compile": sources to SHX files through the compiler, with the same
// output rules as "export".
#include "CliTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Checks the compiler by byte equality with the stored SHX, first from its SHP source, then from
// an SHP that "export" wrote out of that SHX.
TEST(CliCompile, MakersSourceAndOurExportBothGiveBackTheFont)
{
  TTempDir Dir;
  // The default output lands beside the source, so compiling a copy keeps the font folder
  // unchanged.
  fs::copy_file(FontPath("iso3098.shp"), Dir / "iso3098.shp");
  TCliResult R = RunTool({"compile", Dir / "iso3098.shp"});
  ASSERT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(R.Out, Dir / "iso3098.shp" + " -> " + Dir / "iso3098.shx\n");
  EXPECT_EQ(ReadFile(Dir / "iso3098.shx"), ReadFile(FontPath("iso3098.shx")));

  // Made beforehand because --out-dir accepts only an existing folder.
  fs::create_directory(Dir / "out");
  ASSERT_EQ(RunTool({"export", FontPath("iso3098.shx"), "-o", Dir / "exported.shp"}).Status, 0);
  R = RunTool({"compile", "--out-dir", Dir / "out", Dir / "exported.shp"});
  ASSERT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(ReadFile(Dir / "out/exported.shx"), ReadFile(FontPath("iso3098.shx")));
}

TEST(CliCompile, ErrorsAndExistingFiles)
{
  TTempDir Dir;
  // The bad token follows the six characters "1,024," on the second line, hence position 2:7
  // below.
  WriteFile(Dir / "bad.shp", "*65,4,A\r\n1,024,zz,0\r\n");
  WriteFile(Dir / "good.shp", "*65,4,A\r\n1,024,020,0\r\n");
  WriteFile(Dir / "good.shx", "keep me");

  // One run meets three different failures, showing that a failed file does not stop the ones
  // after it.
  TCliResult R = RunTool({"compile", Dir / "bad.shp", Dir / "good.shp", Dir / "missing.shp"});
  EXPECT_EQ(R.Status, 1);
  // The compiler's positioned message names the file itself: no second prefix.
  EXPECT_EQ(R.Err.substr(0, R.Err.find('\n') + 1), Dir / "bad.shp" + ":2:7: bad number \"zz\"\n");
  EXPECT_NE(R.Err.find(Dir / "good.shx" + ": already exists; not overwritten (use --force to "
                                          "replace it)\n"),
            std::string::npos)
      << R.Err;
  EXPECT_NE(R.Err.find(Dir / "missing.shp"), std::string::npos) << R.Err;
  EXPECT_FALSE(fs::exists(Dir / "bad.shx"));
  EXPECT_EQ(ReadFile(Dir / "good.shx"), "keep me");
  // "IN -> OUT" is printed only after a successful write, so nothing may appear here.
  EXPECT_EQ(R.Out, "");

  R = RunTool({"compile", Dir / "good.shp", "--force"});
  EXPECT_EQ(R.Status, 0) << R.Err;
  // rfind from position 0 can match only at the start, making this a prefix test.
  EXPECT_EQ(ReadFile(Dir / "good.shx").rfind("AutoCAD-86 shapes 1.1", 0), 0u);
  R = RunTool({"info", Dir / "good.shx"});
  EXPECT_NE(R.Out.find("Количество символов: 1\n"), std::string::npos) << R.Out;
}

} // namespace
