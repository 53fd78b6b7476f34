// SPDX-License-Identifier: MIT
#include "ShxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// Runs shape ANumber of AFont once from (0, 0) at scale 1 on a recording
// canvas and returns the path.
std::string RunPath(TShxFont &AFont, Word ANumber, double &AX, double &AY)
{
  TRecordingCanvas Canvas;
  // DrawToCanvas reads the start point from AX and AY and leaves the end point there, so a caller
  // gets the path as the result and the end point through these two.
  AX = AY = 0;
  AFont.ResetBounds();
  AFont.Shapes(AFont.GetShapeIndex(ANumber)).DrawToCanvas(&Canvas, AX, AY, 1.0);
  return Canvas.Path();
}

std::string RunPath(std::initializer_list<int> ABytes, TShxFontKind AKind = fkShpFont)
{
  TShxFont F;
  AddShape(F, 65, ABytes);
  (void)AKind;
  double X, Y;
  return RunPath(F, 65, X, Y);
}

// Gives the message of the error that running the shape raises, or an empty string when it runs
// through. The null canvas keeps the run to decoding and arithmetic.
std::string RunError(TShxFont &AFont, Word ANumber)
{
  return ErrorOf([&] {
    double X = 0, Y = 0;
    AFont.Shapes(AFont.GetShapeIndex(ANumber)).DrawToCanvas(nullptr, X, Y, 1.0);
  });
}

std::string RunError(std::initializer_list<int> ABytes)
{
  TShxFont F;
  AddShape(F, 65, ABytes);
  return RunError(F, 65);
}

} // namespace

class ShxShape : public ::testing::Test {
protected:
  // The position stack belongs to no single font and keeps what a shape pushed after its run.
  // Without the clearing, positions left by one test could be popped in the next.
  void SetUp() override { PositionStack().Clear(); }
};

TEST_F(ShxShape, GrammarDrawsTheExpectedPath)
{
  // A vector byte holds the length in its high digit and one of sixteen directions in its low
  // digit: 0x21 moves by (2,1), then 0x23 by (1,2), which ends at 3,3. Displacement bytes are
  // signed, so 0xFD is -3. Code 4 multiplies the scale and code 3 divides it: steps of 2 and then
  // 1 end at 3,0.
  struct Case {
    const char *What;
    std::initializer_list<int> Bytes;
    const char *Path;
  } Cases[] = {
      {"only the end", {0}, "M0,0"},
      {"vector up", {0x14, 0}, "M0,0 L0,1"},
      {"zero in the middle is skipped", {0x10, 0, 0x10, 0}, "M0,0 L1,0 L2,0"},
      {"pen up and down", {2, 0x10, 1, 0x10, 0}, "M0,0 M1,0 L2,0"},
      {"byte 15 is a dot", {0x0F, 0}, "M0,0 L0,0"},
      {"half steps", {0x21, 0x23, 0}, "M0,0 L2,1 L3,3"},
      {"scale up and down", {4, 2, 0x10, 3, 2, 0x10, 0}, "M0,0 L2,0 L3,0"},
      {"displacement", {8, 0xFD, 4, 0}, "M0,0 L-3,4"},
      {"displacement list", {9, 2, 3, 0xFF, 4, 0, 0, 0}, "M0,0 L2,3 L1,7"},
      {"push and pop keep the pen down", {5, 0x10, 6, 0x10, 0}, "M0,0 L1,0 M0,0 L1,0"},
      {"pop of an empty stack does nothing", {6, 0}, "M0,0"},
      {"vertical flag skips a displacement", {14, 8, 2, 3, 0x10, 0}, "M0,0 L1,0"},
      {"vertical flag skips a list", {14, 9, 1, 1, 2, 2, 0, 0, 0x10, 0}, "M0,0 L1,0"},
      {"pen codes run under the flag", {14, 2, 8, 2, 3, 0x10, 0}, "M0,0 M1,0"},
      {"flag outlives a pen code", {14, 1, 0x10, 0x10, 0}, "M0,0 L1,0"},
      {"flag skips a scale", {14, 3, 2, 0x10, 0}, "M0,0 L1,0"},
      {"flat bulge is a displacement", {12, 0xFD, 4, 0, 0}, "M0,0 L-3,4"},
      {"bulge list of flat segments", {13, 1, 0, 0, 0, 2, 0, 0, 0, 0}, "M0,0 L1,0 L1,2"},
  };
  // The position stack is not cleared between cases, so a case must pop whatever it pushes.
  // Otherwise the case for the empty stack would find a leftover position.
  for (const Case &C : Cases)
    EXPECT_EQ(RunPath(C.Bytes), C.Path) << C.What;
}

TEST_F(ShxShape, PenDownSetsTheEndPixel)
{
  TShxFont F;
  AddShape(F, 65, {0x10, 2, 0x10, 0});
  TRecordingCanvas Canvas;
  Canvas.RecordPixels = true;
  double X = 0, Y = 0;
  F.Shapes(0).DrawToCanvas(&Canvas, X, Y, 1.0);
  // P1,0 is the pixel at the end of the drawn line; it comes before the pen-up move to 2,0.
  EXPECT_EQ(Canvas.Path(), "M0,0 L1,0 P1,0 M2,0");
}

TEST_F(ShxShape, EndPointAndExtents)
{
  TShxFont F;
  AddShape(F, 32, {2, 0x60, 0});
  AddShape(F, 65, {0}, "A");
  double X, Y;
  RunPath(F, 65, X, Y);
  EXPECT_EQ(X, 0);
  EXPECT_EQ(Y, 0);
  double X0, X1, Y0, Y1;
  // Shapes takes an index, not a shape number: 65 was added after 32 and so stands at index 1.
  F.Shapes(1).GetBounds(X0, X1, Y0, Y1);
  // A shape without height reaches from the baseline to Above.
  EXPECT_EQ(X0, 0);
  EXPECT_EQ(X1, 0);
  EXPECT_EQ(Y0, 0);
  EXPECT_EQ(Y1, 10);

  // A pen-up advance counts in the extents.
  RunPath(F, 32, X, Y);
  EXPECT_EQ(X, 6);
  F.Shapes(0).GetBounds(X0, X1, Y0, Y1);
  EXPECT_EQ(X1, 6);
  EXPECT_EQ(Y1, 10);
}

TEST_F(ShxShape, NullCanvasGivesTheSameResults)
{
  TShxFont F;
  // The definition mixes plain vectors with an octant arc (code 10) and a bulge arc (code 12), so
  // the arc arithmetic is compared as well.
  AddShape(F, 65, {0x24, 10, 3, 0x12, 12, 5, 5, 60, 0x3C, 0});
  F.SetObliqueAngle(20);
  F.SetWidthFactor(1.5);
  double X1 = 1, Y1 = 2, X2 = 1, Y2 = 2;
  double A[4], B[4];
  TRecordingCanvas Canvas;
  F.ResetBounds();
  F.Shapes(0).DrawToCanvas(&Canvas, X1, Y1, 3.0);
  F.Shapes(0).GetBounds(A[0], A[1], A[2], A[3]);
  F.ResetBounds();
  F.Shapes(0).DrawToCanvas(nullptr, X2, Y2, 3.0);
  F.Shapes(0).GetBounds(B[0], B[1], B[2], B[3]);
  // The comparison is exact, without a tolerance: both runs must do the same arithmetic in the
  // same order, whether or not there is a canvas.
  EXPECT_EQ(X1, X2);
  EXPECT_EQ(Y1, Y2);
  for (int I = 0; I < 4; ++I)
    EXPECT_EQ(A[I], B[I]);
}

TEST_F(ShxShape, SlantWidthAndMirroring)
{
  TShxFont F;
  AddShape(F, 65, {0x14, 0x10, 0});
  F.SetObliqueAngle(45);
  F.SetWidthFactor(2);
  double X, Y;
  // The slant comes before the width factor: the point (0,1) leans to (1,1) and is then widened to
  // (2,1). In the other order it would end at (1,1).
  EXPECT_EQ(RunPath(F, 65, X, Y), "M0,0 L2,1 L4,1");
  EXPECT_EQ(X, 1); // the end point is not transformed
  F.SetBackwards(true);
  EXPECT_EQ(RunPath(F, 65, X, Y), "M0,0 L-2,1 L-4,1");
  F.SetUpsideDown(true);
  // Mirroring follows the slant. Turning the shape upside down changes only the sign of Y; X keeps
  // the lean it got from the unmirrored height.
  EXPECT_EQ(RunPath(F, 65, X, Y), "M0,0 L-2,-1 L-4,-1");
  double X0, X1, Y0, Y1;
  F.Shapes(0).GetBounds(X0, X1, Y0, Y1);
  // The slant goes through a tangent, which need not be exactly 1 at 45 degrees, so X gets a
  // tolerance. Y is untouched by the slant and is compared exactly.
  EXPECT_NEAR(X0, -4, 1e-12);
  EXPECT_NEAR(X1, 0, 1e-12);
  EXPECT_EQ(Y0, -1);
  EXPECT_EQ(Y1, 0);
}

TEST_F(ShxShape, PositionsOutliveTheRun)
{
  TShxFont F;
  AddShape(F, 1, {0x10, 5, 0x10, 5, 0});
  // Three pops meet two stored positions; the third finds the stack empty and adds nothing to the
  // path.
  AddShape(F, 2, {6, 6, 6, 0});
  double X, Y;
  RunPath(F, 1, X, Y);
  EXPECT_EQ(PositionStack().Count(), 2);
  // Popped later, in another shape: (1,0) then (2,0)... last in first out.
  EXPECT_EQ(RunPath(F, 2, X, Y), "M0,0 M2,0 M1,0");
  EXPECT_EQ(PositionStack().Count(), 0);
}

TEST_F(ShxShape, SubShapes)
{
  TShxFont Shapes;
  AddShape(Shapes, 65, {0x10, 0});
  AddShape(Shapes, 66, {7, 65, 0x10, 1, 0x10, 0});
  double X, Y;
  // The sub-shape starts with a pen-up move; afterwards the pen is up.
  EXPECT_EQ(RunPath(Shapes, 66, X, Y), "M0,0 M0,0 L1,0 M2,0 L3,0");
  EXPECT_EQ(X, 3);

  // A Unicode font takes a two-byte number, high byte first.
  std::vector<Byte> Bytes = ReadBytes(FontPath("iso3098.shx"));
  TShxFont Uni;
  Uni.LoadFromBytes(Bytes.data(), Bytes.size(), "u");
  // Clear drops the loaded shapes but leaves the font a Unicode one, which is what the file was
  // loaded for. The bytes 1, 65 then name shape 1 * 256 + 65 = 321.
  Uni.Clear();
  AddShape(Uni, 65, {7, 1, 65, 0});
  AddShape(Uni, 321, {0x10, 0});
  EXPECT_EQ(RunPath(Uni, 65, X, Y), "M0,0 M0,0 L1,0");
  // In a shapes file the same bytes call shape 1.
  EXPECT_EQ(RunError({7, 1, 65, 0}), "List index out of bounds (-1)");
}

TEST_F(ShxShape, LineFeedReturnsToTheLineStart)
{
  TShxFont F;
  AddShape(F, 10, {0x10, 0x1C, 0x1C, 0});
  F.SetObliqueAngle(30);
  double X = 5, Y = 0;
  F.Shapes(0).DrawToCanvas(nullptr, X, Y, 1.0);
  EXPECT_EQ(Y, -2);
  // Both the start at 5 and the step to the right are dropped. X becomes twice the slope, which
  // cancels the shift the slant gives a point at Y = -2, so the new line starts at 0 once slanted.
  EXPECT_DOUBLE_EQ(X, -F.Slope() * -2);
}

TEST_F(ShxShape, ErrorsCarryTheirNumbers)
{
  // The bracketed numbers of a special code error are a position, the byte there and the index of
  // the last byte. For a list the position is the byte just before the failing item: in {9, 1, 1,
  // 2, 0} the pair 2,0 starts at 3 and would use up the last byte, which gives [2, 1, 4].
  struct Case {
    std::initializer_list<int> Bytes;
    const char *Message;
  } Cases[] = {
      {{0x10, 8, 1, 0}, "Неожиданный спецкод (Special Code): [1, 8, 3]!"},
      {{0x10, 0x10}, "Неожиданный конец описания формы: [1, 1]!"},
      {{3, 2}, "Неожиданный спецкод (Special Code): [0, 3, 1]!"},
      {{7, 0}, "Неожиданный спецкод (Special Code): [0, 7, 1]!"},
      {{10, 1, 0}, "Неожиданный спецкод (Special Code): [0, 10, 2]!"},
      {{11, 0, 0, 0, 1, 0}, "Неожиданный спецкод (Special Code): [0, 11, 5]!"},
      {{12, 1, 1, 0}, "Неожиданный спецкод (Special Code): [0, 12, 3]!"},
      {{9, 1, 0}, "Неожиданный спецкод (Special Code): [0, 9, 2]!"},
      {{9, 1, 1, 2, 0}, "Неожиданный спецкод (Special Code): [2, 1, 4]!"},
      // A group of code 13 may end on the last byte; the next group fails.
      {{13, 1, 0, 0}, "Неожиданный спецкод (Special Code): [3, 0, 3]!"},
      {{13, 0, 0}, "Неожиданный спецкод (Special Code): [0, 13, 2]!"},
      {{}, "Неожиданный конец описания формы: [0, -1]!"},
      {{7, 66, 0}, "List index out of bounds (-1)"},
      {{3, 0, 0}, "Floating point division by zero"},
      {{10, 0, 0x12, 0}, "Invalid floating point operation"},
      {{11, 0, 0, 0, 0, 0x01, 0}, "Invalid floating point operation"},
      {{12, 0, 0, 10, 0}, "Invalid floating point operation"},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(RunError(C.Bytes), C.Message);
}

TEST_F(ShxShape, ScaleOverflowIsAnError)
{
  TShxFont F;
  TShxShape &S = AddShape(F, 65, {});
  std::vector<Byte> Bytes;
  // Two hundred factors of 255 make about 10 to the power 481, far beyond the 10 to the power 308
  // that a double can hold.
  for (int I = 0; I < 200; ++I) {
    Bytes.push_back(4);
    Bytes.push_back(255);
  }
  Bytes.push_back(0x10);
  Bytes.push_back(0);
  S.SetGlyphBytes(Bytes);
  EXPECT_EQ(RunError(F, 65), "Floating point overflow");
}

TEST_F(ShxShape, SelfReferenceStopsAtTheNestingLimit)
{
  TShxFont F;
  // The two shapes call each other without end, so the run can finish only through the nesting
  // limit.
  AddShape(F, 65, {7, 66, 0});
  AddShape(F, 66, {7, 65, 0});
  EXPECT_EQ(RunError(F, 65), "Слишком глубокая вложенность форм [65, 64]!");
  // The font is usable afterwards.
  AddShape(F, 67, {0x10, 0});
  EXPECT_EQ(RunError(F, 67), "");
}

TEST_F(ShxShape, ErrorsLeaveTheEndPointAndFontExtents)
{
  TShxFont F;
  AddShape(F, 65, {0x10, 8, 1, 0});
  F.ResetBounds();
  double X = 3, Y = 4;
  EXPECT_NE(ErrorOf([&] { F.Shapes(0).DrawToCanvas(nullptr, X, Y, 1.0); }), "");
  // The first vector has already run when code 8 fails, yet X is not 4: the end point is handed
  // back only by a run that succeeds.
  EXPECT_EQ(X, 3);
  EXPECT_EQ(Y, 4);
  double X0, X1, Y0, Y1;
  F.GetBounds(X0, X1, Y0, Y1);
  // MaxDouble is the minimum of extents that hold nothing yet, so the failed run has added none of
  // its points to the font.
  EXPECT_EQ(X0, MaxDouble);
}
