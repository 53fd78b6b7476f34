// SPDX-License-Identifier: MIT
// The command line itself: help, wrong usage (exit 2), option placement,
// number forms, and the option declarations of every command.
#include "CliCommon.h"
#include "CliOptions.h"
#include "CliTestSupport.h"

#include <climits>
#include <set>

namespace {

// Runs command lines and compares exit status, output and error text, and also drives TCliArgs and
// the two number parsers directly. The CliUsage tests go through RunTool, while the CliProcess
// test at the end starts the executable through RunToolProcess. Two of the CliOptions tests walk
// Commands() and OptionsOf(), so a command or option added there is checked without a new case;
// the tables of messages and help texts have to be extended by hand. The tests share nothing but
// this constant font path, so their order does not matter.
const std::string Iso = FontPath("iso3098.shx");

TEST(CliUsage, WrongUsageExitsWith2AndNamesTheProblem)
{
  // Several rows sit right at a boundary: 7 is one below the range 8..128, and 65536 is one above
  // the last glyph number, 65535. The thumbnail row types "-s" but expects "--size", because the
  // message names an option by its long form. A reworded message needs its row changed here too.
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
      {{"render", Iso, "--glyph", "65", "-o", "x.png", "--max-points", "9"}, "1000..2000000000"},
      {{"convert", Iso, "--to", "pdf"},
       "option '--to' takes svgfont, lff, dxf, json or otf, not 'pdf'"},
      {{"convert", Iso, "--to"}, "needs a value (FORMAT)"},
      {{"thumbnail", "-s", "8", Iso, "x.png"}, "option '--size' must lie in 16..1024"},
      {{"check"}, "no font file given"},
      {{"compile"}, "no input file given"},
      {{"compile", "a.shp", "b.shp", "-o", "x.shx"}, "-o names one output file"},
      {{"help", "frobnicate"}, "unknown command"},
  };
  for (const TCase &C : Cases) {
    TCliResult R = RunTool(C.Args);
    SCOPED_TRACE(C.Expected);
    EXPECT_EQ(R.Status, 2);
    // Only a part of the message is compared, so wording around it may change; the full text is
    // printed when the part is not found.
    EXPECT_NE(R.Err.find(C.Expected), std::string::npos) << R.Err;
    EXPECT_NE(R.Err.find("--help"), std::string::npos) << "no hint at the help: " << R.Err;
    // A refused command line leaves standard output empty, so a pipe reading the tool's output
    // never takes an error message for data.
    EXPECT_EQ(R.Out, "");
  }
}

TEST(CliUsage, HelpOnEveryCommandAndAtTopLevel)
{
  TCliResult Top = RunTool({"--help"});
  EXPECT_EQ(Top.Status, 0);
  for (const char *Command : {"info", "glyphs", "export", "render", "check", "compile"}) {
    // The line break and two spaces before the name, and the space after it, match an entry in the
    // command list rather than the same word inside some help sentence.
    EXPECT_NE(Top.Out.find(std::string("\n  ") + Command + " "), std::string::npos) << Command;
    // Three ways to ask for the same help: the long option, the short one, and the help command
    // with the name as its argument.
    for (const std::vector<std::string> &Args :
         {std::vector<std::string>{Command, "--help"}, {Command, "-h"}, {"help", Command}}) {
      TCliResult R = RunTool(Args);
      EXPECT_EQ(R.Status, 0) << Command;
      // rfind with position 0 can match only at the very start, so this tests that the output
      // begins with the usage line, without searching the rest.
      EXPECT_EQ(R.Out.rfind(std::string("Usage: glyphwell-cli ") + Command, 0), 0u) << R.Out;
      EXPECT_NE(R.Out.find("--help"), std::string::npos);
    }
    // The file need not exist: status 0 and an empty error stream show that help is answered
    // before any complaint about it.
    TCliResult Late = RunTool({Command, "missing.shx", "--help"});
    EXPECT_EQ(Late.Status, 0) << "help after a file name";
    EXPECT_EQ(Late.Err, "");
  }
  // Help wins over a value it would otherwise refuse.
  TCliResult Bad = RunTool({"glyphs", "--max-str-len", "7", "--help"});
  // The 7 lies outside 8..128 and alone would give status 2, as in the table of wrong usage; with
  // --help on the line, values are not checked.
  EXPECT_EQ(Bad.Status, 0) << Bad.Err;
}

// Usage lines, ranges, choices and defaults come from the declarations.
TEST(CliUsage, HelpShowsUsageRangesChoicesAndDefaults)
{
  // Spaces and line breaks in the expected parts count. A part ending in "\n" also pins that
  // nothing follows it on its line, such as a second range or default.
  struct TCase {
    const char *Command;
    std::vector<std::string> Expected; // lines or parts of lines of its help
  } Cases[] = {
      {"export",
       {"Usage: glyphwell-cli export FONT... [-o OUT | --out-dir DIR] [--max-str-len N] "
        "[--force]\n",
        "  --max-str-len N  definition bytes per line (8..128, default 20)\n"}},
      {"glyphs", {"--arc-smoothness N  chords per full circle (8..20000, default 20)\n"}},
      {"convert",
       {"convert FONT... --to FORMAT [-o OUT | --out-dir DIR] [--force] [options]\n",
        "--to FORMAT ", "the output format (svgfont, lff, dxf, json or otf)\n",
        "text or sheet height in millimetres (0.01..10000, default 10)\n", "--arc-smoothness N ",
        "(8..20000, default 20)\n"}},
      {"render",
       {"render FONT (--glyph N | --text TEXT | --sheet | --grid) -o OUT.png|OUT.svg [options]\n",
        "oblique angle of the text in degrees (-85..85, default 0)\n",
        "pen width in millimetres (0..5, default 0.25)\n", "(1000..2000000000, default 50000000)\n",
        "draw the glyph numbered N (0..65535)\n",
        "(default guessed from what the big font draws)\n"}},
      {"diff", {"glyph pairs a row of the sheet (1..1000, default 4, more for many glyphs)\n"}},
      {"thumbnail", {"thumbnail FONT OUT.png [-s PX]\n", "  -s, --size PX  "}},
      {"info", {"Usage: glyphwell-cli info FONT... [--json]\n", "  -h, --help  show this help\n"}},
  };
  for (const TCase &C : Cases) {
    const TCliResult R = RunTool({C.Command, "--help"});
    EXPECT_EQ(R.Status, 0) << C.Command;
    for (const std::string &Part : C.Expected)
      EXPECT_NE(R.Out.find(Part), std::string::npos) << C.Command << ": " << Part << "\n" << R.Out;
  }
}

// Each command's table is sound: names unique, values named, defaults in
// range and among the choices, the usage line naming declared options only.
TEST(CliOptions, EveryCommandsDeclarationsHoldTogether)
{
  for (const TCommand *Command : Commands()) {
    SCOPED_TRACE(Command->Name);
    // Both sets are made anew for each command, so two commands may use the same name for
    // different options, but one command may not.
    std::set<std::string> Longs;
    std::set<char> Shorts;
    for (const TOption *Option : OptionsOf(*Command)) {
      SCOPED_TRACE(Option->Long);
      // insert().second is false when the name is already in the set, which is how a duplicate
      // shows.
      EXPECT_TRUE(Longs.insert(Option->Long).second) << "declared twice";
      // A Short of 0 means no short name. Many options may have none, so 0 stays out of the set.
      if (Option->Short) {
        EXPECT_TRUE(Shorts.insert(Option->Short).second) << "short name taken twice";
      }
      // The constructor derives the kind from ValueName, but Integer, Number and Choice change
      // Kind and leave ValueName alone. A number declared with a null value name would thus take a
      // value its help cannot name; this catches it.
      EXPECT_EQ(Option->ValueName != nullptr, Option->TakesValue());
      EXPECT_NE(std::string(Option->Help), "");
      if (Option->Kind == TOptionKind::okInteger || Option->Kind == TOptionKind::okDouble) {
        EXPECT_LE(Option->Min, Option->Max);
        if (Option->Kind == TOptionKind::okInteger) {
          // Min and Max are stored as doubles while Int() returns an int, so a wider range would
          // admit values that the result cannot hold.
          EXPECT_GE(Option->Min, double(INT_MIN)) << "read as an int";
          EXPECT_LE(Option->Max, double(INT_MAX)) << "read as an int";
        }
        if (Option->Default) {
          EXPECT_GE(*Option->Default, Option->Min);
          EXPECT_LE(*Option->Default, Option->Max);
        }
      }
      if (Option->Kind == TOptionKind::okChoice) {
        EXPECT_FALSE(Option->Choices.empty());
        if (Option->ChoiceDefault) {
          // Comparing with a string_view compares characters. Two plain const char pointers would
          // compare addresses, and equal literals need not share one.
          EXPECT_NE(std::find(Option->Choices.begin(), Option->Choices.end(),
                              std::string_view(Option->ChoiceDefault)),
                    Option->Choices.end());
        }
      }
    }
    // Usage terms are matched by address, as in TCliArgs::Takes: another object with the same long
    // name does not count as declared.
    const TOptionList Declared = OptionsOf(*Command);
    for (const TUsageTerm &Term : Command->Synopsis)
      for (const TOption *Option : Term.OneOf)
        EXPECT_NE(std::find(Declared.begin(), Declared.end(), Option), Declared.end())
            << "the usage line names --" << Option->Long << ", which is not declared";
  }
}

// Every declared option of every command parses in its long and short
// form and reads back through its declaration; not given, it reads as its
// default.
TEST(CliOptions, EveryDeclaredOptionParsesAndReadsBack)
{
  // Picks a value the option must accept: the last choice, or the upper end of the range, which is
  // inclusive and so tests the boundary as well.
  auto ValueFor = [](const TOption &AOption) -> std::string {
    switch (AOption.Kind) {
    case TOptionKind::okFlag:
      return "";
    case TOptionKind::okString:
      return "some value";
    case TOptionKind::okChoice:
      return AOption.Choices.back();
    case TOptionKind::okInteger:
      // The cast drops the decimals: to_string on the double 128 would give "128.000000", which is
      // not the form of a whole number.
      return std::to_string((long long)AOption.Max);
    case TOptionKind::okDouble:
      // to_string writes six decimals, so the exact comparison further down holds only while a Max
      // needs no more than that.
      return std::to_string(AOption.Max);
    }
    return "";
  };
  for (const TCommand *Command : Commands()) {
    SCOPED_TRACE(Command->Name);
    const TOptionList Options = OptionsOf(*Command);
    // Parsed from a file name alone, this stands for the case where no option was given, and
    // serves every option of the command.
    const TCliArgs None({"font.shx"}, Options);
    for (const TOption *Option : Options) {
      SCOPED_TRACE(Option->Long);
      EXPECT_FALSE(None.Has(*Option));
      if (Option->Kind == TOptionKind::okInteger && Option->Default) {
        EXPECT_EQ(None.Int(*Option), int(*Option->Default));
      }
      if (Option->Kind == TOptionKind::okDouble && Option->Default) {
        EXPECT_EQ(None.Double(*Option), *Option->Default);
      }
      if (Option->Kind == TOptionKind::okInteger && !Option->Default) {
        // Without a default there is no number to return, so reading throws instead of yielding a
        // made-up 0 that a command might use.
        EXPECT_THROW(None.Int(*Option), EOptionLookupError) << "no default: ask Has() first";
      }

      const std::string Value = ValueFor(*Option);
      std::vector<std::vector<std::string>> Forms{{"--" + std::string(Option->Long)}};
      if (Option->Short)
        Forms.push_back({std::string("-") + Option->Short});
      // Words is a copy, since the value and the file name are appended to it.
      for (std::vector<std::string> Words : Forms) {
        if (Option->TakesValue())
          Words.push_back(Value);
        // The file name comes last on purpose. A flag that swallowed the next word, or an option
        // that left its value behind, would change Files().
        Words.push_back("font.shx");
        const TCliArgs Given(Words, Options);
        EXPECT_TRUE(Given.Has(*Option));
        EXPECT_EQ(Given.Files(), std::vector<std::string>{"font.shx"});
        if (Option->TakesValue()) {
          // Text() gives back the word as typed, not a number printed again.
          EXPECT_EQ(Given.Text(*Option), Value);
        }
        if (Option->Kind == TOptionKind::okInteger) {
          EXPECT_EQ(Given.Int(*Option), int(Option->Max));
        }
        if (Option->Kind == TOptionKind::okDouble) {
          EXPECT_EQ(Given.Double(*Option), Option->Max);
        }
      }
    }
  }
}

// An option is read through the object the command declared: one it did
// not declare, even under a declared option's name, or read as another
// kind, is a fault of the program, not of the user.
TEST(CliOptions, ReadingAnUndeclaredOptionThrows)
{
  // Same long name as OptJson but a separate object. Has() must refuse it although "--json" is on
  // the line, because options are identified by address and not by name.
  constexpr TOption LookAlike("json", 0, nullptr, "the same name, another declaration");
  const TCliArgs Args({"--json", "--max-str-len", "9"}, {&OptJson, &OptMaxStrLen});
  EXPECT_TRUE(Args.Has(OptJson));
  EXPECT_EQ(Args.Int(OptMaxStrLen), 9);
  EXPECT_THROW(Args.Has(LookAlike), EOptionLookupError);
  EXPECT_THROW(Args.Has(OptForce), EOptionLookupError);
  EXPECT_THROW(Args.Text(OptOutput), EOptionLookupError);
  EXPECT_THROW(Args.Int(OptArcSmoothness), EOptionLookupError);
  // --max-str-len is declared as an integer, and even a widening read as a double counts as the
  // wrong kind.
  EXPECT_THROW(Args.Double(OptMaxStrLen), EOptionLookupError) << "read as another kind";
  EXPECT_THROW(Args.Text(OptJson), EOptionLookupError) << "a flag has no value";
}

TEST(CliUsage, OptionsStandBeforeOrAfterFilesAndTakeInlineValues)
{
  // The other orders and spellings are compared with this output. ASSERT ends the test if the run
  // fails, as matching a failed run would prove nothing.
  const TCliResult Reference = RunTool({"glyphs", Iso, "--max-str-len", "10", "--json"});
  ASSERT_EQ(Reference.Status, 0);
  for (const std::vector<std::string> &Args :
       {std::vector<std::string>{"glyphs", "--json", "--max-str-len", "10", Iso},
        {"glyphs", "--max-str-len=10", Iso, "--json"},
        {"glyphs", "--json", "--max-str-len", "0xA", "--", Iso}}) {
    // 0xA is 10, so the hexadecimal row must give the same bytes as the decimal ones.
    TCliResult R = RunTool(Args);
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Out, Reference.Out);
  }
  // "--" makes a following word a file, even one that looks like an option.
  TCliResult R = RunTool({"info", "--", "--json"});
  // Status 1, not 2: the command line is in order and the failure is that of the file named
  // "--json".
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err.rfind("--json: ", 0), 0u) << R.Err;
}

TEST(CliOptions, NumberForms)
{
  // Hexadecimal works out as 0X4f = 4*16 + 15 = 79, and a sign may precede the prefix: -0x10 is
  // -16. The twenty nines exceed the range of long long and must be refused, not wrapped or
  // clamped.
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
    // After a refusal V is not looked at, so the test promises nothing about its content then.
    if (C.Valid) {
      EXPECT_EQ(V, C.Value) << C.Text;
    }
  }
  double D = 0;
  EXPECT_TRUE(ParseDouble("-12.5", D));
  EXPECT_EQ(D, -12.5);
  EXPECT_TRUE(ParseDouble("1e1", D));
  EXPECT_EQ(D, 10.0);
  // "nan" matters most here: it compares false with both ends of a range, so a check for too small
  // or too large would let it pass.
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
  // The whole error text is compared, including the file name in front, the system's wording for
  // error 2 and the single line break at the end.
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
