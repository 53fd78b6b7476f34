// SPDX-License-Identifier: MIT
#include "ShxTestSupport.h"

#include <gtest/gtest.h>

namespace {

const TMapInfo Map{200, 200, 200, -200, 100, 100};

// A font whose shapes 65 and 66 each move 6 units right, with a line feed.
void MakeFont(TShxFont &F, bool ALineFeed = true)
{
  if (ALineFeed)
    AddShape(F, 10, {2, 8, 0, 0xF0, 0});              // down 16
  AddShape(F, 65, {0x14, 2, 0x1C, 0x50, 1, 0x10, 0}); // ends at (6, 0)
  AddShape(F, 66, {2, 0x60, 0});
}

} // namespace

class ShxDraw : public ::testing::Test {
protected:
  void SetUp() override { PositionStack().Clear(); }
};

TEST_F(ShxDraw, MissingCharacterDrawsNothing)
{
  TShxFont F;
  MakeFont(F);
  TRecordingCanvas Canvas;
  F.DrawChar(&Canvas, 90, 0, 0, Map);
  EXPECT_EQ(Canvas.Path(), "");
  double X0, X1, Y0, Y1;
  F.GetBounds(X0, X1, Y0, Y1);
  EXPECT_EQ(X0, MaxDouble);
  EXPECT_EQ(X1, -MaxDouble);
  EXPECT_EQ(Y0, MaxDouble);
  EXPECT_EQ(Y1, -MaxDouble);
  EXPECT_EQ(F.Canvas(), nullptr);
}

TEST_F(ShxDraw, NullCanvasMeasuresInShapeUnits)
{
  TShxFont F;
  MakeFont(F);
  F.SetLineWeight(5);
  F.DrawChar(nullptr, 65, 0, 0, Map);
  EXPECT_EQ(F.Scale(), 1.0);
  EXPECT_EQ(F.PenWidth(), 1);
  double X0, X1, Y0, Y1;
  F.GetBounds(X0, X1, Y0, Y1);
  EXPECT_EQ(X0, 0);
  EXPECT_EQ(X1, 6);
  EXPECT_EQ(Y0, 0);
  EXPECT_EQ(Y1, 1);
}

TEST_F(ShxDraw, TextCarriesThePenAndSkipsMissingCharacters)
{
  TShxFont F;
  MakeFont(F);
  TRecordingCanvas Canvas;
  F.DrawText(&Canvas, u"", 0, 0, Map);
  EXPECT_EQ(Canvas.Path(), "");
  double X0, X1, Y0, Y1;
  F.GetBounds(X0, X1, Y0, Y1);
  EXPECT_EQ(X0, MaxDouble);

  F.DrawText(nullptr, u"AZA", 0, 0, Map);
  F.GetBounds(X0, X1, Y0, Y1);
  EXPECT_EQ(X1, 12); // the second A starts 6 units on, Z is skipped

  // At 96 pixels per inch, text height 5 mm and Above 10: 1.8898 px/unit.
  F.DrawText(&Canvas, u"AA", 0, 0, Map);
  F.GetBounds(X0, X1, Y0, Y1);
  EXPECT_DOUBLE_EQ(X1, 12 * F.Scale());
}

TEST_F(ShxDraw, LineFeedBreaksLinesOnlyWithShapeTen)
{
  TShxFont F;
  MakeFont(F);
  double X0, X1, Y0, Y1;
  F.DrawText(nullptr, u"B\nA", 0, 0, Map);
  F.GetBounds(X0, X1, Y0, Y1);
  EXPECT_EQ(X1, 6);   // back to x = 0 for the second line
  EXPECT_EQ(Y0, -16); // one line down

  TShxFont G;
  MakeFont(G, false);
  G.DrawText(nullptr, u"B\nA", 0, 0, Map);
  G.GetBounds(X0, X1, Y0, Y1);
  EXPECT_EQ(X1, 12); // continues on the same line
}

TEST_F(ShxDraw, GridWrapsAfterTheColumns)
{
  TShxFont F;
  AddShape(F, 65, {2, 0x10, 0});
  AddShape(F, 66, {2, 0x20, 0});
  AddShape(F, 67, {1, 0x14, 0});
  TRecordingCanvas Canvas(254); // 10 px per mm: scale = 10 * 5 / 10 = 5
  F.DrawGridChars(&Canvas, 2, 0, 0, 0, 0, Map);
  // Shape 66 starts at 1 + Above (10) units; shape 67 at x = 0, one
  // vertical step (Above + Below = 13 units) below where 66 ended.
  EXPECT_EQ(Canvas.Path(), "M0,0 M5,0 M55,0 M65,0 M0,-65 L0,-60");
  Canvas.ClearPath();
  F.DrawGridChars(&Canvas, 2, 0, 0, 4, 2, Map);
  EXPECT_EQ(Canvas.Path(), "M0,0 M5,0 M25,0 M35,0 M0,-10 L0,-5");
  EXPECT_EQ(F.Canvas(), nullptr);
}

TEST_F(ShxDraw, CalcBoundsMeasuresEachShapeFromItsOwnStart)
{
  TShxFont F;
  AddShape(F, 10, {0x1C, 0});
  AddShape(F, 65, {2, 8, 4, 8, 1, 8, 0xFC, 0xF8, 0}); // spans (0,0) to (4,8)
  TShxShape &Lf = F.Shapes(0);
  double X0, X1, Y0, Y1;
  F.DrawChar(nullptr, 10, 0, 0, Map); // shape 10 holds its unscaled extents
  F.CalcBounds(true);
  const double S = F.Scale();
  EXPECT_NEAR(S, 96 * 0.5 / 25.4, 1e-12);
  F.Shapes(1).GetBounds(X0, X1, Y0, Y1);
  EXPECT_DOUBLE_EQ(X0, 0);
  EXPECT_DOUBLE_EQ(X1, 4 * S);
  EXPECT_DOUBLE_EQ(Y0, 0);
  EXPECT_DOUBLE_EQ(Y1, 8 * S);
  Lf.GetBounds(X0, X1, Y0, Y1);
  EXPECT_EQ(Y0, -1); // untouched
  F.CalcBounds(false);
  Lf.GetBounds(X0, X1, Y0, Y1);
  EXPECT_DOUBLE_EQ(Y0, -S);
  EXPECT_EQ(F.Canvas(), nullptr);
}

TEST_F(ShxDraw, ErrorsResetTheCanvasAndPassOn)
{
  TShxFont F;
  AddShape(F, 65, {0x10, 0x10});
  TRecordingCanvas Canvas;
  EXPECT_EQ(ErrorOf([&] { F.DrawChar(&Canvas, 65, 0, 0, Map); }),
            "Неожиданный конец описания формы: [1, 1]!");
  EXPECT_EQ(F.Canvas(), nullptr);
  EXPECT_NE(ErrorOf([&] { F.CalcBounds(false); }), "");
  EXPECT_EQ(F.Canvas(), nullptr);

  // A font whose Above is 0 has no scale on a canvas.
  TShxFont Z;
  const std::string File = ShapesFile({{0, "", {0, 0, 0}}, {65, "", {0}}});
  Z.LoadFromBytes(reinterpret_cast<const Byte *>(File.data()), File.size(), "z");
  ASSERT_EQ(Z.Above(), 0);
  EXPECT_EQ(ErrorOf([&] { Z.DrawChar(&Canvas, 65, 0, 0, Map); }),
            "Floating point division by zero");
  EXPECT_EQ(Z.Canvas(), nullptr);
  EXPECT_EQ(ErrorOf([&] { Z.DrawChar(nullptr, 65, 0, 0, Map); }), "");
}

TEST_F(ShxDraw, MappingIsAppliedAndReturnsThePreviousMode)
{
  TRecordingCanvas Canvas;
  EXPECT_EQ(ApplyMapInfo(Canvas, Map), MM_TEXT);
  EXPECT_EQ(ApplyMapInfo(Canvas, Map), MM_ISOTROPIC);
  TShxFont F;
  MakeFont(F);
  Canvas.MapModeCalls = 0;
  F.DrawChar(&Canvas, 65, 0, 0, Map);
  EXPECT_EQ(Canvas.MapModeCalls, 2); // set-up, then the character
}
