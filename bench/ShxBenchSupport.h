// SPDX-License-Identifier: MIT
// What the benchmark and the profiling runner share: the text drawn by the
// text path; the fonts' paths, files and temporary folders come from the
// shared test support.
#pragma once

#include "ShxFileBuilder.h"
#include "ShxFont.h"
#include "TestFiles.h"

#include <string>

// 2,000 characters of the font's own glyphs, a line feed after every 79.
inline std::u16string BenchText(const TShxFont &AFont)
{
  std::u16string Text;
  for (int I = 0; Text.size() < 2000; ++I) {
    Word N = AFont.Shapes(I % AFont.Count()).Number();
    Text += (Text.size() % 80 == 79) ? u'\n' : char16_t(N == 10 ? 'A' : N);
  }
  return Text;
}

// A 2,000 x 2,000 picture, y up, the first line's baseline 40 pixels from
// the top: at a text height of 2.5 mm the 25 lines fall inside the picture.
constexpr int BenchImageSize = 2000;
constexpr TMapInfo BenchTextMap{BenchImageSize, BenchImageSize, BenchImageSize,
                                -BenchImageSize, 10, 40};
constexpr double BenchTextHeight = 2.5;
