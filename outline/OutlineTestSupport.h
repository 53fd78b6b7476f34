// SPDX-License-Identifier: MIT
// Fidelity of a made glyph: how far its strokes, as the font core draws
// them at scale 1, lie from the outline, both ways.
#pragma once

#include "OutlineGeometry.h"
#include "ShxFont.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

struct TPolyline {
  std::vector<TOutlinePoint> Points;
};

inline double DistanceToSegment(const TOutlinePoint &P, const TOutlinePoint &A,
                                const TOutlinePoint &B)
{
  const double DX = B.X - A.X, DY = B.Y - A.Y;
  const double L2 = DX * DX + DY * DY;
  const double T = L2 > 0 ? std::clamp(((P.X - A.X) * DX + (P.Y - A.Y) * DY) / L2, 0.0, 1.0) : 0;
  return std::hypot(P.X - A.X - T * DX, P.Y - A.Y - T * DY);
}

// The segments of polylines in square cells, for the nearest segment to a
// point within a given reach.
class TSegmentGrid {
public:
  TSegmentGrid(const std::vector<TPolyline> &ALines, double ACell) : FCell(ACell)
  {
    for (const TPolyline &L : ALines)
      for (std::size_t I = 0; I + 1 < L.Points.size(); ++I) {
        const TOutlinePoint A = L.Points[I], B = L.Points[I + 1];
        FSegments.push_back({A, B});
        const int N = std::max(1, int(std::ceil(2 * std::hypot(B.X - A.X, B.Y - A.Y) / FCell)));
        long long LastKey = -1;
        for (int K = 0; K <= N; ++K) {
          const long long Key = KeyOf(A.X + (B.X - A.X) * K / N, A.Y + (B.Y - A.Y) * K / N);
          if (Key != LastKey)
            FCells[Key].push_back(FSegments.size() - 1);
          LastKey = Key;
        }
      }
  }

  // The distance from AP to the nearest segment, or AReach when none is
  // nearer than that.
  double Nearest(const TOutlinePoint &AP, double AReach) const
  {
    double Best = AReach;
    const int R = int(std::ceil(AReach / FCell)) + 1;
    const int CX = Cell(AP.X), CY = Cell(AP.Y);
    for (int X = CX - R; X <= CX + R; ++X)
      for (int Y = CY - R; Y <= CY + R; ++Y) {
        const auto Found = FCells.find(Key(X, Y));
        if (Found == FCells.end())
          continue;
        for (std::size_t S : Found->second)
          Best = std::min(Best, DistanceToSegment(AP, FSegments[S].first, FSegments[S].second));
      }
    return Best;
  }

private:
  int Cell(double AV) const { return int(std::floor(AV / FCell)); }
  static long long Key(int AX, int AY) { return (long long)AX << 32 ^ (unsigned)AY; }
  long long KeyOf(double AX, double AY) const { return Key(Cell(AX), Cell(AY)); }

  double FCell;
  std::vector<std::pair<TOutlinePoint, TOutlinePoint>> FSegments;
  std::unordered_map<long long, std::vector<std::size_t>> FCells;
};

// Largest distance from a point of AFrom (its segments sampled a quarter
// of AReach apart) to the nearest segment of ATo, counted up to AReach.
inline double OneWayDistance(const std::vector<TPolyline> &AFrom, const std::vector<TPolyline> &ATo,
                             double AReach)
{
  const TSegmentGrid Grid(ATo, std::max(AReach, 1.0));
  double Worst = 0.0;
  for (const TPolyline &L : AFrom)
    for (std::size_t I = 0; I + 1 < L.Points.size(); ++I) {
      const TOutlinePoint A = L.Points[I], B = L.Points[I + 1];
      const int N = std::max(1, int(std::ceil(4 * std::hypot(B.X - A.X, B.Y - A.Y) / AReach)));
      for (int K = 0; K <= N; ++K)
        Worst = std::max(
            Worst, Grid.Nearest({A.X + (B.X - A.X) * K / N, A.Y + (B.Y - A.Y) * K / N}, AReach));
    }
  return Worst;
}

// The strokes of glyph ACode of AFont at scale 1, arcs drawn finely.
inline std::vector<TPolyline> StrokesOf(TShxFont &AFont, Word ACode)
{
  TShxPolylines Strokes;
  AFont.DrawGlyphPath(Strokes, ACode, 1.0);
  std::vector<TPolyline> Out;
  for (std::size_t S = 0; S < Strokes.StrokeCount(); ++S) {
    TPolyline &L = Out.emplace_back();
    for (const auto &P : Strokes.Stroke(S))
      L.Points.push_back({P.X, P.Y});
  }
  return Out;
}

// The symmetric distance between the outline of AGlyph (flattened at a
// hundredth of ATolerance) and the strokes of glyph ACode of AFont, up to
// twice ATolerance.
inline double GlyphDeviation(TShxFont &AFont, Word ACode, const TOutlineGlyph &AGlyph,
                             const TShapeMapping &AMapping, double ATolerance)
{
  std::vector<TPolyline> Outline;
  for (auto &Points : FlattenOutline(AGlyph, AMapping, ATolerance / 100))
    Outline.push_back({std::move(Points)});
  const std::vector<TPolyline> Strokes = StrokesOf(AFont, ACode);
  if (Outline.empty() || Strokes.empty())
    return Outline.empty() && Strokes.empty() ? 0.0 : std::numeric_limits<double>::infinity();
  // Deviations past twice the tolerance count as that: a failure all the same.
  const double Reach = 2 * ATolerance;
  return std::max(OneWayDistance(Outline, Strokes, Reach), OneWayDistance(Strokes, Outline, Reach));
}
