// SPDX-License-Identifier: MIT
// Strokes into outlines with Clipper's offsetting: each run of the pen
// widened by half the pen on both sides with round ends and corners, and
// all of them merged into one set of outlines without overlaps.
#include "CliConvert.h"

#include <polyclipping/clipper.hpp>

namespace {

std::vector<TStroke> Expand(const std::vector<TStroke> &AStrokes, double AWidth, double ATolerance)
{
  ClipperLib::ClipperOffset Offset(2.0, ATolerance);
  for (const TStroke &S : AStrokes) {
    ClipperLib::Path Path;
    for (const TStrokePoint &P : S)
      Path.emplace_back(P.X, P.Y);
    Offset.AddPath(Path, ClipperLib::jtRound, ClipperLib::etOpenRound);
  }
  ClipperLib::Paths Solution;
  Offset.Execute(Solution, AWidth / 2);
  std::vector<TStroke> Out;
  for (const ClipperLib::Path &Path : Solution) {
    TStroke S;
    for (const ClipperLib::IntPoint &P : Path)
      S.push_back({int(P.X), int(P.Y)});
    Out.push_back(std::move(S));
  }
  return Out;
}

} // namespace

std::vector<TStroke> (*const ExpandStrokes)(const std::vector<TStroke> &, double, double) = Expand;
