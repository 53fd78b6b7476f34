// SPDX-License-Identifier: MIT
// One text layout behind every command that draws a text: render's SVG,
// convert's JSON and DXF draw the same points as the shared layout, and
// what users met before (big fonts through the code page, missing
// characters, empty parts) comes out right.
#include "CliTestSupport.h"

#include "CliStrokes.h"
#include "ShxBigFontSamples.h"
#include "ShxCompiler.h"
#include "ShxTextLayout.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <filesystem>

namespace {

using TPoints = std::vector<std::pair<long, long>>;

std::string WriteSample(const TTempDir &ADir, const std::string &AName)
{
  const std::vector<Byte> Bytes = CompileShp(BigFontSample(AName), AName + ".shp");
  WriteFile(ADir / (AName + ".shx"), std::string(Bytes.begin(), Bytes.end()));
  return ADir / (AName + ".shx");
}

// One row: a big font sample and/or a real companion, and a text.
struct TTextCase {
  const char *Big;
  const char *Companion;
  const char *Text;
};

// The command line's font arguments for a row.
std::vector<std::string> FontArgs(const TTempDir &ADir, const TTextCase &ACase)
{
  if (!*ACase.Companion)
    return {WriteSample(ADir, ACase.Big)};
  if (!*ACase.Big)
    return {FontPath(ACase.Companion)};
  return {FontPath(ACase.Companion), "--big-font", WriteSample(ADir, ACase.Big)};
}

// The row drawn by the shared layout at 10 mm on a recording canvas of
// APixelsPerInch (25,400: micrometres).
TPoints LayoutPoints(const TTempDir &ADir, const TTextCase &ACase, int APixelsPerInch,
                     std::vector<std::size_t> *ARunStarts = nullptr)
{
  TShxFont Companion, Big;
  if (*ACase.Companion)
    Companion.LoadFromFile(FontPath(ACase.Companion));
  if (*ACase.Big)
    Big.LoadFromFile(WriteSample(ADir, ACase.Big));
  TShxFont *C = *ACase.Companion ? &Companion : nullptr;
  TShxFont *B = *ACase.Big ? &Big : nullptr;
  for (TShxFont *F : {C, B})
    if (F) {
      F->SetTextHeight(10.0);
      F->SetArcSmoothness(20);
    }
  TTextLayoutOptions Options;
  Options.CadCodes = true;
  const TTextLayout Layout = LayoutText(ACase.Text, C, B, Options);
  TStrokeCanvas Canvas(APixelsPerInch, MaxStrokePoints);
  PositionStack().Clear();
  DrawTextLayout(&Canvas, C, B, Layout, 0, 0, TMapInfo{1, 1, 1, 1, 0, 0});
  TPoints Points;
  for (const TStroke &S : Canvas.Strokes()) {
    if (ARunStarts)
      ARunStarts->push_back(Points.size());
    for (const TStrokePoint &P : S)
      Points.push_back({P.X, P.Y});
  }
  return Points;
}

long Thousandths(double AValue)
{
  return std::lround(AValue * 1000);
}

TPoints JsonPoints(const std::string &AJson)
{
  TPoints Points;
  for (const QJsonValue &Path : ParseJson(AJson).object()["paths"].toArray())
    for (const QJsonValue &P : Path.toArray())
      Points.push_back(
          {Thousandths(P.toArray()[0].toDouble()), Thousandths(P.toArray()[1].toDouble())});
  return Points;
}

// The vertices of a DXF document's polylines (group codes 10 and 20).
TPoints DxfPoints(const std::string &ADxf)
{
  TPoints Points;
  const std::size_t From = ADxf.find("ENTITIES");
  const std::string Entities = ADxf.substr(From, ADxf.find("ENDSEC", From) - From);
  static const QRegularExpression Vertex(QStringLiteral("\\n 10\\n([^\\n]+)\\n 20\\n([^\\n]+)"));
  auto It = Vertex.globalMatch(QString::fromStdString(Entities));
  while (It.hasNext()) {
    const QRegularExpressionMatch M = It.next();
    Points.push_back(
        {Thousandths(M.captured(1).toDouble()), Thousandths(M.captured(2).toDouble())});
  }
  return Points;
}

// The points of an SVG picture's paths, y down as SVG has them.
TPoints SvgPoints(const std::string &ASvg)
{
  TPoints Points;
  static const QRegularExpression Path(QStringLiteral("<path[^>]* d=\"([^\"]*)\""));
  static const QRegularExpression Number(QStringLiteral("-?[0-9]+"));
  auto Paths = Path.globalMatch(QString::fromStdString(ASvg));
  while (Paths.hasNext()) {
    const QString D = Paths.next().captured(1);
    auto Numbers = Number.globalMatch(D);
    while (Numbers.hasNext()) {
      const long X = Numbers.next().captured(0).toLong();
      if (!Numbers.hasNext())
        break;
      Points.push_back({X, Numbers.next().captured(0).toLong()});
    }
  }
  return Points;
}

class CliTextLayout : public ::testing::Test {
protected:
  TTempDir Dir;
};

} // namespace

// gbcbig beside gbenor, chineset beside txt, extfont alone and kst32b's
// %%c stand here as samples of their code pages beside real fonts.
TEST_F(CliTextLayout, EverySurfaceDrawsTheLayoutsPoints)
{
  const TTextCase Cases[] = {
      {"gb", "iso3098.shx", "AB中文"},
      {"big5", "iso3098.shx", "中文A"},
      {"sjis", "", "あA"},
      {"", "kst32b.shx", "%%c25"},
  };
  for (const TTextCase &C : Cases) {
    SCOPED_TRACE(C.Text);
    const std::vector<std::string> Fonts = FontArgs(Dir, C);
    const TPoints Expected = LayoutPoints(Dir, C, 25400);
    ASSERT_FALSE(Expected.empty());

    std::vector<std::string> Args = {"convert"};
    Args.insert(Args.end(), Fonts.begin(), Fonts.end());
    Args.insert(Args.end(), {"--text", C.Text, "--height", "10", "--force"});
    std::vector<std::string> Json = Args, Dxf = Args;
    Json.insert(Json.end(), {"--to", "json", "-o", Dir / "t.json"});
    Dxf.insert(Dxf.end(), {"--to", "dxf", "-o", Dir / "t.dxf"});
    TCliResult R = RunTool(Json);
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(JsonPoints(ReadFile(Dir / "t.json")), Expected);
    R = RunTool(Dxf);
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(DxfPoints(ReadFile(Dir / "t.dxf")), Expected);

    // The picture: pixels at 254 per inch, moved into the picture and
    // turned y down; one path per run of the pen.
    std::vector<std::string> Render = {"render"};
    Render.insert(Render.end(), Fonts.begin(), Fonts.end());
    Render.insert(Render.end(),
                  {"--text", C.Text, "--height", "10", "--dpi", "254", "-o", Dir / "t.svg"});
    R = RunTool(Render);
    ASSERT_EQ(R.Status, 0) << R.Err;
    const TPoints Pixels = LayoutPoints(Dir, C, 254);
    TPoints Svg = SvgPoints(ReadFile(Dir / "t.svg"));
    ASSERT_FALSE(Svg.empty());
    const long DX = Svg[0].first - Pixels[0].first, DY = Svg[0].second + Pixels[0].second;
    TPoints Moved;
    for (const auto &P : Pixels)
      Moved.push_back({P.first + DX, DY - P.second});
    // SVG paths leave out points that repeat the one before.
    Moved.erase(std::unique(Moved.begin(), Moved.end()), Moved.end());
    Svg.erase(std::unique(Svg.begin(), Svg.end()), Svg.end());
    EXPECT_EQ(Svg, Moved);
  }
}

// What users met before the layout was shared, one row each.
TEST_F(CliTextLayout, UserVisibleCases)
{
  const std::string Gb = WriteSample(Dir, "gb");
  const std::string Big5 = WriteSample(Dir, "big5");
  const std::string Ks = WriteSample(Dir, "ks");
  const std::string Iso = FontPath("iso3098.shx");
  const std::string Kst = FontPath("kst32b.shx");
  struct {
    const char *Why;
    std::vector<std::string> Args;
    int Status;
    const char *Out; // in standard output or the file written ("" none)
    const char *Err; // in standard error ("" none)
  } Cases[] = {
      {"an SVG font maps a big font's codes through its code page",
       {"convert", Gb, "--to", "svgfont", "-o", Dir / "gb.svg", "--force"},
       0,
       "unicode=\"中\"",
       ""},
      {"coverage reads a big font's codes through its code page",
       {"coverage", Gb, "--text", "中文"},
       0,
       "The font has all 2 characters",
       ""},
      {"coverage names a big font as one", {"coverage", Gb}, 0, "(a big font: codes read in", ""},
      {"convert takes a big font's text",
       {"convert", Gb, "--to", "dxf", "--text", "中文", "-o", Dir / "gb.dxf", "--force"},
       0,
       "",
       ""},
      {"convert takes --big-font and raw codes",
       {"convert", Iso, "--big-font", Gb, "--to", "json", "--text", "A\\M+D6D0", "-o",
        Dir / "gb.json", "--force"},
       0,
       "\"missing\": []",
       ""},
      {"a character past U+FFFF is one missing character",
       {"render", Kst, "--text", "A😀", "-o", Dir / "k.svg"},
       0,
       "",
       "no glyph for U+1F600 😀\n"},
      {"an empty big font part makes no negative picture",
       {"render", Iso, "--big-font", Gb, "--text", "ABC", "-o", Dir / "abc.svg"},
       0,
       "",
       ""},
      {"a Big5 font is read as Big5",
       {"render", Big5, "--text", "中文", "-o", Dir / "b5.svg"},
       0,
       "",
       ""},
      {"a Korean font is read as KS",
       {"render", Ks, "--text", "이다", "-o", Dir / "ks.svg"},
       0,
       "",
       ""},
      {"a missing space is named",
       {"render", Iso, "--text", "A B", "-o", Dir / "ab.png"},
       0,
       "",
       "iso3098.shx: no glyph for U+0020\n"},
      {"convert names missing characters too",
       {"convert", Big5, "--to", "json", "--text", "中体", "-o", Dir / "b5.json", "--force"},
       0,
       "\"missing\": [{\"code\": 20307, \"char\": \"体\"}]",
       "no glyph for U+4F53 体"},
      {"--missing takes box or skip",
       {"render", Iso, "--text", "A", "--missing", "boxes", "-o", Dir / "x.svg"},
       2,
       "",
       "box"},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Why);
    const TCliResult R = RunTool(C.Args);
    EXPECT_EQ(R.Status, C.Status) << R.Err;
    std::string Out = R.Out;
    for (std::size_t I = 0; I + 1 < C.Args.size(); ++I)
      if (C.Args[I] == "-o" && std::filesystem::exists(C.Args[I + 1]))
        Out += ReadFile(C.Args[I + 1]);
    EXPECT_NE(Out.find(C.Out), std::string::npos) << Out.substr(0, 2000);
    EXPECT_NE(R.Err.find(C.Err), std::string::npos) << R.Err;
    if (!*C.Err) {
      EXPECT_EQ(R.Err, "");
    }
  }
}

// A big font with Above 0 stands at about the text height beside its
// companion, as alone: 10 mm at 254 pixels per inch is 100 pixels.
TEST_F(CliTextLayout, BigFontWithAboveZeroAtTheTextHeight)
{
  const std::string Gb = WriteSample(Dir, "gb");
  for (const std::vector<std::string> &Fonts :
       {std::vector<std::string>{Gb}, {FontPath("iso3098.shx"), "--big-font", Gb}}) {
    std::vector<std::string> Args = {"render"};
    Args.insert(Args.end(), Fonts.begin(), Fonts.end());
    Args.insert(Args.end(), {"--text", "中", "--height", "10", "--dpi", "254", "--margin", "0",
                             "-o", Dir / "z.svg"});
    const TCliResult R = RunTool(Args);
    ASSERT_EQ(R.Status, 0) << R.Err;
    const TPoints Svg = SvgPoints(ReadFile(Dir / "z.svg"));
    long Low = LONG_MAX, High = LONG_MIN;
    for (const auto &P : Svg) {
      Low = std::min(Low, P.second);
      High = std::max(High, P.second);
    }
    EXPECT_EQ(High - Low, 100) << Fonts.size();
  }
}
