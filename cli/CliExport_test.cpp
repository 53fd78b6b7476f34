// SPDX-License-Identifier: MIT
// "export": the font core's SHP text in the right file, batches, and the
// rule that nothing is overwritten without --force.
#include "CliTestSupport.h"

#include "ShxCodePage.h"
#include "ShxFont.h"

#include <QCryptographicHash>
#include <QJsonObject>

namespace fs = std::filesystem;

namespace {

// Gives the digest as lowercase hex text, the form in which it is compared with the reference
// string.
std::string Sha256(const std::string &AData)
{
  return QCryptographicHash::hash(QByteArray::fromStdString(AData), QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

TEST(CliExport, WritesWhatTheReferenceExpectsBesideTheFont)
{
  TTempDir Dir;
  for (const char *Name : {"iso3098", "kst32b", "ltypeshp"}) {
    SCOPED_TRACE(Name);
    const std::string Font = Dir / (std::string(Name) + ".shx");
    // Without -o or --out-dir the output goes beside the font, so the test works on a copy and
    // leaves the folder of the real fonts untouched.
    fs::copy_file(FontPath(std::string(Name) + ".shx"), Font);
    TCliResult R = RunTool({"export", Font, "--max-str-len", "10"});
    EXPECT_EQ(R.Status, 0) << R.Err;
    const std::string Shp = Dir / (std::string(Name) + ".shp");
    EXPECT_EQ(R.Out, Font + " -> " + Shp + "\n");
    QJsonObject Reference =
        ParseJson(ReadFile(FontPath(std::string("reference/") + Name + ".json"))).object();
    // The digest is taken over the bytes on disk, so line breaks, line ends and the code page all
    // have to match, not just the glyph data.
    EXPECT_EQ(Sha256(ReadFile(Shp)), Reference["export_sha256"].toString().toStdString());
  }
}

TEST(CliExport, DefaultLineLimitIsTheViewers)
{
  TTempDir Dir;
  TCliResult R = RunTool({"export", FontPath("iso3098.shx"), "-o", Dir / "out.shp"});
  ASSERT_EQ(R.Status, 0) << R.Err;
  TShxFont Font;
  Font.LoadFromFile(FontPath("iso3098.shx"));
  Font.SetMaxStrLen(20);
  // RunExport converts the core's UTF-8 text to ANSI before writing, so the expected text needs
  // the same conversion.
  EXPECT_EQ(ReadFile(Dir / "out.shp"), Utf8ToAnsi(Font.GetShpText()));
}

TEST(CliExport, NeverReplacesAFileWithoutForce)
{
  TTempDir Dir;
  const std::string Out = Dir / "out.shp";
  WriteFile(Out, "keep me");
  TCliResult R = RunTool({"export", FontPath("ltypeshp.shx"), "-o", Out});
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err, Out + ": already exists; not overwritten (use --force to replace it)\n");
  EXPECT_EQ(ReadFile(Out), "keep me");

  R = RunTool({"export", "--force", FontPath("ltypeshp.shx"), "-o", Out});
  EXPECT_EQ(R.Status, 0) << R.Err;
  // With a start position of 0, rfind can match only at the very beginning, so 0u means "starts
  // with" and a mismatch gives npos.
  EXPECT_EQ(ReadFile(Out).rfind("*0,4,\r\n10,3,0,0\r\n*130,6,TRACK1\r\n", 0), 0u);

  // Never over the input itself, not even with --force.
  const std::string Disguised = Dir / "font.shp";
  // SHX data under a .shp name: the default output name, font.shp, is then the input's own path.
  fs::copy_file(FontPath("ltypeshp.shx"), Disguised);
  R = RunTool({"export", Disguised, "--force"});
  EXPECT_EQ(R.Status, 1);
  EXPECT_NE(R.Err.find("would replace the input"), std::string::npos) << R.Err;
  EXPECT_EQ(ReadFile(Disguised), ReadFile(FontPath("ltypeshp.shx")));
}

TEST(CliExport, BatchGoesOnPastFailures)
{
  TTempDir Dir;
  fs::create_directory(Dir / "in");
  fs::create_directory(Dir / "in2");
  fs::create_directory(Dir / "out");
  std::vector<TRecord> Broken = TinyFont();
  Broken.push_back({69, "E", {9, 1, 1, 2}}); // code 9 list without its 0,0
  WriteFile(Dir / "in/broken.shx", UniFontFile(Broken));
  // The first record is the header, so this font loads with no glyphs at all.
  WriteFile(Dir / "in/header-only.shx", UniFontFile({TinyFont().front()}));
  WriteFile(Dir / "in/tiny.shx", UniFontFile(TinyFont()));
  // Another font with the same base name: both inputs map to out/tiny.shp, and the one listed
  // first gets it.
  fs::copy_file(FontPath("ltypeshp.shx"), Dir / "in2/tiny.shx");

  TCliResult R = RunTool({"export", "--out-dir", Dir / "out", Dir / "in/broken.shx",
                          Dir / "in/header-only.shx", Dir / "missing.shx", Dir / "in/tiny.shx",
                          Dir / "in2/tiny.shx", FontPath("iso3098.shx")});
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err, Dir / "in/broken.shx" + ": Неожиданный спецкод (Special Code): [2, 1, 3]!\n" +
                       Dir / "in/header-only.shx" +
                       ": the font holds no glyphs; nothing written\n" + Dir / "missing.shx" +
                       ": Ошибка открытия файла [2]! (No such file or directory)\n" +
                       Dir / "out/tiny.shp" +
                       ": already written for an earlier file of this run; not overwritten\n");
  EXPECT_EQ(R.Out, Dir / "in/tiny.shx" + " -> " + Dir / "out/tiny.shp\n" + FontPath("iso3098.shx") +
                       " -> " + Dir / "out/iso3098.shp\n");
  // RunExport has the whole text before it writes, so a font that fails leaves no partial file.
  EXPECT_FALSE(fs::exists(Dir / "out/broken.shp"));
  EXPECT_FALSE(fs::exists(Dir / "out/header-only.shp"));
  // This start shows that the first tiny.shx was kept; the text of the second would begin with
  // "*0,4,".
  EXPECT_EQ(ReadFile(Dir / "out/tiny.shp").rfind("*UNIFONT,6,tiny\r\n8,2,0,0,0,0\r\n", 0), 0u);

  // The folder is checked once before the loop over the fonts, so the error names the folder and
  // not a font.
  R = RunTool({"export", "--out-dir", Dir / "nowhere", FontPath("iso3098.shx")});
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err, Dir / "nowhere" + ": no such folder\n");
}

} // namespace
