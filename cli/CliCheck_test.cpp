// SPDX-License-Identifier: MIT
// "check": the findings for small broken glyphs and fonts, their lines and
// JSON, and silence on the real fonts.
#include "ShxCheck.h"
#include "ShxCompiler.h"
#include "CliTestSupport.h"
#include "GlyphwellLanguage.h"
#include "GlyphwellPaths.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

namespace {

// A finding's message as the tool writes it under English.
std::string English(const TFindingMessage &AMessage)
{
  static const TQmCatalog Catalog = [] {
    TQmCatalog Loaded;
    EXPECT_TRUE(Loaded.Load(FindDataFile("translations/glyphwell_en.qm")));
    return Loaded;
  }();
  return FindingMessageText(AMessage, [](const char *AContext, const char *AText) {
    return Catalog.Translate(AContext, AText);
  });
}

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
    EXPECT_EQ(F.Number, 100) << F.Kind;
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
  EXPECT_EQ(English(Findings[0].Message), "the definition fails to run, print and count: "
                                          "Unexpected special code: [5, 1, 6]!");
  EXPECT_EQ(English(Findings[1].Message),
            "code 9 at byte 3: its list has no ending 0,0 pair, so the definition has no ending 0");

  Records.back().Bytes = {5, 5, 3, 4, 4, 2, 0};
  Load(Font, UniFontFile(Records));
  Findings = CheckFont(Font);
  ASSERT_EQ(Findings.size(), 2u);
  EXPECT_EQ(English(Findings[0].Message), "2 positions pushed by code 5 and never popped");
  EXPECT_EQ(English(Findings[1].Message),
            "codes 3/4 leave the scale at 1/2 times its start (not restored)");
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
// units up. The message is in the user's language, the tool's own words
// English.
TEST(CliCheck, RealFontsAreClean)
{
  const std::vector<std::string> Args{"check", FontPath("iso3098.shx"), FontPath("kst32b.shx"),
                                      FontPath("ltypeshp.shx")};
  TCliResult R = RunToolIn("en", Args);
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(R.Out, FontPath("kst32b.shx") +
                       ": warning: glyph 181 (0xB5): ends 17 units above the baseline, so the "
                       "next letter is drawn that much higher\n");
  EXPECT_EQ(R.Err, "");
  R = RunTool(Args);
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(R.Out, FontPath("kst32b.shx") +
                       ": warning: glyph 181 (0xB5): заканчивается на 17 ед. выше базовой линии, и "
                       "следующая буква рисуется на столько же выше\n");
}

TEST(CliCheck, LinesJsonAndExitStatus)
{
  TTempDir Dir;
  std::vector<TRecord> Records = TinyFont();
  Records.erase(Records.begin() + 1); // no line feed
  Records.push_back({100, "", {6, 0}});
  WriteFile(Dir / "bad.shx", UniFontFile(Records));
  const std::string Bad = Dir / "bad.shx";

  const std::vector<std::string> Args{"check", Bad, Dir / "missing.shx", FontPath("ltypeshp.shx")};
  TCliResult R = RunToolIn("en", Args);
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Out,
            Bad +
                ": error: glyph 100 (0x64): code 6 at byte 0 pops a position this glyph never "
                "pushed\n" +
                Bad +
                ": warning: the font has no line-feed glyph 10, so line breaks in a text are not "
                "drawn\n");
  R = RunTool(Args);
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Out, Bad +
                       ": error: glyph 100 (0x64): код 6 в байте 0 снимает со стека позицию, "
                       "которой этот символ не сохранял\n" +
                       Bad +
                       ": warning: в шрифте нет символа перевода строки 10, и переносы строк в "
                       "тексте не рисуются\n");
  EXPECT_EQ(R.Err,
            Dir / "missing.shx" + ": Ошибка открытия файла [2]! (No such file or directory)\n");

  R = RunTool({"check", "--json", Bad, Dir / "missing.shx", FontPath("ltypeshp.shx")});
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
  // The message as the line has it, in the user's language.
  EXPECT_EQ(LineFeed["message"].toString().toStdString(),
            "в шрифте нет символа перевода строки 10, и переносы строк в тексте не рисуются");
  EXPECT_EQ(Fonts[1].toObject()["error"].toString(), "Ошибка открытия файла [2]!");
  EXPECT_EQ(Fonts[2].toObject()["findings"].toArray().size(), 0);

  R = RunTool({"check", FontPath("ltypeshp.shx"), "--json"});
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(ParseJson(R.Out).array()[0].toObject()["findings"].toArray().size(), 0);
}

// The SHP text of one shape: its header line, with one byte per item
// counted (the fixtures use no 16-bit item), and the items.
std::string Shp(const std::string &ANumber, const std::string &AItems,
                const std::string &AName = "")
{
  int Bytes = 1;
  for (char C : AItems)
    Bytes += C == ',';
  return "*" + ANumber + "," + std::to_string(Bytes) + "," + AName + "\n" + AItems + "\n";
}

// "number:kind:severity" for each finding ("kind:severity" for the font's
// own), in order.
std::string Described(const std::vector<TFinding> &AFindings)
{
  std::string Text;
  for (const TFinding &F : AFindings)
    Text += (Text.empty() ? "" : " ") +
            (F.Position >= 0 ? std::to_string(F.Number) + ":" : std::string()) + F.Kind + ":" +
            SeverityName(F.Severity);
  return Text;
}

std::string SourceFindings(const std::string &ASource)
{
  TShxFont Font;
  const std::vector<Byte> Bytes = CompileShp(ASource, "t.shp");
  Font.LoadFromBytes(Bytes.data(), Bytes.size(), "t.shx");
  return Described(CheckFont(Font));
}

// A Unicode font whose letters 0x41.. draw a stroke 2 up and advance 6
// with the pen up, and a line feed.
std::string LetterFont(int ALetters, const std::string &AHeader = "*UNIFONT,6,t\n8,2,0,0,0,0\n")
{
  std::string Source = AHeader + Shp("0000A", "2,8,(0,-10),0");
  for (int I = 0; I < ALetters; ++I) {
    char Number[8];
    std::snprintf(Number, sizeof Number, "%05X", 0x41 + I);
    Source += Shp(Number, "2,8,(1,0),1,024,2,8,(5,-2),0");
  }
  return Source;
}

// Where a glyph leaves the pen for the next letter, against the font's
// usual advance of 6.
TEST(CliCheck, LayoutFindings)
{
  const struct {
    const char *Why, *Number, *Items, *Expected;
  } Cases[] = {
      {"an ordinary letter", "00100", "2,8,(1,0),1,024,2,8,(5,-2),0", ""},
      {"back where it started", "00100", "1,024,2,02C,0", "256:no-advance:warning"},
      {"left of its start", "00100", "1,024,2,8,(-3,-2),0", "256:no-advance:warning"},
      {"a combining mark stays on the letter before", "00301", "1,024,2,02C,0", ""},
      {"a blank space advances without ink", "00020", "2,060,0", ""},
      {"nothing drawn, no advance", "0200B", "0", ""},
      {"half the usual width", "00100", "2,8,(1,0),1,014,2,8,(2,-1),0", ""},
      {"under a quarter of it", "00100", "1,014,2,8,(1,-1),0", "256:advance:warning"},
      {"over four times it", "00100", "1,024,2,8,(30,-2),0", "256:advance:warning"},
      {"ends above the baseline", "00100", "1,024,2,040,0", "256:off-baseline:warning"},
      {"last stroke drawn to the end", "00100", "2,020,1,040,0", "256:ends-drawn:warning"},
  };
  for (const auto &C : Cases) {
    EXPECT_EQ(SourceFindings(LetterFont(10) + Shp(C.Number, C.Items)), C.Expected) << C.Why;
    // Too few letters to know the usual advance, or a shapes file without
    // a header record: a collection of symbols, not checked.
    EXPECT_EQ(SourceFindings(LetterFont(8) + Shp(C.Number, C.Items)), "") << C.Why;
    EXPECT_EQ(SourceFindings(LetterFont(10, "") + Shp(C.Number, C.Items)), "") << C.Why;
  }
}

// N definition bytes: pen-up commands and the ending 0.
std::string LongItems(int N)
{
  std::string Items;
  for (int I = 1; I < N; ++I)
    Items += "2,";
  return Items + "0";
}

TEST(CliCheck, HeaderLimitsAndNames)
{
  const std::string Header = "*0,4,t\n8,2,0,0\n";
  const std::string Glyphs = Shp("10", "2,8,(0,-10),0") + Shp("65", "2,060,0", "A");
  const struct {
    const char *Why;
    std::string Source, Expected;
  } Cases[] = {
      {"a sound header", Header + Glyphs, ""},
      {"no height", "*0,4,t\n0,2,0,0\n" + Glyphs, "header:error"},
      {"a negative below", "*0,4,t\n8,-3,0,0\n" + Glyphs, "header:warning"},
      {"unknown modes", "*0,4,t\n8,2,1,0\n" + Glyphs, "header:warning"},
      {"dual orientation", "*0,4,t\n8,2,2,0\n" + Glyphs, ""},
      {"the Unicode encoding and type",
       "*UNIFONT,6,t\n8,2,0,3,3,0\n" + Shp("0000A", "2,8,(0,-10),0"),
       "header:warning header:warning"},
      {"2000 definition bytes", Header + Glyphs + Shp("66", LongItems(2000)), ""},
      {"2001 definition bytes", Header + Glyphs + Shp("66", LongItems(2001)),
       "66:long-definition:error"},
      {"a shapes file's names shared", Shp("1", "020,0", "ARROW") + Shp("2", "020,0", "Arrow"),
       "2:duplicate-name:error"},
      {"a text font's names insert nothing", Header + Glyphs + Shp("66", "020,0", "A"), ""},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(SourceFindings(C.Source), C.Expected) << C.Why;
}

// Calls that lead back to their glyph, and glyphs no text reaches.
TEST(CliCheck, CallFindings)
{
  const std::string Header = "*0,4,t\n8,2,0,0\n" + Shp("10", "2,8,(0,-10),0");
  const std::string UniHeader = "*UNIFONT,6,t\n8,2,0,0,0,0\n" + Shp("0000A", "2,8,(0,-10),0");
  const struct {
    const char *Why;
    std::string Source, Expected;
  } Cases[] = {
      {"a chain of calls", Header + Shp("65", "7,66,0") + Shp("66", "7,67,0") + Shp("67", "020,0"),
       ""},
      {"two glyphs calling each other", Header + Shp("65", "7,66,0") + Shp("66", "2,7,65,0"),
       "65:fails:error 66:fails:error 66:cycle:error"},
      {"a glyph calling itself", Header + Shp("65", "020,7,65,0"), "65:fails:error 65:cycle:error"},
      // Drawn in vertical text only: the horizontal run does not fail.
      {"a loop behind code 14", Header + Shp("65", "14,7,65,0"), "65:cycle:error"},
      // A single-byte font's text reaches 999 at most (%%nnn), and its
      // code 7 only 255.
      {"999 in a single-byte font", Header + Shp("65", "020,0") + Shp("999", "020,0"), ""},
      {"past 999 in a single-byte font", Header + Shp("65", "020,0") + Shp("1000", "020,0"),
       "1000:unreachable:warning"},
      {"a shapes file inserts every shape by name", Shp("1000", "020,0", "BOX"), ""},
      // A big font finds what it lacks in the primary font beside it.
      {"a big font's call of a glyph it lacks",
       "*BIGFONT 4,1,081,081\n*0,4,big\n8,2,0,0\n" + Shp("08141", "7,066,0") +
           Shp("08142", "020,0"),
       "33089:fails:warning 33089:missing-glyph:warning"},
      {"a big font's two-byte code without an escape byte",
       "*BIGFONT 4,1,081,081\n*0,4,big\n8,2,0,0\n" + Shp("08141", "020,0") + Shp("09141", "020,0"),
       "37185:unreachable:warning"},
      {"a surrogate called by a letter",
       UniHeader + "*00041,4,\n7,0D800,0\n" + Shp("0D800", "020,0"), ""},
      {"a surrogate called only by a surrogate",
       UniHeader + Shp("00041", "020,0") + "*0D800,4,\n7,0D801,0\n" + Shp("0D801", "020,0"),
       "55296:unreachable:warning 55297:unreachable:warning"},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(SourceFindings(C.Source), C.Expected) << C.Why;

  TShxFont Font;
  const std::string Loop = Header + Shp("65", "7,66,0") + Shp("66", "2,7,65,0");
  const std::vector<Byte> Bytes = CompileShp(Loop, "t.shp");
  Font.LoadFromBytes(Bytes.data(), Bytes.size(), "t.shx");
  const std::vector<TFinding> Findings = CallFindings(Font);
  ASSERT_EQ(Findings.size(), 1u);
  EXPECT_EQ(Findings[0].BytePosition, 1);
  EXPECT_EQ(English(Findings[0].Message),
            "code 7 at byte 1 calls glyph 65 (0x41), which leads back here "
            "(65 -> 66 -> 65), so drawing it never ends");
}

// The position stack is one for a glyph and the glyphs it calls: a push
// and its pop may stand on either side of a code 7.
TEST(CliCheck, StackAcrossCalls)
{
  const std::string Header = "*0,4,t\n8,2,0,0\n" + Shp("10", "2,8,(0,-10),0");
  // As in the big fonts whose glyphs all push and end with a call of one
  // glyph that pops (it is also a single byte a text can show).
  const std::string Big = "*BIGFONT 4,1,081,081\n*0,4,big\n8,2,0,0\n" + Shp("08F", "6,0") +
                          Shp("08141", "5,020,7,08F,0") + Shp("08142", "5,5,6,040,7,08F,0");
  const struct {
    const char *Why;
    std::string Source, Expected;
  } Cases[] = {
      {"a big font's closing call pops each glyph's push", Big, ""},
      {"the caller pops what the callee pushed",
       Header + Shp("65", "7,66,020,6,0") + Shp("66", "5,020,0"), ""},
      {"a callee pops what the caller pushed, called twice",
       Header + Shp("65", "5,7,67,0") + Shp("66", "5,5,7,67,7,67,0") + Shp("67", "6,020,0"), ""},
      {"a callee pops what no caller pushed",
       Header + Shp("65", "020,7,66,0") + Shp("66", "6,020,0"), "65:stack-empty-pop:error"},
      {"one of two callers pushes for the callee",
       Header + Shp("65", "5,7,67,0") + Shp("66", "7,67,0") + Shp("67", "6,020,0"),
       "66:stack-empty-pop:error"},
      {"a callee's push that no one pops", Header + Shp("65", "020,7,66,0") + Shp("66", "5,020,0"),
       "65:stack-left:warning"},
      {"a push left through a chain of calls",
       Header + Shp("65", "7,66,0") + Shp("66", "7,67,0") + Shp("67", "5,020,0"),
       "65:stack-left:warning"},
      {"a glyph alone that pushes and never pops", Header + Shp("65", "5,020,0"),
       "65:stack-left:warning"},
      {"caller and callee together five deep",
       Header + Shp("65", "5,5,7,66,6,6,0") + Shp("66", "5,5,5,6,6,6,0"), "65:stack-depth:error"},
      // Skipped in horizontal text, so the glyph pops alone.
      {"a call behind code 14 does not balance",
       Header + Shp("65", "5,14,7,66,0") + Shp("66", "6,020,0"),
       "65:stack-left:warning 66:stack-empty-pop:error"},
      {"calls in a loop end", Header + Shp("65", "5,7,66,0") + Shp("66", "6,7,65,0"),
       "65:fails:error 66:fails:error 66:cycle:error"},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(SourceFindings(C.Source), C.Expected) << C.Why;

  TShxFont Font;
  const std::vector<Byte> Bytes =
      CompileShp(Header + Shp("65", "020,7,66,0") + Shp("66", "6,6,020,0") + Shp("67", "5,7,68,0") +
                     Shp("68", "5,5,5,5,6,6,6,6,0"),
                 "t.shp");
  Font.LoadFromBytes(Bytes.data(), Bytes.size(), "t.shx");
  std::vector<std::string> Messages;
  for (const TFinding &F : CheckFont(Font))
    Messages.push_back(std::to_string(F.Number) + "@" + std::to_string(F.BytePosition) + " " +
                       English(F.Message));
  EXPECT_EQ(Messages,
            (std::vector<std::string>{
                "65@1 code 7 at byte 1 calls glyph 66 (0x42), which pops 2 positions this glyph "
                "never pushed",
                "67@1 code 7 at byte 1 calls glyph 68 (0x44), which makes the position stack 5 "
                "deep (at most 4)",
                "67@-1 1 position pushed by code 5 and never popped"}));
}

// Under English no Russian is left in what "check" writes, also where a
// finding quotes the font core's message of a glyph that fails.
TEST(CliCheck, EnglishFindingsHaveNoRussian)
{
  TTempDir Dir;
  WriteFile(Dir / "failing.shx", FontWithFailingGlyphs());
  for (const bool Json : {false, true}) {
    std::vector<std::string> Args{"check", Dir / "failing.shx", FontPath("kst32b.shx")};
    if (Json)
      Args.push_back("--json");
    const TCliResult R = RunToolIn("en", Args);
    EXPECT_EQ(R.Status, 1);
    EXPECT_TRUE(Contains(R.Out, "Unexpected end of the shape definition")) << R.Out;
    // Cyrillic letters are U+0400..U+04FF: lead bytes 0xD0..0xD3 in UTF-8.
    const std::size_t At = R.Out.find_first_of("\xD0\xD1\xD2\xD3");
    EXPECT_EQ(At, std::string::npos)
        << Json << ": " << R.Out.substr(At == std::string::npos ? 0 : At, 60);
  }
}

// A source: its compile errors, or the findings of what it compiles to, at
// their lines and columns; warnings fail the run only with --strict.
TEST(CliCheck, SourcesAndStrict)
{
  TTempDir Dir;
  const std::string Start = "*UNIFONT,6,t\n8,2,0,0,0,0\n*0000A,5,\n2,8,(0,-10),0\n";
  const std::string Warned = Start + "*00065,3,\n5,5,0\n";
  WriteFile(Dir / "bad.SHP", Start + "*00064,3,\n2,6,0\n*00065,3,\n5,5,0\n");
  WriteFile(Dir / "warned.shp", Warned);
  WriteFile(Dir / "broken.shp", "*UNIFONT,6,t\n8,2,0,0,0,0\n*00041,2,\n300,0\n*00042,2,\n1,2,0\n;" +
                                    std::string(128, 'x') + "\n*00043,2,\n2,0\n");
  const std::string Bad = Dir / "bad.SHP", Broken = Dir / "broken.shp";

  TCliResult R = RunToolIn("en", {"check", Bad, Broken});
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Out, Bad +
                       ":6:3: error: glyph 100 (0x64): code 6 at byte 1 pops a position this glyph "
                       "never pushed\n" +
                       Bad +
                       ":7:1: warning: glyph 101 (0x65): 2 positions pushed by code 5 and never "
                       "popped\n" +
                       Broken + ":4:1: error: value 300 is out of a byte's range -128..255\n" +
                       Broken +
                       ":5:8: error: shape 00042: the header gives 2 bytes, the items make more\n" +
                       Broken +
                       ":7:129: error: the line has 129 characters; CAD programs compile at "
                       "most 128\n");
  EXPECT_EQ(R.Err, "");

  // The compiled font holds its glyphs in the order of their numbers.
  WriteFile(Dir / "unordered.shp",
            "*UNIFONT,6,t\n8,2,0,0,0,0\n*00065,3,\n5,5,0\n*0000A,5,\n2,8,(0,-10),0\n");
  EXPECT_EQ(RunToolIn("en", {"check", Dir / "unordered.shp"}).Out,
            Dir / "unordered.shp" +
                ":3:1: warning: glyph 101 (0x65): 2 positions pushed by code 5 and never popped\n");

  EXPECT_EQ(RunTool({"check", Dir / "warned.shp"}).Status, 0);
  EXPECT_EQ(RunTool({"check", "--strict", Dir / "warned.shp"}).Status, 1);
  EXPECT_EQ(RunTool({"check", "--strict", FontPath("iso3098.shx")}).Status, 0);

  R = RunTool({"check", "--json", Bad});
  const QJsonObject Pop =
      ParseJson(R.Out).array()[0].toObject()["findings"].toArray()[0].toObject();
  EXPECT_EQ(Pop["line"].toInt(), 6);
  EXPECT_EQ(Pop["column"].toInt(), 3);
  EXPECT_EQ(Pop["byte"].toInt(), 1);
  EXPECT_EQ(Pop["severity"].toString(), "error");
}

// The makers' sources give what their compiled fonts give, placed in the
// source.
TEST(CliCheck, RealSourcesAreClean)
{
  TCliResult R = RunToolIn("en", {"check", FontPath("iso3098.shp"), FontPath("kst32b.shp")});
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(R.Out, FontPath("kst32b.shp") +
                       ":3156:1: warning: glyph 181 (0xB5): ends 17 units above the baseline, so "
                       "the next letter is drawn that much higher\n");
  EXPECT_EQ(R.Err, "");
}

} // namespace
