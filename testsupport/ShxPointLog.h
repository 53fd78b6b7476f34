// SPDX-License-Identifier: MIT
// A path sink that keeps every point a drawing hands over, pen state
// included: the plain record the strokes written in place are checked
// against.
#pragma once

#include "ShxCanvas.h"

#include <span>
#include <vector>

class TPointLog : public TShxPathSink {
public:
  void AddPoints(std::span<const TShxPathPoint> APoints) override
  {
    Points.insert(Points.end(), APoints.begin(), APoints.end());
  }
  std::vector<TShxPathPoint> Points;
};
