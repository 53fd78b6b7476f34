// SPDX-License-Identifier: MIT
// "diff": what it finds between two small sources, its exit statuses, the
// real fonts against their sources, and the sheet, drawn here and through
// the Qt-free tool.
#include "CliTestSupport.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace {

const std::string Header = "*UNIFONT,6,t\n8,2,0,0,0,0\n";

// A and B: 0x41, a flat space, the same in both; 0x42 only in A, 0x43 only
// in B; 0x44 taller in B; 0x45 the same bytes, calling 0x46, which is
// taller in B; 0x47 renamed; and B's header 9 units high.
const std::string SourceA = Header + "*00041,3,\n2,060,0\n"
                                     "*00042,3,\n1,044,0\n"
                                     "*00044,3,\n1,044,0\n"
                                     "*00045,4,\n7,00046,0\n"
                                     "*00046,3,\n1,044,0\n"
                                     "*00047,3,G\n1,044,0\n";
const std::string SourceB = "*UNIFONT,6,t\n9,2,0,0,0,0\n"
                            "*00041,3,\n2,060,0\n"
                            "*00043,3,\n1,044,0\n"
                            "*00044,3,\n1,064,0\n"
                            "*00045,4,\n7,00046,0\n"
                            "*00046,3,\n1,054,0\n"
                            "*00047,3,g\n1,044,0\n";

TEST(CliDiff, SaysWhatDiffers)
{
  TTempDir Dir;
  const std::string A = Dir / "a.shp", B = Dir / "b.shp";
  WriteFile(A, SourceA);
  WriteFile(B, SourceB);
  TCliResult R = RunTool({"diff", A, B});
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Out, "A: " + A + "\nB: " + B +
                       "\n"
                       "header above: 8 -> 9\n"
                       "glyph 66 (0x42): only in A\n"
                       "glyph 67 (0x43): only in B\n"
                       "glyph 68 (0x44): definition 3 -> 3 bytes, first difference at byte 1; "
                       "end (0, 4) -> (0, 6); extents x 0..0, y 0..4 -> x 0..0, y 0..6\n"
                       "glyph 69 (0x45): same definition, drawn differently: end (0, 4) -> (0, 5); "
                       "extents x 0..0, y 0..4 -> x 0..0, y 0..5\n"
                       "glyph 70 (0x46): definition 3 -> 3 bytes, first difference at byte 1; "
                       "end (0, 4) -> (0, 5); extents x 0..0, y 0..4 -> x 0..0, y 0..5\n"
                       "glyph 71 (0x47): name \"G\" -> \"g\"\n"
                       "the fonts differ: 1 header value, 1 glyph only in A, 1 glyph only in B, "
                       "3 glyphs changed, 1 glyph renamed\n");
  EXPECT_EQ(R.Err, "");

  R = RunTool({"diff", "--json", A, B});
  EXPECT_EQ(R.Status, 1);
  const QJsonObject Doc = ParseJson(R.Out).object();
  EXPECT_FALSE(Doc["same"].toBool());
  const QJsonObject Above = Doc["header"].toArray()[0].toObject();
  EXPECT_EQ(Above["field"].toString(), "above");
  EXPECT_EQ(Above["a"].toInt(), 8);
  EXPECT_EQ(Above["b"].toInt(), 9);
  const QJsonArray Glyphs = Doc["glyphs"].toArray();
  ASSERT_EQ(Glyphs.size(), 6);
  EXPECT_EQ(Glyphs[0].toObject()["only_in"].toString(), "a");
  EXPECT_EQ(Glyphs[1].toObject()["only_in"].toString(), "b");
  const QJsonObject Called = Glyphs[3].toObject();
  EXPECT_EQ(Called["glyph"].toInt(), 0x45);
  EXPECT_FALSE(Called["definition"].toBool());
  EXPECT_TRUE(Called["drawing"].toBool());
  EXPECT_EQ(Called["b"].toObject()["end"].toArray(), (QJsonArray{0, 5}));
  EXPECT_EQ(Glyphs[2].toObject()["first_byte"].toInt(), 1);
  EXPECT_TRUE(Glyphs[5].toObject()["name"].toBool());
}

TEST(CliDiff, ExitStatus)
{
  TTempDir Dir;
  WriteFile(Dir / "a.shp", SourceA);
  WriteFile(Dir / "broken.shp", Header + "*00041,2,\n300,0\n");
  // The same font from a compiled file and its source, under other names:
  // a header record without a name takes the file's name, which is not
  // compared.
  WriteFile(Dir / "noname.shx", UniFontFile({{0, "", {8, 2, 0, 0, 0, 0}}, {65, "", {2, 0x60, 0}}}));
  WriteFile(Dir / "other.shp", "*UNIFONT,6,\n8,2,0,0,0,0\n*00041,3,\n2,060,0\n");
  const struct {
    std::vector<std::string> Args;
    int Status;
  } Cases[] = {
      {{"diff", FontPath("iso3098.shx"), FontPath("iso3098.shp")}, 0},
      {{"diff", FontPath("kst32b.SHX"), FontPath("kst32b.shp")}, 2}, // no such file
      {{"diff", FontPath("ltypeshp.shx"), FontPath("ltypeshp.shx")}, 0},
      {{"diff", Dir / "noname.shx", Dir / "other.shp"}, 0},
      {{"diff", Dir / "a.shp", FontPath("iso3098.shx")}, 1},
      {{"diff", Dir / "a.shp", Dir / "broken.shp"}, 2},
      {{"diff", Dir / "a.shp"}, 2},
      {{"diff", Dir / "a.shp", Dir / "a.shp", Dir / "a.shp"}, 2},
      {{"diff", Dir / "a.shp", Dir / "a.shp", "--sheet", Dir / "out.jpg"}, 2},
  };
  for (const auto &C : Cases) {
    const TCliResult R = RunTool(C.Args);
    EXPECT_EQ(R.Status, C.Status) << C.Args[1] << " " << (C.Args.size() > 2 ? C.Args[2] : "");
    if (C.Status == 0) {
      EXPECT_EQ(R.Out + R.Err, "") << C.Args[1];
    } else if (C.Status == 2) {
      EXPECT_NE(R.Err, "") << C.Args[1];
    }
  }
  EXPECT_EQ(RunTool({"diff", FontPath("kst32b.shx"), FontPath("kst32b.shp")}).Status, 0);
}

// The font name compared is the one the file holds: kst32b's header record
// is named "kst32b", which the reader would also make from the path
// "kst32b.shx", and not from "/elsewhere/kst32b.shx".
TEST(CliDiff, ComparesTheNameTheFileHolds)
{
  TTempDir Dir;
  const auto Font = [](const std::string &AName) {
    return UniFontFile({{0, AName, {8, 2, 0, 0, 0, 0}}, {65, "", {2, 0x60, 0}}});
  };
  std::filesystem::create_directory(Dir / "copy");
  WriteFile(Dir / "named.shx", Font("named"));
  WriteFile(Dir / "copy/named.shx", Font("named"));
  WriteFile(Dir / "copy/other.shx", Font(""));
  // Relative paths: the reader makes a nameless font's name from the path.
  struct TInFolder {
    explicit TInFolder(const std::string &APath) { std::filesystem::current_path(APath); }
    ~TInFolder() { std::filesystem::current_path(Was); }
    const std::filesystem::path Was = std::filesystem::current_path();
  };
  std::optional<TInFolder> In(std::in_place, Dir.Path());
  const struct {
    std::vector<std::string> Args;
    std::string Out;
  } Cases[] = {
      {{"named.shx", "copy/named.shx"}, ""},
      {{Dir / "named.shx", "copy/named.shx"}, ""},
      {{"named.shx", "copy/other.shx"}, "header font_name: \"named\" -> \"\"\n"},
  };
  for (const auto &C : Cases) {
    TCliResult R = RunTool({"diff", C.Args[0], C.Args[1]});
    EXPECT_EQ(R.Status, C.Out.empty() ? 0 : 1) << C.Args[0];
    if (!C.Out.empty())
      EXPECT_NE(R.Out.find(C.Out), std::string::npos) << R.Out;
    else
      EXPECT_EQ(R.Out + R.Err, "") << C.Args[0];
  }
  In.reset();
  In.emplace(FontPath(""));
  const TCliResult R = RunTool({"diff", "--json", "kst32b.shx", FontPath("kst32b.shx")});
  EXPECT_EQ(R.Status, 0);
  EXPECT_TRUE(ParseJson(R.Out).object()["same"].toBool()) << R.Out;
}

// Dark pixels in a cell of the sheet: pair I, side 0 (A) or 1 (B), for the
// default layout (margin 8, cells of 64 with 4 between the two of a pair).
int Ink(const QImage &AImage, int APair, int ASide, int ACellWidth)
{
  const int X0 = 8 + APair * ACellWidth + (ACellWidth - 8 - 132) / 2 + ASide * 68;
  int Dark = 0;
  for (int Y = 8 + 2; Y < 8 + 62; ++Y)
    for (int X = X0 + 2; X < X0 + 62; ++X)
      Dark += qGray(AImage.pixel(X, Y)) < 128;
  return Dark;
}

TEST(CliDiff, SheetShowsChangedGlyphsSideBySide)
{
  TTempDir Dir;
  const std::string A = Dir / "a.shp", B = Dir / "b.shp", Png = Dir / "sheet.png";
  WriteFile(A, SourceA);
  WriteFile(B, SourceB);
  TCliResult R = RunTool({"diff", A, B, "--sheet", Png, "--cols", "5"});
  EXPECT_EQ(R.Status, 1) << R.Err;
  QImage Image(QString::fromStdString(Png));
  ASSERT_FALSE(Image.isNull());
  // Five pairs (the renamed glyph draws the same), one row.
  const int CellWidth = (Image.width() - 16 + 8) / 5;
  EXPECT_GE(CellWidth, 132 + 8);
  EXPECT_LT(Image.height(), 2 * 64);
  EXPECT_GT(Ink(Image, 0, 0, CellWidth), 0) << "0x42 in A";
  EXPECT_EQ(Ink(Image, 0, 1, CellWidth), 0) << "0x42 not in B";
  EXPECT_EQ(Ink(Image, 1, 0, CellWidth), 0) << "0x43 not in A";
  EXPECT_GT(Ink(Image, 1, 1, CellWidth), 0) << "0x43 in B";
  EXPECT_LT(Ink(Image, 2, 0, CellWidth), Ink(Image, 2, 1, CellWidth)) << "0x44 longer in B";

  // Through the Qt-free tool, which hands the command to the drawing one.
  const std::string Handed = Dir / "handed.png";
  R = RunToolProcess({"diff", A, B, "--sheet", Handed, "--cols", "5"});
  EXPECT_EQ(R.Status, 1) << R.Err;
  EXPECT_EQ(QImage(QString::fromStdString(Handed)), Image);

  // Only names differ: nothing to draw, no sheet.
  WriteFile(B, Header + "*00041,3,\n2,060,0\n*00042,3,X\n1,044,0\n*00044,3,\n1,044,0\n"
                        "*00045,4,\n7,00046,0\n*00046,3,\n1,044,0\n*00047,3,G\n1,044,0\n");
  R = RunTool({"diff", A, B, "--sheet", Dir / "none.png"});
  EXPECT_EQ(R.Status, 1);
  EXPECT_FALSE(std::ifstream(Dir / "none.png").good());
}

} // namespace
