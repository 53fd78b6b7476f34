// SPDX-License-Identifier: MIT
// For the viewer's tests: a shapes file whose glyphs each take the whole
// per-glyph step limit while plotting nothing, as a hostile file may.
#pragma once

#include "ShxFileBuilder.h"

#include <string>

// AGlyphs glyphs (numbers 100 on), each calling shape 1, which calls
// shape 2 200 times, which calls shape 3 200 times, which lifts the pen
// 200 times: 8,000,000 steps, past the limit of one glyph's run.
inline std::string StepBombShapesFile(int AGlyphs)
{
  auto Repeat = [](std::initializer_list<int> AStep, int ATimes) {
    TRecordBytes Bytes;
    for (int I = 0; I < ATimes; ++I)
      for (int B : AStep)
        Bytes.push_back((unsigned char)B);
    Bytes.push_back(0);
    return Bytes;
  };
  std::vector<TRecord> Records = {
      {1, "S1", Repeat({7, 2}, 200)}, {2, "S2", Repeat({7, 3}, 200)}, {3, "S3", Repeat({2}, 200)}};
  for (int I = 0; I < AGlyphs; ++I)
    Records.push_back({100 + I, "G", {7, 1, 0}});
  return ShapesFile11(Records);
}
