// SPDX-License-Identifier: MIT
// What the benchmark and the profiling runner share: the text drawn by the
// text path; the fonts' paths, files and temporary folders come from the
// shared test support.
#pragma once

#include "ShxFileBuilder.h"
#include "ShxFont.h"
#include "TestFiles.h"

#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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
constexpr TMapInfo BenchTextMap{
    BenchImageSize, BenchImageSize, BenchImageSize, -BenchImageSize, 10, 40};
constexpr double BenchTextHeight = 2.5;

// Reading the file into memory and walking its record heads: the least any
// reader must do.
inline std::size_t RawReadFloor(const std::string &APath)
{
  int Fd = ::open(APath.c_str(), O_RDONLY);
  struct stat St {};
  ::fstat(Fd, &St);
  const std::size_t Size = std::size_t(St.st_size);
  auto Data = std::make_unique_for_overwrite<unsigned char[]>(Size);
  std::size_t Got = 0;
  while (Got < Size) {
    ssize_t N = ::read(Fd, Data.get() + Got, Size - Got);
    if (N <= 0)
      break;
    Got += std::size_t(N);
  }
  ::close(Fd);
  auto Word = [&](std::size_t P) { return std::size_t(Data[P] | (Data[P + 1] << 8)); };
  std::size_t Sum = 0;
  if (Data[11] == 'u') { // unifont: heads inline
    std::size_t N = Word(25), P = 27;
    for (std::size_t I = 0; I < N && P + 4 <= Got; ++I) {
      Sum += Word(P);
      P += 4 + Word(P + 2);
    }
  } else { // shapes: an index, then the data
    std::size_t N = Word(28);
    for (std::size_t I = 0; I < N; ++I)
      Sum += Word(30 + 4 * I) + Word(32 + 4 * I);
  }
  return Sum;
}
