// SPDX-License-Identifier: MIT
// "convert", "coverage", "glyphs --paths" and the CAD text codes: what the
// strokes and texts come out as, and the output rules. The formats read
// back by other programs' readers are tested by tests/convert_readers.py.
#include "CliTestSupport.h"

#include "CliPicture.h"
#include "CliStrokes.h"
#include "CliText.h"

#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>

namespace fs = std::filesystem;

namespace {

class CliConvert : public ::testing::Test {
protected:
  void SetUp() override { WriteFile(Font, UniFontFile(TinyFont())); }
  TTempDir Dir;
  const std::string Font = Dir / "tiny.shx";
};

std::string Join(const std::u16string &AText)
{
  std::string Out;
  for (char16_t C : AText)
    Out += (Out.empty() ? "" : " ") + std::to_string(unsigned(C));
  return Out;
}

TEST(CadCodes, ResolveForUnicodeFontsAndShapesFiles)
{
  TTempDir Dir;
  std::vector<TRecord> Records = TinyFont();
  Records.push_back({0x2205, "empty set", {0}});
  WriteFile(Dir / "uni.shx", UniFontFile(Records));
  WriteFile(Dir / "shapes.shx", ShapesFile({{65, "A", {0x24, 0}}}));
  TShxFont Uni, Shapes;
  Uni.LoadFromFile(Dir / "uni.shx");
  Shapes.LoadFromFile(Dir / "shapes.shx");
  const struct {
    const char *Text;
    std::string Unicode; // code units of the result
    std::string Shape;
    std::string Lines; // per character, for the Unicode font
  } Cases[] = {
      {"%%d%%D", "176 176", "127 127", "0 0"},
      {"%%p", "177", "128", "0"},
      // The font has U+2205 and not U+2300: its diameter is taken.
      {"%%c", "8709", "129", "0"},
      {"%%%", "37", "37", "0"},
      {"%%065%%200", "65 200", "65 200", "0 0"},
      {"A%%uB%%oC%%uD%%O", "65 66 67 68", "65 66 67 68", "0 1 3 2"},
      // Not codes: kept as typed.
      {"%%x", "37 37 120", "37 37 120", "0 0 0"},
      {"%%12", "37 37 49 50", "37 37 49 50", "0 0 0 0"},
      {"5%%", "53 37 37", "53 37 37", "0 0 0"},
      {"%d", "37 100", "37 100", "0 0"},
  };
  for (const auto &C : Cases) {
    const TCadText U = TextToDraw(Uni, C.Text, true);
    EXPECT_EQ(Join(U.Chars), C.Unicode) << C.Text;
    std::string Lines;
    for (auto L : U.Lines)
      Lines += (Lines.empty() ? "" : " ") + std::to_string(int(L));
    EXPECT_EQ(Lines, C.Lines) << C.Text;
    EXPECT_EQ(Join(TextToDraw(Shapes, C.Text, true).Chars), C.Shape) << C.Text;
  }
  EXPECT_EQ(Join(TextToDraw(Uni, "%%d", false).Chars), "37 37 100") << "--no-cad-codes";
  Records.pop_back();
  Records.push_back({0x2300, "diameter", {0}});
  Records.push_back({0x2205, "empty set", {0}});
  std::sort(Records.begin(), Records.end(),
            [](const TRecord &A, const TRecord &B) { return A.Number < B.Number; });
  WriteFile(Dir / "both.shx", UniFontFile(Records));
  TShxFont Both;
  Both.LoadFromFile(Dir / "both.shx");
  EXPECT_EQ(Join(TextToDraw(Both, "%%c", true).Chars), "8960") << "U+2300 first";
}

// Under- and overlines run from the pen before the run to the pen after it,
// at Below under and Above over the baseline, and follow the slant.
TEST_F(CliConvert, UnderlineAndOverlineAcrossTheirRuns)
{
  TShxFont F;
  F.LoadFromFile(Font);
  F.SetTextHeight(8.0); // Above 8: a unit is a millimetre, 1000 in strokes
  // "A" ends 2 units right of its start; "%%u" underlines the first two.
  TTextStrokes T = RecordText(F, TextToDraw(F, "%%uAA%%uA%%oA", true));
  ASSERT_FALSE(T.Empty);
  std::vector<TStroke> Lines;
  for (const TStroke &S : T.Strokes)
    if (S.size() == 2 && S[0].Y == S[1].Y && S[0].Y != 0 && S[0].Y != 2000)
      Lines.push_back(S);
  ASSERT_EQ(Lines.size(), 2u);
  EXPECT_EQ(Lines[0], (TStroke{{0, -2000}, {4000, -2000}}));
  EXPECT_EQ(Lines[1], (TStroke{{6000, 8000}, {8000, 8000}}));
  EXPECT_EQ(T.Bounds[2], -2.0) << "the lines are in the extents";
  EXPECT_EQ(T.Bounds[3], 8.0);

  // A run of characters the font lacks has no length and no line.
  EXPECT_EQ(RecordText(F, TextToDraw(F, "A%%uxyz", true)).Strokes.size(), 1u);

  F.SetObliqueAngle(45);
  T = RecordText(F, TextToDraw(F, "%%oA", true));
  bool Slanted = false;
  for (const TStroke &S : T.Strokes)
    Slanted = Slanted || S == TStroke{{8000, 8000}, {10000, 8000}};
  EXPECT_TRUE(Slanted) << "the overline moves right by the slant times its height";
}

TEST_F(CliConvert, GlyphsJsonPathsExtendTheGlyphsDocument)
{
  TCliResult Plain = RunTool({"glyphs", Font, "--json"});
  TCliResult R = RunTool({"glyphs", Font, "--json", "--paths"});
  ASSERT_EQ(R.Status, 0) << R.Err;
  const QJsonObject Doc = QJsonDocument::fromJson(QByteArray::fromStdString(R.Out)).object();
  const QJsonObject PlainDoc =
      QJsonDocument::fromJson(QByteArray::fromStdString(Plain.Out)).object();
  const QJsonArray Glyphs = Doc["glyphs"].toArray();
  ASSERT_EQ(Glyphs.size(), 4);
  // Every member of the plain document stays as it was.
  for (int I = 0; I < Glyphs.size(); ++I) {
    const QJsonObject P = PlainDoc["glyphs"].toArray()[I].toObject();
    for (const QString &Key : P.keys())
      EXPECT_EQ(Glyphs[I].toObject()[Key], P[Key]) << Key.toStdString();
  }
  const QJsonObject A = Glyphs[1].toObject();
  EXPECT_EQ(A["name"].toString(), "A");
  EXPECT_EQ(A["unicode"].toString(), "A");
  EXPECT_EQ(A["advance"].toDouble(), 2.0);
  EXPECT_EQ(QJsonDocument(A["paths"].toArray()).toJson(QJsonDocument::Compact),
            "[[[0,0],[0,2],[2,2],[2,0]]]");
  // "C" calls "A": the sub-shape's strokes are its own.
  EXPECT_EQ(Glyphs[3].toObject()["paths"], A["paths"]);
  EXPECT_TRUE(Glyphs[0].toObject()["unicode"].isNull()) << "the line feed";
  EXPECT_EQ(Doc["units"].toString(), "font units");
  EXPECT_EQ(Doc["y_axis"].toString(), "up");
  // "ink" is what is drawn; "bounds" also holds the moves with the pen up:
  // the line feed draws nothing, "B" moves 2 right before it draws.
  const auto Compact = [](const QJsonValue &AValue) {
    return AValue.isArray() ? QJsonDocument(AValue.toArray()).toJson(QJsonDocument::Compact)
                            : QByteArray("null");
  };
  EXPECT_EQ(Compact(Glyphs[0].toObject()["ink"]), "null");
  EXPECT_EQ(Compact(A["ink"]), "[0,2,0,2]");
  EXPECT_EQ(Compact(Glyphs[2].toObject()["bounds"]), "[0,2,0,2]");
  EXPECT_EQ(Compact(Glyphs[2].toObject()["ink"]), "[2,2,0,2]");
  EXPECT_EQ(RunTool({"glyphs", Font, "--paths"}).Status, 2) << "--paths needs --json";
}

TEST_F(CliConvert, FormatsAndOutputRules)
{
  for (const char *Format : {"svgfont", "lff", "dxf", "json"}) {
    TCliResult R = RunTool({"convert", Font, "--to", Format, "--out-dir", Dir.Path()});
    EXPECT_EQ(R.Status, 0) << Format << R.Err;
  }
  // The SVG font: metrics from the header, one glyph per character.
  const std::string Svg = ReadFile(Dir / "tiny.svg");
  // The em is Above, so a capital is the font size; a missing character is
  // a box with the font's advance (the space's, else half of Above).
  EXPECT_NE(Svg.find("units-per-em=\"8\" ascent=\"8\" descent=\"-2\""), std::string::npos) << Svg;
  EXPECT_NE(Svg.find("<missing-glyph horiz-adv-x=\"4\" d=\"M 0 0 L 0 8 3.2 8 3.2 0 0 0\"/>"),
            std::string::npos)
      << Svg;
  ASSERT_EQ(
      RunTool({"convert", Font, "--to", "svgfont", "--em", "12.5", "-o", Dir / "em.svg"}).Status,
      0);
  EXPECT_NE(ReadFile(Dir / "em.svg").find("units-per-em=\"12.5\" ascent=\"8\""), std::string::npos);
  EXPECT_NE(Svg.find("<glyph unicode=\"A\" glyph-name=\"A\" horiz-adv-x=\"2\" "
                     "d=\"M 0 0 L 0 2 2 2 2 0\"/>"),
            std::string::npos)
      << Svg;
  // LibreCAD: the font's Above (8) becomes 9.
  const std::string Lff = ReadFile(Dir / "tiny.lff");
  EXPECT_NE(Lff.find("[0041] A\n0,0;0,2.25;2.25,2.25;2.25,0\n"), std::string::npos) << Lff;
  EXPECT_EQ(ReadFile(Dir / "tiny.json"),
            RunTool({"glyphs", Font, "--json", "--paths"}).Out.replace(0, 0, ""));

  // Never over an existing file without --force, never over the input.
  TCliResult R = RunTool({"convert", Font, "--to", "lff", "--out-dir", Dir.Path()});
  EXPECT_EQ(R.Status, 1);
  EXPECT_NE(R.Err.find("already exists"), std::string::npos) << R.Err;
  EXPECT_EQ(RunTool({"convert", Font, "--to", "lff", "--out-dir", Dir.Path(), "--force"}).Status,
            0);
  R = RunTool({"convert", Font, "--to", "json", "-o", Font, "--force"});
  EXPECT_EQ(R.Status, 1);
  EXPECT_NE(R.Err.find("the input itself"), std::string::npos) << R.Err;

  const std::vector<std::vector<std::string>> Usage = {
      {"convert", Font},
      {"convert", Font, "--to", "ttf"},
      {"convert", Font, "--to", "lff", "--text", "AB"},
      {"convert", Font, "--to", "svgfont", "--oblique", "10"},
      {"convert", Font, "--to", "json", "--no-cad-codes"},
      {"convert", Font, "--to", "svgfont", "--units", "mm"},
      {"convert", Font, "--to", "lff", "--em", "10"},
      {"convert", Font, "--to", "lff", "--lff-scale", "h"},
      {"convert", Font, "--to", "svgfont", "--author", "me"},
      {"convert", Font, "--to", "svgfont", "--em", "0"},
      {"convert", Font, "--to", "dxf", "--units", "cm"},
      {"convert", Font, "--to", "dxf", "--line-weight", "0.3"},
      {"convert", Font, "--to", "dxf", "--layer-color", "256"},
      {"convert", Font, "--to", "dxf", "--layer", "A/B"},
      {"convert", Font, "--to", "dxf", "--layer", "LABELS"},
      {"convert", Font, "--to", "dxf", "--layer", ""},
      {"convert", Font, "--to", "otf", "--text", "AB"},
      {"convert", Font, "--to", "otf", "--style", "bold"},
      {"convert", Font, "--to", "otf", "--style", "single-line", "--pen", "2"},
      {"convert", Font, "--to", "otf", "--pen", "0"},
      {"convert", Font, "--to", "otf", "--missing", "box"},
      {"convert", Font, "--to", "svgfont", "--style", "outline"},
  };
  for (const auto &Args : Usage)
    EXPECT_EQ(RunTool(Args).Status, 2) << Args.back();
}

// The OpenType writer runs Python with fontTools: where the module is
// missing, the message names the package that brings it, and no file is
// left behind.
TEST_F(CliConvert, OtfNamesTheMissingPackage)
{
  const fs::path Fake = fs::path(Dir / "fake") / "fontTools";
  fs::create_directories(Fake);
  WriteFile((Fake / "__init__.py").string(),
            std::string("raise ImportError('no fontTools here')\n"));
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QStringLiteral("PYTHONPATH"), QString::fromStdString(Dir / "fake"));
  for (const char *Style : {"single-line", "outline"}) {
    const TCliResult R = RunToolProcess(
        {"convert", Font, "--to", "otf", "--style", Style, "-o", Dir / "t.otf"}, Env);
    EXPECT_EQ(R.Status, 1) << Style << R.Err;
    EXPECT_NE(R.Err.find("install the package python3-fonttools"), std::string::npos) << R.Err;
    EXPECT_FALSE(fs::exists(Dir / "t.otf"));
  }
}

// A text in DXF: polylines in millimetres at the text height.
TEST_F(CliConvert, DxfTextHoldsThePolylines)
{
  TCliResult R = RunTool(
      {"convert", Font, "--to", "dxf", "--text", "AB", "--height", "16", "-o", Dir / "t.dxf"});
  ASSERT_EQ(R.Status, 0) << R.Err;
  const std::string Dxf = ReadFile(Dir / "t.dxf");
  EXPECT_NE(Dxf.find("LWPOLYLINE"), std::string::npos);
  // "B"'s stroke stands 2 units right of "A"'s end: x = 8 mm at 2 mm a unit.
  EXPECT_NE(Dxf.find("\n 10\n8\n"), std::string::npos) << Dxf.substr(Dxf.find("ENTITIES"));
  EXPECT_NE(Dxf.find("EOF"), std::string::npos);
}

// The DXF header and tables the options give: units, the strokes' layer with
// its colour and weight, the labels' layer, and the numbered sheet.
TEST_F(CliConvert, DxfUnitsLayersAndNumbers)
{
  const struct {
    std::vector<std::string> Options;
    const char *Units; // $INSUNITS
    const char *X;     // "B"'s first x at a 16 mm text
    const char *Layer; // the strokes' layer record: name, colour, weight
  } Cases[] = {
      {{}, "4", "8\n", "GLYPHS\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n370\n-3\n"},
      {{"--units", "inch", "--layer", "Text 1", "--layer-color", "1", "--line-weight", "0.25"},
       "1",
       "0.31496",
       "Text 1\n 70\n0\n 62\n1\n  6\nCONTINUOUS\n370\n25\n"},
      {{"--units", "unitless"}, "0", "8\n", "GLYPHS\n"},
  };
  for (const auto &C : Cases) {
    std::vector<std::string> Args = {"convert",  Font, "--to",    "dxf", "--text",     "AB",
                                     "--height", "16", "--force", "-o",  Dir / "t.dxf"};
    Args.insert(Args.end(), C.Options.begin(), C.Options.end());
    TCliResult R = RunTool(Args);
    ASSERT_EQ(R.Status, 0) << R.Err;
    const std::string Dxf = ReadFile(Dir / "t.dxf");
    EXPECT_NE(Dxf.find("$INSUNITS\n 70\n" + std::string(C.Units) + "\n"), std::string::npos)
        << C.Units;
    EXPECT_NE(Dxf.find("\n 10\n" + std::string(C.X)), std::string::npos) << C.Units;
    EXPECT_NE(Dxf.find("\n  2\n" + std::string(C.Layer)), std::string::npos) << C.Layer;
    EXPECT_NE(Dxf.find("\n  2\nLABELS\n"), std::string::npos);
    EXPECT_EQ(Dxf.find("$HANDSEED\n  5\nFFFF\n"), std::string::npos);
  }
  // A sheet numbers every glyph with a TEXT on LABELS.
  ASSERT_EQ(RunTool({"convert", Font, "--to", "dxf", "--force", "-o", Dir / "s.dxf"}).Status, 0);
  const std::string Sheet = ReadFile(Dir / "s.dxf");
  EXPECT_NE(Sheet.find("\nTEXT\n"), std::string::npos);
  EXPECT_NE(Sheet.find("\n  1\n" + GlyphLabel(65) + "\n"), std::string::npos) << Sheet;
}

// LibreCAD's 9-unit letter height is the font's Above (cad) or its capital H
// (cap); the baseline stays where the font has it. "H" here stands from
// y = 1 to 5 in a font 8 above its baseline.
TEST_F(CliConvert, LffScaleKeepsTheBaseline)
{
  WriteFile(Dir / "h.shx",
            UniFontFile({{0, "h", {8, 2, 0, 0, 0, 0}}, {72, "H", {2, 0x14, 1, 0x44, 0}}}));
  const struct {
    const char *Scale;
    const char *Stroke;
  } Cases[] = {{"cad", "[0048] H\n0,1.125;0,5.625\n"}, {"cap", "[0048] H\n0,2.25;0,11.25\n"}};
  for (const auto &C : Cases) {
    TCliResult R = RunTool({"convert", Dir / "h.shx", "--to", "lff", "--lff-scale", C.Scale,
                            "--author", "A. N. Other", "--force", "-o", Dir / "h.lff"});
    ASSERT_EQ(R.Status, 0) << R.Err;
    const std::string Lff = ReadFile(Dir / "h.lff");
    EXPECT_NE(Lff.find(C.Stroke), std::string::npos) << C.Scale << "\n" << Lff;
    EXPECT_NE(Lff.find("\n# Author:            A. N. Other\n"), std::string::npos) << Lff;
    EXPECT_NE(Lff.find("\n# License:           not stated in h.shx\n"), std::string::npos) << Lff;
  }
}

// Arcs stay arcs: bulges on DXF polylines and on LFF points (on the point
// the arc goes to), a whole circle as two halves. A fixed-width font stays
// fixed in LFF (each glyph reaches the widest ink, and the letter spacing
// goes back to the advance), and the word spacing is the font's own space,
// none when it has none.
TEST_F(CliConvert, ArcsAsBulgesAndFixedWidthLff)
{
  // Every glyph ends 4 to the right: "I" a line up, "O" a circle of
  // radius 2, "D" a half circle by a bulge over (0, 4), "W" a line 5 long.
  std::vector<TRecord> Fixed = {{0, "fixed", {8, 2, 0, 0, 0, 0}},
                                {68, "D", {1, 12, 0, 4, 127, 2, 8, 4, 0xFC, 0}},
                                {73, "I", {1, 0x44, 2, 8, 4, 0xFC, 0}},
                                {79, "O", {2, 8, 4, 0, 1, 10, 2, 0x00, 2, 0}},
                                {87, "W", {1, 0x50, 2, 8, 0xFF, 0, 0}}};
  std::vector<TRecord> Proportional = Fixed;
  Proportional[2] = {73, "I", {1, 0x44, 2, 8, 1, 0xFC, 0}};
  Proportional.insert(Proportional.begin() + 1, {32, "space", {2, 8, 3, 0, 0}});
  const struct {
    std::vector<TRecord> Records;
    std::vector<std::string> Lines;
  } Cases[] = {
      {Fixed,
       {"# LetterSpacing:     -1.125\n# WordSpacing:       0\n",
        "[0049] I\n0,0;0,4.5\n5.625,0;5.625,0\n\n",
        "[004f] O\n4.5,0;0,0,A1;4.5,0,A1\n5.625,0;5.625,0\n\n",
        "[0044] D\n0,0;0,4.5,A1\n5.625,0;5.625,0\n\n", "[0057] W\n0,0;5.625,0\n\n"}},
      {Proportional,
       {"# LetterSpacing:     1.125\n# WordSpacing:       3.375\n", "[0049] I\n0,0;0,4.5\n\n",
        "[0044] D\n0,0;0,4.5,A1\n\n"}},
  };
  for (const auto &C : Cases) {
    WriteFile(Dir / "f.shx", UniFontFile(C.Records));
    ASSERT_EQ(
        RunTool({"convert", Dir / "f.shx", "--to", "lff", "--force", "-o", Dir / "f.lff"}).Status,
        0);
    const std::string Lff = ReadFile(Dir / "f.lff");
    for (const std::string &Line : C.Lines)
      EXPECT_NE(Lff.find(Line), std::string::npos) << Line << "\n" << Lff;
  }
  // In DXF: at a 16 mm text, 2 mm a unit; mirrored, the arcs turn the other
  // way; slanted or stretched, they are ellipses and only chords.
  const struct {
    std::vector<std::string> Options;
    const char *Bulges; // the bulges of "OD" in order, "" for none
  } DxfCases[] = {
      {{}, "1 1 1 "},
      {{"--backwards"}, "-1 -1 -1 "},
      {{"--upside-down"}, "-1 -1 -1 "},
      {{"--oblique", "10"}, ""},
      {{"--width-factor", "1.5"}, ""},
  };
  for (const auto &C : DxfCases) {
    std::vector<std::string> Args = {"convert", Dir / "f.shx", "--to",       "dxf",
                                     "--text",  "OD",          "--height",   "16",
                                     "--force", "-o",          Dir / "t.dxf"};
    Args.insert(Args.end(), C.Options.begin(), C.Options.end());
    TCliResult R = RunTool(Args);
    ASSERT_EQ(R.Status, 0) << R.Err;
    const std::string Dxf = ReadFile(Dir / "t.dxf");
    const std::size_t From = Dxf.find("ENTITIES"), To = Dxf.find("ENDSEC", From);
    std::string Bulges;
    for (std::size_t At = Dxf.find("\n 42\n", From); At < To; At = Dxf.find("\n 42\n", At + 1))
      Bulges += Dxf.substr(At + 5, Dxf.find('\n', At + 5) - At - 5) + " ";
    EXPECT_EQ(Bulges, C.Bulges) << Dxf.substr(From, To - From);
  }
  // A sheet keeps the arcs of every glyph.
  ASSERT_EQ(
      RunTool({"convert", Dir / "f.shx", "--to", "dxf", "--force", "-o", Dir / "s.dxf"}).Status, 0);
  const std::string Sheet = ReadFile(Dir / "s.dxf");
  EXPECT_NE(Sheet.find("\n 10\n", Sheet.find("ENTITIES")), std::string::npos);
  EXPECT_NE(Sheet.find("\n 42\n1\n", Sheet.find("ENTITIES")), std::string::npos);
}

// The recording canvas: runs split at moves, a move to the pen's own point
// keeps the run (a sub-shape's start), and the point limit holds.
TEST(StrokeCanvas, RunsAndPointLimit)
{
  TStrokeCanvas Canvas(96, 6);
  Canvas.MoveTo(1, 1);
  Canvas.LineTo(2, 1);
  Canvas.MoveTo(2, 1);
  Canvas.LineTo(2, 2);
  Canvas.MoveTo(5, 5);
  Canvas.LineTo(5, 5);
  EXPECT_EQ(Canvas.Strokes(), (std::vector<TStroke>{{{1, 1}, {2, 1}, {2, 2}}, {{5, 5}, {5, 5}}}));
  Canvas.LineTo(6, 5);
  try {
    Canvas.LineTo(7, 5);
    ADD_FAILURE() << "past the limit";
  } catch (const EShxError &E) {
    EXPECT_NE(std::string(E.what()).find("more than 6 points"), std::string::npos) << E.what();
  }
  EXPECT_EQ(StrokeNumber(-1500), "-1.5");
  EXPECT_EQ(StrokeNumber(7), "0.007");
  EXPECT_EQ(StrokeNumber(12000), "12");
}

// A shapes file's glyphs: numbers read in the code page, the rest in the
// Private Use Area, so that every glyph can be reached.
TEST(GlyphCharacter, CodePageAndPrivateUse)
{
  TTempDir Dir;
  WriteFile(Dir / "s.shx",
            ShapesFile({{5, "", {0}}, {65, "", {0}}, {0xC6, "", {0}}, {300, "", {0}}}));
  TShxFont Shapes;
  Shapes.LoadFromFile(Dir / "s.shx");
  EXPECT_EQ(GlyphCharacter(Shapes, 5), U'\uE005');
  EXPECT_EQ(GlyphCharacter(Shapes, 65), U'A');
  EXPECT_EQ(GlyphCharacter(Shapes, 0xC6), U'Ж');
  EXPECT_EQ(GlyphCharacter(Shapes, 300), char32_t(0xE000 + 300));
  WriteFile(Dir / "u.shx", UniFontFile(TinyFont()));
  TShxFont Uni;
  Uni.LoadFromFile(Dir / "u.shx");
  EXPECT_EQ(GlyphCharacter(Uni, 0x416), U'Ж');
  EXPECT_EQ(GlyphCharacter(Uni, 10), 0u);
  EXPECT_EQ(GlyphCharacter(Uni, 0xFFFF), 0u);
}

TEST_F(CliConvert, CoverageByBlockAndMissingCharacters)
{
  TCliResult R = RunTool({"coverage", FontPath("iso3098.shx"), "--text", "Ø 25%%d Ж"});
  ASSERT_EQ(R.Status, 0) << R.Err;
  EXPECT_NE(R.Out.find("U+0000..U+007F\tBasic Latin\t"), std::string::npos) << R.Out;
  EXPECT_NE(R.Out.find("U+0416\tЖ\tCyrillic\n"), std::string::npos) << R.Out;
  EXPECT_EQ(R.Out.find("U+00B0"), std::string::npos) << "iso3098 has the degree sign";

  R = RunTool({"coverage", Font, "--json", "--text", "AZ\n"});
  const QJsonObject Doc = QJsonDocument::fromJson(QByteArray::fromStdString(R.Out)).object();
  const QJsonArray Blocks = Doc["blocks"].toArray();
  ASSERT_EQ(Blocks.size(), 1);
  EXPECT_EQ(Blocks[0].toObject()["name"].toString(), "Basic Latin");
  EXPECT_EQ(Blocks[0].toObject()["glyphs"].toInt(), 3);
  EXPECT_EQ(Doc["text"].toObject()["characters"].toInt(), 2) << "line breaks left aside";
  EXPECT_EQ(
      QJsonDocument(Doc["text"].toObject()["missing"].toArray()).toJson(QJsonDocument::Compact),
      "[{\"char\":\"Z\",\"code\":90}]");

  WriteFile(Dir / "text.txt", "ABC");
  R = RunTool({"coverage", Font, "--file", Dir / "text.txt"});
  EXPECT_NE(R.Out.find("The font has all 3 characters of the text."), std::string::npos) << R.Out;
}

// PNG pictures: 8-bit indexed, the same whether painted in one strip or in
// many; SVG: one path per run of the pen, under a cap on its data.
TEST_F(CliConvert, PicturesInStripsAndCappedPaths)
{
  ASSERT_EQ(RunTool({"render", FontPath("iso3098.shx"), "--sheet", "--cols", "4", "-o",
                     Dir / "whole.png"})
                .Status,
            0);
  QImageReader Reader(QString::fromStdString(Dir / "whole.png"));
  const QImage Whole = Reader.read();
  ASSERT_FALSE(Whole.isNull());
  EXPECT_EQ(Whole.format(), QImage::Format_Indexed8);
  SetPictureLimitsForTesting(Whole.width() * 7, 0); // strips of 7 rows
  TCliResult R = RunTool(
      {"render", FontPath("iso3098.shx"), "--sheet", "--cols", "4", "-o", Dir / "strips.png"});
  SetPictureLimitsForTesting(0, 0);
  ASSERT_EQ(R.Status, 0) << R.Err;
  const QImage Strips =
      QImage(QString::fromStdString(Dir / "strips.png")).convertToFormat(QImage::Format_RGB32);
  const QImage WholeRgb = Whole.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(Strips.size(), WholeRgb.size());
  int Differ = 0, FirstX = -1, FirstY = -1;
  for (int Y = 0; Y < Strips.height(); ++Y)
    for (int X = 0; X < Strips.width(); ++X)
      if (Strips.pixel(X, Y) != WholeRgb.pixel(X, Y) && Differ++ == 0) {
        FirstX = X;
        FirstY = Y;
      }
  EXPECT_EQ(Differ, 0) << "first at " << FirstX << "," << FirstY;

  ASSERT_EQ(RunTool({"render", Font, "--text", "AB", "-o", Dir / "t.svg"}).Status, 0);
  const std::string Svg = ReadFile(Dir / "t.svg");
  EXPECT_EQ(Svg.find("<rect"), std::string::npos);
  std::size_t Paths = 0;
  for (std::size_t P = Svg.find("<path"); P != std::string::npos; P = Svg.find("<path", P + 1))
    ++Paths;
  EXPECT_EQ(Paths, 2u) << "a run each for A and for B's stroke:\n" << Svg;

  SetPictureLimitsForTesting(0, 20);
  R = RunTool({"render", Font, "--text", "AB", "-o", Dir / "big.svg"});
  SetPictureLimitsForTesting(0, 0);
  EXPECT_EQ(R.Status, 1);
  EXPECT_NE(R.Err.find("path data would pass 20 bytes"), std::string::npos) << R.Err;
  EXPECT_FALSE(fs::exists(Dir / "big.svg"));
}

} // namespace
