// SPDX-License-Identifier: MIT
// The command line itself: help, wrong usage (exit 2), option placement and
// number forms.
#include "CliOptions.h"
#include "CliTestSupport.h"

namespace {

const std::string Iso = FontPath("iso3098.shx");

TEST(CliUsage, WrongUsageExitsWith2AndNamesTheProblem)
{
  struct TCase {
    std::vector<std::string> Args;
    std::string Expected; // part of the message
  } Cases[] = {
      {{}, "no command given"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"info"}, "no font file given"},
      {{"info", Iso, "--bogus"}, "unknown option '--bogus'"},
      {{"info", Iso, "-x"}, "unknown option '-x'"},
      {{"info", "--json=yes", Iso}, "option '--json' takes no value"},
      {{"glyphs", Iso, Iso}, "glyphs takes one font file"},
      {{"glyphs", Iso, "--max-str-len", "7"}, "must lie in 8..128"},
      {{"glyphs", Iso, "--max-str-len", "ten"}, "needs a whole number"},
      {{"glyphs", Iso, "--arc-smoothness"}, "needs a value"},
      {{"export", Iso, Iso, "-o", "x.shp"}, "-o names one output file"},
      {{"export", Iso, "-o", "x.shp", "--out-dir", "d"}, "either -o or --out-dir"},
      {{"render", Iso, "--glyph", "65"}, "no output file given"},
      {{"render", Iso, "-o", "x.png"}, "exactly one of --glyph, --text, --sheet and --grid"},
      {{"render", Iso, "--glyph", "65", "--sheet", "-o", "x.png"}, "exactly one of"},
      {{"render", Iso, "--glyph", "65", "-o", "x.jpg"}, "must be a .png or .svg file"},
      {{"render", Iso, "--glyph", "0x1G", "-o", "x.png"}, "needs a glyph number"},
      {{"render", Iso, "--glyph", "65536", "-o", "x.png"}, "needs a glyph number"},
      {{"render", Iso, "--text", "", "-o", "x.png"}, "needs a non-empty text"},
      {{"render", Iso, "--glyph", "65", "-o", "x.png", "--oblique", "90"}, "-85..85"},
      {{"render", Iso, "--glyph", "65", "-o", "x.png", "--height", "nan"}, "needs a number"},
      {{"check"}, "no font file given"},
      {{"compile"}, "no input file given"},
      {{"compile", "a.shp", "b.shp", "-o", "x.shx"}, "-o names one output file"},
      {{"help", "frobnicate"}, "unknown command"},
  };
  for (const TCase &C : Cases) {
    TCliResult R = RunTool(C.Args);
    SCOPED_TRACE(C.Expected);
    EXPECT_EQ(R.Status, 2);
    EXPECT_NE(R.Err.find(C.Expected), std::string::npos) << R.Err;
    EXPECT_NE(R.Err.find("--help"), std::string::npos) << "no hint at the help: " << R.Err;
    EXPECT_EQ(R.Out, "");
  }
}

TEST(CliUsage, HelpOnEveryCommandAndAtTopLevel)
{
  TCliResult Top = RunTool({"--help"});
  EXPECT_EQ(Top.Status, 0);
  for (const char *Command : {"info", "glyphs", "export", "render", "check", "compile"}) {
    EXPECT_NE(Top.Out.find(std::string("\n  ") + Command + " "), std::string::npos) << Command;
    for (const std::vector<std::string> &Args :
         {std::vector<std::string>{Command, "--help"}, {Command, "-h"}, {"help", Command}}) {
      TCliResult R = RunTool(Args);
      EXPECT_EQ(R.Status, 0) << Command;
      EXPECT_EQ(R.Out.rfind(std::string("Usage: glyphwell-cli ") + Command, 0), 0u) << R.Out;
      EXPECT_NE(R.Out.find("--help"), std::string::npos);
    }
    TCliResult Late = RunTool({Command, "missing.shx", "--help"});
    EXPECT_EQ(Late.Status, 0) << "help after a file name";
    EXPECT_EQ(Late.Err, "");
  }
}

TEST(CliUsage, OptionsStandBeforeOrAfterFilesAndTakeInlineValues)
{
  const TCliResult Reference = RunTool({"glyphs", Iso, "--max-str-len", "10", "--json"});
  ASSERT_EQ(Reference.Status, 0);
  for (const std::vector<std::string> &Args :
       {std::vector<std::string>{"glyphs", "--json", "--max-str-len", "10", Iso},
        {"glyphs", "--max-str-len=10", Iso, "--json"},
        {"glyphs", "--json", "--max-str-len", "0xA", "--", Iso}}) {
    TCliResult R = RunTool(Args);
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Out, Reference.Out);
  }
  // "--" makes a following word a file, even one that looks like an option.
  TCliResult R = RunTool({"info", "--", "--json"});
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err.rfind("--json: ", 0), 0u) << R.Err;
}

TEST(CliOptions, NumberForms)
{
  struct TCase {
    const char *Text;
    bool Valid;
    long long Value;
  } Cases[] = {{"65", true, 65},   {"0x41", true, 65},
               {"0X4f", true, 79}, {"-15", true, -15},
               {"+7", true, 7},    {"0", true, 0},
               {"", false, 0},     {"0x", false, 0},
               {"12a", false, 0},  {"1.5", false, 0},
               {"--3", false, 0},  {"-0x10", true, -16},
               {" 1", false, 0},   {"99999999999999999999", false, 0}};
  for (const TCase &C : Cases) {
    long long V = -1;
    EXPECT_EQ(ParseInteger(C.Text, V), C.Valid) << C.Text;
    if (C.Valid) {
      EXPECT_EQ(V, C.Value) << C.Text;
    }
  }
  double D = 0;
  EXPECT_TRUE(ParseDouble("-12.5", D));
  EXPECT_EQ(D, -12.5);
  EXPECT_TRUE(ParseDouble("1e1", D));
  EXPECT_EQ(D, 10.0);
  for (const char *Bad : {"", "1,5", "inf", "nan", "1.5mm", "+"})
    EXPECT_FALSE(ParseDouble(Bad, D)) << Bad;
}

// The real process: its exit status and streams, not just RunCli's.
TEST(CliProcess, ExitStatusOfTheExecutable)
{
  TCliResult Usage = RunToolProcess({"info"});
  EXPECT_EQ(Usage.Status, 2);
  TCliResult Missing = RunToolProcess({"info", "/nonexistent/x.shx"});
  EXPECT_EQ(Missing.Status, 1);
  EXPECT_EQ(Missing.Err,
            "/nonexistent/x.shx: Ошибка открытия файла [2]! (No such file or directory)\n");
  TCliResult Good = RunToolProcess({"info", Iso});
  EXPECT_EQ(Good.Status, 0);
  EXPECT_NE(Good.Out.find("Имя шрифта: iso3098\n"), std::string::npos);
  TCliResult Version = RunToolProcess({"--version"});
  EXPECT_EQ(Version.Status, 0);
  EXPECT_EQ(Version.Out.rfind("glyphwell-cli ", 0), 0u);
}

} // namespace
