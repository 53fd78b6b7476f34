// SPDX-License-Identifier: MIT
// The bounds of the drawing settings, and the one clamp that keeps a value
// inside them. The font's setters, the viewer's settings and the SHP text
// all use these.
#pragma once

constexpr int MaxStrLenMin = 8;
constexpr int MaxStrLenMax = 128;
constexpr double TextHeightMin = 0.01;
constexpr double TextHeightMax = 10000.0;
constexpr double ObliqueAngleMin = -85.0;
constexpr double ObliqueAngleMax = 85.0;
constexpr double LineWeightMin = 0.0;
constexpr double LineWeightMax = 5.0;
constexpr double WidthFactorMin = 0.01;
constexpr double WidthFactorMax = 100.0;
constexpr int ArcSmoothnessMin = 8;
constexpr int ArcSmoothnessMax = 20000;

// AValue kept within AMin..AMax (inclusive): below gives the minimum, above
// the maximum. A NaN fails both comparisons and ends at the minimum.
template <typename T> constexpr T ClampLimit(T AValue, T AMin, T AMax)
{
  return AValue >= AMax ? AMax : AValue >= AMin ? AValue : AMin;
}
