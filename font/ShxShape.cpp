// SPDX-License-Identifier: MIT
// The shape-code interpreter: runs a definition's bytes, plotting every
// point through PlotPoint, which applies slant, width factor and mirroring,
// grows the extents and moves or draws on the canvas.
#include "ShxRun.h"

namespace {

// Unit steps of the sixteen vector directions.
constexpr double VectorDirections[16][2] = {
  {1, 0},  {1, 0.5},  {1, 1},   {0.5, 1},  {0, 1},  {-0.5, 1}, {-1, 1}, {-1, 0.5},
  {-1, 0}, {-1, -0.5}, {-1, -1}, {-0.5, -1}, {0, -1}, {0.5, -1}, {1, -1}, {1, -0.5},
};

// Keeps the sub-shape nesting depth of the run for the lifetime of a frame.
class TDepthGuard {
public:
  explicit TDepthGuard(int &ADepth) : FDepth(ADepth) { ++FDepth; }
  ~TDepthGuard() { --FDepth; }
  TDepthGuard(const TDepthGuard &) = delete;
  TDepthGuard &operator=(const TDepthGuard &) = delete;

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

void TShxShape::DrawToCanvas(TCanvas *ACanvas, double &AX, double &AY, double AScale)
{
  TShxRun Run(*FFont, ACanvas);
  Run.Run(*this, AX, AY, AScale);
}

TShxRun::TShxRun(TShxFont &AFont, TCanvas *ACanvas, TShxPathSink *ASink)
    : FFont(AFont), FCanvas(ACanvas), FSink(ASink), FOutput(ACanvas || ASink),
      FStack(AFont.Positions()),
      FPenColor(ACanvas ? ACanvas->PenColor() : clBlack), FSlope(AFont.FSlope),
      FXFactor(AFont.FBackwards ? -AFont.FWidthFactor : AFont.FWidthFactor),
      FUpsideDown(AFont.FUpsideDown), FAbove(AFont.FAbove), FArcSmoothness(AFont.FArcSmoothness),
      FStepLimit(AFont.FDrawStepLimit)
{
}

void TShxRun::RaiseSteps() const
{
  // Names the shape, sub-shape or glyph, whose command took the last step.
  throw EShxError(Format(ShxMessages::DrawSteps, int(FCurrentNumber), FStepLimit));
}

void TShxRun::RaiseNotFinite(double APX, double APY)
{
  throw EShxError(APX != APX || APY != APY ? ShxMessages::InvalidOp : ShxMessages::Overflow);
}

void TShxRun::Flush()
{
  const int Count = FBuffered;
  FBuffered = 0;
  if (FCanvas) {
    for (int I = 0; I < Count; ++I) {
      const TShxPathPoint &P = FBuffer[I];
      const int X = RoundToPixel(P.X);
      const int Y = RoundToPixel(P.Y);
      if (P.PenDown) {
        FCanvas->LineTo(X, Y);
        FCanvas->SetPixel(X, Y, FPenColor);
      } else {
        FCanvas->MoveTo(X, Y);
      }
    }
  } else if (FSink && Count > 0) {
    FSink->AddPoints({FBuffer, std::size_t(Count)});
  }
}

void TShxRun::Run(TShxShape &AShape, double &AX, double &AY, double AScale)
{
  double Scale = AScale;
  if (FDepth > 0) {
    RunMapped(AShape, AX, AY, Scale, TCellMap{});
    return;
  }
  try {
    RunMapped(AShape, AX, AY, Scale, TCellMap{});
  } catch (...) {
    // What was drawn before the failure stays drawn.
    Flush();
    throw;
  }
  Flush();
}

void TShxRun::RunMapped(TShxShape &AShape, double &AX, double &AY, double &AScale,
                        const TCellMap &AMap)
{
  if (FDepth >= MaxSubShapeDepth)
    throw EShxError(Format(ShxMessages::SubShapeDepth, int(AShape.FNumber), MaxSubShapeDepth));
  // A glyph run starts its own step count; sub-shape runs add to it.
  if (FDepth == 0)
    FSteps = 0;
  TDepthGuard Depth(FDepth);
  const Word Caller = FCurrentNumber;
  FCurrentNumber = AShape.FNumber;

  // A shape of a big font's companion reads its bytes in its own font's form.
  const TShxCodeForm Form = AShape.FFont ? AShape.FFont->CodeForm() : FFont.CodeForm();
  TFrame F{AShape, TShxDecoder(AShape.GlyphView(), Form), AX, AY, AScale};
  F.Map = AMap;
  PlotPoint(F);
  F.PenDown = true;

  const int Last = F.Decoder.Last();
  // A definition without bytes lacks even its ending 0.
  if (Last < 0)
    throw EShxError(Format(ShxMessages::DefinitionEnd, 0, Last));
  Execute(F);
  FCurrentNumber = Caller;

  if (AShape.FNumber == 10)
    F.X = 0.0 - FSlope * F.Y;
  AX = F.X;
  AY = F.Y;
  AScale = F.Scale;
  if (std::fabs(F.Ymax - F.Ymin) <= 1E-16)
    F.Ymin = FAbove * F.Scale;
  FFont.ExtendFontBounds(F.Xmin, F.Ymin);
  FFont.ExtendFontBounds(F.Xmax, F.Ymax);
  FFont.GetBounds(AShape.FXmin, AShape.FXmax, AShape.FYmin, AShape.FYmax);
}

TShxShape &TShxRun::FindSubShape(const TFrame &F, Word ANumber) const
{
  TShxFont &Owner = F.Shape.FFont ? *F.Shape.FFont : FFont;
  const int Index = Owner.GetShapeIndex(ANumber);
  if (Index < 0 && Owner.Companion()) {
    TShxFont &Companion = *Owner.Companion();
    const int Other = Companion.GetShapeIndex(ANumber);
    if (Other >= 0)
      return Companion.GetShape(Other);
  }
  return Owner.GetShape(Index);
}

void TShxRun::CallSubShape(TFrame &F, Word ANumber)
{
  TShxShape &Sub = FindSubShape(F, ANumber);
  double X = F.X;
  double Y = F.Y;
  double Scale = F.Scale;
  RunMapped(Sub, X, Y, Scale, F.Map);
  F.X = X;
  F.Y = Y;
  // A big font's sub-shape hands its scale back to the caller: its glyphs
  // open with a sub-shape that scales down and close with one that scales
  // back up. Shapes files and Unicode fonts keep the caller's scale.
  if (F.Decoder.Form() == TShxCodeForm::BigFont)
    F.Scale = Scale;
  F.PenDown = false;
}

void TShxRun::CallPrimitive(TFrame &F, const TShxCommand &ACall)
{
  const TShxDecoder &D = F.Decoder;
  const int At = ACall.At;
  TShxShape &Primitive = FindSubShape(F, D.Primitive(ACall));
  // The cell: Wc × Hc, the character width of an extended header (else
  // Above) by Above.
  const TShxFont &Owner = F.Shape.FFont ? *F.Shape.FFont : FFont;
  const double CellHeight = Owner.Above();
  const double CellWidth = Owner.IsExtendedBigFont() ? Owner.CharWidth() : Owner.Above();
  const double SX = CheckedDivide(D.U(At + 6), CellWidth);
  const double SY = CheckedDivide(D.U(At + 7), CellHeight);
  // The primitive runs from its own (0, 0) at the current scale; its points
  // land at the origin, the current point moved by (x, y), stretched by
  // w / Wc and h / Hc; all of it inside the caller's own mapping.
  const double OX = F.X + D.S(At + 4) * F.Scale;
  const double OY = F.Y + D.S(At + 5) * F.Scale;
  TCellMap Map;
  Map.Mapped = true;
  Map.OX = F.Map.OX + OX * F.Map.SX;
  Map.OY = F.Map.OY + OY * F.Map.SY;
  Map.SX = F.Map.SX * SX;
  Map.SY = F.Map.SY * SY;
  double X = 0.0;
  double Y = 0.0;
  double Scale = F.Scale;
  RunMapped(Primitive, X, Y, Scale, Map);
  // The current point stays where it was, and the pen, up, goes back there
  // so that a line drawn next starts at the current point.
  F.PenDown = false;
  PlotPoint(F);
}

// Runs every command before the last byte, which must be the ending 0.
// The state the commands change most (position, scale, pen, extents, step
// count, buffered points) is kept in locals so that it stays in registers;
// it goes back to the frame around the commands that take the frame.
void TShxRun::Execute(TFrame &F)
{
  const TShxDecoder &D = F.Decoder;
  const int Last = D.Last();
  const int Limit = FStepLimit;

  double X = F.X, Y = F.Y, Scale = F.Scale;
  bool PenDown = F.PenDown;
  double Xmin = F.Xmin, Xmax = F.Xmax, Ymin = F.Ymin, Ymax = F.Ymax;
  int Steps = FSteps;
  int Buffered = FBuffered;

  auto Store = [&] {
    F.X = X;
    F.Y = Y;
    F.Scale = Scale;
    F.PenDown = PenDown;
    F.Xmin = Xmin;
    F.Xmax = Xmax;
    F.Ymin = Ymin;
    F.Ymax = Ymax;
    FSteps = Steps;
    FBuffered = Buffered;
  };
  auto Load = [&] {
    X = F.X;
    Y = F.Y;
    Scale = F.Scale;
    PenDown = F.PenDown;
    Xmin = F.Xmin;
    Xmax = F.Xmax;
    Ymin = F.Ymin;
    Ymax = F.Ymax;
    Steps = FSteps;
    Buffered = FBuffered;
  };
  auto Step = [&]() __attribute__((always_inline)) {
    if (++Steps > Limit) [[unlikely]]
      RaiseSteps();
  };
  auto Plot = [&]() __attribute__((always_inline)) {
    TShxRun::Plot(X, Y, PenDown, F.Map, Xmin, Xmax, Ymin, Ymax, Steps, Buffered);
  };

  TVerticalFlag Vertical;
  int P = 0;
  // Whether the frame, not the locals, holds the state (during the
  // commands that take the frame).
  bool InFrame = false;
  try {
    while (P < Last) {
      Step();
      const TShxCommand C = D.Read(P);
      const bool Runs = Vertical.Runs(C.Code);
      switch (C.Code) {
      case 0:
      case 14:
        break;
      case 1:
        PenDown = true;
        break;
      case 2:
        PenDown = false;
        break;
      case 3:
      case 4:
        if (Runs) {
          const double N = D.U(P + 1);
          Scale = C.Code == 3 ? CheckedDivide(Scale, N) : Scale * N;
          if (!std::isfinite(Scale))
            throw EShxError(ShxMessages::Overflow);
        }
        break;
      case 5:
        if (Runs)
          FStack.Push(TPosition(X, Y));
        break;
      case 8:
        if (Runs) {
          X += D.S(P + 1) * Scale;
          Y += D.S(P + 2) * Scale;
          Plot();
        }
        break;
      case 9: {
        int Q = C.Next();
        for (;;) {
          const bool Item = D.ListItem(C, Q);
          Step();
          if (!Item)
            break;
          if (Runs) {
            X += D.S(Q) * Scale;
            Y += D.S(Q + 1) * Scale;
            Plot();
          }
          Q += 2;
        }
        P = Q + 2;
        continue;
      }
      case 6:
      case 7:
      case 10:
      case 11:
      case 12:
      case 13:
        if (Runs || C.Code == 13) {
          Store();
          InFrame = true;
          P = ExecuteCommand(F, C, Runs);
          InFrame = false;
          Load();
          continue;
        }
        break;
      default:
        if (Runs) {
          const Byte Length = C.Code >> 4;
          const Byte Direction = C.Code & 0x0F;
          X += Length * VectorDirections[Direction][0] * Scale;
          Y += Length * VectorDirections[Direction][1] * Scale;
          Plot();
        }
        break;
      }
      P = C.Next();
    }
  } catch (...) {
    // The points plotted so far are sent on before the error goes up.
    if (!InFrame) {
      FSteps = Steps;
      FBuffered = Buffered;
    }
    throw;
  }
  Store();
  if (P > Last || D.U(Last) != 0)
    throw EShxError(Format(ShxMessages::DefinitionEnd, P, Last));
}

// The commands that draw through the frame: code 6, sub-shapes, arcs and
// the bulge list. Returns where the next command starts.
int TShxRun::ExecuteCommand(TFrame &F, const TShxCommand &C, bool ARuns)
{
  const TShxDecoder &D = F.Decoder;
  const int P = C.At;
  switch (C.Code) {
  case 6:
    if (FStack.Count() > 0) {
      const TPosition Top = FStack.Pop();
      F.X = Top.X();
      F.Y = Top.Y();
      PlotPenUp(F);
    }
    break;
  case 7:
    if (C.IsExtendedCall())
      CallPrimitive(F, C);
    else
      CallSubShape(F, D.SubShape(C));
    break;
  case 10:
    DrawOctantArc(F, D.U(P + 1), D.U(P + 2));
    break;
  case 11:
    DrawFractionalArc(F, D.U(P + 1), D.U(P + 2), D.U(P + 3), D.U(P + 4), D.U(P + 5));
    break;
  case 12:
    DrawBulgeSegment(F, std::int8_t(D.U(P + 1)), std::int8_t(D.U(P + 2)),
                     std::int8_t(D.U(P + 3)));
    break;
  case 13: {
    int Q = C.Next();
    for (;;) {
      const bool Item = D.ListItem(C, Q);
      CountStep();
      if (!Item)
        break;
      if (ARuns)
        DrawBulgeSegment(F, std::int8_t(D.U(Q)), std::int8_t(D.U(Q + 1)), std::int8_t(D.U(Q + 2)));
      Q += 3;
    }
    return Q + 2;
  }
  default:
    break;
  }
  return C.Next();
}
