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
  ~TShxRun()
  {
    if (FStrokes)
      FStrokes->Close(FEnd);
  }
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
  // How far RunFast got: to the end of the definition, to a buffer that
  // must be flushed first, to strokes that need more room (FNeeded
  // points), to a command it leaves to ExecuteOne, or to a new scale it
  // goes on with after looking up its offsets.
  enum class TFastStop { End, Flush, Grow, Slow, Again };
  // Where RunFast's points go: nowhere (extents only), to the buffer (a
  // canvas or a sink), or straight into a TShxPolylines.
  enum class TOutput { None, Buffer, Strokes };
  // Runs the commands real fonts are made of (moves, lists of moves, pen
  // changes, scale changes, vector bytes) from AP on, with the run's state
  // in registers: it calls nothing, so nothing needs saving around calls.
  // It takes a command only when it can see that the command cannot fail,
  // overrun the step limit or the buffer, or leave the finite range, and
  // stops before any other; ExecuteOne then runs that one.
  // Unstretched: width factor 1, not backwards nor upside down.
  template <TOutput Output, bool Unstretched>
  TFastStop RunFast(TFrame &F, int &AP, TVerticalFlag &AVertical, bool &AStart);
  // Room in the strokes for at least AMore more points.
  void GrowStrokes(std::size_t AMore);
  // The 256 offsets of a move's byte at AScale: a shared table at scale 1,
  // else the font's, made again when the scale differs from the last.
  const double *OffsetsAt(double AScale);
  // Runs the one command at AP, of any kind, raising its errors; returns
  // where the next command starts.
  int ExecuteOne(TFrame &F, int AP, TVerticalFlag &AVertical);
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

  // Where a point lands: slanted, stretched by the width factor (negative
  // for a backwards font) and mirrored by AYSign (multiplying by -1
  // negates exactly).
  static void Transform(double AX, double AY, double ASlope, double AXFactor, double AYSign,
                        double &APX, double &APY)
  {
    APX = (AX + ASlope * AY) * AXFactor;
    APY = AY * AYSign;
  }

  // Transforms F's point, grows F's extents and puts the point in the
  // buffer, sending the buffer on when it is full.
  void PlotPoint(TFrame &F)
  {
    CountStep();
    double X = F.X;
    double Y = F.Y;
    if (F.Map.Mapped) [[unlikely]] {
      X = F.Map.OX + X * F.Map.SX;
      Y = F.Map.OY + Y * F.Map.SY;
    }
    double PX, PY;
    Transform(X, Y, FSlope, FXFactor, FYSign, PX, PY);
    // Scales multiplied up by codes 4 can overflow; an infinite point has
    // no place on a canvas or in the extents.
    if (!(std::fabs(PX) <= MaxDouble) || !(std::fabs(PY) <= MaxDouble)) [[unlikely]]
      RaiseNotFinite(PX, PY);
    ExtendExtents(F.Xmin, F.Xmax, F.Ymin, F.Ymax, PX, PY);
    if (FStrokes) {
      if (FEnd.Room() == 0) [[unlikely]]
        GrowStrokes(1);
      TShxPolylines::Append(FEnd, PX, PY, F.PenDown);
    } else if (FOutput) {
      FBuffer[FBuffered++] = {PX, PY, F.PenDown};
      if (FBuffered == BufferSize) [[unlikely]]
        Flush();
    }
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
  // A TShxPolylines sink is written in place, not through the buffer: the
  // run holds the end of its strokes from construction to destruction.
  TShxPolylines *FStrokes;
  TShxPolylines::TEnd FEnd{};
  std::size_t FNeeded = 0;
  // Whether the room in the output bounded RunFast's last span; kept here,
  // as only the span's end reads it, so that it takes no register in the
  // loop.
  bool FOutBound = false;
  int FBuffered = 0;
  TShxPathPoint FBuffer[BufferSize];
  TPositionStack &FStack;
  TColor FPenColor;
  double FSlope;
  // The width factor, negated for a backwards font (negating the product
  // afterwards gives the same value).
  double FXFactor;
  // -1 for an upside-down font, else 1.
  double FYSign;
  double FAbove;
  int FArcSmoothness;
  int FStepLimit;
  // Whether slant and width factor are small enough for RunFast's bound on
  // the size of coordinates (always, with the settings' limits).
  bool FFastPlots;
  // Width factor 1, not backwards nor upside down: only the slant moves a
  // point (RunFast leaves out the products by 1).
  bool FUnstretched;
  int FSteps = 0;
  int FDepth = 0;
  // The shape whose frame is running, for the step-limit error.
  Word FCurrentNumber = 0;
};
