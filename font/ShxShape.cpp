// SPDX-License-Identifier: MIT
// The shape-code interpreter: runs a definition's bytes, plotting every
// point through PlotPoint, which applies slant, width factor and mirroring,
// grows the extents and moves or draws on the canvas.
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

// Unit steps of the sixteen vector directions.
constexpr double VectorDirections[16][2] = {
    {1, 0},  {1, 0.5},   {1, 1},   {0.5, 1},   {0, 1},  {-0.5, 1}, {-1, 1}, {-1, 0.5},
    {-1, 0}, {-1, -0.5}, {-1, -1}, {-0.5, -1}, {0, -1}, {0.5, -1}, {1, -1}, {1, -0.5},
};

// Moves (AX, AY) by the vector byte ACode: its length (high nibble) in its
// direction (low nibble), at AScale.
inline void MoveByVector(Byte ACode, double AScale, double &AX, double &AY)
{
  const Byte Length = ACode >> 4;
  const Byte Direction = ACode & 0x0F;
  AX += Length * VectorDirections[Direction][0] * AScale;
  AY += Length * VectorDirections[Direction][1] * AScale;
}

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
      FStrokes(ACanvas || !ASink ? nullptr : ASink->AsPolylines()), FStack(AFont.Positions()),
      FPenColor(ACanvas ? ACanvas->PenColor() : clBlack), FSlope(AFont.FSlope),
      FXFactor(AFont.FBackwards ? -AFont.FWidthFactor : AFont.FWidthFactor),
      FYSign(AFont.FUpsideDown ? -1.0 : 1.0), FAbove(AFont.FAbove),
      FArcSmoothness(AFont.FArcSmoothness), FStepLimit(AFont.FDrawStepLimit),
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
  if (!FFont.FOffsetsMade || FFont.FOffsetsScale != Scale) {
    for (int I = 0; I < 256; ++I)
      FFont.FOffsets[I] = std::int8_t(I) * AScale;
    FFont.FOffsetsScale = Scale;
    FFont.FOffsetsMade = true;
  }
  return FFont.FOffsets;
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
  if (FBuffered > 0)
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

// Plots the start point, with the pen up, and runs every command before
// the last byte, which must be the ending 0, with the pen down: as many
// as it can in RunFast, the others one at a time in ExecuteOne.
void TShxRun::Execute(TFrame &F)
{
  const int Last = F.Decoder.Last();
  TVerticalFlag Vertical;
  int P = 0;
  // RunFast plots the start point with its first span when it can.
  bool Start = true;
  while (Start || P < Last) {
    TFastStop Stop;
    if (FStrokes)
      Stop = FUnstretched ? RunFast<TOutput::Strokes, true>(F, P, Vertical, Start)
                          : RunFast<TOutput::Strokes, false>(F, P, Vertical, Start);
    else if (FOutput)
      Stop = FUnstretched ? RunFast<TOutput::Buffer, true>(F, P, Vertical, Start)
                          : RunFast<TOutput::Buffer, false>(F, P, Vertical, Start);
    else
      Stop = FUnstretched ? RunFast<TOutput::None, true>(F, P, Vertical, Start)
                          : RunFast<TOutput::None, false>(F, P, Vertical, Start);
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

// Every command it takes does exactly what ExecuteOne would do, with the
// same steps counted and the same points plotted in the same order; what
// it cannot see to be safe before starting it, it leaves.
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
  enum class THandler : unsigned char {
    Nop,
    Vertical,
    PenDown0,
    PenDown1,
    PenUp2,
    PenUp3,
    Scales,
    Leave,
    Move0,
    Move1,
    Move2,
    Move3,
    Moves0,
    Moves1,
    Moves2,
    Moves3,
    Vector0,
    Vector1,
    Vector2,
    Vector3,
    SkipScale,
    SkipMove,
    SkipMoves,
    SkipVector,
  };
#define HANDLER(Name) THandler::Name
  using THandlerRef = THandler;
#endif
#define REPEAT_16(L) L, L, L, L, L, L, L, L, L, L, L, L, L, L, L, L
#define REPEAT_240(L)                                                                              \
  REPEAT_16(L), REPEAT_16(L), REPEAT_16(L), REPEAT_16(L), REPEAT_16(L), REPEAT_16(L),              \
      REPEAT_16(L), REPEAT_16(L), REPEAT_16(L), REPEAT_16(L), REPEAT_16(L), REPEAT_16(L),          \
      REPEAT_16(L), REPEAT_16(L), REPEAT_16(L)
#define RUNNING(Down, Up, Move, Moves, Vector)                                                     \
  {                                                                                                \
    HANDLER(Nop), HANDLER(Down), HANDLER(Up), HANDLER(Scales), HANDLER(Scales), HANDLER(Leave),    \
        HANDLER(Leave), HANDLER(Leave), HANDLER(Move), HANDLER(Moves), HANDLER(Leave),             \
        HANDLER(Leave), HANDLER(Leave), HANDLER(Leave), HANDLER(Vertical), HANDLER(Vector),        \
        REPEAT_240(HANDLER(Vector))                                                                \
  }
#define SKIPPING(Down, Up)                                                                         \
  {                                                                                                \
    HANDLER(Nop), HANDLER(Down), HANDLER(Up), HANDLER(SkipScale), HANDLER(SkipScale),              \
        HANDLER(Leave), HANDLER(Leave), HANDLER(Leave), HANDLER(SkipMove), HANDLER(SkipMoves),     \
        HANDLER(Leave), HANDLER(Leave), HANDLER(Leave), HANDLER(Leave), HANDLER(Nop),              \
        HANDLER(SkipVector), REPEAT_240(HANDLER(SkipVector))                                       \
  }
  static const THandlerRef Tables[8][Rows] = {
      RUNNING(PenDown0, Nop, Move0, Moves0, Vector0),
      RUNNING(PenDown1, Nop, Move1, Moves1, Vector1),
      RUNNING(Nop, PenUp2, Move2, Moves2, Vector2),
      RUNNING(Nop, PenUp3, Move3, Moves3, Vector3),
      SKIPPING(PenDown0, Nop),
      SKIPPING(PenDown1, Nop),
      SKIPPING(Nop, PenUp2),
      SKIPPING(Nop, PenUp3),
  };
#undef SKIPPING
#undef RUNNING
#undef REPEAT_240
#undef REPEAT_16
#undef HANDLER
  const THandlerRef *Table = Tables[(AVertical.Pending() ? 4 : 0) + PenState];
#if defined(GLYPHWELL_LABEL_TABLE)
#define DISPATCH goto *Table[Code]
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

  // Where the list of code 9 at Ip ends (at its ending pair), or null when
  // it does not end within the span.
  auto ListEnd = [&]() -> const Byte * {
    const Byte *Q = Ip + 1;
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
      Q += 2;
    return Q + 1 < SafeEnd ? Q : nullptr;
  };

  NEXT_COMMAND;
#if !defined(GLYPHWELL_LABEL_TABLE)
Dispatch:
  switch (Table[Code]) {
  case THandler::Nop:
    goto Nop;
  case THandler::Vertical:
    goto Vertical;
  case THandler::PenDown0:
    goto PenDown0;
  case THandler::PenDown1:
    goto PenDown1;
  case THandler::PenUp2:
    goto PenUp2;
  case THandler::PenUp3:
    goto PenUp3;
  case THandler::Scales:
    goto Scales;
  case THandler::Leave:
    goto Leave;
  case THandler::Move0:
    goto Move0;
  case THandler::Move1:
    goto Move1;
  case THandler::Move2:
    goto Move2;
  case THandler::Move3:
    goto Move3;
  case THandler::Moves0:
    goto Moves0;
  case THandler::Moves1:
    goto Moves1;
  case THandler::Moves2:
    goto Moves2;
  case THandler::Moves3:
    goto Moves3;
  case THandler::Vector0:
    goto Vector0;
  case THandler::Vector1:
    goto Vector1;
  case THandler::Vector2:
    goto Vector2;
  case THandler::Vector3:
    goto Vector3;
  case THandler::SkipScale:
    goto SkipScale;
  case THandler::SkipMove:
    goto SkipMove;
  case THandler::SkipMoves:
    goto SkipMoves;
  case THandler::SkipVector:
    goto SkipVector;
  }
#endif
  // Commands that leave the pen and the state as they are (pen codes that
  // change nothing among them).
Nop:
  ++Steps;
  ++Ip;
  NEXT_COMMAND;
Vertical:
  ++Steps;
  ++Ip;
  Table += Skipping;
  NEXT_COMMAND;
  // Code 1 with the pen up: state 0 opens a stroke at the pen's point,
  // which is already in place; state 1 goes on with its stroke.
PenDown0:
  ++Steps;
  ++Ip;
  if constexpr (Output == TOutput::Strokes) {
    *St++ = std::size_t(Pt - Points);
    ++Pt;
  }
  Table += 2 * Rows;
  NEXT_COMMAND;
PenDown1:
  ++Steps;
  ++Ip;
  Table += 2 * Rows;
  NEXT_COMMAND;
  // Code 2 with the pen down: a fresh stroke is taken back.
PenUp2:
  ++Steps;
  ++Ip;
  if constexpr (Output == TOutput::Strokes) {
    --St;
    --Pt;
  }
  Table -= 2 * Rows;
  NEXT_COMMAND;
PenUp3:
  ++Steps;
  ++Ip;
  Table -= 2 * Rows;
  NEXT_COMMAND;

  // A move, a list of moves and a vector byte in each pen state. A point
  // plotted ends state 1 (the pen's point is no longer the stroke's last)
  // and state 2 (the stroke has a point).
#define MOVES_IN_STATE(S, Down, Delta)                                                             \
  Move##S : if (Ip + 3 > SafeEnd) goto Boundary;                                                   \
  Steps += 2;                                                                                      \
  Ip += 3;                                                                                         \
  X += Offsets[Ip[-2]];                                                                            \
  Y += Offsets[Ip[-1]];                                                                            \
  Plot(std::bool_constant<Down>{});                                                                \
  Table += (Delta)*Rows;                                                                           \
  NEXT_COMMAND;                                                                                    \
  Moves##S:                                                                                        \
  {                                                                                                \
    /* The list's end first, so that nothing runs unless all of it can. */                         \
    const Byte *const End = ListEnd();                                                             \
    if (!End)                                                                                      \
      goto Boundary;                                                                               \
    /* The command, each item twice (the item, its point), the ending pair. */                     \
    Steps += int(End - Ip) + 1;                                                                    \
    if ((Delta) != 0 && End != Ip + 1)                                                             \
      Table += (Delta)*Rows;                                                                       \
    for (++Ip; Ip < End; Ip += 2) {                                                                \
      X += Offsets[Ip[0]];                                                                         \
      Y += Offsets[Ip[1]];                                                                         \
      Plot(std::bool_constant<Down>{});                                                            \
    }                                                                                              \
    Ip = End + 2;                                                                                  \
    NEXT_COMMAND;                                                                                  \
  }                                                                                                \
  Vector##S : Steps += 2;                                                                          \
  ++Ip;                                                                                            \
  MoveByVector(Ip[-1], Scale, X, Y);                                                               \
  Plot(std::bool_constant<Down>{});                                                                \
  Table += (Delta)*Rows;                                                                           \
  NEXT_COMMAND;
  MOVES_IN_STATE(0, false, 0)
  MOVES_IN_STATE(1, false, -1)
  MOVES_IN_STATE(2, true, 1)
  MOVES_IN_STATE(3, true, 0)
#undef MOVES_IN_STATE

Scales : {
  if (Ip + 2 > SafeEnd)
    goto Boundary;
  const bool Divides = Ip[0] == 3;
  if (Divides && Ip[1] == 0)
    goto Leave;
  const double N = Ip[1];
  const double NewScale = Divides ? Scale / N : Scale * N;
  if (!Tame(NewScale))
    goto Leave;
  ++Steps;
  Ip += 2;
  Scale = NewScale;
  // The offsets of the new scale are looked up again on re-entry.
  Stop = TFastStop::Again;
  goto Done;
}

  // The commands skipped after code 14, which then runs again.
SkipMove:
  if (Ip + 3 > SafeEnd)
    goto Boundary;
  Steps += 1;
  Ip += 3;
  Table -= Skipping;
  NEXT_COMMAND;
SkipMoves : {
  const Byte *const End = ListEnd();
  if (!End)
    goto Boundary;
  // The command, each item and the ending pair.
  Steps += int(End - Ip - 1) / 2 + 2;
  Ip = End + 2;
  Table -= Skipping;
  NEXT_COMMAND;
}
SkipScale:
  if (Ip + 2 > SafeEnd)
    goto Boundary;
  ++Steps;
  Ip += 2;
  Table -= Skipping;
  NEXT_COMMAND;
SkipVector:
  ++Steps;
  ++Ip;
  Table -= Skipping;
  NEXT_COMMAND;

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

int TShxRun::ExecuteOne(TFrame &F, int AP, TVerticalFlag &AVertical)
{
  const TShxDecoder &D = F.Decoder;
  const int Last = D.Last();
  const int P = AP;
  CountStep();
  const Byte Code = D.U(P);
  const bool Runs = AVertical.Runs(Code);
  switch (Code) {
  case 0:
  case 14:
    return P + 1;
  case 1:
    F.PenDown = true;
    return P + 1;
  case 2:
    F.PenDown = false;
    return P + 1;
  case 8:
    if (P + 2 >= Last)
      D.RaiseSpecialCode(P);
    if (Runs) {
      F.X += D.S(P + 1) * F.Scale;
      F.Y += D.S(P + 2) * F.Scale;
      PlotPoint(F);
    }
    return P + 3;
  case 9: {
    int Q = P + 1;
    for (;;) {
      if (Q + 1 >= Last)
        D.RaiseSpecialCode(Q - 1);
      const bool Item = D.U(Q) != 0 || D.U(Q + 1) != 0;
      CountStep();
      if (!Item)
        break;
      if (Runs) {
        F.X += D.S(Q) * F.Scale;
        F.Y += D.S(Q + 1) * F.Scale;
        PlotPoint(F);
      }
      Q += 2;
    }
    return Q + 2;
  }
  case 3:
  case 4:
    if (P + 1 >= Last)
      D.RaiseSpecialCode(P);
    if (Runs) {
      const double N = D.U(P + 1);
      F.Scale = Code == 3 ? CheckedDivide(F.Scale, N) : F.Scale * N;
      if (!std::isfinite(F.Scale))
        throw EShxError(ShxMessages::Overflow);
    }
    return P + 2;
  case 5:
    if (Runs)
      FStack.Push(TPosition(F.X, F.Y));
    return P + 1;
  case 6:
  case 7:
  case 10:
  case 11:
  case 12:
  case 13: {
    const TShxCommand C = D.Read(P);
    if (Runs || Code == 13)
      return ExecuteCommand(F, C, Runs);
    return C.Next();
  }
  default:
    if (Runs) {
      MoveByVector(Code, F.Scale, F.X, F.Y);
      PlotPoint(F);
    }
    return P + 1;
  }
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
    DrawBulgeSegment(F, std::int8_t(D.U(P + 1)), std::int8_t(D.U(P + 2)), std::int8_t(D.U(P + 3)));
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
