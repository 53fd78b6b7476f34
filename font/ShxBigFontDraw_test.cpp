// SPDX-License-Identifier: MIT
// Drawing big fonts: one-byte sub-shapes, the extended call on its stretched
// cell, code 14 over it, the scale hand-back, Above 0, paired text with a
// companion font; definition text and census of the extended call.
#include "ShxCompiler.h"
#include "ShxTestSupport.h"

#include <gtest/gtest.h>

namespace {

void LoadSource(TShxFont &F, std::string_view ASource)
{
  const std::vector<Byte> Bytes = CompileShp(ASource, "t.shp");
  F.LoadFromBytes(Bytes.data(), Bytes.size(), "t.shx");
}

// Extended header: Above (Hc) 10, character width (Wc) 20.
const char *const DrawSource =
    "*BIGFONT 10,1,081,081\n"
    "*0,5,draw\n10,0,2,20,0\n"
    "*49,5,one\n1,8,(0,10),0\n"                        // a stroke up
    "*144,3,down\n3,2,0\n"                             // halves the scale
    "*0FE01,5\n1,8,(20,10),0\n"                        // the cell's diagonal
    "*0FE02,3\n7,49,0\n"                               // a primitive calling a sub-shape
    "*08140,7\n7,49,1,8,(5,0),0\n"                     // one-byte sub-shape
    "*08141,9\n7,0,0FE01,(3,2),10,20,0\n"              // half as wide, twice as tall
    "*08142,13\n14,7,0,0FE01,(3,-2),10,20,8,(1,1),0\n" // 14 skips all 8 bytes
    "*08143,7\n7,144,1,8,(10,0),0\n"                   // the scale comes back halved
    "*08144,11\n7,0,0FE02,(-4,0),10,5,1,08C,0\n"       // sub-shape inside a cell
    "*08145,3\n7,65,0\n";                              // only a companion has 65

std::string Path(TShxFont &AFont, Word ACode)
{
  TRecordingCanvas Canvas;
  TShxShape &Shape = AFont.Shapes(AFont.GetShapeIndex(ACode));
  double X = 0, Y = 0;
  Shape.DrawToCanvas(&Canvas, X, Y, 1.0);
  return Canvas.Path();
}

} // namespace

TEST(ShxBigFontDraw, GoldenPenPaths)
{
  TShxFont F;
  LoadSource(F, DrawSource);
  struct {
    Word Code;
    const char *Path;
  } Cases[] = {
      // Sub-shape 49 from the current point; the pen is up after it.
      {0x8140, "M0,0 M0,0 L0,10 L5,10"},
      // Origin (3, 2); (20, 10) × (10/20, 20/10) = (10, 20); the pen goes back
      // up to the current point, which did not move.
      {0x8141, "M0,0 M3,2 L13,22 M0,0"},
      // Code 14 skips the whole call; the 8 after it draws.
      {0x8142, "M0,0 L1,1"},
      // The sub-shape's scale 1/2 is handed back: the move is 5, not 10.
      {0x8143, "M0,0 M0,0 L5,0"},
      // A sub-shape inside the cell is stretched with it: (0, 10) × (1/2, 1/2).
      {0x8144, "M0,0 M-4,0 M-4,0 L-4,5 M0,0 L0,-8"},
  };
  for (auto C : Cases)
    EXPECT_EQ(Path(F, C.Code), C.Path) << std::hex << C.Code;

  // The same bytes in a shapes file keep the caller's scale.
  TShxFont Shapes;
  LoadSource(Shapes, "*0,4,s\n10,3,0,0\n*144,3\n3,2,0\n*200,7\n7,144,1,8,(10,0),0\n");
  EXPECT_EQ(Path(Shapes, 200), "M0,0 M0,0 L10,0");
}

TEST(ShxBigFontDraw, Failures)
{
  TShxFont F;
  LoadSource(F, DrawSource);
  // Without a companion a missing sub-shape fails as for the other kinds.
  EXPECT_EQ(ErrorOf([&] { Path(F, 0x8145); }), "List index out of bounds (-1)");

  TShxFont G;
  LoadSource(G, "*BIGFONT 4,0\n*0,4,g\n0,2,0,0\n*0FE01,2\n2,0\n"
                "*1,9\n7,0,0FE01,0,0,1,1,0\n"   // Hc = Above = 0
                "*2,7\n7,0,0FE01,0,0,0\n"       // the 8 bytes run into the last
                "*3,9\n7,0,0FE09,0,0,1,1,0\n"); // no such primitive
  EXPECT_EQ(ErrorOf([&] { Path(G, 1); }), "Floating point division by zero");
  EXPECT_EQ(ErrorOf([&] { Path(G, 2); }), "Неожиданный спецкод (Special Code): [0, 7, 6]!");
  EXPECT_EQ(ErrorOf([&] { G.Shapes(G.GetShapeIndex(2)).GetGlyphDefinition(20); }),
            "Неожиданный спецкод (Special Code): [0, 7, 6]!");
}

TEST(ShxBigFontDraw, DefinitionTextAndCensus)
{
  TShxFont F;
  LoadSource(F, DrawSource);
  EXPECT_EQ(F.Shapes(F.GetShapeIndex(0x8142)).GetGlyphDefinition(8),
            "*33090,13\r\n14,7,0,0FE01,3,-2,10,20,\r\n8,(1,1),0");
  TCodeArray Codes;
  F.Shapes(F.GetShapeIndex(0x8142)).GetIncludedCodes(&Codes);
  TCodeArray Expected{};
  Expected[0] = Expected[7] = Expected[8] = Expected[14] = true;
  EXPECT_EQ(Codes, Expected);
}

TEST(ShxBigFontDraw, AboveZeroFallsBackToTheTallestGlyph)
{
  TShxFont F;
  LoadSource(
      F, "*BIGFONT 4,1,081,081\n*0,4,z\n0,64,2,0\n*08140,5\n1,8,(0,7),0\n*08141,5\n1,8,(3,-1),0\n");
  EXPECT_EQ(F.Above(), 0);
  EXPECT_EQ(F.ScaleAbove(), 7.0);
  TRecordingCanvas Canvas(254);
  F.SetTextHeight(0.7); // 254 px per inch × 0.7 mm / 7 / 25.4 mm = scale 1
  F.DrawChar(&Canvas, 0x8140, 0, 0, TMapInfo{1, 1, 1, -1, 0, 0});
  EXPECT_EQ(Canvas.Path(), "M0,0 L0,7");

  // The design's kinds keep the division error.
  TShxFont Shapes;
  LoadSource(Shapes, "*0,4,s\n0,3,0,0\n*65,2\n2,0\n");
  EXPECT_EQ(ErrorOf([&] {
              Shapes.DrawChar(&Canvas, 65, 0, 0, TMapInfo{1, 1, 1, -1, 0, 0});
            }),
            "Floating point division by zero");
}

TEST(ShxBigFontDraw, PairedTextTakesEachCharacterFromItsFont)
{
  TShxFont Primary, Big, ZeroBig;
  LoadSource(Primary, "*0,4,p\n10,3,0,0\n*65,5,A\n1,8,(10,0),0\n");
  LoadSource(Big,
             "*BIGFONT 4,1,081,081\n*0,4,b\n20,0,0,0\n*08140,5\n1,8,(0,20),0\n*08145,3\n7,65,0\n");
  LoadSource(ZeroBig, "*BIGFONT 4,1,081,081\n*0,4,z\n0,64,0,0\n*08140,5\n1,8,(0,20),0\n");
  const TMapInfo Map{1, 1, 1, -1, 0, 0};
  for (TShxFont *F : {&Primary, &Big, &ZeroBig})
    F->SetTextHeight(1.0); // 254 px per inch: the primary at scale 1
  const std::vector<TTextChar> Text = {{65, false}, {0x8140, true}, {0x8145, true}, {65, false}};
  {
    // Each font at its own Above: the big font at half the primary's scale;
    // 65 missing from the big font comes from the primary, at the big
    // font's scale.
    TRecordingCanvas Canvas(254);
    TShxFont::DrawPairedText(&Canvas, &Primary, &Big, Text, 0, 0, Map);
    EXPECT_EQ(Canvas.Path(), "M0,0 L10,0 M10,0 L10,10 M10,10 M10,10 L15,10 M15,10 L25,10");
    double Xmin, Xmax, Ymin, Ymax;
    Big.GetBounds(Xmin, Xmax, Ymin, Ymax);
    EXPECT_NEAR(Xmax, 25, 1e-9);
    EXPECT_NEAR(Ymax, 10, 1e-9);
    Primary.GetBounds(Xmin, Xmax, Ymin, Ymax);
    EXPECT_NEAR(Xmax, 25, 1e-9);
  }
  {
    // Above 0: at its own fallback height (its tallest glyph, 20), as alone.
    TRecordingCanvas Canvas(254);
    TShxFont::DrawPairedText(&Canvas, &Primary, &ZeroBig, {{0x8140, true}, {65, false}}, 0, 0, Map);
    EXPECT_EQ(Canvas.Path(), "M0,0 L0,10 M0,10 L10,10");
  }
  // After the drawing the big font has no companion again.
  EXPECT_EQ(Big.Companion(), nullptr);
  EXPECT_EQ(ErrorOf([&] { Path(Big, 0x8145); }), "List index out of bounds (-1)");
}

TEST(ShxBigFontDraw, DrawTextJoinsLeadBytes)
{
  TShxFont F;
  LoadSource(
      F, "*BIGFONT 4,1,081,081\n*0,4,t\n10,0,0,0\n*08140,5\n1,8,(0,10),0\n*65,5\n1,8,(10,0),0\n");
  TRecordingCanvas Canvas(254);
  F.SetTextHeight(1.0);
  // 81 40 is one character; 41 and a lead byte at the end stand alone.
  F.DrawText(&Canvas, std::u16string{0x81, 0x40, 0x41, 0x81}, 0, 0, TMapInfo{1, 1, 1, -1, 0, 0});
  EXPECT_EQ(Canvas.Path(), "M0,0 L0,10 M0,10 L10,10");
}
