// SPDX-License-Identifier: MIT
// A path sink that keeps every point a drawing hands over, pen state
// included: the plain record the strokes written in place are checked
// against; and that check.
#pragma once

#include "ShxCanvas.h"

#include <cstring>
#include <span>
#include <string>
#include <vector>

class TPointLog : public TShxPathSink {
public:
  void AddPoints(std::span<const TShxPathPoint> APoints) override
  {
    Points.insert(Points.end(), APoints.begin(), APoints.end());
  }
  std::vector<TShxPathPoint> Points;
};

// "" when A and B hold the same strokes, their points bit for bit; else
// the first difference.
inline std::string StrokesDiffer(const TShxPolylines &A, const TShxPolylines &B)
{
  if (A.Points().size() != B.Points().size())
    return "point counts " + std::to_string(A.Points().size()) + " and " +
           std::to_string(B.Points().size());
  for (std::size_t I = 0; I < A.Points().size(); ++I)
    if (std::memcmp(&A.Points()[I], &B.Points()[I], sizeof(TShxPolylines::TPoint)) != 0)
      return "point " + std::to_string(I);
  if (A.StrokeCount() != B.StrokeCount())
    return "stroke counts " + std::to_string(A.StrokeCount()) + " and " +
           std::to_string(B.StrokeCount());
  for (std::size_t I = 0; I < A.StrokeCount(); ++I)
    if (A.Stroke(I).size() != B.Stroke(I).size())
      return "stroke " + std::to_string(I);
  return "";
}
