// SPDX-License-Identifier: MIT
#include "ShxPointLog.h"
#include "ShxRun.h"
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

// A glyph run under every step limit from 1 up: below the steps the run
// takes it fails with the step error, having handed over exactly the
// points plotted before the limit (each limit one step more, so at most
// one point more); at the limit it completes. Drawn into strokes, which
// the run writes in place, it leaves the strokes those points make.
// Steps: the start point, each command, each list item and ending pair,
// each plotted point.
TEST(ShxRun, EveryStepLimitStopsAtItsStep)
{
  std::vector<int> LongList{9};
  for (int I = 0; I < 300; ++I)
    LongList.insert(LongList.end(), {1, I % 2});
  LongList.insert(LongList.end(), {0, 0, 0});
  struct TCase {
    const char *What;
    std::vector<int> Bytes;
    int Steps;
    int Points;
  } Cases[] = {
      {"moves, pen codes, a list, scale changes and a skip",
       {1, 8, 3, 4, 2, 0x24, 14, 8, 1, 1, 9, 1, 1, 2, 2, 0, 0, 4, 2, 0x12, 3, 2, 0x10, 0},
       21,
       7},
      {"a list skipped by code 14", {14, 9, 1, 1, 2, 2, 0, 0, 0x11, 0}, 8, 2},
      {"scale changes skipped by code 14", {14, 3, 0, 14, 4, 9, 0x11, 0}, 7, 2},
      {"a list longer than a run of points", LongList, 603, 301},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.What);
    TShxFont F;
    TPositionStack Own;
    F.SetPositionStack(&Own);
    TShxShape &Shape = AddShape(F, 65, {});
    Shape.SetGlyphBytes(std::vector<Byte>(C.Bytes.begin(), C.Bytes.end()));
    TPointLog Full;
    F.DrawGlyphPath(Full, 65);
    ASSERT_EQ(int(Full.Points.size()), C.Points);

    std::size_t Before = 1;
    for (int Limit = 1; Limit <= C.Steps; ++Limit) {
      F.SetDrawStepLimit(Limit);
      TPointLog Log;
      const std::string Error = ErrorOf([&] { F.DrawGlyphPath(Log, 65); });
      if (Limit < C.Steps)
        ASSERT_EQ(Error, Format(ShxMessages::DrawSteps, 65, Limit)) << "limit " << Limit;
      else
        ASSERT_EQ(Error, "") << "limit " << Limit;
      ASSERT_LE(Log.Points.size(), Full.Points.size());
      ASSERT_GE(Log.Points.size(), Before) << "limit " << Limit;
      ASSERT_LE(Log.Points.size(), Before + 1) << "limit " << Limit;
      for (std::size_t I = 0; I < Log.Points.size(); ++I) {
        ASSERT_EQ(Log.Points[I].X, Full.Points[I].X);
        ASSERT_EQ(Log.Points[I].Y, Full.Points[I].Y);
        ASSERT_EQ(Log.Points[I].PenDown, Full.Points[I].PenDown);
      }
      Before = Log.Points.size();

      // Drawn straight into strokes: the same strokes as those points make.
      TShxPolylines Strokes, Expected;
      Strokes.AddPoints(std::span(Full.Points).first(1));
      Expected.AddPoints(std::span(Full.Points).first(1));
      EXPECT_EQ(ErrorOf([&] { F.DrawGlyphPath(Strokes, 65); }), Error);
      Expected.AddPoints(Log.Points);
      ASSERT_EQ(Strokes.StrokeCount(), Expected.StrokeCount()) << "limit " << Limit;
      for (std::size_t I = 0; I < Strokes.Points().size(); ++I) {
        ASSERT_EQ(Strokes.Points()[I].X, Expected.Points()[I].X);
        ASSERT_EQ(Strokes.Points()[I].Y, Expected.Points()[I].Y);
      }
      for (std::size_t I = 0; I < Strokes.StrokeCount(); ++I)
        ASSERT_EQ(Strokes.Stroke(I).size(), Expected.Stroke(I).size());
    }
    EXPECT_EQ(Before, Full.Points.size());
  }
}

// Strokes written in place as the pen moves are the strokes the run's
// points make when handed over one by one: pen codes with and without a
// point between them, a pen left down at the end, commands the loop
// leaves to the general path between pen codes, glyphs drawn one after
// another into the same strokes, and a glyph whose points outgrow the
// room the strokes had when it started.
TEST(ShxRun, StrokesWrittenInPlaceAreThoseOfThePoints)
{
  std::vector<int> Long;
  for (int I = 0; I < 300; ++I)
    Long.insert(Long.end(), {1, 0x10, 8, 1, 2, 2, I % 3 == 0 ? 1 : 2, 0x14});
  Long.push_back(0);
  // Lists of 0 to 9 items, each with more bytes after it than a list of
  // eight items takes, under alternating pens.
  std::vector<int> Lists;
  for (int Items = 0; Items <= 9; ++Items) {
    Lists.insert(Lists.end(), {Items % 2 + 1, 9});
    for (int I = 0; I < Items; ++I)
      Lists.insert(Lists.end(), {I + 1, -I});
    Lists.insert(Lists.end(), {0, 0});
  }
  Lists.insert(Lists.end(), 20, 0x12);
  Lists.push_back(0);
  struct TCase {
    const char *What;
    std::vector<std::vector<int>> Glyphs;
  } Cases[] = {
      {"down, up and down again before a move", {{1, 2, 1, 8, 1, 2, 0}}},
      {"down and up with no point between", {{8, 1, 2, 1, 2, 8, 3, 4, 0}}},
      {"up and down with no point between go on with the stroke", {{1, 0x10, 2, 1, 0x10, 0}}},
      {"a point with the pen up ends the stroke", {{1, 0x10, 2, 0x10, 1, 0x10, 0}}},
      {"down twice, up twice", {{1, 1, 0x10, 2, 2, 1, 0x14, 0}}},
      {"the pen left down at the end", {{2, 8, 1, 1, 1, 0}}},
      {"lists of each length", {Lists}},
      {"a list under each pen", {{2, 9, 1, 1, 2, 0, 0, 0, 1, 9, 3, 3, 0xFF, 0, 0, 0, 0}}},
      {"skips among pen codes",
       {{14, 1, 8, 5, 5, 0x10, 14, 2, 0x10, 1, 14, 9, 1, 1, 0, 0, 0x10, 0}}},
      {"an arc and the position stack between pen codes",
       {{1, 5, 0x10, 2, 6, 1, 10, 2, 0x12, 2, 1, 0x10, 0}}},
      {"one glyph after another", {{1, 0x10, 0}, {0x10, 1, 0x10, 2, 0}, {1, 2, 0}, {0x10, 0}}},
      {"points that outgrow the room", {Long}},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.What);
    TShxFont F;
    TPositionStack Own;
    F.SetPositionStack(&Own);
    for (std::size_t I = 0; I < C.Glyphs.size(); ++I) {
      TShxShape &Shape = AddShape(F, Word(65 + I), {});
      Shape.SetGlyphBytes(std::vector<Byte>(C.Glyphs[I].begin(), C.Glyphs[I].end()));
    }
    TShxPolylines Strokes, Expected;
    for (std::size_t I = 0; I < C.Glyphs.size(); ++I) {
      TPointLog Log;
      F.DrawGlyphPath(Log, Word(65 + I));
      Expected.AddPoints(Log.Points);
      F.DrawGlyphPath(Strokes, Word(65 + I));
    }
    EXPECT_EQ(StrokesDiffer(Strokes, Expected), "");
  }
}

// A move's bytes go by at the scale the move runs at: the glyph's own
// scale changes included, and the same font drawn at one scale after
// another.
TEST(ShxRun, MovesFollowEveryScale)
{
  TShxFont F;
  TPositionStack Own;
  F.SetPositionStack(&Own);
  // A move, the scale times 3, a list, the scale divided by 2, a move.
  AddShape(F, 65, {8, 1, 0xFE, 4, 3, 9, 0x7F, 0x80, 0, 0, 3, 2, 8, 0xFF, 5, 0});
  for (const double Scale : {1.0, 2.0, 0.1, 2.0, -1.5, 1.0}) {
    SCOPED_TRACE(Scale);
    TPointLog Log;
    F.DrawGlyphPath(Log, 65, Scale);
    double X = 0, Y = 0;
    std::vector<std::pair<double, double>> Expected{{X, Y}};
    auto Move = [&](int ADX, int ADY, double AScale) {
      X += ADX * AScale;
      Y += ADY * AScale;
      Expected.push_back({X, Y});
    };
    Move(1, -2, Scale);
    Move(127, -128, Scale * 3);
    Move(-1, 5, Scale * 3 / 2);
    ASSERT_EQ(Log.Points.size(), Expected.size());
    for (std::size_t I = 0; I < Expected.size(); ++I) {
      EXPECT_EQ(Log.Points[I].X, Expected[I].first) << "point " << I;
      EXPECT_EQ(Log.Points[I].Y, Expected[I].second) << "point " << I;
    }
  }
}

// A run needs no font: it draws with the settings and the glyphs it is
// handed. Shapes of no font, found by the lookup, each run's extents handed
// to it at the end, the settings' slant and mirroring applied.
TEST(ShxRun, DrawsWithTheSettingsAndGlyphsItIsHanded)
{
  class TLookup : public TShxGlyphLookup {
  public:
    TShxShape &SubShape(const TShxShape &, Word ANumber) override
    {
      if (ANumber != Sub.Number())
        throw EShxError(Format(ShxMessages::ListIndex, -1));
      return Sub;
    }
    TShxCodeForm CodeForm(const TShxShape &) override { return TShxCodeForm::Shapes; }
    void Cell(const TShxShape &, double &AWidth, double &AHeight) override
    {
      AWidth = AHeight = 1.0;
    }
    void EndShape(TShxShape &AShape, double AXmin, double AXmax, double AYmin,
                  double AYmax) override
    {
      Ends.push_back(AShape.Number());
      AShape.SetBounds(AXmin, AXmax, AYmin, AYmax);
    }
    TShxShape Sub{nullptr, 66, 0};
    std::vector<Word> Ends;
  } Lookup;
  Lookup.Sub.SetGlyphBytes({1, 0x24, 0}); // up 2
  TShxShape Shape(nullptr, 65, 0);
  // Right 1, the sub-shape, right 1 with the pen up after the call.
  Shape.SetGlyphBytes({1, 0x10, 7, 66, 0x10, 0});
  TShxDrawSettings Settings;
  Settings.Slope = 0.5;
  Settings.UpsideDown = true;
  TPositionStack Stack;
  TPointLog Log;
  TShxRun Run(Settings, Lookup, Stack, nullptr, &Log);
  double X = 0, Y = 0;
  Run.Run(Shape, X, Y, 1.0);
  EXPECT_EQ(X, 2.0);
  EXPECT_EQ(Y, 2.0);
  EXPECT_EQ(Lookup.Ends, (std::vector<Word>{66, 65}));
  std::string Path;
  for (const TShxPathPoint &P : Log.Points)
    Path += (P.PenDown ? "L" : "M") + std::to_string(int(P.X * 10)) + "," +
            std::to_string(int(P.Y * 10)) + " ";
  // (x + 0.5 y, -y): the sub-shape's start plotted with the pen up, its
  // stroke, then the pen up after it.
  EXPECT_EQ(Path, "M0,0 L10,0 M10,0 L20,-20 M30,-20 ");
  double Xmin, Xmax, Ymin, Ymax;
  Shape.GetBounds(Xmin, Xmax, Ymin, Ymax);
  EXPECT_EQ(Xmin, 0.0);
  EXPECT_EQ(Xmax, 3.0);
  EXPECT_EQ(Ymin, -2.0);
  EXPECT_EQ(Ymax, 0.0);
}
