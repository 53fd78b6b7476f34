// SPDX-License-Identifier: MIT
#include "ShxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

// A font drawing with a stack of its own leaves the process-wide one alone;
// without one it shares the process-wide stack.
TEST(ShxRun, PositionStackBelongsToTheFontsDrawings)
{
  TShxFont F;
  AddShape(F, 65, {5, 5, 0});
  TPositionStack Own;
  F.SetPositionStack(&Own);
  const int Shared = PositionStack().Count();
  double X = 0, Y = 0;
  F.Shapes(0).DrawToCanvas(nullptr, X, Y, 1.0);
  EXPECT_EQ(Own.Count(), 2);
  EXPECT_EQ(PositionStack().Count(), Shared);

  F.SetPositionStack(nullptr);
  EXPECT_EQ(&F.Positions(), &PositionStack());
  F.Shapes(0).DrawToCanvas(nullptr, X, Y, 1.0);
  EXPECT_EQ(PositionStack().Count(), Shared + 2);
  PositionStack().Pop();
  PositionStack().Pop();
}

// The path in font units is the canvas's path before rounding: strokes
// split where the pen goes up, an arc's chords included.
TEST(ShxRun, PathInFontUnitsMatchesTheCanvas)
{
  TShxFont F;
  TPositionStack Own;
  F.SetPositionStack(&Own);
  // A line up, the pen up and a move right, then a half circle of radius 3.
  AddShape(F, 65, {1, 0x24, 2, 0x30, 1, 10, 3, 0x04, 0});
  TShxPolylines Strokes;
  F.DrawGlyphPath(Strokes, 65, 2.0);
  ASSERT_EQ(Strokes.StrokeCount(), 2u);
  const auto First = Strokes.Stroke(0);
  ASSERT_EQ(First.size(), 2u);
  EXPECT_EQ(First[0].X, 0.0);
  EXPECT_EQ(First[1].Y, 4.0);

  std::string Rounded;
  for (std::size_t S = 0; S < Strokes.StrokeCount(); ++S)
    for (std::size_t I = 0; I < Strokes.Stroke(S).size(); ++I) {
      const auto P = Strokes.Stroke(S)[I];
      Rounded += (Rounded.empty() ? "" : " ") + std::string(I == 0 ? "M" : "L") +
                 std::to_string(int(std::nearbyint(P.X))) + "," +
                 std::to_string(int(std::nearbyint(P.Y)));
    }
  TRecordingCanvas Canvas;
  double X = 0, Y = 0;
  F.Shapes(0).DrawToCanvas(&Canvas, X, Y, 2.0);
  EXPECT_EQ(Canvas.Path(), "M0,0 L0,4 M6,4 L4,8 L0,10 L-4,8 L-6,4");
  EXPECT_EQ(Rounded, Canvas.Path());
}

// What a run drew before it failed reaches the canvas; nothing after.
TEST(ShxRun, LinesDrawnBeforeAnErrorStayDrawn)
{
  TShxFont F;
  TPositionStack Own;
  F.SetPositionStack(&Own);
  AddShape(F, 65, {1, 0x24, 0x20, 7, 99, 0x24, 0}); // calls a missing glyph
  TRecordingCanvas Canvas;
  double X = 0, Y = 0;
  EXPECT_EQ(ErrorOf([&] { F.Shapes(0).DrawToCanvas(&Canvas, X, Y, 1.0); }),
            Format(ShxMessages::ListIndex, -1));
  EXPECT_EQ(Canvas.Path(), "M0,0 L0,2 L2,2");
}
