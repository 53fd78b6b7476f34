// SPDX-License-Identifier: MIT
// The shape-code interpreter: runs a definition's bytes, plotting every
// point through PlotPoint, which applies slant, width factor and mirroring,
// grows the extents and moves or draws on the canvas.
#include "ShxFont.h"

#include <cmath>

namespace {

// Unit steps of the sixteen vector directions.
constexpr double VectorDirections[16][2] = {
  {1, 0},  {1, 0.5},  {1, 1},   {0.5, 1},  {0, 1},  {-0.5, 1}, {-1, 1}, {-1, 0.5},
  {-1, 0}, {-1, -0.5}, {-1, -1}, {-0.5, -1}, {0, -1}, {0.5, -1}, {1, -1}, {1, -0.5},
};

// Rounds to the nearest integer, halves to even, and keeps the result in
// the range of a device coordinate.
int RoundCoordinate(double AValue)
{
  double R = std::nearbyint(AValue);
  if (R > 2147483647.0)
    return 2147483647;
  if (R < -2147483648.0)
    return -2147483647 - 1;
  return int(R);
}

// Keeps the sub-shape nesting depth of the font for the lifetime of a run.
class TDepthGuard {
public:
  explicit TDepthGuard(int &ADepth) : FDepth(ADepth) { ++FDepth; }
  ~TDepthGuard() { --FDepth; }

private:
  int &FDepth;
};

} // namespace

void TShxShape::GetBounds(double &AXmin, double &AXmax, double &AYmin, double &AYmax) const
{
  AXmin = FXmin;
  AXmax = FXmax;
  AYmin = FYmin;
  AYmax = FYmax;
}

void TShxShape::ExtendBounds(double AX, double AY)
{
  if (AX < FXmin)
    FXmin = AX;
  if (AX > FXmax)
    FXmax = AX;
  if (AY < FYmin)
    FYmin = AY;
  if (AY > FYmax)
    FYmax = AY;
}

void TShxShape::CountStep()
{
  if (++FFont->FSteps > FFont->FDrawStepLimit)
    throw EShxError(Format(ShxMessages::DrawSteps, int(FNumber), FFont->FDrawStepLimit));
}

void TShxShape::PlotPoint(TCanvas *ACanvas)
{
  CountStep();
  double PX = (FX + FFont->FSlope * FY) * FFont->FWidthFactor;
  double PY = FY;
  if (FFont->FBackwards)
    PX = -PX;
  if (FFont->FUpsideDown)
    PY = -PY;
  // Scales multiplied up by codes 4 can overflow; an infinite point has no
  // place on a canvas or in the extents.
  if (!std::isfinite(PX) || !std::isfinite(PY))
    throw EShxError(PX != PX || PY != PY ? ShxMessages::InvalidOp : ShxMessages::Overflow);
  ExtendBounds(PX, PY);
  if (!ACanvas)
    return;
  int X = RoundCoordinate(PX);
  int Y = RoundCoordinate(PY);
  if (FPenDown) {
    ACanvas->LineTo(X, Y);
    ACanvas->SetPixel(X, Y, ACanvas->PenColor());
  } else {
    ACanvas->MoveTo(X, Y);
  }
}

// Plots the current point with the pen up, keeping the pen state.
void TShxShape::PlotPenUp(TCanvas *ACanvas)
{
  bool PenDown = FPenDown;
  FPenDown = false;
  PlotPoint(ACanvas);
  FPenDown = PenDown;
}

void TShxShape::DrawVector(TCanvas *ACanvas, Byte ALength, Byte ADirection)
{
  FX += ALength * VectorDirections[ADirection][0] * FGlyphScale;
  FY += ALength * VectorDirections[ADirection][1] * FGlyphScale;
  PlotPoint(ACanvas);
}

void TShxShape::RaiseSpecialCode(int APosition) const
{
  throw EShxError(Format(ShxMessages::SpecialCode, APosition, int(FGlyph[std::size_t(APosition)]),
                         FGlyphHighIndex));
}

void TShxShape::DrawToCanvas(TCanvas *ACanvas, double &AX, double &AY, double AScale)
{
  if (FFont->FDepth >= MaxSubShapeDepth)
    throw EShxError(Format(ShxMessages::SubShapeDepth, int(FNumber), MaxSubShapeDepth));
  // A glyph run starts its own step count; sub-shape runs add to it.
  if (FFont->FDepth == 0)
    FFont->FSteps = 0;
  TDepthGuard Depth(FFont->FDepth);

  FVert = false;
  FGlyphScale = AScale;
  FXmin = MaxDouble;
  FXmax = -MaxDouble;
  FYmin = MaxDouble;
  FYmax = -MaxDouble;
  FX = AX;
  FY = AY;
  FPenDown = false;
  PlotPoint(ACanvas);
  FPenDown = true;
  FGlyphHighIndex = int(FGlyph.Size()) - 1;

  // A definition without bytes lacks even its ending 0.
  if (FGlyphHighIndex < 0)
    throw EShxError(Format(ShxMessages::DefinitionEnd, 0, FGlyphHighIndex));

  int P = 0;
  while (P < FGlyphHighIndex)
    ExecuteCodes(ACanvas, P);
  if (P > FGlyphHighIndex || FGlyph[std::size_t(FGlyphHighIndex)] != 0)
    throw EShxError(Format(ShxMessages::DefinitionEnd, P, FGlyphHighIndex));

  if (FNumber == 10)
    FX = 0.0 - FFont->FSlope * FY;
  AX = FX;
  AY = FY;
  if (std::fabs(FYmax - FYmin) <= 1E-16)
    FYmin = FFont->FAbove * FGlyphScale;
  FFont->ExtendFontBounds(FXmin, FYmin);
  FFont->ExtendFontBounds(FXmax, FYmax);
  FFont->GetBounds(FXmin, FXmax, FYmin, FYmax);
}

void TShxShape::ExecuteCodes(TCanvas *ACanvas, int &P)
{
  const int Last = FGlyphHighIndex;
  const Byte Code = FGlyph[std::size_t(P)];
  auto At = [this](int I) { return FGlyph[std::size_t(I)]; };
  auto Signed = [this](int I) { return std::int8_t(FGlyph[std::size_t(I)]); };
  // Operand bytes must lie before the last byte.
  auto Require = [&](int AOperands) {
    if (P + AOperands >= Last)
      RaiseSpecialCode(P);
  };
  CountStep();
  // Commands other than 0, 1, 2 and 14 are skipped once after code 14.
  const bool Skip = FVert && Code != 0 && Code != 1 && Code != 2 && Code != 14;

  switch (Code) {
  case 0:
    P += 1;
    return;
  case 1:
    FPenDown = true;
    P += 1;
    return;
  case 2:
    FPenDown = false;
    P += 1;
    return;
  case 3:
  case 4: {
    Require(1);
    if (!Skip) {
      double N = At(P + 1);
      FGlyphScale = Code == 3 ? CheckedDivide(FGlyphScale, N) : FGlyphScale * N;
      if (!std::isfinite(FGlyphScale))
        throw EShxError(ShxMessages::Overflow);
    }
    P += 2;
    break;
  }
  case 5:
    if (!Skip)
      PositionStack().Push(TPosition(FX, FY));
    P += 1;
    break;
  case 6:
    if (!Skip && PositionStack().Count() > 0) {
      TPosition Top = PositionStack().Pop();
      FX = Top.X();
      FY = Top.Y();
      PlotPenUp(ACanvas);
    }
    P += 1;
    break;
  case 7: {
    const bool Wide = FFont->FFontKind == fkUniFont;
    const int Operands = Wide ? 2 : 1;
    Require(Operands);
    if (!Skip) {
      Word Number = Wide ? Word((At(P + 1) << 8) | At(P + 2)) : At(P + 1);
      TShxShape &Sub = FFont->GetShape(FFont->GetShapeIndex(Number));
      double X = FX;
      double Y = FY;
      Sub.DrawToCanvas(ACanvas, X, Y, FGlyphScale);
      FX = X;
      FY = Y;
      FPenDown = false;
    }
    P += 1 + Operands;
    break;
  }
  case 8:
    Require(2);
    if (!Skip) {
      FX += Signed(P + 1) * FGlyphScale;
      FY += Signed(P + 2) * FGlyphScale;
      PlotPoint(ACanvas);
    }
    P += 3;
    break;
  case 9: {
    int Q = P + 1;
    for (;;) {
      if (Q + 1 >= Last)
        RaiseSpecialCode(Q - 1);
      CountStep();
      if (At(Q) == 0 && At(Q + 1) == 0)
        break;
      if (!Skip) {
        FX += Signed(Q) * FGlyphScale;
        FY += Signed(Q + 1) * FGlyphScale;
        PlotPoint(ACanvas);
      }
      Q += 2;
    }
    P = Q + 2;
    break;
  }
  case 10:
    Require(2);
    if (!Skip)
      DrawOctantArc(ACanvas, At(P + 1), At(P + 2));
    P += 3;
    break;
  case 11:
    Require(5);
    if (!Skip)
      DrawFractionalArc(ACanvas, At(P + 1), At(P + 2), At(P + 3), At(P + 4), At(P + 5));
    P += 6;
    break;
  case 12:
    Require(3);
    if (!Skip)
      DrawBulgeSegment(ACanvas, Signed(P + 1), Signed(P + 2), Signed(P + 3));
    P += 4;
    break;
  case 13: {
    int Q = P + 1;
    for (;;) {
      if (Q + 2 > Last)
        RaiseSpecialCode(Q - 1);
      CountStep();
      if (At(Q) == 0 && At(Q + 1) == 0)
        break;
      if (!Skip)
        DrawBulgeSegment(ACanvas, Signed(Q), Signed(Q + 1), Signed(Q + 2));
      Q += 3;
    }
    P = Q + 2;
    break;
  }
  case 14:
    FVert = true;
    P += 1;
    return;
  default:
    if (!Skip)
      DrawVector(ACanvas, Code >> 4, Code & 0x0F);
    P += 1;
    break;
  }
  FVert = false;
}
