// SPDX-License-Identifier: MIT
// The state of one drawing operation: the settings it draws with, copied
// from the font when it starts; where the points go (a canvas, a path sink
// or nowhere, for extents only); the step count and nesting depth; and the
// position stack of codes 5 and 6. Each run of a shape, sub-shapes
// included, keeps its pen, position, scale and extents in a frame of its
// own, so shapes hold only their data and the extents their last run left.
#pragma once

#include "ShxFont.h"

#include <cmath>

class TShxRun {
public:
  TShxRun(TShxFont &AFont, TCanvas *ACanvas, TShxPathSink *ASink = nullptr);
  TShxRun(const TShxRun &) = delete;
  TShxRun &operator=(const TShxRun &) = delete;

  // Runs AShape from (AX, AY) at AScale; on return (AX, AY) is the end
  // point. A run made outside any other starts its own step count; the
  // sub-shapes it calls add to it.
  void Run(TShxShape &AShape, double &AX, double &AY, double AScale);

private:
  // Points wait here and go to the canvas or sink in runs, so that the
  // interpreter's loop makes no call out per point. A glyph run sends
  // what it plotted when it ends, also when it fails.
  static constexpr int BufferSize = 256;

  // Where a frame's points go before the slant: (OX + x × SX, OY + y × SY).
  // Only the primitives of a big font's extended calls (and what they call)
  // are drawn through a cell mapping other than the identity.
  struct TCellMap {
    bool Mapped = false;
    double OX = 0.0;
    double OY = 0.0;
    double SX = 1.0;
    double SY = 1.0;
  };

  // One shape's run under way.
  struct TFrame {
    TShxShape &Shape;
    TShxDecoder Decoder;
    double X;
    double Y;
    double Scale;
    bool PenDown = false;
    double Xmin = MaxDouble;
    double Xmax = -MaxDouble;
    double Ymin = MaxDouble;
    double Ymax = -MaxDouble;
    TCellMap Map{};
  };

  // Run with a cell mapping; AScale comes back as the scale the run ended
  // with (a big font's sub-shapes hand it back to their caller).
  void RunMapped(TShxShape &AShape, double &AX, double &AY, double &AScale, const TCellMap &AMap);
  // Code 7 of a big font with a 0 after it: the primitive drawn on the
  // cell, stretched to the call's width and height.
  void CallPrimitive(TFrame &F, const TShxCommand &ACall);
  // The shape numbered ANumber for a sub-shape call from F: in the font of
  // F's shape, else, for a big font drawing paired text, in its companion.
  TShxShape &FindSubShape(const TFrame &F, Word ANumber) const;

  void Execute(TFrame &F);
  void Flush();
  int ExecuteCommand(TFrame &F, const TShxCommand &C, bool ARuns);
  void CallSubShape(TFrame &F, Word ANumber);

  void CountStep()
  {
    if (++FSteps > FStepLimit) [[unlikely]]
      RaiseSteps();
  }
  [[noreturn]] void RaiseSteps() const;
  [[noreturn]] static void RaiseNotFinite(double APX, double APY);

  // PlotPoint: transforms (AX, AY), grows the extents and puts the point
  // in the buffer. Its state comes by reference, so that the interpreter's
  // loop can keep it in locals.
  void Plot(double AX, double AY, bool APenDown, const TCellMap &AMap, double &AXmin,
            double &AXmax, double &AYmin, double &AYmax, int &ASteps, int &ABuffered)
  {
    if (++ASteps > FStepLimit) [[unlikely]]
      RaiseSteps();
    if (AMap.Mapped) [[unlikely]] {
      AX = AMap.OX + AX * AMap.SX;
      AY = AMap.OY + AY * AMap.SY;
    }
    const double PX = (AX + FSlope * AY) * FXFactor;
    const double PY = FUpsideDown ? -AY : AY;
    // Scales multiplied up by codes 4 can overflow; an infinite point has
    // no place on a canvas or in the extents.
    if (!(std::fabs(PX) <= MaxDouble) || !(std::fabs(PY) <= MaxDouble)) [[unlikely]]
      RaiseNotFinite(PX, PY);
    ExtendExtents(AXmin, AXmax, AYmin, AYmax, PX, PY);
    if (FOutput) {
      FBuffer[ABuffered++] = {PX, PY, APenDown};
      if (ABuffered == BufferSize) [[unlikely]] {
        FBuffered = ABuffered;
        Flush();
        ABuffered = 0;
      }
    }
  }

  void PlotPoint(TFrame &F)
  {
    Plot(F.X, F.Y, F.PenDown, F.Map, F.Xmin, F.Xmax, F.Ymin, F.Ymax, FSteps, FBuffered);
  }

  // Plots the current point with the pen up, keeping the pen state.
  void PlotPenUp(TFrame &F)
  {
    const bool PenDown = F.PenDown;
    F.PenDown = false;
    PlotPoint(F);
    F.PenDown = PenDown;
  }

  // Arc geometry of codes 10 to 13, drawn as chords through PlotPoint.
  void DrawArc(TFrame &F, bool AClockwise, double ACenterX, double ACenterY, double ARadius,
               double AStartAngle, double ASweep);
  void DrawOctantArc(TFrame &F, Byte ARadius, Byte AOctant);
  void DrawFractionalArc(TFrame &F, Byte AStartOffset, Byte AEndOffset, Byte ARadiusHigh,
                         Byte ARadiusLow, Byte AOctant);
  void DrawBulgeSegment(TFrame &F, std::int8_t ADX, std::int8_t ADY, std::int8_t ABulge);

  TShxFont &FFont;
  TCanvas *FCanvas;
  TShxPathSink *FSink;
  bool FOutput;
  int FBuffered = 0;
  TShxPathPoint FBuffer[BufferSize];
  TPositionStack &FStack;
  TColor FPenColor;
  double FSlope;
  // The width factor, negated for a backwards font (negating the product
  // afterwards gives the same value).
  double FXFactor;
  bool FUpsideDown;
  double FAbove;
  int FArcSmoothness;
  int FStepLimit;
  int FSteps = 0;
  int FDepth = 0;
  // The shape whose frame is running, for the step-limit error.
  Word FCurrentNumber = 0;
};
