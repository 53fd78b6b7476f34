// SPDX-License-Identifier: MIT
// glyphwell-cli is two programs: the Qt-free tool and the helper it hands
// the drawing commands to. These tests run the real executable.
#include "CliTestSupport.h"

#include <QImage>

#include <fstream>

// The Qt-free tool lists the drawing commands with their own summaries, and
// their help comes from the helper: both programs show the same texts.
TEST(CliSplit, HelpTextsAreTheSameInBothPrograms)
{
  for (const std::vector<std::string> &Args : std::vector<std::vector<std::string>>{
           {"--help"}, {"render", "--help"}, {"help", "thumbnail"}, {"info", "--help"}}) {
    const TCliResult InProcess = RunTool(Args);
    const TCliResult Process = RunToolProcess(Args);
    EXPECT_EQ(Process.Status, 0) << Args.front();
    EXPECT_EQ(Process.Out, InProcess.Out) << Args.front();
  }
}

// Only the drawing commands load Qt: the tool's own libraries hold none of it.
TEST(CliSplit, ToolDoesNotLoadQt)
{
  QProcess Ldd;
  Ldd.start("ldd", {GLYPHWELL_CLI_EXE});
  if (!Ldd.waitForFinished(30000) || Ldd.exitCode() != 0)
    GTEST_SKIP() << "ldd not available";
  const QString Libraries = QString::fromLocal8Bit(Ldd.readAllStandardOutput());
  EXPECT_FALSE(Libraries.contains("libQt6")) << Libraries.toStdString();
}

TEST(CliSplit, ThumbnailOfRealFontThroughTheTool)
{
  TTempDir Dir;
  for (int Size : {16, 128, 256}) {
    const std::string Png = Dir / ("thumb" + std::to_string(Size) + ".png");
    const TCliResult R =
        RunToolProcess({"thumbnail", "--size", std::to_string(Size), FontPath("kst32b.shx"), Png});
    ASSERT_EQ(R.Status, 0) << R.Err;
    const QImage Image(QString::fromStdString(Png));
    ASSERT_EQ(Image.size(), QSize(Size, Size));
    int Dark = 0;
    for (int Y = 0; Y < Size; ++Y)
      for (int X = 0; X < Size; ++X)
        Dark += qGray(Image.pixel(X, Y)) < 128;
    EXPECT_GT(Dark, Size / 2) << "glyphs drawn at " << Size;
  }
}

// Hostile or unusable input: an error, no picture, no crash or hang.
TEST(CliSplit, ThumbnailRefusesBadInput)
{
  TTempDir Dir;
  WriteFile(Dir / "empty.shx", "");
  // Pen-up moves only: nothing to show.
  WriteFile(Dir / "blank.shx", ShapesFile({{1, "", {2, 0x10, 0}}}));
  // Glyph 1 calls itself; glyph 3 calls glyph 4 a thousand times, each a
  // thousand pen-up moves: a million steps, ended by the step limit.
  std::vector<int> Moves{2}, Calls;
  for (int I = 0; I < 1000; ++I) {
    Moves.push_back(0x10);
    Calls.insert(Calls.end(), {7, 4});
  }
  Moves.push_back(0);
  Calls.push_back(0);
  WriteFile(Dir / "loops.shx", ShapesFile({{1, "", {7, 1, 0}}, {3, "", Calls}, {4, "", Moves}}));
  struct TCase {
    std::vector<std::string> Args;
    int Status;
  } Cases[] = {
      {{"thumbnail", Dir / "empty.shx", Dir / "a.png"}, 1},
      {{"thumbnail", Dir / "blank.shx", Dir / "b.png"}, 1},
      {{"thumbnail", Dir / "loops.shx", Dir / "c.png"}, 1},
      {{"thumbnail", Dir / "missing.shx", Dir / "d.png"}, 1},
      {{"thumbnail", "--size", "5000", FontPath("iso3098.shx"), Dir / "e.png"}, 2},
      {{"thumbnail", FontPath("iso3098.shx")}, 2},
  };
  for (const TCase &C : Cases) {
    const TCliResult R = RunToolProcess(C.Args);
    EXPECT_EQ(R.Status, C.Status) << C.Args[1] << ": " << R.Err;
    EXPECT_FALSE(R.Err.empty());
  }
  for (const char *Name : {"a.png", "b.png", "c.png", "d.png", "e.png"})
    EXPECT_FALSE(std::ifstream(Dir / Name).good()) << Name;
}

// The font core's messages in the user's language; the tool's own words
// stay English.
TEST(CliSplit, FontMessagesFollowTheLocale)
{
  TTempDir Dir;
  WriteFile(Dir / "short.shx", "AutoCAD-86 shapes 1.0\r\n\x1a");
  struct TCase {
    const char *Language, *Lang;
    std::string Message;
  } Cases[] = {
      {nullptr, "ru_RU.UTF-8", "Ошибка чтения файла"}, {"ru", "C.UTF-8", "Ошибка чтения файла"},
      {nullptr, "en_US.UTF-8", "File read error"},     {nullptr, "de_DE.UTF-8", "File read error"},
      {"en", "ru_RU.UTF-8", "File read error"},        {nullptr, "C", "File read error"},
  };
  for (const TCase &C : Cases) {
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    for (const char *Name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
      Environment.remove(Name);
    if (C.Language)
      Environment.insert("LANGUAGE", C.Language);
    Environment.insert("LANG", C.Lang);
    for (const char *Command : {"info", "thumbnail"}) {
      std::vector<std::string> Args{Command, Dir / "short.shx"};
      if (std::string(Command) == "thumbnail")
        Args.push_back(Dir / "short.png");
      const TCliResult R = RunToolProcess(Args, Environment);
      EXPECT_EQ(R.Status, 1);
      EXPECT_NE(R.Err.find(Dir / "short.shx" + ": " + C.Message + " ["), std::string::npos)
          << C.Lang << " " << Command << ": " << R.Err;
    }
  }
}

// The information rows as the viewer shows them, in either language.
TEST(CliSplit, InformationRowsFollowTheLocale)
{
  for (const auto &[Language, Rows] : std::vector<std::pair<const char *, std::string>>{
           {"ru", "Имя файла: iso3098.shx\nИмя шрифта: iso3098\nТип шрифта: Юникод\n"
                  "Количество символов: 318\n"},
           {"en", "File name: iso3098.shx\nFont name: iso3098\nFont kind: Unicode\n"
                  "Number of glyphs: 318\n"}}) {
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert("LANGUAGE", Language);
    const TCliResult R = RunToolProcess({"info", FontPath("iso3098.shx")}, Environment);
    EXPECT_EQ(R.Status, 0);
    EXPECT_EQ(R.Out.substr(0, Rows.size()), Rows) << Language;
  }
}
