// SPDX-License-Identifier: MIT
// The state of one drawing operation: the settings it draws with, handed
// to it as a value; the glyphs it draws, found through a lookup; where the
// points go (a canvas, a path sink or nowhere, for extents only); the step
// count and nesting depth; and the position stack of codes 5 and 6. Each
// run of a shape, sub-shapes included, keeps its pen, position, scale and
// extents in a frame of its own, so shapes hold only their data and the
// extents their last run left. What each command does is written once in
// ShxCommands.h; the run dispatches to it, from its fast loop or, one
// command at a time, from its general path.
#pragma once

#include "ShxCommands.h"
#include "ShxFont.h"

#include <cmath>

// The settings a drawing draws with, as a value: the font's, and the
// pen colour of the canvas.
struct TShxDrawSettings {
  // Tangent of the oblique angle.
  double Slope = 0.0;
  double WidthFactor = 1.0;
  bool Backwards = false;
  bool UpsideDown = false;
  // The height in shape units a shape that draws no height is given in the
  // extents (the font's Above).
  double Above = 10.0;
  // Chords per full circle.
  int ArcSmoothness = 8;
  // Most steps of one glyph run (see MaxDrawSteps).
  int StepLimit = MaxDrawSteps;
  // The budget of the operation the run belongs to, or null (see
  // TStepBudget).
  TStepBudget *Budget = nullptr;
  // The colour of the pixel set at the end of every line on a canvas.
  TColor PenColor = clBlack;
};

// What a run needs of the fonts it draws from: the glyph a sub-shape call
// draws, how a shape's bytes read, a big font's cell, and the drawing's
// running extents, which every shape's run grows at its end.
class TShxGlyphLookup {
public:
  virtual ~TShxGlyphLookup() = default;
  // The glyph ANumber that a code 7 in ACaller draws; raises the shape
  // list's index error when there is none.
  virtual TShxShape &SubShape(const TShxShape &ACaller, Word ANumber) = 0;
  // How AShape's definition reads code 7.
  virtual TShxCodeForm CodeForm(const TShxShape &AShape) = 0;
  // The cell of the extended calls in AShape: width and height in shape
  // units.
  virtual void Cell(const TShxShape &AShape, double &AWidth, double &AHeight) = 0;
  // AShape's run ended with the extents AXmin..AYmax: the drawing's
  // extents grow by the two corners, and AShape keeps the drawing's
  // extents so far as its own.
  virtual void EndShape(TShxShape &AShape, double AXmin, double AXmax, double AYmin,
                        double AYmax) = 0;
};

// The lookup of a font's drawings, through the font's public operations: a
// sub-shape is looked up in the font of the shape that calls it, and for a
// big font drawing paired text in its companion when the big font lacks
// it; the running extents are the font's.
class TShxFontGlyphs final : public TShxGlyphLookup {
public:
  explicit TShxFontGlyphs(TShxFont *AFont) : FFont(AFont) {}
  TShxShape &SubShape(const TShxShape &ACaller, Word ANumber) override;
  // A shape of a big font's companion reads its bytes in its own font's
  // form.
  TShxCodeForm CodeForm(const TShxShape &AShape) override { return Owner(AShape).CodeForm(); }
  void Cell(const TShxShape &AShape, double &AWidth, double &AHeight) override;
  void EndShape(TShxShape &AShape, double AXmin, double AXmax, double AYmin, double AYmax) override
  {
    FFont->ExtendFontBounds(AXmin, AYmin);
    FFont->ExtendFontBounds(AXmax, AYmax);
    double Xmin, Xmax, Ymin, Ymax;
    FFont->GetBounds(Xmin, Xmax, Ymin, Ymax);
    AShape.SetBounds(Xmin, Xmax, Ymin, Ymax);
  }

private:
  const TShxFont &Owner(const TShxShape &AShape) const
  {
    return AShape.Font() ? *AShape.Font() : *FFont;
  }
  TShxFont *FFont;
};

class TShxRun {
public:
  // A drawing with ASettings of the glyphs AGlyphs finds, with the position
  // stack AStack; its points go to ACanvas, else to ASink, else nowhere.
  TShxRun(const TShxDrawSettings &ASettings, TShxGlyphLookup &AGlyphs, TPositionStack &AStack,
          TCanvas *ACanvas, TShxPathSink *ASink = nullptr)
      : TShxRun(ASettings, &AGlyphs, nullptr, AStack, ACanvas, ASink)
  {}
  // A drawing of AFont's glyphs with its settings and position stack, and
  // the pen colour of ACanvas.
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

  // Whether the fast loop runs the commands it can (the default); without
  // it every command runs on the general path, one at a time. The two must
  // give the same points, extents, end points and errors: the tests
  // compare them.
  void SetFastPath(bool AEnabled) { FFastPath = AEnabled; }

private:
  TShxRun(const TShxDrawSettings &ASettings, TShxGlyphLookup *AGlyphs, TShxFont *AFont,
          TPositionStack &AStack, TCanvas *ACanvas, TShxPathSink *ASink);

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

  // A frame as the target of the commands (ShxCommands.h) on the general
  // path.
  class TFrameTarget {
  public:
    TFrameTarget(TShxRun &ARun, TFrame &AFrame) : FRun(ARun), FFrame(AFrame) {}
    double X() const { return FFrame.X; }
    double Y() const { return FFrame.Y; }
    double Scale() const { return FFrame.Scale; }
    double Offset(Byte AByte) const { return std::int8_t(AByte) * FFrame.Scale; }
    void MoveTo(double AX, double AY)
    {
      FFrame.X = AX;
      FFrame.Y = AY;
      FRun.PlotPoint(FFrame);
    }
    void MoveToPenUp(double AX, double AY)
    {
      FFrame.X = AX;
      FFrame.Y = AY;
      FRun.PlotPenUp(FFrame);
    }
    void SetPenDown(bool ADown) { FFrame.PenDown = ADown; }
    void SetScale(double AScale)
    {
      FFrame.Scale = AScale;
      if (!std::isfinite(AScale))
        throw EShxError(ShxMessages::Overflow);
    }
    TPositionStack &Positions() { return FRun.FStack; }
    void DrawArc(bool AClockwise, double ACenterX, double ACenterY, double ARadius,
                 double AStartAngle, double ASweep)
    {
      FRun.DrawArc(FFrame, AClockwise, ACenterX, ACenterY, ARadius, AStartAngle, ASweep);
    }
    void CallSubShape(Word ANumber) { FRun.CallSubShape(FFrame, ANumber); }
    void CallPrimitive(Word ANumber, int AX, int AY, int AWidth, int AHeight)
    {
      FRun.CallPrimitive(FFrame, ANumber, AX, AY, AWidth, AHeight);
    }

  private:
    TShxRun &FRun;
    TFrame &FFrame;
  };

  // Run with a cell mapping; AScale comes back as the scale the run ended
  // with (a big font's sub-shapes hand it back to their caller).
  void RunMapped(TShxShape &AShape, double &AX, double &AY, double &AScale, const TCellMap &AMap);
  // The sub-shape ANumber run from F's point at F's scale; a big font's
  // hands its scale back.
  void CallSubShape(TFrame &F, Word ANumber);
  // A big font's extended call: the primitive ANumber run on the cell at
  // (AX, AY) from F's point, stretched to AWidth × AHeight.
  void CallPrimitive(TFrame &F, Word ANumber, int AX, int AY, int AWidth, int AHeight);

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
  // else the run's own, made again when the scale differs from the last.
  const double *OffsetsAt(double AScale);
  // Runs the one command at AP, of any kind, raising its errors; returns
  // where the next command starts.
  int ExecuteOne(TFrame &F, int AP, TVerticalFlag &AVertical);
  // The command C, which runs (code 14 does not skip it), and the item at
  // AItem of the list C.
  void RunCommand(TFrameTarget &T, const TShxCommand &C, const Byte *ACommand);
  void RunItem(TFrameTarget &T, const TShxCommand &C, const Byte *AItem);
  void Flush();
  // Tells the canvas of the arc whose chords F is about to plot from the
  // angle AStart (radians) through ASweep in AChords steps.
  void AnnounceArc(const TFrame &F, double ACenterX, double ACenterY, double ARadius, double AStart,
                   double ASweep, int AChords);

  void CountStep()
  {
    if (++FSteps > FStepLimit) [[unlikely]]
      RaiseSteps();
  }
  [[noreturn]] void RaiseSteps() const;
  // A glyph run within the budget: the step limit it may reach; raises
  // when the budget allows no run.
  void BeginBudgeted(const TShxShape &AShape);
  [[noreturn]] void RaiseBudget() const;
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

  // An arc drawn as chords through PlotPoint (ShxArc.cpp), announced first
  // to a canvas that takes arcs.
  void DrawArc(TFrame &F, bool AClockwise, double ACenterX, double ACenterY, double ARadius,
               double AStartAngle, double ASweep);

  // What the lookup says at the start and the end of each shape's run: a
  // run made for a font asks its own lookup directly, not through a
  // virtual call.
  TShxCodeForm CodeFormOf(const TShxShape &AShape)
  {
    return FOwnGlyphs ? FFontGlyphs.CodeForm(AShape) : FGlyphs.CodeForm(AShape);
  }
  void EndShape(TShxShape &AShape, const TFrame &F)
  {
    if (FOwnGlyphs)
      FFontGlyphs.EndShape(AShape, F.Xmin, F.Xmax, F.Ymin, F.Ymax);
    else
      FGlyphs.EndShape(AShape, F.Xmin, F.Xmax, F.Ymin, F.Ymax);
  }

  // The lookup of a run made for a font.
  TShxFontGlyphs FFontGlyphs;
  TShxGlyphLookup &FGlyphs;
  bool FOwnGlyphs;
  TCanvas *FCanvas;
  // Whether the canvas takes arcs and the settings keep them circular.
  bool FArcs;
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
  bool FFastPath = true;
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
  // The per-glyph limit, and the budget that may lower the step limit of
  // a glyph run below it (FBudgetBound: it did, for the run under way;
  // FBudgetFont: the font that run is of, for the message).
  int FGlyphStepLimit;
  TStepBudget *FBudget;
  bool FBudgetBound = false;
  const TShxFont *FBudgetFont = nullptr;
  // Whether slant and width factor are small enough for RunFast's bound on
  // the size of coordinates (always, with the settings' limits).
  bool FFastPlots;
  // Width factor 1, not backwards nor upside down: only the slant moves a
  // point (RunFast leaves out the products by 1).
  bool FUnstretched;
  int FSteps = 0;
  int FDepth = 0;
  // Shape runs of the glyph run under way, counted for the budget.
  std::int64_t FShapeRuns = 0;
  // The shape whose frame is running, for the step-limit error.
  Word FCurrentNumber = 0;
  // The offsets of a move's bytes at the scale other than 1 that this run
  // last ran at (see OffsetsAt).
  double FOffsets[256];
  std::uint64_t FOffsetsScale = 0;
  bool FOffsetsMade = false;
};
