// SPDX-License-Identifier: MIT
// The tool at the edges to the system: special files, the system's reasons,
// standard output that cannot be written, outputs that would replace the
// input or another run's file, and names that a round trip would change.
#include "CliTestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the executable with its standard output and input on the given files.
TCliResult RunWithFiles(const std::vector<std::string> &AArgs, const std::string &AStdout,
                        const std::string &AStdin = std::string())
{
  QStringList Args;
  for (const std::string &A : AArgs)
    Args << QString::fromStdString(A);
  QProcess Process;
  if (!AStdout.empty())
    Process.setStandardOutputFile(QString::fromStdString(AStdout));
  if (!AStdin.empty())
    Process.setStandardInputFile(QString::fromStdString(AStdin));
  Process.start(QStringLiteral(GLYPHWELL_CLI_EXE), Args);
  TCliResult R;
  if (!Process.waitForFinished(60000) || Process.exitStatus() != QProcess::NormalExit)
    return R;
  R.Status = Process.exitCode();
  R.Err = Process.readAllStandardError().toStdString();
  return R;
}

} // namespace

// A FIFO, a device or a folder given as a font or a source fails at once,
// and every numbered message carries the system's reason.
TEST(CliHardening, SpecialFilesAndReasons)
{
  TTempDir Dir;
  const std::string Fifo = Dir / "f.shx";
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  struct TCase {
    std::vector<std::string> Args;
    std::string Err;
  } Cases[] = {
      {{"info", Fifo}, Fifo + ": Ошибка чтения файла [-1, 32]! (not a regular file)\n"},
      {{"glyphs", "/dev/zero"}, "/dev/zero: Ошибка чтения файла [-1, 32]! (not a regular file)\n"},
      {{"info", Dir.Path()}, Dir.Path() + ": Ошибка чтения файла [-1, 32]! (Is a directory)\n"},
      {{"check", Dir / "missing.shx"},
       Dir / "missing.shx" + ": Ошибка открытия файла [2]! (No such file or directory)\n"},
      {{"compile", Fifo, "-o", Dir / "o.shx"},
       Fifo + ": cannot read \"" + Fifo + "\": not a regular file\n"},
  };
  for (const TCase &C : Cases) {
    const TCliResult R = RunToolProcess(C.Args);
    EXPECT_EQ(R.Status, 1) << C.Args[1];
    EXPECT_EQ(R.Err, C.Err);
  }
}

// Output that cannot be written fails the run with the reason.
TEST(CliHardening, StandardOutputErrors)
{
  const TCliResult Full = RunWithFiles({"glyphs", "--json", FontPath("kst32b.shx")}, "/dev/full");
  EXPECT_EQ(Full.Status, 1);
  EXPECT_EQ(Full.Err, "glyphwell-cli: cannot write standard output: No space left on device\n");
  // The last bytes too, kept in the buffer until the end.
  const TCliResult Short = RunWithFiles({"--version"}, "/dev/full");
  EXPECT_EQ(Short.Status, 1);
  EXPECT_TRUE(Contains(Short.Err, "No space left on device")) << Short.Err;
}

// Where the output would be: never the input itself (through a link or
// "../"), never a name made from what is not a file, never an empty folder
// name.
TEST(CliHardening, OutputPlaces)
{
  TTempDir Dir;
  fs::create_directory(Dir / "sub");
  fs::copy_file(FontPath("iso3098.shx"), Dir / "font.png");
  fs::create_symlink(Dir / "font.png", Dir / "link.png");
  const std::string Font = ReadFile(Dir / "font.png");
  for (const std::string &Output : {Dir / "font.png", Dir / "link.png", Dir / "sub/../font.png"}) {
    const TCliResult R = RunTool({"render", Dir / "font.png", "--sheet", "-o", Output});
    EXPECT_EQ(R.Status, 1) << Output;
    EXPECT_TRUE(Contains(R.Err, "the output would replace the input itself")) << R.Err;
    EXPECT_EQ(ReadFile(Dir / "font.png"), Font);
  }

  TCliResult R = RunTool({"export", FontPath("iso3098.shx"), "--out-dir", ""});
  EXPECT_EQ(R.Status, 2);
  EXPECT_TRUE(Contains(R.Err, "--out-dir needs a folder name")) << R.Err;

  // A source on standard input: no "/dev/stdin.shx"; with -o it compiles.
  WriteFile(Dir / "a.shp", "*65,2,A\n2,0\n");
  R = RunWithFiles({"compile", "/dev/stdin"}, "", Dir / "a.shp");
  EXPECT_EQ(R.Status, 1);
  EXPECT_TRUE(Contains(R.Err, "no output name can be made")) << R.Err;
  EXPECT_FALSE(fs::exists("/dev/stdin.shx"));
  R = RunWithFiles({"compile", "/dev/stdin", "-o", Dir / "a.shx"}, "", Dir / "a.shp");
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_TRUE(fs::is_regular_file(Dir / "a.shx"));
  // convert names its outputs by the same rules.
  R = RunWithFiles({"convert", "/dev/stdin", "--to", "json"}, "", FontPath("iso3098.shx"));
  EXPECT_EQ(R.Status, 1);
  EXPECT_TRUE(Contains(R.Err, "no output name can be made")) << R.Err;
  EXPECT_FALSE(fs::exists("/dev/stdin.json"));
}

// Two exports of the same file at once without --force: one writes, the
// other finds the file there, never both.
TEST(CliHardening, ConcurrentExportsDoNotBothWrite)
{
  TTempDir Dir;
  for (int Round = 0; Round < 10; ++Round) {
    const std::string Output = Dir / ("t" + std::to_string(Round) + ".shp");
    const QStringList Args{QStringLiteral("export"), QString::fromStdString(FontPath("kst32b.shx")),
                           QStringLiteral("-o"), QString::fromStdString(Output)};
    QProcess A, B;
    A.start(QStringLiteral(GLYPHWELL_CLI_EXE), Args);
    B.start(QStringLiteral(GLYPHWELL_CLI_EXE), Args);
    ASSERT_TRUE(A.waitForFinished(60000) && B.waitForFinished(60000));
    EXPECT_EQ((A.exitCode() == 0) + (B.exitCode() == 0), 1) << "round " << Round;
    const std::string Err = (A.readAllStandardError() + B.readAllStandardError()).toStdString();
    EXPECT_TRUE(Contains(Err, "already exists; not overwritten")) << Err;
  }
}

// Names that an export writes but a compile reads back differently are
// reported by check and pointed out by export, which still writes them.
TEST(CliHardening, NamesThatDoNotSurviveTheRoundTrip)
{
  TTempDir Dir;
  WriteFile(Dir / "names.shx", ShapesFile({{0, "font;x", {8, 2, 0}},
                                           {10, "", {2, 0}},
                                           {65, "ok", {2, 0}},
                                           {66, "a;b", {2, 0}},
                                           {67, " lead", {2, 0}},
                                           {68, "two\nlines", {2, 0}},
                                           {69, "noname", {2, 0}}}));
  TCliResult R = RunTool({"check", "--json", Dir / "names.shx"});
  EXPECT_EQ(R.Status, 0) << "warnings: the font works as it is";
  const QJsonArray Findings = ParseJson(R.Out).array()[0].toObject()["findings"].toArray();
  std::vector<std::string> Glyphs;
  for (const QJsonValue &F : Findings)
    if (F.toObject()["kind"].toString() == QLatin1String("name-round-trip"))
      Glyphs.push_back(
          F.toObject().contains("glyph") ? std::to_string(F.toObject()["glyph"].toInt()) : "font");
  EXPECT_EQ(Glyphs, (std::vector<std::string>{"font", "66", "67", "68", "69"}));

  R = RunToolIn("en", {"export", Dir / "names.shx"});
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_TRUE(fs::exists(Dir / "names.shp"));
  for (const char *Glyph : {"66 (0x42)", "67 (0x43)", "68 (0x44)", "69 (0x45)"})
    EXPECT_TRUE(Contains(R.Err, std::string("glyph ") + Glyph + ": warning: the name "))
        << Glyph << R.Err;
  EXPECT_TRUE(Contains(R.Err, ": warning: the font name holds ';'")) << R.Err;
  EXPECT_FALSE(Contains(R.Err, "65 (0x41)")) << R.Err;
}

// A picture that cannot be written whole names the system's reason (here
// the file size limit; a full disk gives "No space left on device").
TEST(CliHardening, RenderNamesTheReasonOfAFailedWrite)
{
  TTempDir Dir;
  QProcess Shell;
  Shell.start(QStringLiteral("/bin/sh"),
              {QStringLiteral("-c"),
               QStringLiteral("trap '' XFSZ; ulimit -f 4; exec \"$0\" \"$@\""),
               QStringLiteral(GLYPHWELL_CLI_EXE), QStringLiteral("render"),
               QString::fromStdString(FontPath("iso3098.shx")), QStringLiteral("--sheet"),
               QStringLiteral("-o"), QString::fromStdString(Dir / "sheet.png")});
  ASSERT_TRUE(Shell.waitForFinished(60000));
  EXPECT_EQ(Shell.exitCode(), 1);
  const std::string Err = Shell.readAllStandardError().toStdString();
  EXPECT_TRUE(Contains(Err, std::strerror(EFBIG))) << Err;
  EXPECT_FALSE(fs::exists(Dir / "sheet.png"));
  EXPECT_TRUE(fs::is_empty(Dir.Path()));
}

// A render has one budget of points over all glyphs and both passes: past
// it the render stops with an error and writes nothing, whatever the mode.
TEST(CliHardening, RenderStopsPastItsPointBudget)
{
  TTempDir Dir;
  std::vector<TRecord> Circles{{0, "circles", {8, 2, 0}}};
  for (std::uint16_t N = 65; N < 75; ++N)
    Circles.push_back({N, "", {10, 8, 0, 0}}); // a full circle of radius 8
  WriteFile(Dir / "circles.shx", ShapesFile(Circles));
  for (const char *Mode : {"--grid", "--sheet", "--text"}) {
    std::vector<std::string> Args{"render", Dir / "circles.shx", Mode,
                                  "-o",     Dir / "out.png",     "--arc-smoothness",
                                  "20000",  "--max-points",      "100000"};
    if (std::string(Mode) == "--text")
      Args.insert(Args.begin() + 3, "ABCDEFGHIJ");
    TCliResult R = RunTool(Args);
    EXPECT_EQ(R.Status, 1) << Mode;
    EXPECT_EQ(R.Err, Dir / "circles.shx" +
                         ": the drawing takes more than 100000 points; stopped (lower "
                         "--arc-smoothness, draw fewer glyphs or raise --max-points)\n");
    EXPECT_FALSE(fs::exists(Dir / "out.png"));
    // Within the budget the same drawing is made.
    Args.back() = "1000000";
    R = RunTool(Args);
    EXPECT_EQ(R.Status, 0) << Mode << R.Err;
    fs::remove(Dir / "out.png");
  }
}

// Every command that takes several fonts reports one that fails to load as
// "FILE: message", goes on with the next, and exits with status 1; its JSON
// keeps an entry for the failed file.
TEST(CliHardening, BatchCommandsGoOnPastAFontThatFails)
{
  TTempDir Dir;
  const std::string Missing = Dir / "missing.shx";
  const std::string Tiny = Dir / "tiny.shx";
  WriteFile(Tiny, UniFontFile(TinyFont()));
  fs::create_directory(Dir / "out");
  struct TCase {
    std::vector<std::string> Args;
    std::string Out; // part of the output for the font that loads
    bool Json;
  } Cases[] = {
      {{"info"}, "Количество символов: 4\n", false},
      {{"info", "--json"}, "\"count\": 4", true},
      {{"check", "--json"}, "\"findings\": [", true},
      {{"export", "--out-dir", Dir / "out"}, Tiny + " -> " + Dir / "out/tiny.shp\n", false},
      {{"convert", "--to", "lff", "--out-dir", Dir / "out"},
       Tiny + " -> " + Dir / "out/tiny.lff\n",
       false},
  };
  for (const TCase &C : Cases) {
    std::vector<std::string> Args = C.Args;
    Args.insert(Args.begin() + 1, {Missing, Tiny});
    const TCliResult R = RunTool(Args);
    SCOPED_TRACE(C.Args.front());
    EXPECT_EQ(R.Status, 1);
    EXPECT_EQ(R.Err, Missing + ": Ошибка открытия файла [2]! (No such file or directory)\n");
    EXPECT_TRUE(Contains(R.Out, C.Out)) << R.Out;
    if (C.Json) {
      const QJsonArray Files = ParseJson(R.Out).array();
      ASSERT_EQ(Files.size(), 2);
      EXPECT_EQ(Files[0].toObject()["file"].toString().toStdString(), Missing);
      EXPECT_EQ(Files[0].toObject()["error"].toString(), "Ошибка открытия файла [2]!");
      EXPECT_EQ(Files[1].toObject()["file"].toString().toStdString(), Tiny);
    }
  }
}
