// SPDX-License-Identifier: MIT
// Flattening, fitting and encoding of outline contours as shape bytes.
//
// Each contour is first flattened finely (a tenth of the tolerance) into a
// dense polyline. A greedy walk then goes along it from a grid point: it
// reaches as far as a straight move from there stays within the tolerance
// of every dense point it passes, and as far as a bulge arc does; the one
// that covers more per byte is taken and its end, rounded to the grid,
// becomes the next start. Measuring against the rounded ends keeps the
// grid's rounding inside the tolerance. A last pass picks, for each run of
// moves, the cheapest bytes: vector bytes, code 8 or 12 alone, or the
// lists of codes 9 and 13.
#include "OutlineGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double Pi = 3.14159265358979323846;
// Largest displacement one move byte holds.
constexpr int MaxStep = 127;
// Dense points along straight pieces at most this far apart (grid units),
// so that a move can end inside a long straight piece.
constexpr double DenseStep = 12.0;
// A glyph over the byte limit is tried again at 1.5 times the tolerance, at
// most this often (some 11 times the tolerance asked for): beyond that its
// small contours would shrink to dots.
constexpr int MaxToleranceRaises = 6;

struct TGridPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TGridPoint &) const = default;
};

TGridPoint Round(const TOutlinePoint &P)
{
  return {int(std::lround(P.X)), int(std::lround(P.Y))};
}

TOutlinePoint Map(const TOutlinePoint &P, const TShapeMapping &M, double AFactor)
{
  return {P.X * M.Scale * AFactor, (P.Y - M.BaseY) * M.Scale * AFactor};
}

double Length(double AX, double AY)
{
  return std::sqrt(AX * AX + AY * AY);
}

// Appends the points of a straight piece to ATo (AOut's last point is its start).
void AddLine(std::vector<TOutlinePoint> &AOut, const TOutlinePoint &ATo, double AStep)
{
  const TOutlinePoint From = AOut.back();
  const int N =
      std::max(1, int(std::ceil(Length(ATo.X - From.X, ATo.Y - From.Y) / std::max(AStep, 1e-9))));
  for (int I = 1; I <= N; ++I) {
    const double T = double(I) / N;
    AOut.push_back({From.X + (ATo.X - From.X) * T, From.Y + (ATo.Y - From.Y) * T});
  }
}

// The chords of a quadratic or cubic piece with no point farther than
// ATolerance from the curve: the second derivative bounds the error of N
// equal steps in the curve's parameter.
void AddCurve(std::vector<TOutlinePoint> &AOut, const TOutlineSegment &S, const TOutlinePoint &C1,
              const TOutlinePoint &C2, const TOutlinePoint &To, double ATolerance)
{
  const TOutlinePoint P0 = AOut.back();
  double Bend;
  if (S.Kind == TOutlineSegmentKind::Conic) {
    Bend = Length(P0.X - 2 * C1.X + To.X, P0.Y - 2 * C1.Y + To.Y) / 4;
  } else {
    const double A = Length(P0.X - 2 * C1.X + C2.X, P0.Y - 2 * C1.Y + C2.Y);
    const double B = Length(C1.X - 2 * C2.X + To.X, C1.Y - 2 * C2.Y + To.Y);
    Bend = 0.75 * std::max(A, B);
  }
  const int N = std::clamp(int(std::ceil(std::sqrt(Bend / ATolerance))), 1, 4096);
  for (int I = 1; I <= N; ++I) {
    const double T = double(I) / N, U = 1 - T;
    if (S.Kind == TOutlineSegmentKind::Conic)
      AOut.push_back({U * U * P0.X + 2 * U * T * C1.X + T * T * To.X,
                      U * U * P0.Y + 2 * U * T * C1.Y + T * T * To.Y});
    else
      AOut.push_back(
          {U * U * U * P0.X + 3 * U * U * T * C1.X + 3 * U * T * T * C2.X + T * T * T * To.X,
           U * U * U * P0.Y + 3 * U * U * T * C1.Y + 3 * U * T * T * C2.Y + T * T * T * To.Y});
  }
}

// The contour in units of AFactor × the mapping, as a closed polyline.
std::vector<TOutlinePoint> FlattenContour(const TOutlineContour &AContour,
                                          const TShapeMapping &AMapping, double AFactor,
                                          double ATolerance, double AStep)
{
  std::vector<TOutlinePoint> Out;
  const TOutlinePoint Start = Map(AContour.Start, AMapping, AFactor);
  Out.push_back(Start);
  for (const TOutlineSegment &S : AContour.Segments) {
    const TOutlinePoint To = Map(S.To, AMapping, AFactor);
    if (S.Kind == TOutlineSegmentKind::Line)
      AddLine(Out, To, AStep);
    else
      AddCurve(Out, S, Map(S.C1, AMapping, AFactor), Map(S.C2, AMapping, AFactor), To, ATolerance);
  }
  const TOutlinePoint Last = Out.back();
  if (Last.X != Start.X || Last.Y != Start.Y)
    AddLine(Out, Start, AStep);
  return Out;
}

double SegmentDistance(const TOutlinePoint &P, double AX, double AY, double BX, double BY)
{
  const double DX = BX - AX, DY = BY - AY;
  const double L2 = DX * DX + DY * DY;
  double T = L2 > 0 ? ((P.X - AX) * DX + (P.Y - AY) * DY) / L2 : 0.0;
  T = std::clamp(T, 0.0, 1.0);
  return Length(P.X - AX - T * DX, P.Y - AY - T * DY);
}

// A contour all at one point fills nothing (some fonts keep such points).
bool IsPoint(const TOutlineContour &AContour)
{
  const auto Same = [&](const TOutlinePoint &P) {
    return P.X == AContour.Start.X && P.Y == AContour.Start.Y;
  };
  return std::all_of(AContour.Segments.begin(), AContour.Segments.end(),
                     [&](const TOutlineSegment &S) {
                       return Same(S.To) && (S.Kind == TOutlineSegmentKind::Line || Same(S.C1)) &&
                              (S.Kind != TOutlineSegmentKind::Cubic || Same(S.C2));
                     });
}

// One move of a definition: pen-up or pen-down line or arc, or a pen change.
struct TStep {
  enum TKind : std::uint8_t { Move, PenUp, PenDown } Kind = Move;
  int DX = 0;
  int DY = 0;
  int Bulge = 0; // 0: a straight move
};

// A bulge arc from A by (DX, DY) with bulge B (−127..127, not 0).
struct TArc {
  double CX, CY, R;
  double AX, AY, BX, BY;
  int Sign; // +1 counter-clockwise
};

TArc ArcOf(TGridPoint A, TGridPoint B, int ABulge)
{
  TArc Arc;
  Arc.AX = A.X;
  Arc.AY = A.Y;
  Arc.BX = B.X;
  Arc.BY = B.Y;
  Arc.Sign = ABulge > 0 ? 1 : -1;
  const double DX = B.X - A.X, DY = B.Y - A.Y;
  const double C = Length(DX, DY);
  const double S = std::abs(ABulge) / 127.0 * C / 2;
  Arc.R = ((C / 2) * (C / 2) + S * S) / (2 * S);
  const double D = Arc.R - S;
  Arc.CX = (A.X + B.X) / 2.0 + Arc.Sign * D * -DY / C;
  Arc.CY = (A.Y + B.Y) / 2.0 + Arc.Sign * D * DX / C;
  return Arc;
}

double ArcDistance(const TArc &A, const TOutlinePoint &P)
{
  const double PX = P.X - A.CX, PY = P.Y - A.CY;
  const double C1 = (A.AX - A.CX) * PY - (A.AY - A.CY) * PX;
  const double C2 = PX * (A.BY - A.CY) - PY * (A.BX - A.CX);
  if (C1 * A.Sign >= 0 && C2 * A.Sign >= 0)
    return std::abs(Length(PX, PY) - A.R);
  return std::min(Length(P.X - A.AX, P.Y - A.AY), Length(P.X - A.BX, P.Y - A.BY));
}

bool FitsStep(int ADX, int ADY)
{
  return std::abs(ADX) <= MaxStep && std::abs(ADY) <= MaxStep;
}

class TContourFitter {
public:
  TContourFitter(const std::vector<TOutlinePoint> &APoints, double ATolerance, bool AArcs)
      : P(APoints), Tol(ATolerance), Arcs(AArcs)
  {}

  // The moves from the rounded first point round to it.
  void Fit(std::vector<TStep> &ASteps)
  {
    const std::size_t N = P.size() - 1;
    TGridPoint V = Round(P[0]);
    std::size_t I = 0;
    while (I < N) {
      const std::size_t L = LineReach(I, V);
      int Bulge = 0;
      const std::size_t A = Arcs ? ArcReach(I, V, Bulge) : 0;
      const bool TakeArc = A > I && (A - I) * 2 > (L - I) * 3;
      const std::size_t J = TakeArc ? A : L;
      const TGridPoint E = Round(P[J]);
      if (!(E == V))
        ASteps.push_back({TStep::Move, E.X - V.X, E.Y - V.Y, TakeArc ? Bulge : 0});
      V = E;
      I = J;
    }
  }

private:
  bool LineHolds(std::size_t AI, std::size_t AJ, TGridPoint V, TGridPoint E) const
  {
    for (std::size_t K = AI + 1; K < AJ; ++K)
      if (SegmentDistance(P[K], V.X, V.Y, E.X, E.Y) > Tol)
        return false;
    return true;
  }

  // The farthest dense point a straight move from V reaches (at least the next).
  std::size_t LineReach(std::size_t AI, TGridPoint V) const
  {
    const std::size_t N = P.size() - 1;
    std::size_t Best = AI + 1;
    int Misses = 0;
    for (std::size_t J = AI + 2; J <= N && Misses < 3; ++J) {
      const TGridPoint E = Round(P[J]);
      if (!FitsStep(E.X - V.X, E.Y - V.Y))
        break;
      if (LineHolds(AI, J, V, E)) {
        Best = J;
        Misses = 0;
      } else {
        ++Misses;
      }
    }
    return Best;
  }

  // The farthest dense point an arc from V reaches, with its bulge; AI when none.
  std::size_t ArcReach(std::size_t AI, TGridPoint V, int &ABulge) const
  {
    const std::size_t N = P.size() - 1;
    std::size_t Best = AI;
    int Misses = 0;
    for (std::size_t J = AI + 2; J <= N && Misses < 4 && J - AI <= 400; ++J) {
      const TGridPoint E = Round(P[J]);
      const int DX = E.X - V.X, DY = E.Y - V.Y;
      if (!FitsStep(DX, DY))
        break;
      if (DX == 0 && DY == 0) {
        ++Misses;
        continue;
      }
      // The circle through V, the middle dense point and E.
      const TOutlinePoint M = P[(AI + J) / 2];
      const double Turn = (M.X - V.X) * (E.Y - M.Y) - (M.Y - V.Y) * (E.X - M.X);
      const double C = Length(DX, DY);
      if (std::abs(Turn) < 1e-9 * C * C) {
        ++Misses;
        continue;
      }
      // The angle at M between the chords gives the sweep: sweep = 2π − 2·angle.
      const double A1 = std::atan2(V.Y - M.Y, V.X - M.X);
      const double A2 = std::atan2(E.Y - M.Y, E.X - M.X);
      double Inscribed = std::abs(A1 - A2);
      if (Inscribed > Pi)
        Inscribed = 2 * Pi - Inscribed;
      const double Sweep = 2 * Pi - 2 * Inscribed;
      if (Sweep >= Pi * 0.999)
        break;
      const int B = int(std::lround(127 * std::tan(Sweep / 4)));
      if (B == 0) {
        ++Misses;
        continue;
      }
      const TArc Arc = ArcOf(V, E, Turn > 0 ? B : -B);
      bool Holds = true;
      for (std::size_t K = AI + 1; K < J && Holds; ++K)
        Holds = ArcDistance(Arc, P[K]) <= Tol;
      // And the arc near the polyline: across a corner of it the circle
      // through the points swings wide. The samples go along the polyline
      // in order, so the search for a near piece starts where the last ended.
      const double ArcSweep = 4 * std::atan(B / 127.0);
      const int Samples = std::clamp(int(2 * Arc.R * ArcSweep / Tol), 4, 128);
      const double Start = std::atan2(V.Y - Arc.CY, V.X - Arc.CX);
      std::size_t Cursor = AI;
      for (int K = 1; K < Samples && Holds; ++K) {
        const double Angle = Start + Arc.Sign * ArcSweep * K / Samples;
        const TOutlinePoint Q{Arc.CX + Arc.R * std::cos(Angle), Arc.CY + Arc.R * std::sin(Angle)};
        auto Near = [&](std::size_t L) {
          return SegmentDistance(Q, P[L].X, P[L].Y, P[L + 1].X, P[L + 1].Y) <= Tol;
        };
        std::size_t L = Cursor;
        while (L < J && !Near(L))
          ++L;
        if (L == J)
          for (L = AI; L < Cursor && !Near(L); ++L) {}
        Holds = L < J && Near(L);
        if (Holds)
          Cursor = L;
      }
      if (Holds) {
        Best = J;
        ABulge = Turn > 0 ? B : -B;
        Misses = 0;
      } else {
        ++Misses;
      }
    }
    return Best;
  }

  const std::vector<TOutlinePoint> &P;
  double Tol;
  bool Arcs;
};

// Pen-up moves of any length, as steps within the byte range.
void AddLongMove(std::vector<TStep> &ASteps, int ADX, int ADY)
{
  const int N = std::max(1, (std::max(std::abs(ADX), std::abs(ADY)) + MaxStep - 1) / MaxStep);
  int X = 0, Y = 0;
  for (int I = 1; I <= N; ++I) {
    const int NX = int(std::lround(double(ADX) * I / N));
    const int NY = int(std::lround(double(ADY) * I / N));
    if (NX != X || NY != Y)
      ASteps.push_back({TStep::Move, NX - X, NY - Y, 0});
    X = NX;
    Y = NY;
  }
}

// The vector byte for a move, or 0 where none draws it exactly.
std::uint8_t VectorByte(int ADX, int ADY)
{
  static constexpr int Dir2[16][2] = {{2, 0},  {2, 1},  {2, 2},  {1, 2},   {0, 2},   {-1, 2},
                                      {-2, 2}, {-2, 1}, {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2},
                                      {0, -2}, {1, -2}, {2, -2}, {2, -1}};
  for (int D = 0; D < 16; ++D)
    for (int L = 1; L <= 15; ++L)
      if (Dir2[D][0] * L == 2 * ADX && Dir2[D][1] * L == 2 * ADY)
        return std::uint8_t(L << 4 | D);
  return 0;
}

// The cheapest bytes for a run of moves (no pen change among them): each
// move alone (vector byte, code 8 or 12), in a list of code 9 (lines), or
// in one of code 13 (arcs, lines with bulge 0); a list costs its code and
// the ending 0,0.
void EncodeRun(const TStep *ASteps, std::size_t ACount, std::vector<std::uint8_t> &AOut)
{
  if (!ACount)
    return;
  constexpr int Modes = 3; // alone, in a code 9 list, in a code 13 list
  constexpr int Infinite = 1 << 29;
  std::vector<std::array<int, Modes>> Cost(ACount + 1);
  std::vector<std::array<int, Modes>> From(ACount + 1);
  Cost[0] = {0, Infinite, Infinite};
  for (std::size_t I = 0; I < ACount; ++I) {
    const TStep &S = ASteps[I];
    const int Alone = S.Bulge ? 4 : VectorByte(S.DX, S.DY) ? 1 : 3;
    const int Item[Modes] = {Alone, S.Bulge ? Infinite : 2, 3};
    Cost[I + 1] = {Infinite, Infinite, Infinite};
    for (int Q = 0; Q < Modes; ++Q)
      for (int Prev = 0; Prev < Modes; ++Prev) {
        if (Cost[I][std::size_t(Prev)] >= Infinite || Item[Q] >= Infinite)
          continue;
        int C = Cost[I][std::size_t(Prev)] + Item[Q];
        if (Prev != Q) {
          C += Prev != 0 ? 2 : 0;
          C += Q != 0 ? 1 : 0;
        }
        if (C < Cost[I + 1][std::size_t(Q)]) {
          Cost[I + 1][std::size_t(Q)] = C;
          From[I + 1][std::size_t(Q)] = Prev;
        }
      }
  }
  int Best = 0, BestCost = Infinite;
  for (int Q = 0; Q < Modes; ++Q) {
    const int C = Cost[ACount][std::size_t(Q)] + (Q ? 2 : 0);
    if (C < BestCost) {
      BestCost = C;
      Best = Q;
    }
  }
  std::vector<int> Mode(ACount);
  for (std::size_t I = ACount; I > 0; --I) {
    Mode[I - 1] = Best;
    Best = From[I][std::size_t(Best)];
  }
  auto B = [](int AValue) { return std::uint8_t(AValue); };
  int Open = 0;
  for (std::size_t I = 0; I < ACount; ++I) {
    const TStep &S = ASteps[I];
    if (Mode[I] != Open) {
      if (Open)
        AOut.insert(AOut.end(), {0, 0});
      if (Mode[I] == 1)
        AOut.push_back(9);
      else if (Mode[I] == 2)
        AOut.push_back(13);
      Open = Mode[I];
    }
    if (Open == 0) {
      if (S.Bulge)
        AOut.insert(AOut.end(), {12, B(S.DX), B(S.DY), B(S.Bulge)});
      else if (const std::uint8_t V = VectorByte(S.DX, S.DY))
        AOut.push_back(V);
      else
        AOut.insert(AOut.end(), {8, B(S.DX), B(S.DY)});
    } else if (Open == 1) {
      AOut.insert(AOut.end(), {B(S.DX), B(S.DY)});
    } else {
      AOut.insert(AOut.end(), {B(S.DX), B(S.DY), B(S.Bulge)});
    }
  }
  if (Open)
    AOut.insert(AOut.end(), {0, 0});
}

// The bytes of ASteps, on a grid of 1 / ASubdivision unit: the scale is
// divided first (code 3) and given back at the end (code 4), so that a
// glyph called as a sub-shape leaves its caller's scale as it was.
std::vector<std::uint8_t> EncodeSteps(const std::vector<TStep> &ASteps, int ASubdivision)
{
  std::vector<std::uint8_t> Out;
  if (ASubdivision > 1)
    Out.insert(Out.end(), {3, std::uint8_t(ASubdivision)});
  std::size_t I = 0;
  while (I < ASteps.size()) {
    if (ASteps[I].Kind != TStep::Move) {
      Out.push_back(ASteps[I].Kind == TStep::PenDown ? 1 : 2);
      ++I;
      continue;
    }
    std::size_t J = I;
    while (J < ASteps.size() && ASteps[J].Kind == TStep::Move)
      ++J;
    EncodeRun(ASteps.data() + I, J - I, Out);
    I = J;
  }
  if (ASubdivision > 1)
    Out.insert(Out.end(), {4, std::uint8_t(ASubdivision)});
  Out.push_back(0);
  return Out;
}

std::vector<std::uint8_t> EncodeAt(const TOutlineGlyph &AGlyph, const TShapeMapping &AMapping,
                                   double ATolerance, const TShapeEncodeOptions &AOptions)
{
  // On a finer grid the tolerance is in its units too.
  const int G = AOptions.Subdivision;
  ATolerance *= G;
  // The dense polyline keeps a tenth of the tolerance; the moves get the rest.
  const double Dense = ATolerance / 10;
  std::vector<TStep> Steps{{TStep::PenUp}};
  TGridPoint Pen;
  for (const TOutlineContour &Contour : AGlyph.Contours) {
    if (IsPoint(Contour))
      continue;
    const std::vector<TOutlinePoint> Points =
        FlattenContour(Contour, AMapping, G, Dense, DenseStep);
    std::vector<TStep> Moves;
    TContourFitter(Points, ATolerance - Dense, AOptions.Arcs).Fit(Moves);
    if (Moves.empty())
      continue;
    const TGridPoint Start = Round(Points[0]);
    AddLongMove(Steps, Start.X - Pen.X, Start.Y - Pen.Y);
    Steps.push_back({TStep::PenDown});
    Steps.insert(Steps.end(), Moves.begin(), Moves.end());
    Steps.push_back({TStep::PenUp});
    Pen = Start;
  }
  const int Advance = int(std::lround(AGlyph.Advance * AMapping.Scale * G));
  AddLongMove(Steps, Advance - Pen.X, -Pen.Y);
  return EncodeSteps(Steps, G);
}

} // namespace

std::vector<std::vector<TOutlinePoint>>
FlattenOutline(const TOutlineGlyph &AGlyph, const TShapeMapping &AMapping, double ATolerance)
{
  std::vector<std::vector<TOutlinePoint>> Out;
  for (const TOutlineContour &Contour : AGlyph.Contours)
    if (!IsPoint(Contour))
      Out.push_back(FlattenContour(Contour, AMapping, 1.0, ATolerance, 1e300));
  return Out;
}

TShapeCode EncodeOutline(const TOutlineGlyph &AGlyph, const TShapeMapping &AMapping,
                         const TShapeEncodeOptions &AOptions)
{
  TShapeCode Code;
  double Tolerance = std::max(AOptions.Tolerance, MinTolerance(AOptions.Subdivision));
  for (int Try = 0; Try <= MaxToleranceRaises; ++Try, Tolerance *= 1.5) {
    std::vector<std::uint8_t> Bytes = EncodeAt(AGlyph, AMapping, Tolerance, AOptions);
    Code.Tolerance = Tolerance;
    if (int(Bytes.size()) <= AOptions.MaxBytes) {
      Code.Bytes = std::move(Bytes);
      Code.Fits = true;
      return Code;
    }
  }
  return Code;
}

double MinTolerance(int ASubdivision)
{
  return 0.75 / std::max(ASubdivision, 1);
}

std::vector<std::uint8_t> EncodeMove(int ADX, int ADY)
{
  std::vector<TStep> Steps{{TStep::PenUp}};
  AddLongMove(Steps, ADX, ADY);
  return EncodeSteps(Steps, 1);
}
