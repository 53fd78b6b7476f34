// SPDX-License-Identifier: MIT
// glyphwell-cli is two programs: the Qt-free tool and the helper it hands
// the drawing commands to. These tests run the real executable.
#include "CliTestSupport.h"

#include "ShxCompiler.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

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

// The information rows as the viewer shows them, in either language, for
// each kind of font; in JSON under fixed English keys.
TEST(CliSplit, InformationRowsFollowTheLocale)
{
  TTempDir Dir;
  const std::vector<Byte> Big = CompileShp(BigFontExampleSource, "demo.shp");
  WriteFile(Dir / "demo.shx", std::string(Big.begin(), Big.end()));
  const std::vector<std::string> Fonts = {Dir / "demo.shx", FontPath("iso3098.shx"),
                                          FontPath("ltypeshp.shx")};
  const struct {
    const char *Language;
    std::string Rows;
    const char *Kind;
  } Cases[] = {
      {"ru",
       "Имя файла: demo.shx\nИмя шрифта: Demo big font\nТип шрифта: Большой\n"
       "Количество символов: 3\nВыше базовой линии: 15\nНиже базовой линии: 0\nРежимы: 2\n"
       "Диапазоны кодов: 81-9F, E0-EF\nШирина символа: 14\n\n"
       "Имя файла: iso3098.shx\nИмя шрифта: iso3098\nТип шрифта: Юникод\n"
       "Количество символов: 318\nВыше базовой линии: 32\nНиже базовой линии: 0\nРежимы: 2\n"
       "Кодировка: 0\nТип встраивания: 0\n\n"
       "Имя файла: ltypeshp.shx\nИмя шрифта: [Файл форм]\nТип шрифта: Формы\n"
       "Количество символов: 5\nВыше базовой линии: 10\nНиже базовой линии: 3\nРежимы: 0\n",
       "Большой"},
      {"en",
       "File name: demo.shx\nFont name: Demo big font\nFont kind: Big font\n"
       "Number of glyphs: 3\nAbove: 15\nBelow: 0\nModes: 2\n"
       "Code ranges: 81-9F, E0-EF\nGlyph width: 14\n\n"
       "File name: iso3098.shx\nFont name: iso3098\nFont kind: Unicode\n"
       "Number of glyphs: 318\nAbove: 32\nBelow: 0\nModes: 2\nEncoding: 0\nType: 0\n\n"
       "File name: ltypeshp.shx\nFont name: [Shapes file]\nFont kind: Shapes\n"
       "Number of glyphs: 5\nAbove: 10\nBelow: 3\nModes: 0\n",
       "Big font"},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Language);
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert("LANGUAGE", C.Language);
    std::vector<std::string> Args{"info"};
    Args.insert(Args.end(), Fonts.begin(), Fonts.end());
    TCliResult R = RunToolProcess(Args, Environment);
    EXPECT_EQ(R.Status, 0);
    EXPECT_EQ(R.Out, C.Rows);

    Args.push_back("--json");
    R = RunToolProcess(Args, Environment);
    const QJsonArray Json = ParseJson(R.Out).array();
    ASSERT_EQ(Json.size(), 3);
    const QJsonObject Demo = Json[0].toObject();
    EXPECT_EQ(Demo["kind"].toString(), "bigfont");
    EXPECT_EQ(Demo["kind_name"].toString().toStdString(), C.Kind);
    EXPECT_EQ(Json[1].toObject()["kind"].toString(), "unifont");
    EXPECT_EQ(Json[2].toObject()["kind"].toString(), "shapes");
    // The rows are the text's lines, each under its key.
    std::string Lines;
    QStringList Keys;
    for (qsizetype I = 0; I < Json.size(); ++I) {
      for (const QJsonValue &Row : Json[I].toObject()["rows"].toArray()) {
        Lines += Row["label"].toString().toStdString() + ": " +
                 Row["value"].toString().toStdString() + "\n";
        if (I == 0)
          Keys << Row["key"].toString();
      }
      Lines += "\n";
    }
    EXPECT_EQ(Lines, C.Rows + "\n");
    EXPECT_EQ(Keys, (QStringList{"file_name", "font_name", "kind", "count", "above", "below",
                                 "modes", "escape_ranges", "char_width"}));
  }
}

// Under English no Russian text is left in what "info" writes.
TEST(CliSplit, EnglishInformationHasNoRussian)
{
  TTempDir Dir;
  const std::vector<Byte> Big = CompileShp(BigFontExampleSource, "demo.shp");
  WriteFile(Dir / "demo.shx", std::string(Big.begin(), Big.end()));
  WriteFile(Dir / "empty-name.shx",
            UniFontFile({{0, "", {8, 2, 0, 0, 0, 0}}, {65, "", {2, 0x60, 0}}}));
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.insert("LANGUAGE", "en");
  for (const bool Json : {false, true}) {
    std::vector<std::string> Args{"info",
                                  Dir / "demo.shx",
                                  Dir / "empty-name.shx",
                                  FontPath("iso3098.shx"),
                                  FontPath("kst32b.shx"),
                                  FontPath("ltypeshp.shx")};
    if (Json)
      Args.push_back("--json");
    const TCliResult R = RunToolProcess(Args, Environment);
    EXPECT_EQ(R.Status, 0);
    // Cyrillic letters are U+0400..U+04FF: lead bytes 0xD0..0xD3 in UTF-8.
    const std::size_t At = R.Out.find_first_of("\xD0\xD1\xD2\xD3");
    EXPECT_EQ(At, std::string::npos)
        << Json << ": " << R.Out.substr(At == std::string::npos ? 0 : At, 60);
  }
}
