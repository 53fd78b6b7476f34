// SPDX-License-Identifier: MIT
// "check": the findings for small broken glyphs and fonts, their lines and
// JSON, and silence on the real fonts.
#include "ShxCheck.h"
#include "CliTestSupport.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

void Load(TShxFont &AFont, const std::string &ABytes)
{
  AFont.LoadFromBytes(reinterpret_cast<const Byte *>(ABytes.data()), ABytes.size(), "test.shx");
}

// "kind@byte" for every finding of glyph 100 added to the tiny font.
std::string GlyphFindings(std::vector<int> ABytes)
{
  std::vector<TRecord> Records = TinyFont();
  Records.push_back({100, "", std::move(ABytes)});
  TShxFont Font;
  Load(Font, UniFontFile(Records));
  std::string Text;
  for (const TFinding &F : CheckFont(Font)) {
    EXPECT_EQ(F.Number, 100) << F.Message;
    Text += (Text.empty() ? "" : " ") + F.Kind + "@" + std::to_string(F.BytePosition);
  }
  return Text;
}

TEST(CliCheck, GlyphFindings)
{
  const struct {
    const char *Why;
    std::vector<int> Bytes;
    const char *Expected;
  } Cases[] = {
      {"balanced push and pop", {5, 0x14, 6, 0}, ""},
      {"a push left on the stack", {5, 5, 6, 0}, "stack-left@-1"},
      {"a pop of an empty stack", {0x14, 6, 0}, "stack-empty-pop@1"},
      {"a skipped push does not count", {14, 5, 0}, ""},
      {"a skipped pop does not count", {5, 14, 6, 6, 0}, ""},
      {"0, 1 and 2 keep the skip for the next command", {14, 1, 2, 5, 0}, ""},
      {"five deep", {5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 0}, "stack-depth@4"},
      {"four deep is allowed", {5, 5, 5, 5, 6, 6, 6, 6, 0}, ""},
      {"scale halved and doubled back", {3, 2, 0x14, 4, 2, 0}, ""},
      {"scale restored by other factors", {4, 3, 4, 3, 3, 9, 0}, ""},
      {"scale left halved", {3, 2, 0x14, 0}, "scale@-1"},
      {"a skipped scale change does not count", {14, 3, 2, 0}, ""},
      {"scale divided by 0", {3, 0, 0}, "fails@-1 scale@0"},
      {"operand bytes are not codes", {8, 5, 6, 12, 5, 6, 3, 0}, ""},
      {"a call of a glyph the font lacks", {7, 0, 88, 0}, "fails@-1 missing-glyph@0"},
      {"a skipped call still names a missing glyph", {14, 7, 0, 88, 0}, "missing-glyph@1"},
      {"a call of a glyph the font has", {7, 0, 65, 0}, ""},
      {"last byte not 0", {0x24, 0x20}, "fails@-1 no-end@1"},
      {"the final 0 taken as an operand", {8, 1, 0}, "fails@-1 no-end@0"},
      {"a code 9 list without 0,0", {9, 1, 1, 2}, "fails@-1 no-end@0"},
      {"a code 9 list and its end", {2, 9, 1, 1, 0, 0, 0}, ""},
      {"a code 13 list and its end", {2, 13, 1, 2, 3, 0, 0, 0}, ""},
      {"a 0 inside the definition", {0x14, 0, 0x14, 0}, ""},
      {"no bytes at all", {}, "fails@-1 empty@-1"},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(GlyphFindings(C.Bytes), C.Expected) << C.Why;
}

TEST(CliCheck, MessagesSayWhatAndWhere)
{
  std::vector<TRecord> Records = TinyFont();
  Records.push_back({100, "", {3, 2, 5, 9, 1, 1, 2}});
  TShxFont Font;
  Load(Font, UniFontFile(Records));
  std::vector<TFinding> Findings = CheckFont(Font);
  ASSERT_EQ(Findings.size(), 2u);
  EXPECT_EQ(Findings[0].Message, "the definition fails to run, print and count: "
                                 "Неожиданный спецкод (Special Code): [5, 1, 6]!");
  EXPECT_EQ(Findings[1].Message,
            "code 9 at byte 3: its list has no ending 0,0 pair, so the definition has no ending 0");

  Records.back().Bytes = {5, 5, 3, 4, 4, 2, 0};
  Load(Font, UniFontFile(Records));
  Findings = CheckFont(Font);
  ASSERT_EQ(Findings.size(), 2u);
  EXPECT_EQ(Findings[0].Message, "2 positions pushed by code 5 and never popped");
  EXPECT_EQ(Findings[1].Message, "codes 3/4 leave the scale at 1/2 times its start (not restored)");
}

// "number: kinds" for each glyph with findings, then the font's own.
std::string FontFindings(const std::string &ABytes)
{
  TShxFont Font;
  Load(Font, ABytes);
  std::string Text;
  for (const TFinding &F : CheckFont(Font))
    Text += (Text.empty() ? "" : " ") +
            (F.Position >= 0 ? std::to_string(F.Number) + ":" : std::string()) + F.Kind;
  return Text;
}

TEST(CliCheck, FontFindings)
{
  std::vector<TRecord> Tiny = TinyFont();
  std::vector<TRecord> Unsorted = Tiny;
  std::swap(Unsorted[2], Unsorted[3]); // 10, 66, 65, 67: 65 is out of order
  std::vector<TRecord> Repeated = Tiny;
  Repeated.insert(Repeated.begin() + 3, Tiny[2]); // 10, 65, 65, 66, 67
  std::vector<TRecord> NoLineFeed = Tiny;
  NoLineFeed.erase(NoLineFeed.begin() + 1);
  std::vector<TRecord> Shapes(Tiny.begin() + 2, Tiny.begin() + 4); // no header, no 10

  EXPECT_EQ(FontFindings(UniFontFile(Tiny)), "");
  // The bisection misses 65, so "C", which calls it, fails as well.
  EXPECT_EQ(FontFindings(UniFontFile(Unsorted)), "65:order 65:lookup-miss 67:fails 67:lookup-miss");
  EXPECT_EQ(FontFindings(UniFontFile(Repeated)), "65:repeated");
  EXPECT_EQ(FontFindings(UniFontFile(NoLineFeed)), "no-line-feed");
  EXPECT_EQ(FontFindings(ShapesFile(Shapes)), "") << "a shapes file needs no line feed";
}

// No errors; one warning: kst32b's micro sign has a code 9 where a code 8
// was meant, whose list swallows the moves after it, so the glyph ends 17
// units up.
TEST(CliCheck, RealFontsAreClean)
{
  TCliResult R =
      RunTool({"check", RealFont("iso3098.shx"), RealFont("kst32b.shx"), RealFont("ltypeshp.shx")});
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(R.Out, RealFont("kst32b.shx") +
                       ": warning: glyph 181 (0xB5): ends 17 units above the baseline, so the "
                       "next letter is drawn that much higher\n");
  EXPECT_EQ(R.Err, "");
}

TEST(CliCheck, LinesJsonAndExitStatus)
{
  TTempDir Dir;
  std::vector<TRecord> Records = TinyFont();
  Records.erase(Records.begin() + 1); // no line feed
  Records.push_back({100, "", {6, 0}});
  WriteFile(Dir / "bad.shx", UniFontFile(Records));
  const std::string Bad = Dir / "bad.shx";

  TCliResult R = RunTool({"check", Bad, Dir / "missing.shx", RealFont("ltypeshp.shx")});
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Out,
            Bad + ": error: glyph 100 (0x64): code 6 at byte 0 pops a position this glyph never "
                  "pushed\n" +
                Bad +
                ": warning: the font has no line-feed glyph 10, so line breaks in a text are not "
                "drawn\n");
  EXPECT_EQ(R.Err, Dir / "missing.shx" + ": Ошибка открытия файла [2]! (No such file or directory)\n");

  R = RunTool({"check", "--json", Bad, Dir / "missing.shx", RealFont("ltypeshp.shx")});
  EXPECT_EQ(R.Status, 1);
  QJsonArray Fonts = ParseJson(R.Out).array();
  ASSERT_EQ(Fonts.size(), 3);
  QJsonArray Findings = Fonts[0].toObject()["findings"].toArray();
  ASSERT_EQ(Findings.size(), 2);
  QJsonObject Pop = Findings[0].toObject();
  EXPECT_EQ(Pop["kind"].toString(), "stack-empty-pop");
  EXPECT_EQ(Pop["glyph"].toInt(), 100);
  EXPECT_EQ(Pop["position"].toInt(), 3);
  EXPECT_EQ(Pop["byte"].toInt(), 0);
  QJsonObject LineFeed = Findings[1].toObject();
  EXPECT_EQ(LineFeed.keys(), (QStringList{"kind", "message", "severity"}));
  EXPECT_EQ(Pop["severity"].toString(), "error");
  EXPECT_EQ(LineFeed["severity"].toString(), "warning");
  EXPECT_EQ(Fonts[1].toObject()["error"].toString(), "Ошибка открытия файла [2]!");
  EXPECT_EQ(Fonts[2].toObject()["findings"].toArray().size(), 0);

  R = RunTool({"check", RealFont("ltypeshp.shx"), "--json"});
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(ParseJson(R.Out).array()[0].toObject()["findings"].toArray().size(), 0);
}

} // namespace
