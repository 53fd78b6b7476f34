// SPDX-License-Identifier: MIT
#include "ShxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double R2 = std::sqrt(2.0);

// Counts the chords (line calls) of a run.
int CountLines(const std::string &APath)
{
  int N = 0;
  for (std::size_t I = APath.find('L'); I != std::string::npos; I = APath.find('L', I + 1))
    ++N;
  return N;
}

struct TRun {
  std::string Path;
  double X = 0, Y = 0;
};

TRun RunArc(std::initializer_list<int> ABytes, int ASmoothness = 8, double AX = 0, double AY = 0)
{
  PositionStack().Clear();
  TShxFont F;
  F.SetArcSmoothness(ASmoothness);
  AddShape(F, 65, ABytes);
  TRecordingCanvas Canvas;
  TRun R;
  R.X = AX;
  R.Y = AY;
  F.Shapes(0).DrawToCanvas(&Canvas, R.X, R.Y, 1.0);
  R.Path = Canvas.Path();
  return R;
}

} // namespace

TEST(ShxArc, DecodeOctantByte)
{
  Byte A, B;
  bool Cw;
  DecodeOctantByte(0x92, A, B, Cw);
  EXPECT_EQ(A, 1);
  EXPECT_EQ(B, 2);
  EXPECT_TRUE(Cw);
  DecodeOctantByte(0x4B, A, B, Cw); // bit 3 is ignored
  EXPECT_EQ(A, 4);
  EXPECT_EQ(B, 3);
  EXPECT_FALSE(Cw);
}

TEST(ShxArc, OctantArcGeometry)
{
  double Cx, Cy;
  int Start, Sweep;
  CalcOctantArc(R2, R2, 2, 1, 2, false, Cx, Cy, Start, Sweep);
  EXPECT_NEAR(Cx, 0, 1e-6);
  EXPECT_NEAR(Cy, 0, 1e-6);
  EXPECT_EQ(Start, 45);
  EXPECT_EQ(Sweep, 90);
  CalcOctantArc(R2, R2, 2, 1, 2, true, Cx, Cy, Start, Sweep);
  EXPECT_EQ(Start, 315);
  EXPECT_EQ(Sweep, 90);
  CalcOctantArc(0, 0, 1, 0, 0, true, Cx, Cy, Start, Sweep);
  EXPECT_EQ(Start, 360);
  EXPECT_EQ(Sweep, 360);
}

TEST(ShxArc, OctantArcsEndWhereExpected)
{
  // From (√2, √2), radius 2, start octant 1, two octants.
  TShxFont F;
  AddShape(F, 1, {10, 2, 0x12, 0});
  AddShape(F, 2, {10, 2, 0x92, 0});
  AddShape(F, 3, {10, 2, 0x10, 0});
  struct Case {
    Word Number;
    double X, Y;
  } Cases[] = {{1, -R2, R2}, {2, R2, -R2}, {3, R2, R2}};
  for (Case C : Cases) {
    double X = R2, Y = R2;
    F.Shapes(F.GetShapeIndex(C.Number)).DrawToCanvas(nullptr, X, Y, 1.0);
    EXPECT_NEAR(X, C.X, 1e-6) << C.Number;
    EXPECT_NEAR(Y, C.Y, 1e-6) << C.Number;
  }
}

TEST(ShxArc, ClockwiseArcIsDrawnFromItsEnd)
{
  // Radius 10 from (10, 0) about (0, 0): octant 0 clockwise for two octants
  // ends at -90 degrees, (0, -10).
  TRun R = RunArc({10, 10, 0x82, 0}, 8, 10, 0);
  // Pen-up to the end, 3 chords back to the start, pen-up to the end again.
  EXPECT_EQ(R.Path, "M10,0 M0,-10 L5,-9 L9,-5 L10,0 M0,-10");
  EXPECT_NEAR(R.X, 0, 1e-9);
  EXPECT_NEAR(R.Y, -10, 1e-9);
}

TEST(ShxArc, ChordCountFollowsSmoothness)
{
  struct Case {
    int Octant, Smoothness, Chords;
  } Cases[] = {
      {0x01, 8, 3},  // 45 degrees: k = 1, raised to 3
      {0x04, 8, 4},  // half circle
      {0x00, 8, 8},  // full circle
      {0x01, 36, 5}, // k = 4.5
      {0x00, 20000, 20000},
  };
  for (Case C : Cases) {
    TRun R = RunArc({10, 5, C.Octant, 0}, C.Smoothness);
    EXPECT_EQ(CountLines(R.Path), C.Chords) << C.Octant << " " << C.Smoothness;
  }
  // A full circle ends where it started.
  TRun Full = RunArc({10, 5, 0x00, 0});
  EXPECT_NEAR(Full.X, 0, 1e-9);
  EXPECT_NEAR(Full.Y, 0, 1e-6);
}

TEST(ShxArc, FractionalArcGeometry)
{
  double Cx, Cy, Start, Sweep;
  // Counter-clockwise, count 0: 315 + eo - so, also with an end offset of 0.
  CalcFractionalArc(0, 0, 1, 0, 0, 128, 0, false, Cx, Cy, Start, Sweep);
  EXPECT_DOUBLE_EQ(Sweep, 315 - 22.5);
  EXPECT_DOUBLE_EQ(Start, 22.5);
  // Counter-clockwise, count 1, end offset below start offset: negative.
  CalcFractionalArc(0, 0, 1, 2, 1, 200, 100, false, Cx, Cy, Start, Sweep);
  EXPECT_DOUBLE_EQ(Sweep, (100 - 200) * 45.0 / 256);
  // End offset 0 ends on the octant boundary after the count.
  CalcFractionalArc(0, 0, 1, 2, 2, 64, 0, false, Cx, Cy, Start, Sweep);
  EXPECT_DOUBLE_EQ(Start, 90 + 11.25);
  EXPECT_DOUBLE_EQ(Sweep, 180 - 101.25);
  // Clockwise: the start octant is mirrored; octant 0 stays 0.
  CalcFractionalArc(1, 0, 1, 0, 2, 0, 0, true, Cx, Cy, Start, Sweep);
  EXPECT_DOUBLE_EQ(Start, 0);
  EXPECT_DOUBLE_EQ(Sweep, 90);
  EXPECT_NEAR(Cx, 0, 1e-12);
  // Clockwise with count 0 ends one octant before the start: 315 degrees.
  CalcFractionalArc(0, 0, 1, 7, 0, 0, 0, true, Cx, Cy, Start, Sweep);
  EXPECT_DOUBLE_EQ(Start, 45);
  EXPECT_DOUBLE_EQ(Sweep, 315);
  // Sweeps above 360 are cut: count 7 from 45 plus a large end offset.
  CalcFractionalArc(0, 0, 1, 0, 7, 0, 255, false, Cx, Cy, Start, Sweep);
  EXPECT_LE(Sweep, 360);
}

TEST(ShxArc, NegativeSweepDrawsAShortClockwiseArc)
{
  // Start 2*45+35.2 = 125.2 degrees, end 2*45+17.6 = 107.6 degrees.
  TRun R = RunArc({11, 200, 100, 0, 100, 0x21, 0}, 8, 0, 0);
  EXPECT_EQ(CountLines(R.Path), 3);
  // The end point is on the circle at 107.6 degrees about the centre.
  double Start = 2 * 45 + 200 * 45.0 / 256, End = 2 * 45 + 100 * 45.0 / 256;
  double Cx = -100 * std::cos(Start * M_PI / 180), Cy = -100 * std::sin(Start * M_PI / 180);
  EXPECT_NEAR(R.X, Cx + 100 * std::cos(End * M_PI / 180), 1e-9);
  EXPECT_NEAR(R.Y, Cy + 100 * std::sin(End * M_PI / 180), 1e-9);
}

TEST(ShxArc, BulgeArcs)
{
  double Cx, Cy, R, Start, Sweep;
  bool Cw;
  CalcBulgeArc(0, 0, 10, 0, 127, 127, Cx, Cy, R, Start, Sweep, Cw);
  EXPECT_FALSE(Cw);
  EXPECT_NEAR(Cx, 5, 1e-12);
  EXPECT_NEAR(Cy, 0, 1e-12);
  EXPECT_NEAR(R, 5, 1e-12);
  EXPECT_NEAR(Start, 180, 1e-12);
  EXPECT_NEAR(Sweep, 180, 1e-12);
  CalcBulgeArc(0, 0, 10, 0, -127, 127, Cx, Cy, R, Start, Sweep, Cw);
  EXPECT_TRUE(Cw);
  EXPECT_NEAR(Cx, 5, 1e-12);
  EXPECT_NEAR(Start, 180, 1e-12);
  // -128 sweeps a little over a half circle, clockwise about a centre left
  // of the chord.
  CalcBulgeArc(0, 0, 10, 0, -128, 127, Cx, Cy, R, Start, Sweep, Cw);
  EXPECT_TRUE(Cw);
  EXPECT_NEAR(Sweep, 180.9, 0.05);
  EXPECT_GT(Cy, 0);

  // Half circles end on the chord's far end, above and below.
  TRun Up = RunArc({12, 10, 0, 127, 0});
  EXPECT_NEAR(Up.X, 10, 1e-9);
  EXPECT_NEAR(Up.Y, 0, 1e-9);
  // Counter-clockwise from the left end runs below the chord.
  EXPECT_NE(Up.Path.find("L5,-5"), std::string::npos) << Up.Path;
  TRun Down = RunArc({12, 10, 0, 0x81, 0});
  EXPECT_NE(Down.Path.find("L5,5"), std::string::npos) << Down.Path;
}

TEST(ShxArc, HalfCircleBulgesNeverFailOnRounding)
{
  // R² - h² rounds below zero for some chords; every one must draw.
  for (int Dx = -127; Dx <= 127; Dx += 1)
    for (int Dy : {-12, -5, 0, 2, 7, 127}) {
      if (Dx == 0 && Dy == 0)
        continue;
      for (int Bulge : {127, -127}) {
        TRun R = RunArc({12, Dx & 0xFF, Dy & 0xFF, Bulge & 0xFF, 0});
        EXPECT_NEAR(R.X, Dx, 1e-4) << Dx << "," << Dy << " " << Bulge;
        EXPECT_NEAR(R.Y, Dy, 1e-4) << Dx << "," << Dy << " " << Bulge;
      }
    }
  // The chord (-12, 2) at scale 1 is one of those.
  EXPECT_NO_THROW(RunArc({12, 0xF4, 2, 127, 0}));
}

// A canvas that takes arcs hears of each circular arc before its chords,
// which stay as they are; a slant or a width factor makes the arc an
// ellipse and leaves only the chords, a mirroring turns it the other way.
TEST(ShxArc, CanvasThatTakesArcsHearsOfThem)
{
  class TArcCanvas : public TRecordingCanvas {
  public:
    bool TakesArcs() const override { return true; }
    void Arc(const TCanvasArc &AArc) override { Arcs.push_back(AArc); }
    std::vector<TCanvasArc> Arcs;
  };
  const double Pi = M_PI;
  const struct {
    std::initializer_list<int> Bytes;
    double Oblique = 0;
    double WidthFactor = 1;
    bool Backwards = false;
    bool UpsideDown = false;
    int Arcs = 1;
    double CX = 0, CY = 0, Start = 0, Sweep = 0;
  } Cases[] = {
      // Counter-clockwise from octant 4 through 3 octants, radius 5.
      {{1, 10, 5, 0x43, 0}, 0, 1, false, false, 1, 5, 0, Pi, 3 * Pi / 4},
      // Clockwise: drawn from its end, counter-clockwise.
      {{1, 10, 5, 0xC3, 0}, 0, 1, false, false, 1, 5, 0, Pi / 4, 3 * Pi / 4},
      {{1, 10, 5, 0x43, 0}, 0, 1, true, false, 1, -5, 0, 0, -3 * Pi / 4},
      {{1, 10, 5, 0x43, 0}, 0, 1, false, true, 1, 5, 0, -Pi, -3 * Pi / 4},
      // A half circle by a bulge of 127 over (10, 0): centre (5, 0).
      {{1, 12, 10, 0, 127, 0}, 0, 1, false, false, 1, 5, 0, Pi, Pi},
      {{1, 10, 5, 0x43, 0}, 10, 1, false, false, 0},
      {{1, 10, 5, 0x43, 0}, 0, 2, false, false, 0},
      // With the pen up the arc only moves the pen.
      {{2, 10, 5, 0x43, 0}, 0, 1, false, false, 0},
  };
  for (const auto &C : Cases) {
    const auto Draw = [&](TRecordingCanvas &ACanvas) {
      PositionStack().Clear();
      TShxFont F;
      F.SetObliqueAngle(C.Oblique);
      F.SetWidthFactor(C.WidthFactor);
      F.SetBackwards(C.Backwards);
      F.SetUpsideDown(C.UpsideDown);
      AddShape(F, 65, C.Bytes);
      double X = 0, Y = 0;
      F.Shapes(0).DrawToCanvas(&ACanvas, X, Y, 1.0);
      return ACanvas.Path();
    };
    TRecordingCanvas Plain;
    TArcCanvas Canvas;
    const std::string Path = Draw(Canvas);
    EXPECT_EQ(Path, Draw(Plain));
    ASSERT_EQ(int(Canvas.Arcs.size()), C.Arcs) << Path;
    if (C.Arcs == 0)
      continue;
    const TCanvasArc &A = Canvas.Arcs[0];
    // The octant arcs take their angle in single precision.
    EXPECT_NEAR(A.CenterX, C.CX, 1e-6) << Path;
    EXPECT_NEAR(A.CenterY, C.CY, 1e-6) << Path;
    EXPECT_NEAR(A.Radius, 5, 1e-9);
    EXPECT_NEAR(std::remainder(A.StartAngle - C.Start, 2 * Pi), 0, 1e-9) << Path;
    EXPECT_NEAR(A.Sweep, C.Sweep, 1e-9) << Path;
    EXPECT_EQ(A.Chords, CountLines(Path)) << Path;
  }
}
