// SPDX-License-Identifier: MIT
// What the fuzz targets share: the check that stops the process when a rule
// that must hold for every input is broken (libFuzzer then keeps the input
// as a reproducer), and a canvas that notes how far its points reach.
#pragma once

#include "ShxFont.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize);

inline void Require(bool ACondition, const char *AWhat, const std::string &ADetail = std::string())
{
  if (ACondition)
    return;
  std::fprintf(stderr, "Rule broken: %s%s%s\n", AWhat, ADetail.empty() ? "" : ": ",
               ADetail.c_str());
  std::abort();
}

// Draws nothing; keeps the smallest and largest coordinates it was given.
class TBoundsCanvas : public TNullCanvas {
public:
  void MoveTo(int X, int Y) override { Note(X, Y); }
  void LineTo(int X, int Y) override { Note(X, Y); }
  void SetPixel(int X, int Y, TColor) override { Note(X, Y); }

  long Calls = 0;
  int Xmin = INT_MAX, Xmax = INT_MIN, Ymin = INT_MAX, Ymax = INT_MIN;

private:
  void Note(int X, int Y)
  {
    ++Calls;
    Xmin = X < Xmin ? X : Xmin;
    Xmax = X > Xmax ? X : Xmax;
    Ymin = Y < Ymin ? Y : Ymin;
    Ymax = Y > Ymax ? Y : Ymax;
  }
};
