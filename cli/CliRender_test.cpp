// SPDX-License-Identifier: MIT
// "render": where the font core's lines land in the picture, the picture's
// size, SVG as vectors, the sheet, and drawings that cannot be made.
#include "CliTestSupport.h"

#include <QImage>
#include <algorithm>
#include <QImageReader>

namespace fs = std::filesystem;

namespace {

// At 254 pixels per inch and a text height of 8 mm the tiny font (Above 8)
// has 10 pixels per shape unit; line weight 0 gives a 1-pixel pen.
const std::vector<std::string> TenPixelsPerUnit{"--dpi",         "254", "--height", "8",
                                                "--line-weight", "0",   "--margin", "5"};

class CliRender : public ::testing::Test {
protected:
  void SetUp() override { WriteFile(Font, UniFontFile(TinyFont())); }

  TCliResult Render(std::vector<std::string> AArgs)
  {
    // The last value given wins, so a test's own options override these.
    std::vector<std::string> Args{"render", Font};
    Args.insert(Args.end(), TenPixelsPerUnit.begin(), TenPixelsPerUnit.end());
    Args.insert(Args.end(), AArgs.begin(), AArgs.end());
    return RunTool(Args);
  }

  TTempDir Dir;
  const std::string Font = Dir / "tiny.shx";
};

const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);
const QRgb Red = qRgb(255, 0, 0);

TEST_F(CliRender, GlyphLandsInsideTheMarginWithYUp)
{
  TCliResult R = Render({"--glyph", "0x41", "-o", Dir / "a.png"});
  ASSERT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(R.Out, "");
  QImage Image(QString::fromStdString(Dir / "a.png"));
  // "A" spans 0..20 pixels both ways: 21 pixels and a margin of 5 each side.
  ASSERT_EQ(Image.size(), QSize(31, 31));
  EXPECT_EQ(Image.dotsPerMeterX(), 10000);
  // Logical (x, y) is pixel (5 + x, 25 - y): the open side is at the bottom.
  struct {
    int X, Y;
    QRgb Color;
  } Pixels[] = {{5, 15, Black},  {15, 5, Black},  {25, 15, Black}, {5, 5, Black},
                {15, 15, White}, {15, 25, White}, {4, 15, White},  {26, 15, White},
                {15, 4, White},  {0, 0, White},   {30, 30, White}};
  for (const auto &P : Pixels)
    EXPECT_EQ(Image.pixel(P.X, P.Y), P.Color) << P.X << "," << P.Y;
}

TEST_F(CliRender, BoundsAreADottedRedRectangle)
{
  // "B" moves 2 units right with the pen up, then draws a vertical stroke:
  // its extents reach back to x = 0, where nothing is drawn.
  ASSERT_EQ(Render({"--glyph", "66", "-o", Dir / "b.png", "--bounds"}).Status, 0);
  QImage Image(QString::fromStdString(Dir / "b.png"));
  ASSERT_EQ(Image.size(), QSize(31, 31));
  int RedPixels = 0, WhitePixels = 0;
  for (int Y = 5; Y <= 25; ++Y) {
    RedPixels += Image.pixel(5, Y) == Red;
    WhitePixels += Image.pixel(5, Y) == White;
  }
  EXPECT_GE(RedPixels, 8) << "the left edge of the extents";
  EXPECT_GE(WhitePixels, 8) << "dotted, not solid";
  EXPECT_EQ(RedPixels + WhitePixels, 21);
  // On the right edge the dots lie over the stroke (whose first pixel, at
  // the bottom, the Qt canvas leaves out).
  for (int Y = 5; Y < 25; ++Y)
    EXPECT_TRUE(Image.pixel(25, Y) == Black || Image.pixel(25, Y) == Red) << Y;

  ASSERT_EQ(Render({"--glyph", "66", "-o", Dir / "plain.png"}).Status, 0);
  EXPECT_EQ(QImage(QString::fromStdString(Dir / "plain.png")).pixel(5, 15), White);
}

TEST_F(CliRender, TextAdvancesAndBreaksLinesThroughTheFont)
{
  // "B" starts where "A" ended, 2 units right: its stroke is at x = 4 units.
  ASSERT_EQ(Render({"--text", "AB", "-o", Dir / "ab.png"}).Status, 0);
  QImage AB(QString::fromStdString(Dir / "ab.png"));
  EXPECT_EQ(AB.size(), QSize(51, 31));
  EXPECT_EQ(AB.pixel(45, 15), Black);
  EXPECT_EQ(AB.pixel(35, 15), White);

  // A real newline is code 10, the font's line feed: 10 units down, back to x = 0.
  ASSERT_EQ(Render({"--text", "A\nA", "-o", Dir / "two.png"}).Status, 0);
  QImage Two(QString::fromStdString(Dir / "two.png"));
  EXPECT_EQ(Two.size(), QSize(31, 131));
  EXPECT_EQ(Two.pixel(5, 115), Black);
  EXPECT_EQ(Two.pixel(15, 105), Black);
  EXPECT_EQ(Two.pixel(15, 95), White);

  // Characters the font lacks are skipped, as the font core does.
  ASSERT_EQ(Render({"--text", "xAy", "-o", Dir / "skip.png"}).Status, 0);
  EXPECT_EQ(QImage(QString::fromStdString(Dir / "skip.png")).size(), QSize(31, 31));
}

TEST_F(CliRender, SettingsChangeTheDrawing)
{
  // Mirrored left to right, "A" lies at x = -20..0: the open side stays at
  // the bottom, the picture's size stays.
  ASSERT_EQ(Render({"--glyph", "65", "--backwards", "-o", Dir / "m.png"}).Status, 0);
  QImage Mirrored(QString::fromStdString(Dir / "m.png"));
  EXPECT_EQ(Mirrored.size(), QSize(31, 31));
  EXPECT_EQ(Mirrored.pixel(25, 15), Black);
  EXPECT_EQ(Mirrored.pixel(15, 25), White);

  ASSERT_EQ(Render({"--glyph", "65", "--upside-down", "-o", Dir / "u.png"}).Status, 0);
  QImage Upside(QString::fromStdString(Dir / "u.png"));
  EXPECT_EQ(Upside.pixel(15, 25), Black);
  EXPECT_EQ(Upside.pixel(15, 5), White);

  ASSERT_EQ(Render({"--glyph", "65", "--width-factor", "2", "-o", Dir / "w.png"}).Status, 0);
  EXPECT_EQ(QImage(QString::fromStdString(Dir / "w.png")).size(), QSize(51, 31));

  // 45 degrees: the top moves right by its height.
  ASSERT_EQ(Render({"--glyph", "65", "--oblique", "45", "-o", Dir / "o.png"}).Status, 0);
  EXPECT_EQ(QImage(QString::fromStdString(Dir / "o.png")).size(), QSize(51, 31));

  // 1 mm at 254 pixels per inch is a 10-pixel pen: room for half of it.
  ASSERT_EQ(Render({"--glyph", "65", "--line-weight", "1", "-o", Dir / "thick.png"}).Status, 0);
  QImage Thick(QString::fromStdString(Dir / "thick.png"));
  EXPECT_EQ(Thick.size(), QSize(41, 41));
  EXPECT_EQ(Thick.pixel(13, 20), Black) << "beside the stroke at x = 10";
}

TEST_F(CliRender, SvgHoldsVectorsNotABitmap)
{
  ASSERT_EQ(Render({"--glyph", "65", "-o", Dir / "a.svg"}).Status, 0);
  const std::string Svg = ReadFile(Dir / "a.svg");
  EXPECT_NE(Svg.find("viewBox=\"0 0 31 31\""), std::string::npos) << Svg;
  EXPECT_TRUE(Svg.find("<polyline") != std::string::npos || Svg.find("<path") != std::string::npos);
  EXPECT_EQ(Svg.find("<image"), std::string::npos);
  // The square open at the bottom, in picture coordinates: one path.
  EXPECT_NE(Svg.find("<path d=\"M5 25L5 5 25 5 25 25\"/>"), std::string::npos) << Svg;
  EXPECT_EQ(Svg.find("<rect"), std::string::npos);
}

TEST_F(CliRender, SheetDrawsEveryGlyphInALabelledCell)
{
  std::vector<TRecord> Records = TinyFont();
  Records.push_back({68, "D", {7, 0, 88, 0}}); // calls a glyph the font lacks
  WriteFile(Dir / "broken.shx", UniFontFile(Records));
  TCliResult R =
      RunTool({"render", Dir / "broken.shx", "--sheet", "--cols", "2", "-o", Dir / "sheet.png"});
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err, Dir / "broken.shx" + ": glyph 68 (0x44): List index out of bounds (-1)\n");
  QImage Sheet(QString::fromStdString(Dir / "sheet.png"));
  ASSERT_FALSE(Sheet.isNull()) << "the sheet is written all the same";
  // Cells of 64 pixels plus a gap of 8, from the margin of 8: "A" is the
  // second cell. All glyphs share one scale, which puts the union of their
  // extents into 60 pixels; "C" makes that union 8 units high (a glyph whose
  // own points have no height reaches up to Above), so "A", 2 units a side,
  // is 15 pixels wide, with its start 2 pixels inside the box's lower left.
  struct {
    int X, Y;
    QRgb Color;
  } Pixels[] = {{82, 62, Black}, {90, 55, Black}, {97, 62, Black}, {90, 62, White},
                {90, 69, White}, {78, 62, White}, {90, 40, White}};
  for (const auto &P : Pixels)
    EXPECT_EQ(Sheet.pixel(P.X, P.Y), P.Color) << P.X << "," << P.Y;
  EXPECT_NE(Sheet.pixel(80, 40), White) << "the cell's frame";
  EXPECT_EQ(Sheet.width(), 8 + 72 + 64 + 8);
  int Red = 0;
  for (int Y = 0; Y < Sheet.height(); ++Y)
    for (int X = 0; X < Sheet.width(); ++X)
      Red += qRed(Sheet.pixel(X, Y)) > 200 && qGreen(Sheet.pixel(X, Y)) < 80;
  EXPECT_GT(Red, 100) << "the failed glyph's cell is framed in red";

  R = RunTool({"render", Font, "--sheet", "-o", Dir / "sheet.svg"});
  EXPECT_EQ(R.Status, 0) << R.Err;
  const std::string Svg = ReadFile(Dir / "sheet.svg");
  EXPECT_NE(Svg.find("65 (0x41)"), std::string::npos) << "labels as text";
  EXPECT_NE(Svg.find("67 (0x43)"), std::string::npos);
}

// Glyphs that fail in different ways spoil only their own cells: the
// others draw, each failure is listed once, and the status says so.
TEST_F(CliRender, SheetDrawsAroundFailingGlyphs)
{
  WriteFile(Dir / "failing.shx", FontWithFailingGlyphs());
  const TCliResult R =
      RunTool({"render", Dir / "failing.shx", "--sheet", "--cols", "6", "-o", Dir / "failing.png"});
  EXPECT_EQ(R.Status, 1);
  // One line each, in list order; the messages are in the user's language.
  const std::string File = Dir / "failing.shx";
  const std::string Lines[] = {": glyph 66 (0x42): List index out of bounds (-1)",
                               ": glyph 68 (0x44): ", ": glyph 69 (0x45): "};
  std::size_t At = 0;
  for (const std::string &Line : Lines) {
    At = R.Err.find(File + Line, At);
    ASSERT_NE(At, std::string::npos) << Line << "\n" << R.Err;
  }
  EXPECT_EQ(std::count(R.Err.begin(), R.Err.end(), '\n'), 3) << R.Err;
  const QImage Sheet(QString::fromStdString(Dir / "failing.png"));
  ASSERT_FALSE(Sheet.isNull());
  // Cells of 64 pixels, 72 apart from the margin of 8; ink inside the frame.
  const bool Draws[] = {true, false, true, false, false, true};
  for (int Cell = 0; Cell < 6; ++Cell) {
    int Ink = 0;
    for (int Y = 9; Y < 71; ++Y)
      for (int X = 9 + 72 * Cell; X < 71 + 72 * Cell; ++X)
        Ink += Sheet.pixel(X, Y) == Black;
    EXPECT_EQ(Ink > 0, Draws[Cell]) << "cell " << Cell << ": " << Ink;
  }
}

TEST_F(CliRender, RealFontSheetAndGrid)
{
  TCliResult R = RunTool({"render", FontPath("iso3098.shx"), "--sheet", "-o", Dir / "s.png"});
  ASSERT_EQ(R.Status, 0) << R.Err;
  QImage Sheet(QString::fromStdString(Dir / "s.png"));
  // 318 glyphs, 16 a row: 20 rows of cells taller than wide.
  EXPECT_GT(Sheet.height(), Sheet.width());
  EXPECT_LT(fs::file_size(Dir / "s.png"), 300u * 1024);

  R = RunTool({"render", FontPath("iso3098.shx"), "--grid", "--cols", "8", "--height", "5", "-o",
               Dir / "g.png"});
  ASSERT_EQ(R.Status, 0) << R.Err;
  QImage Grid(QString::fromStdString(Dir / "g.png"));
  R = RunTool({"render", FontPath("iso3098.shx"), "--grid", "--cols", "16", "--height", "5", "-o",
               Dir / "g16.png"});
  QImage Grid16(QString::fromStdString(Dir / "g16.png"));
  EXPECT_GT(Grid.height(), Grid16.height()) << "fewer glyphs a row, more rows";
  EXPECT_LT(Grid.width(), Grid16.width());
}

// Qt's image reader refuses pictures past 32 megapixels: the default sheet
// of a font of 6,721 glyphs comes out with smaller cells so that it opens,
// while an asked-for cell size is kept.
TEST_F(CliRender, LargeFontSheetOpensInQtsReader)
{
  TCliResult R = RunTool({"render", FontPath("kst32b.shx"), "--sheet", "-o", Dir / "k.png"});
  ASSERT_EQ(R.Status, 0) << R.Err;
  QImageReader Reader(QString::fromStdString(Dir / "k.png"));
  const QImage Sheet = Reader.read();
  ASSERT_FALSE(Sheet.isNull()) << Reader.errorString().toStdString();
  EXPECT_LE(double(Sheet.width()) * Sheet.height(), 32.0 * 1024 * 1024);
  EXPECT_GT(Sheet.width(), 16 * 24);

  R = RunTool({"render", FontPath("iso3098.shx"), "--sheet", "--cell", "64", "-o", Dir / "i.png"});
  ASSERT_EQ(R.Status, 0) << R.Err;
  R = RunTool({"render", FontPath("iso3098.shx"), "--sheet", "-o", Dir / "j.png"});
  ASSERT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(QImage(QString::fromStdString(Dir / "i.png")).size(),
            QImage(QString::fromStdString(Dir / "j.png")).size());
}

TEST_F(CliRender, DrawingsThatCannotBeMade)
{
  std::vector<TRecord> Unsorted = TinyFont();
  std::swap(Unsorted[2], Unsorted[3]); // 66 before 65
  WriteFile(Dir / "unsorted.shx", UniFontFile(Unsorted));
  std::vector<TRecord> Broken = TinyFont();
  Broken.push_back({68, "D", {7, 0, 88, 0}});
  WriteFile(Dir / "broken.shx", UniFontFile(Broken));
  const struct {
    std::string File;
    std::vector<std::string> Args;
    std::string Message;
  } Cases[] = {
      {Font, {"--glyph", "90"}, "no glyph 90 (0x5A) in the font"},
      {Dir / "unsorted.shx",
       {"--glyph", "65"},
       "no glyph 65 (0x41) found: the font holds it, but its numbers are out of order"},
      {Font, {"--text", "xyz"}, "the font has none of the text's characters"},
      {Dir / "broken.shx", {"--glyph", "68"}, "List index out of bounds (-1)"},
      {Font, {"--glyph", "65", "--height", "10000", "--dpi", "4800"}, "too large"},
      {Dir / "missing.shx", {"--glyph", "65"}, "Ошибка открытия файла [2]!"},
  };
  for (const auto &C : Cases) {
    std::vector<std::string> Args{"render", C.File, "-o", Dir / "out.png"};
    Args.insert(Args.end(), C.Args.begin(), C.Args.end());
    TCliResult R = RunTool(Args);
    EXPECT_EQ(R.Status, 1) << C.Message;
    EXPECT_EQ(R.Err.rfind(C.File + ": ", 0), 0u) << R.Err;
    EXPECT_NE(R.Err.find(C.Message), std::string::npos) << R.Err;
    EXPECT_FALSE(fs::exists(Dir / "out.png")) << C.Message;
  }
  TCliResult R = Render({"--glyph", "65", "-o", Dir / "no/such/dir/a.png"});
  EXPECT_EQ(R.Status, 1);
  EXPECT_NE(R.Err.find("cannot write " + Dir / "no/such/dir/a.png"), std::string::npos) << R.Err;
}

// The executable on a machine without a display falls back to Qt's
// offscreen platform by itself, and Qt's chatter stays off the error stream.
TEST_F(CliRender, ExecutableRendersWithoutADisplay)
{
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  for (const char *Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
    Env.remove(Name);
  TCliResult R =
      RunToolProcess({"render", FontPath("iso3098.shx"), "--sheet", "-o", Dir / "sheet.png"}, Env);
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(R.Err, "");
  EXPECT_FALSE(QImage(QString::fromStdString(Dir / "sheet.png")).isNull());
}

} // namespace
