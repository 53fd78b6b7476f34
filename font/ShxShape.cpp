// SPDX-License-Identifier: MIT
// The shape-code interpreter: runs a definition's bytes, plotting every
// point through PlotPoint, which applies slant, width factor and mirroring,
// grows the extents and moves or draws on the canvas. What each command
// does is written in ShxCommands.h; here are the two loops that dispatch
// to it (the fast one and the general one) and the run's own books.
#include "ShxRun.h"

#include <array>
#include <bit>

// The interpreter's loop jumps through a table of its handlers' addresses
// where GCC and Clang give one, and works on pairs of numbers with SSE2
// where the processor has it. GLYPHWELL_PORTABLE builds it as any C++
// compiler would, with neither.
#if defined(__GNUC__) && !defined(GLYPHWELL_PORTABLE)
#define GLYPHWELL_LABEL_TABLE 1
#endif
#if defined(__SSE2__) && !defined(GLYPHWELL_PORTABLE)
#define GLYPHWELL_SSE2 1
#endif

namespace {

// Each byte's move as a signed offset at scale 1: what a byte multiplied
// by 1 gives, exactly.
constexpr auto UnitOffsets = [] {
  std::array<double, 256> Offsets{};
  for (int I = 0; I < 256; ++I)
    Offsets[std::size_t(I)] = double(std::int8_t(I));
  return Offsets;
}();

// RunFast starts only while the position and the scale are below
// FastBound, takes a scale change only when the new scale is below it, and
// runs only with slant and width factor below FastFactorBound. Between
// scale changes each step moves the position by at most 128 units of the
// scale, and a run takes fewer than 2^31 steps, so no coordinate, slanted
// or stretched, can leave the finite range: its loop needs no check for it.
constexpr double FastBound = 1E100;
constexpr double FastFactorBound = 1E50;

// The bytes of the commands the fast loop runs, from the op table.
constexpr std::ptrdiff_t MoveSize = ShxOps[8].Size();
constexpr std::ptrdiff_t ScaleSize = ShxOps[3].Size();
constexpr std::ptrdiff_t MoveItemSize = ShxOps[9].ItemSize;
constexpr std::ptrdiff_t VectorSize = ShxOps[ShxFirstVector].Size();
constexpr std::ptrdiff_t MovesSize = ShxOps[9].Size();
constexpr std::ptrdiff_t PenSize = ShxOps[1].Size();
constexpr std::ptrdiff_t NopSize = ShxOps[0].Size();
static_assert(ShxOps[2].Size() == PenSize && ShxOps[14].Size() == NopSize, "shared handlers");
static_assert(ShxOps[4].Size() == ScaleSize, "codes 3 and 4 share a handler");
// The fast loop finds the end of a list of moves by its pairs 0,0, eight
// at a time, and counts no more than two steps a byte.
static_assert(MoveItemSize == 2 && ShxListEndSize == 2, "items of code 9 are pairs");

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

// The fast loop's registers as the target of the commands (ShxCommands.h)
// in one pen state: the point and the scale as the loop holds them, a
// move's offsets looked up in the scale's table rather than multiplied,
// points plotted by APlot and pen changes made by APen, which both know
// the pen's state from the handler's table row.
template <class TPlot, class TPen> class TFastTarget {
public:
  TFastTarget(double &AX, double &AY, const double &AScale, const double *AOffsets, TPlot APlot,
              TPen APen)
      : FX(AX), FY(AY), FScale(AScale), FOffsets(AOffsets), FPlot(APlot), FPen(APen)
  {}
  double X() const { return FX; }
  double Y() const { return FY; }
  double Scale() const { return FScale; }
  double Offset(Byte AByte) const { return FOffsets[AByte]; }
  [[gnu::always_inline]] void MoveTo(double AX, double AY)
  {
    FX = AX;
    FY = AY;
    FPlot();
  }
  [[gnu::always_inline]] void SetPenDown(bool ADown) { FPen(ADown); }

private:
  double &FX;
  double &FY;
  const double &FScale;
  const double *FOffsets;
  TPlot FPlot;
  TPen FPen;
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

TShxDrawSettings TShxFont::DrawSettings() const
{
  TShxDrawSettings Settings;
  Settings.Slope = Slope();
  Settings.WidthFactor = WidthFactor();
  Settings.Backwards = Backwards();
  Settings.UpsideDown = UpsideDown();
  Settings.Above = Above();
  Settings.ArcSmoothness = ArcSmoothness();
  Settings.StepLimit = DrawStepLimit();
  Settings.Budget = StepBudget();
  return Settings;
}

TShxShape &TShxFontGlyphs::SubShape(const TShxShape &ACaller, Word ANumber)
{
  const TShxFont &Font = Owner(ACaller);
  const int Index = Font.GetShapeIndex(ANumber);
  if (Index < 0 && Font.Companion()) {
    const TShxFont &Companion = *Font.Companion();
    const int Other = Companion.GetShapeIndex(ANumber);
    if (Other >= 0)
      return Companion.GetShape(Other);
  }
  return Font.GetShape(Index);
}

void TShxFontGlyphs::Cell(const TShxShape &AShape, double &AWidth, double &AHeight)
{
  // Wc × Hc: the character width of an extended header (else Above) by
  // Above.
  const TShxFont &Font = Owner(AShape);
  AHeight = Font.Above();
  AWidth = Font.IsExtendedBigFont() ? Font.CharWidth() : Font.Above();
}

namespace {
TShxDrawSettings SettingsWithPen(const TShxFont &AFont, TCanvas *ACanvas)
{
  TShxDrawSettings Settings = AFont.DrawSettings();
  if (ACanvas)
    Settings.PenColor = ACanvas->PenColor();
  return Settings;
}
} // namespace

TShxRun::TShxRun(TShxFont &AFont, TCanvas *ACanvas, TShxPathSink *ASink)
    : TShxRun(SettingsWithPen(AFont, ACanvas), nullptr, &AFont, AFont.Positions(), ACanvas, ASink)
{}

TShxRun::TShxRun(const TShxDrawSettings &ASettings, TShxGlyphLookup *AGlyphs, TShxFont *AFont,
                 TPositionStack &AStack, TCanvas *ACanvas, TShxPathSink *ASink)
    : FFontGlyphs(AFont), FGlyphs(AGlyphs ? *AGlyphs : FFontGlyphs), FOwnGlyphs(!AGlyphs),
      FCanvas(ACanvas), FArcs(ACanvas && ASettings.Slope == 0.0 &&
                              std::fabs(ASettings.WidthFactor) == 1.0 && ACanvas->TakesArcs()),
      FSink(ASink), FOutput(ACanvas || ASink),
      FStrokes(ACanvas || !ASink ? nullptr : ASink->AsPolylines()), FStack(AStack),
      FPenColor(ASettings.PenColor), FSlope(ASettings.Slope),
      FXFactor(ASettings.Backwards ? -ASettings.WidthFactor : ASettings.WidthFactor),
      FYSign(ASettings.UpsideDown ? -1.0 : 1.0), FAbove(ASettings.Above),
      FArcSmoothness(ASettings.ArcSmoothness), FStepLimit(ASettings.StepLimit),
      FGlyphStepLimit(ASettings.StepLimit), FBudget(ASettings.Budget),
      FFastPlots(std::fabs(FSlope) < FastFactorBound && std::fabs(FXFactor) < FastFactorBound),
      FUnstretched(FXFactor == 1.0 && FYSign == 1.0)
{
  if (FStrokes)
    FStrokes->Open(FEnd, BufferSize);
}

void TShxRun::GrowStrokes(std::size_t AMore)
{
  FStrokes->Close(FEnd);
  FStrokes->Open(FEnd, std::max<std::size_t>(AMore, BufferSize));
}

const double *TShxRun::OffsetsAt(double AScale)
{
  if (std::bit_cast<std::uint64_t>(AScale) == std::bit_cast<std::uint64_t>(1.0))
    return UnitOffsets.data();
  const std::uint64_t Scale = std::bit_cast<std::uint64_t>(AScale);
  if (!FOffsetsMade || FOffsetsScale != Scale) {
    // What the general path's target gives for each byte (TFrameTarget::
    // Offset), so that the two paths move alike.
    for (int I = 0; I < 256; ++I)
      FOffsets[I] = std::int8_t(I) * AScale;
    FOffsetsScale = Scale;
    FOffsetsMade = true;
  }
  return FOffsets;
}

void TShxRun::RaiseSteps() const
{
  if (FBudgetBound)
    RaiseBudget();
  // Names the shape, sub-shape or glyph, whose command took the last step.
  throw EShxError(Format(ShxMessages::DrawSteps, int(FCurrentNumber), FStepLimit));
}

void TShxRun::BeginBudgeted(const TShxShape &AShape)
{
  FBudgetFont = AShape.Font();
  if (FBudget->Ended())
    RaiseBudget();
  const std::int64_t Left = FBudget->Left();
  FBudgetBound = Left < FGlyphStepLimit;
  FStepLimit = FBudgetBound ? int(Left) : FGlyphStepLimit;
}

void TShxRun::RaiseBudget() const
{
  std::string Name = "?";
  if (FBudgetFont) {
    const std::string &File = FBudgetFont->FontFileName();
    Name = File.empty() ? FBudgetFont->FontName() : File.substr(File.find_last_of('/') + 1);
  }
  if (FBudget->StopRequested())
    throw EShxStepBudget(Format(ShxMessages::FontStepsStopped, Name.c_str()));
  throw EShxStepBudget(Format(ShxMessages::FontSteps, Name.c_str(), (long long)FBudget->Limit()));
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
  if (FBudget) [[unlikely]] {
    BeginBudgeted(AShape);
    FSteps = 0;
    FShapeRuns = 0;
  }
  try {
    RunMapped(AShape, AX, AY, Scale, TCellMap{});
  } catch (...) {
    if (FBudget)
      FBudget->Spend(FSteps + ShapeRunSteps * FShapeRuns);
    // What was drawn before the failure stays drawn.
    Flush();
    throw;
  }
  if (FBudget)
    FBudget->Spend(FSteps + ShapeRunSteps * FShapeRuns);
  if (FBuffered > 0)
    Flush();
}

void TShxRun::RunMapped(TShxShape &AShape, double &AX, double &AY, double &AScale,
                        const TCellMap &AMap)
{
  if (FDepth >= MaxSubShapeDepth)
    throw EShxError(Format(ShxMessages::SubShapeDepth, int(AShape.Number()), MaxSubShapeDepth));
  // A glyph run starts its own step count; sub-shape runs add to it.
  if (FDepth == 0)
    FSteps = 0;
  ++FShapeRuns;
  TDepthGuard Depth(FDepth);
  const Word Caller = FCurrentNumber;
  FCurrentNumber = AShape.Number();

  TFrame F{AShape, TShxDecoder(AShape.GlyphView(), CodeFormOf(AShape)), AX, AY, AScale};
  // Copied only when it maps: a copy of the whole, just written by the
  // caller, would wait on the stores of its fields.
  if (AMap.Mapped)
    F.Map = AMap;

  const int Last = F.Decoder.Last();
  // A definition without bytes lacks even its ending 0.
  if (Last < 0) {
    PlotPoint(F);
    throw EShxError(Format(ShxMessages::DefinitionEnd, 0, Last));
  }
  // Plots the start point with the pen up, then runs with the pen down.
  Execute(F);
  FCurrentNumber = Caller;

  if (AShape.Number() == 10)
    F.X = 0.0 - FSlope * F.Y;
  AX = F.X;
  AY = F.Y;
  AScale = F.Scale;
  if (std::fabs(F.Ymax - F.Ymin) <= 1E-16)
    F.Ymin = FAbove * F.Scale;
  EndShape(AShape, F);
}

void TShxRun::CallSubShape(TFrame &F, Word ANumber)
{
  TShxShape &Sub = FGlyphs.SubShape(F.Shape, ANumber);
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
}

void TShxRun::CallPrimitive(TFrame &F, Word ANumber, int AX, int AY, int AWidth, int AHeight)
{
  TShxShape &Primitive = FGlyphs.SubShape(F.Shape, ANumber);
  double CellWidth, CellHeight;
  FGlyphs.Cell(F.Shape, CellWidth, CellHeight);
  const double SX = CheckedDivide(AWidth, CellWidth);
  const double SY = CheckedDivide(AHeight, CellHeight);
  // The primitive runs from its own (0, 0) at the current scale; its points
  // land at the origin, the current point moved by (x, y), stretched by
  // w / Wc and h / Hc; all of it inside the caller's own mapping.
  const double OX = F.X + AX * F.Scale;
  const double OY = F.Y + AY * F.Scale;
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
}

// Plots the start point, with the pen up, and runs every command before
// the last byte, which must be the ending 0, with the pen down: as many
// as it can in RunFast, the others one at a time in ExecuteOne (all of
// them, without the fast path).
void TShxRun::Execute(TFrame &F)
{
  const int Last = F.Decoder.Last();
  TVerticalFlag Vertical;
  int P = 0;
  // RunFast plots the start point with its first span when it can.
  bool Start = true;
  while (Start || P < Last) {
    TFastStop Stop = TFastStop::Slow;
    if (FFastPath) {
      if (FStrokes)
        Stop = FUnstretched ? RunFast<TOutput::Strokes, true>(F, P, Vertical, Start)
                            : RunFast<TOutput::Strokes, false>(F, P, Vertical, Start);
      else if (FOutput)
        Stop = FUnstretched ? RunFast<TOutput::Buffer, true>(F, P, Vertical, Start)
                            : RunFast<TOutput::Buffer, false>(F, P, Vertical, Start);
      else
        Stop = FUnstretched ? RunFast<TOutput::None, true>(F, P, Vertical, Start)
                            : RunFast<TOutput::None, false>(F, P, Vertical, Start);
    }
    if (Start) {
      // RunFast left before it started (or had no command to run): it
      // changed nothing.
      PlotPoint(F);
      F.PenDown = true;
      Start = false;
      continue;
    }
    if (Stop == TFastStop::End)
      break;
    if (Stop == TFastStop::Again)
      continue;
    if (Stop == TFastStop::Flush)
      Flush();
    else if (Stop == TFastStop::Grow)
      GrowStrokes(FNeeded);
    else
      P = ExecuteOne(F, P, Vertical);
  }
  if (P > Last || F.Decoder.U(Last) != 0)
    throw EShxError(Format(ShxMessages::DefinitionEnd, P, Last));
}

// The handlers of RunFast's loop: each runs one kind of command, in one
// pen state where the pen matters (see the tables in RunFast).
#define GLYPHWELL_FAST_HANDLERS(H)                                                                 \
  H(Nop)                                                                                           \
  H(Vertical)                                                                                      \
  H(Scales)                                                                                        \
  H(Leave)                                                                                         \
  H(SkipScale)                                                                                     \
  H(SkipMove)                                                                                      \
  H(SkipVector)                                                                                    \
  H(SkipMoves)                                                                                     \
  H(PenDown0)                                                                                      \
  H(PenDown1)                                                                                      \
  H(PenDown2)                                                                                      \
  H(PenDown3)                                                                                      \
  H(PenUp0)                                                                                        \
  H(PenUp1)                                                                                        \
  H(PenUp2)                                                                                        \
  H(PenUp3)                                                                                        \
  H(Move0)                                                                                         \
  H(Move1)                                                                                         \
  H(Move2)                                                                                         \
  H(Move3)                                                                                         \
  H(Moves0)                                                                                        \
  H(Moves1)                                                                                        \
  H(Moves2)                                                                                        \
  H(Moves3)                                                                                        \
  H(Vector0)                                                                                       \
  H(Vector1)                                                                                       \
  H(Vector2)                                                                                       \
  H(Vector3)

// Every command it takes does exactly what ExecuteOne would do, with the
// same steps counted and the same points plotted in the same order; what
// it cannot see to be safe before starting it, it leaves. What a command
// does is the same function on both paths (ShxCommands.h); this loop
// only dispatches to it, on a target that keeps the run's state in
// registers.
//
// No command takes more than two steps or plots more than one point a
// byte, so the commands that end within a span of bytes sized by the
// steps left and the room in the output can pass neither: inside that
// span (up to SafeEnd) a command needs no check of its own. At its end
// the run stops, to flush the buffer or grow the strokes when the output
// was what bounded the span, else to leave the command to ExecuteOne.
//
// Strokes are written as the pen moves: a pen-up point is written just
// past the end without moving it, so that the pen's point is already in
// place when code 1 opens a stroke there; a pen-down point moves the end.
// A stroke opened by code 1 that has no point yet ("fresh") is taken back
// when the pen goes up, and when the run stops, as no stroke is made of
// the pen's point alone.
//
// With AStart set the run's start point comes first, plotted with the pen
// up before the pen goes down; AStart is cleared once it is.
template <TShxRun::TOutput Output, bool Unstretched>
[[gnu::noinline]] TShxRun::TFastStop TShxRun::RunFast(TFrame &F, int &AP, TVerticalFlag &AVertical,
                                                      bool &AStart)
{
  const int Last = F.Decoder.Last();
  const int First = AP;
  if (First >= Last)
    return TFastStop::End;
  auto Tame = [](double AValue) { return std::fabs(AValue) < FastBound; };
  if (!FFastPlots || F.Map.Mapped || !Tame(F.X) || !Tame(F.Y) || !Tame(F.Scale))
    return TFastStop::Slow;

  // The start point takes a step, and a place in the buffer.
  const int Start = AStart;
  const std::int64_t Rest = Last - First;
  const std::int64_t StepSpan = (std::int64_t(FStepLimit) - FSteps - Start) / 2;
  std::int64_t OutSpan = Rest;
  if constexpr (Output == TOutput::Buffer)
    OutSpan = BufferSize - FBuffered - Start;
  else if constexpr (Output == TOutput::Strokes)
    // Two places past the points: the pen's point, and a stroke opened.
    OutSpan = std::int64_t(std::min<std::size_t>(FEnd.Room(), std::size_t(Rest) + 2)) - 2;
  if (StepSpan <= 0)
    return TFastStop::Slow;
  if (OutSpan <= 0) {
    if constexpr (Output == TOutput::Strokes) {
      FNeeded = std::size_t(Rest) + 2;
      return TFastStop::Grow;
    }
    return TFastStop::Flush;
  }
  // Whether the output, rather than the steps or the definition's end,
  // bounds the span.
  FOutBound = OutSpan < Rest && OutSpan <= StepSpan;

  // The offsets of the bytes of moves at this scale: what a byte times the
  // scale gives, exactly, looked up rather than converted and multiplied.
  const double *const Offsets = OffsetsAt(F.Scale);
  const Byte *const B = F.Decoder.Data();
  const Byte *const SafeEnd = B + First + std::min({Rest, StepSpan, OutSpan});
  const double Slope = FSlope;
  const double XFactor = FXFactor;
  const double YSign = FYSign;
  TShxPathPoint *const Buffer = FBuffer;

  double X = F.X, Y = F.Y, Scale = F.Scale;
#if defined(GLYPHWELL_SSE2)
  // The extents' lower bounds (x, y) in one register, the upper in another.
  __m128d Min = _mm_set_pd(F.Ymin, F.Xmin);
  __m128d Max = _mm_set_pd(F.Ymax, F.Xmax);
#else
  double Xmin = F.Xmin, Xmax = F.Xmax, Ymin = F.Ymin, Ymax = F.Ymax;
#endif
  int Steps = FSteps;
  int Buffered = FBuffered;
  const Byte *Ip = B + First;
  TFastStop Stop;

  // The strokes' end (Strokes only).
  TShxPolylines::TPoint *const Points = FEnd.Points;
  TShxPolylines::TPoint *Pt = Points + FEnd.Count;
  TShxPolylines::TStart *St = FEnd.Starts + FEnd.StartCount;
  if constexpr (Output == TOutput::Strokes)
    *Pt = FEnd.Pen;

  // PlotPoint without the step (counted by the command) and without the
  // checks the span made; ADown is the pen's state, known to each handler.
  auto Plot = [&](auto ADown) {
    constexpr bool Down = decltype(ADown)::value;
    double PX, PY;
    if constexpr (Unstretched) {
      // Multiplying by 1 changes nothing: the products are left out.
      PX = X + Slope * Y;
      PY = Y;
    } else {
      Transform(X, Y, Slope, XFactor, YSign, PX, PY);
    }
#if defined(GLYPHWELL_SSE2)
    // Both coordinates at once: minpd and maxpd take the first operand
    // only when it is strictly beyond, as ExtendExtents does.
    const __m128d Point = _mm_set_pd(PY, PX);
    Min = _mm_min_pd(Point, Min);
    Max = _mm_max_pd(Point, Max);
#else
    ExtendExtents(Xmin, Xmax, Ymin, Ymax, PX, PY);
#endif
    if constexpr (Output == TOutput::Buffer) {
      Buffer[Buffered++] = {PX, PY, Down};
    } else if constexpr (Output == TOutput::Strokes) {
#if defined(GLYPHWELL_SSE2)
      _mm_storeu_pd(reinterpret_cast<double *>(Pt), Point);
#else
      *Pt = {PX, PY};
#endif
      if constexpr (Down)
        ++Pt;
    }
  };

  // The pen's state before the first command: up with no stroke open (0),
  // up after a stroke still open (1), down on a stroke opened here with
  // no point yet, "fresh" (2), down on a stroke with points (3).
  if (Start) {
    // The start point, with the pen up, which then goes down.
    ++Steps;
    Plot(std::false_type{});
    AStart = false;
  }
  const bool Down = Start || F.PenDown;
  const bool Open = !Start && FEnd.InStroke;
  int PenState;
  if (Output != TOutput::Strokes) {
    PenState = Down ? 3 : 0;
  } else if (Down && !Open) {
    *St++ = std::size_t(Pt++ - Points);
    PenState = 2;
  } else {
    PenState = Down ? 3 : Open ? 1 : 0;
  }

  // Each handler completes its command or leaves before changing anything,
  // then goes straight on to the next command's handler, so that each
  // handler's jump is predicted on its own. The table in use says what the
  // byte's handler is for the pen's state and whether code 14 is pending:
  // tables 0 to 3 run commands in pen states 0 to 3, tables 4 to 7 skip
  // the next command that takes the flag. A handler that changes the
  // state moves to another table, so that the state takes no register.
  constexpr std::ptrdiff_t Rows = 256;
  constexpr std::ptrdiff_t Skipping = 4 * Rows;
  Byte Code;
#if defined(GLYPHWELL_LABEL_TABLE)
  // GCC and Clang jump through tables of the handlers' addresses.
#define HANDLER(Name) &&Name
  using THandlerRef = const void *;
#else
  // Elsewhere the tables hold the handlers' numbers, and a switch jumps.
#define HANDLER_ENUM(Name) Name,
  enum class THandler : unsigned char { GLYPHWELL_FAST_HANDLERS(HANDLER_ENUM) };
#undef HANDLER_ENUM
#define HANDLER(Name) THandler::Name
  using THandlerRef = THandler;
#endif
#define REPEAT_16(L) L, L, L, L, L, L, L, L, L, L, L, L, L, L, L, L
#define REPEAT_240(L)                                                                              \
  REPEAT_16(L), REPEAT_16(L), REPEAT_16(L), REPEAT_16(L), REPEAT_16(L), REPEAT_16(L),              \
      REPEAT_16(L), REPEAT_16(L), REPEAT_16(L), REPEAT_16(L), REPEAT_16(L), REPEAT_16(L),          \
      REPEAT_16(L), REPEAT_16(L), REPEAT_16(L)
  // Codes 0 to 14, then the vector bytes 15 to 255. Codes 5, 6, 7 and 10
  // to 13 are left to the general path.
#define RUNNING(S)                                                                                 \
  {                                                                                                \
    HANDLER(Nop), HANDLER(PenDown##S), HANDLER(PenUp##S), HANDLER(Scales), HANDLER(Scales),        \
        HANDLER(Leave), HANDLER(Leave), HANDLER(Leave), HANDLER(Move##S), HANDLER(Moves##S),       \
        HANDLER(Leave), HANDLER(Leave), HANDLER(Leave), HANDLER(Leave), HANDLER(Vertical),         \
        HANDLER(Vector##S), REPEAT_240(HANDLER(Vector##S))                                         \
  }
  // After code 14: the pen codes run, code 14 keeps the flag, the next
  // other command is skipped.
#define SKIPPING(S)                                                                                \
  {                                                                                                \
    HANDLER(Nop), HANDLER(PenDown##S), HANDLER(PenUp##S), HANDLER(SkipScale), HANDLER(SkipScale),  \
        HANDLER(Leave), HANDLER(Leave), HANDLER(Leave), HANDLER(SkipMove), HANDLER(SkipMoves),     \
        HANDLER(Leave), HANDLER(Leave), HANDLER(Leave), HANDLER(Leave), HANDLER(Nop),              \
        HANDLER(SkipVector), REPEAT_240(HANDLER(SkipVector))                                       \
  }
  static const THandlerRef Tables[8][Rows] = {
      RUNNING(0),  RUNNING(1),  RUNNING(2),  RUNNING(3),
      SKIPPING(0), SKIPPING(1), SKIPPING(2), SKIPPING(3),
  };
#undef SKIPPING
#undef RUNNING
#undef REPEAT_240
#undef REPEAT_16
#undef HANDLER
  const THandlerRef *Table = Tables[(AVertical.Pending() ? 4 : 0) + PenState];
#if defined(GLYPHWELL_LABEL_TABLE)
// A jump, which no parentheses can hold.
#define DISPATCH goto *Table[Code] // NOLINT(bugprone-macro-parentheses)
#else
#define DISPATCH goto Dispatch
#endif
#define NEXT_COMMAND                                                                               \
  do {                                                                                             \
    if (Ip >= SafeEnd)                                                                             \
      goto Boundary;                                                                               \
    Code = *Ip;                                                                                    \
    DISPATCH;                                                                                      \
  } while (false)

  // The pen going down (ADown) or up in pen state AState: the table of the
  // state it is then in. Going down with no stroke open opens one on the
  // pen's point, already in place; going up from a fresh stroke takes it
  // back.
  auto ChangePen = [&](auto AState, bool ADown) {
    constexpr int State = decltype(AState)::value;
    if (ADown == (State >= 2))
      return;
    if constexpr (Output == TOutput::Strokes && State == 0) {
      *St++ = std::size_t(Pt - Points);
      ++Pt;
    }
    if constexpr (Output == TOutput::Strokes && State == 2) {
      --St;
      --Pt;
    }
    Table += ADown ? 2 * Rows : -2 * Rows;
  };
  // The target of the commands in each pen state.
  auto InState = [&](auto AState) {
    constexpr int State = decltype(AState)::value;
    return TFastTarget(
        X, Y, Scale, Offsets, [&] { Plot(std::bool_constant<(State >= 2)>{}); },
        [&](bool ADown) { ChangePen(std::integral_constant<int, State>{}, ADown); });
  };
  auto In0 = InState(std::integral_constant<int, 0>{});
  auto In1 = InState(std::integral_constant<int, 1>{});
  auto In2 = InState(std::integral_constant<int, 2>{});
  auto In3 = InState(std::integral_constant<int, 3>{});

  // Where the list of code 9 at Ip ends (at its ending pair), or null when
  // it does not end within the span.
  auto ListEnd = [&]() -> const Byte * {
    const Byte *Q = Ip + MovesSize;
#if defined(GLYPHWELL_SSE2)
    // Eight pairs at a time while they lie within the span: most lists end
    // within the first eight, with no loop to leave.
    while (Q + 16 <= SafeEnd) {
      const __m128i Pairs = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Q));
      // Bit 2k set when pair k is (0, 0).
      const __m128i Zero = _mm_cmpeq_epi16(Pairs, _mm_setzero_si128());
      const unsigned Ends = unsigned(_mm_movemask_epi8(Zero)) & 0x5555u;
      if (Ends != 0)
        return Q + std::countr_zero(Ends);
      Q += 16;
    }
#endif
    while (Q + 1 < SafeEnd && (Q[0] | Q[1]) != 0)
      Q += MoveItemSize;
    return Q + 1 < SafeEnd ? Q : nullptr;
  };

  NEXT_COMMAND;
#if !defined(GLYPHWELL_LABEL_TABLE)
Dispatch:
  switch (Table[Code]) {
#define HANDLER_CASE(Name)                                                                         \
  case THandler::Name:                                                                             \
    goto Name;
    GLYPHWELL_FAST_HANDLERS(HANDLER_CASE)
#undef HANDLER_CASE
  }
#endif
  // Code 0, and code 14 while its flag is pending.
Nop:
  ++Steps;
  Ip += NopSize;
  NEXT_COMMAND;
  // Code 14: the next command that takes the flag is skipped.
Vertical:
  ++Steps;
  Ip += NopSize;
  Table += Skipping;
  NEXT_COMMAND;

  // The commands of each pen state: codes 1 and 2, a move, a list of moves
  // and a vector byte. A point plotted ends state 1 (the pen's point is no
  // longer the stroke's last) and state 2 (the stroke has a point): Delta
  // moves to the table of the state after a point.
#define COMMANDS_IN_STATE(S, Delta)                                                                \
  PenDown##S : ++Steps;                                                                            \
  ShxCommands::PenDown(In##S);                                                                     \
  Ip += PenSize;                                                                                   \
  NEXT_COMMAND;                                                                                    \
  PenUp##S : ++Steps;                                                                              \
  ShxCommands::PenUp(In##S);                                                                       \
  Ip += PenSize;                                                                                   \
  NEXT_COMMAND;                                                                                    \
  Move##S : if (Ip + MoveSize > SafeEnd) goto Boundary;                                            \
  /* The command and its point. */                                                                 \
  Steps += 2;                                                                                      \
  ShxCommands::Move(In##S, Ip);                                                                    \
  Ip += MoveSize;                                                                                  \
  Table += (Delta)*Rows;                                                                           \
  NEXT_COMMAND;                                                                                    \
  Moves##S:                                                                                        \
  {                                                                                                \
    /* The list's end first, so that nothing runs unless all of it can. */                         \
    const Byte *const End = ListEnd();                                                             \
    if (!End)                                                                                      \
      goto Boundary;                                                                               \
    /* The command, each item twice (the item, its point), the ending pair. */                     \
    Steps += 2 + int(End - Ip - MovesSize) * 2 / int(MoveItemSize);                                \
    if ((Delta) != 0 && End != Ip + MovesSize)                                                     \
      Table += (Delta)*Rows;                                                                       \
    for (Ip += MovesSize; Ip < End; Ip += MoveItemSize)                                            \
      ShxCommands::MoveItem(In##S, Ip);                                                            \
    Ip = End + ShxListEndSize;                                                                     \
    NEXT_COMMAND;                                                                                  \
  }                                                                                                \
  Vector##S : Steps += 2;                                                                          \
  ShxCommands::Vector(In##S, *Ip);                                                                 \
  Ip += VectorSize;                                                                                \
  Table += (Delta)*Rows;                                                                           \
  NEXT_COMMAND;
  COMMANDS_IN_STATE(0, 0)
  COMMANDS_IN_STATE(1, -1)
  COMMANDS_IN_STATE(2, 1)
  COMMANDS_IN_STATE(3, 0)
#undef COMMANDS_IN_STATE

  // Codes 3 and 4. The offsets of the new scale are looked up again on
  // re-entry.
Scales : {
  if (Ip + ScaleSize > SafeEnd)
    goto Boundary;
  if (ShxCommands::ScaleDividesByZero(Ip))
    goto Leave;
  const double NewScale = ShxCommands::ScaleAfter(Ip, Scale);
  if (!Tame(NewScale))
    goto Leave;
  ++Steps;
  Ip += ScaleSize;
  Scale = NewScale;
  Stop = TFastStop::Again;
  goto Done;
}

// The commands skipped after code 14, which then runs again: their
// operands are passed over as the op table lays them out.
#define SKIP_FIXED(Name, Size)                                                                     \
  Name:                                                                                            \
  if (Ip + (Size) > SafeEnd)                                                                       \
    goto Boundary;                                                                                 \
  ++Steps;                                                                                         \
  Ip += (Size);                                                                                    \
  Table -= Skipping;                                                                               \
  NEXT_COMMAND;
  SKIP_FIXED(SkipScale, ScaleSize)
  SKIP_FIXED(SkipMove, MoveSize)
  SKIP_FIXED(SkipVector, VectorSize)
#undef SKIP_FIXED
SkipMoves : {
  const Byte *const End = ListEnd();
  if (!End)
    goto Boundary;
  // The command, each item and the ending pair.
  Steps += 2 + int(End - Ip - MovesSize) / int(MoveItemSize);
  Ip = End + ShxListEndSize;
  Table -= Skipping;
  NEXT_COMMAND;
}

Boundary:
  // The command at Ip does not end within the span.
  if (Ip >= B + F.Decoder.Last()) {
    Stop = TFastStop::End;
  } else if (Output == TOutput::Strokes && FOutBound) {
    FNeeded = std::size_t(B + F.Decoder.Last() - Ip) + 2;
    Stop = TFastStop::Grow;
  } else if (Output == TOutput::Buffer && FOutBound && Buffered > 0) {
    Stop = TFastStop::Flush;
  } else {
    Stop = TFastStop::Slow;
  }
  goto Done;
Leave:
  Stop = TFastStop::Slow;
Done : {
  const std::ptrdiff_t Row = (Table - Tables[0]) / Rows;
  const int State = int(Row % 4);
  F.X = X;
  F.Y = Y;
  F.Scale = Scale;
  F.PenDown = State >= 2;
#if defined(GLYPHWELL_SSE2)
  F.Xmin = _mm_cvtsd_f64(Min);
  F.Ymin = _mm_cvtsd_f64(_mm_unpackhi_pd(Min, Min));
  F.Xmax = _mm_cvtsd_f64(Max);
  F.Ymax = _mm_cvtsd_f64(_mm_unpackhi_pd(Max, Max));
#else
  F.Xmin = Xmin;
  F.Xmax = Xmax;
  F.Ymin = Ymin;
  F.Ymax = Ymax;
#endif
  FSteps = Steps;
  FBuffered = Buffered;
  if constexpr (Output == TOutput::Strokes) {
    // A fresh stroke is taken back: no stroke is made of the pen's point
    // alone.
    const bool Fresh = State == 2;
    St -= Fresh;
    Pt -= Fresh;
    const bool Open = State == 1 || State == 3;
    FEnd.Count = std::size_t(Pt - Points);
    FEnd.StartCount = std::size_t(St - FEnd.Starts);
    FEnd.InStroke = Open;
    FEnd.Pen = Pt[Open ? -1 : 0];
  }
  AVertical = TVerticalFlag(Row >= 4);
}
#undef NEXT_COMMAND
#undef DISPATCH
  AP = int(Ip - B);
  return Stop;
}
#undef GLYPHWELL_FAST_HANDLERS

int TShxRun::ExecuteOne(TFrame &F, int AP, TVerticalFlag &AVertical)
{
  const TShxDecoder &D = F.Decoder;
  CountStep();
  // Raises when fixed operands run into the last byte.
  const TShxCommand C = D.Read(AP);
  const bool Runs = AVertical.Runs(C.Code);
  TFrameTarget T(*this, F);
  if (!C.IsList()) {
    if (Runs)
      RunCommand(T, C, D.Data() + C.At);
    return C.Next();
  }
  // A list runs item by item as it is read: the items before one that
  // runs into the last byte are drawn. Each item and the ending pair take
  // a step; code 14 skips the whole list.
  int Q = C.Next();
  for (;;) {
    const bool Item = D.ListItem(C, Q);
    CountStep();
    if (!Item)
      break;
    if (Runs)
      RunItem(T, C, D.Data() + Q);
    Q += C.ItemSize();
  }
  return Q + ShxListEndSize;
}

void TShxRun::RunCommand(TFrameTarget &T, const TShxCommand &C, const Byte *ACommand)
{
  switch (C.Code) {
  case 0:
  case 14: // sets the flag of TVerticalFlag
    break;
  case 1:
    ShxCommands::PenDown(T);
    break;
  case 2:
    ShxCommands::PenUp(T);
    break;
  case 3:
  case 4:
    ShxCommands::Scale(T, ACommand);
    break;
  case 5:
    ShxCommands::Push(T);
    break;
  case 6:
    ShxCommands::Pop(T);
    break;
  case 7:
    if (C.IsExtendedCall())
      ShxCommands::CallCell(T, ACommand);
    else
      ShxCommands::Call(T, ACommand, *C.Op);
    break;
  case 8:
    ShxCommands::Move(T, ACommand);
    break;
  case 10:
    ShxCommands::OctantArc(T, ACommand);
    break;
  case 11:
    ShxCommands::FractionalArc(T, ACommand);
    break;
  case 12:
    ShxCommands::Bulge(T, ACommand);
    break;
  default:
    ShxCommands::Vector(T, C.Code);
    break;
  }
}

void TShxRun::RunItem(TFrameTarget &T, const TShxCommand &C, const Byte *AItem)
{
  if (C.Code == 9)
    ShxCommands::MoveItem(T, AItem);
  else
    ShxCommands::BulgeItem(T, AItem);
}
