// SPDX-License-Identifier: MIT
// Fonts that would hold a command for minutes or fill the disk: step bombs
// (every glyph burns the per-glyph step limit) stop at the font's step
// budget, and an amplifying font (few steps, many long coordinates) stops
// at the output's size limit; each with its message, and no output file
// left behind.
#include "CliOutput.h"
#include "CliTestSupport.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

const std::string FontStepsPrefix = "Слишком много шагов рисования шрифта \"";

// The names in ADir, sorted.
std::vector<std::string> Entries(const std::string &ADir)
{
  std::vector<std::string> Names;
  for (const auto &Entry : fs::directory_iterator(ADir))
    Names.push_back(Entry.path().filename().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

} // namespace

// Every command that runs glyphs stops a step bomb at the budget, of
// whatever size, and names the font; a file that was to be written is not
// there. A budget of 20 million steps stops it after ten glyphs.
TEST(CliBudget, StepBombsStopEveryCommand)
{
  TTempDir Dir;
  const std::string Max = "20000000";
  const std::string Tiny = Dir / "tiny.shx";
  WriteFile(Tiny, UniFontFile(TinyFont()));
  // A big font of the same build, for a text drawn beside a primary font:
  // a text stops at its first glyph that fails, so each of its glyphs stays
  // within the per-glyph limit and the text as a whole passes the budget.
  std::vector<TRecord> BigRecords = StepBombRecords(1000, 0x8140, 253);
  BigRecords.insert(BigRecords.begin(), {0, "bomb", {8, 2, 0, 0}});
  WriteFile(Dir / "bigbomb.shx", BigFontFile({{0x81, 0x9F}}, BigRecords, 1201));
  std::string BigText;
  for (int I = 0; I < 40; ++I)
    BigText += "\\M+" + std::to_string(8141 + I);

  for (int Glyphs : {1000, 65000}) {
    SCOPED_TRACE(Glyphs);
    const std::string Bomb = Dir / "bomb.shx";
    WriteFile(Bomb, ShapesFile(StepBombRecords(Glyphs)));
    const std::string Out = Dir / "out";
    struct TCase {
      std::vector<std::string> Args;
      int Status;
      std::string Font; // the font the message names
    } Cases[] = {
        {{"glyphs", "--json", Bomb}, 1, "bomb.shx"},
        {{"glyphs", "--json", "--paths", Bomb}, 1, "bomb.shx"},
        {{"check", Bomb}, 1, ""},
        {{"convert", "--to", "json", "-o", Out, Bomb}, 1, "bomb.shx"},
        {{"convert", "--to", "svgfont", "-o", Out, Bomb}, 1, "bomb.shx"},
        {{"convert", "--to", "lff", "-o", Out, Bomb}, 1, "bomb.shx"},
        {{"convert", "--to", "dxf", "-o", Out, Bomb}, 1, "bomb.shx"},
        {{"render", "--sheet", "-o", Out + ".png", Bomb}, 1, "bomb.shx"},
        {{"render", "--text", BigText, "--big-font", Dir / "bigbomb.shx", "-o", Out + ".png", Tiny},
         1,
         "bigbomb.shx"},
        {{"diff", Bomb, Bomb}, 2, "bomb.shx"},
    };
    for (TCase &C : Cases) {
      C.Args.insert(C.Args.begin() + 1, {"--max-steps", Max});
      const TCliResult R = RunTool(C.Args);
      EXPECT_EQ(R.Status, C.Status) << C.Args[0] << " " << C.Args[3];
      if (C.Font.empty()) {
        // The check lists what it found and says where it stopped running.
        EXPECT_TRUE(Contains(R.Out, "не выполнены: " + FontStepsPrefix + "bomb.shx\""))
            << R.Out.substr(R.Out.size() - std::min<std::size_t>(R.Out.size(), 400));
      } else {
        EXPECT_TRUE(Contains(R.Err, FontStepsPrefix + C.Font + "\": остановлено после " + Max))
            << C.Args[0] << " " << C.Args[3] << ": " << R.Err.substr(0, 400);
      }
      // What was written before the stop: a few lines per glyph run.
      EXPECT_LT(R.Out.size(), 2000000u) << C.Args[0];
      EXPECT_EQ(Entries(Dir.Path()),
                (std::vector<std::string>{"bigbomb.shx", "bomb.shx", "tiny.shx"}))
          << C.Args[0] << " " << C.Args[3];
    }
  }

  // One glyph stays within the budget: its own limit stops it, and the
  // commands finish as with any glyph that fails.
  const std::string One = Dir / "one.shx";
  WriteFile(One, ShapesFile(StepBombRecords(1)));
  const TCliResult Glyphs = RunTool({"glyphs", One});
  EXPECT_EQ(Glyphs.Status, 0);
  EXPECT_TRUE(Contains(Glyphs.Out, "Слишком много шагов рисования формы [250, 2000000]!"));
  EXPECT_EQ(RunTool({"convert", "--to", "json", "-o", Dir / "one.json", One}).Status, 0);
}

// The amplifying font stays within the step budget, and every writer stops
// it at the output's size limit: standard output ends there, and no file is
// left behind.
TEST(CliBudget, AmplifyingFontStopsAtOutputLimit)
{
  TTempDir Dir;
  const std::string Font = Dir / "amp.shx";
  WriteFile(Font, ShapesFile(AmplifyingRecords()));
  const std::string Limit = "10000000";
  const std::string Out = Dir / "out";
  const std::vector<std::vector<std::string>> Commands = {
      {"glyphs", "--json", "--paths", Font},           {"convert", "--to", "json", "-o", Out, Font},
      {"convert", "--to", "svgfont", "-o", Out, Font}, {"convert", "--to", "lff", "-o", Out, Font},
      {"convert", "--to", "dxf", "-o", Out, Font},
  };
  for (std::vector<std::string> Args : Commands) {
    Args.insert(Args.begin() + 1, {"--max-output", Limit});
    const TCliResult R = RunTool(Args);
    EXPECT_EQ(R.Status, 1) << Args[3];
    EXPECT_TRUE(Contains(R.Err, "the output would be larger than " + Limit + " bytes"))
        << Args[3] << ": " << R.Err.substr(0, 300);
    EXPECT_LE(R.Out.size(), std::stoul(Limit) + 1);
    EXPECT_EQ(Entries(Dir.Path()), std::vector<std::string>{"amp.shx"}) << Args[3];
  }
}

// A writer's stream hands on large blocks and counts every byte against
// the limit, however it is written.
TEST(CliBudget, BlockStreamKeepsItsLimit)
{
  std::string Got;
  int Blocks = 0;
  TBlockStream Stream(
      [&](std::string_view ABytes) {
        Got += ABytes;
        ++Blocks;
      },
      2500000);
  const std::string Line(1000, 'x');
  for (int I = 0; I < 2500; ++I)
    Stream << Line;
  EXPECT_THROW(Stream << 'y', EOutputLimit);
  Stream.Finish();
  EXPECT_EQ(Got.size(), 2500000u);
  EXPECT_EQ(Blocks, 3);
}
