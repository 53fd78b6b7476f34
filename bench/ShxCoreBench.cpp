// SPDX-License-Identifier: MIT
// Benchmarks of the font core alone, as a library user runs it: a font
// loaded from bytes in memory and every glyph run into polylines held in
// memory; the same over a font of 65,534 glyphs; loading the fonts from
// their files and from bytes, each against the raw floor of reading them
// and walking their record heads; and the checker.
#include "ShxBenchSupport.h"
#include "ShxCheck.h"
#include "ShxFont.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A Unicode font of 65,534 glyphs numbered 1 to 65534, each with the
// definition of a glyph of kst32b taken in turn (kst32b calls no
// sub-shapes, so any numbering draws alike).
std::vector<Byte> BigFontBytes()
{
  TShxFont Kst;
  Kst.LoadFromFile(FontPath("kst32b.shx"));
  constexpr int Glyphs = 65534;
  std::vector<TRecord> Records{{0, "Big", {Kst.Above(), Kst.Below(), Kst.Modes(), 2, 0, 0}}};
  Records.reserve(Glyphs + 1);
  for (int N = 1; N <= Glyphs; ++N)
    Records.push_back({N, "", Kst.Shapes(N % Kst.Count()).GlyphBytes()});
  const std::string File = UniFontFile(Records);
  return std::vector<Byte>(File.begin(), File.end());
}

const std::vector<Byte> &FontBytes(const char *AFont)
{
  static const std::vector<Byte> Kst = ReadBytes(FontPath("kst32b.shx"));
  static const std::vector<Byte> Iso = ReadBytes(FontPath("iso3098.shx"));
  static const std::vector<Byte> Big = BigFontBytes();
  const std::string Name(AFont);
  return Name == "kst32b.shx" ? Kst : Name == "iso3098.shx" ? Iso : Big;
}

// The font's file: the real ones from the fonts folder, the font of
// 65,534 glyphs written once into a temporary folder.
std::string FontFile(const char *AFont)
{
  const std::string Name(AFont);
  if (Name != "big65534")
    return FontPath(Name);
  static const TTempDir Folder;
  static const std::string Path = [] {
    const std::vector<Byte> &Data = FontBytes("big65534");
    WriteFile(Folder / "big65534.shx", std::string(Data.begin(), Data.end()));
    return Folder / "big65534.shx";
  }();
  return Path;
}

// Walking the record heads of a Unicode font held in memory: the least any
// reader of it must do.
std::size_t RawFloor(const std::vector<Byte> &AData)
{
  auto Word = [&](std::size_t P) { return std::size_t(AData[P] | (AData[P + 1] << 8)); };
  std::size_t Sum = 0, N = Word(25), P = 27;
  for (std::size_t I = 0; I < N && P + 4 <= AData.size(); ++I) {
    Sum += Word(P);
    P += 4 + Word(P + 2);
  }
  return Sum;
}

void BM_RawFloorBytes(benchmark::State &AState, const char *AFont)
{
  const std::vector<Byte> &Data = FontBytes(AFont);
  for (auto _ : AState)
    benchmark::DoNotOptimize(RawFloor(Data));
}

// Reading the file and walking its record heads, against LoadFromFile.
void BM_RawFloorFile(benchmark::State &AState, const char *AFont)
{
  const std::string Path = FontFile(AFont);
  for (auto _ : AState)
    benchmark::DoNotOptimize(RawReadFloor(Path));
}

void BM_LoadFile(benchmark::State &AState, const char *AFont)
{
  const std::string Path = FontFile(AFont);
  TShxFont Font;
  for (auto _ : AState) {
    Font.LoadFromFile(Path);
    benchmark::DoNotOptimize(Font.Count());
  }
}

void BM_LoadBytes(benchmark::State &AState, const char *AFont)
{
  const std::vector<Byte> &Data = FontBytes(AFont);
  TShxFont Font;
  for (auto _ : AState) {
    Font.LoadFromBytes(Data.data(), Data.size(), AFont);
    benchmark::DoNotOptimize(Font.Count());
  }
}

// Load from bytes, then every glyph at scale 1 into polylines in memory.
void BM_Polylines(benchmark::State &AState, const char *AFont)
{
  const std::vector<Byte> &Data = FontBytes(AFont);
  std::size_t Points = 0;
  for (auto _ : AState) {
    TShxFont Font;
    Font.LoadFromBytes(Data.data(), Data.size(), AFont);
    TShxPolylines Strokes;
    for (int I = 0; I < Font.Count(); ++I)
      Font.DrawGlyphPath(Strokes, Font.Shapes(I).Number(), 1.0);
    Points = Strokes.Points().size();
    benchmark::DoNotOptimize(Strokes.Points().data());
  }
  AState.counters["points"] = double(Points);
  AState.counters["ns_per_point"] = benchmark::Counter(
      double(Points), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
}

void BM_MeasureCore(benchmark::State &AState, const char *AFont)
{
  const std::vector<Byte> &Data = FontBytes(AFont);
  TShxFont Font;
  Font.LoadFromBytes(Data.data(), Data.size(), AFont);
  for (auto _ : AState)
    Font.CalcBounds(true);
}

// The checker over the whole font, as the viewer runs it after a load:
// every glyph run, the static walk, the call graph and the layout.
void BM_CheckFont(benchmark::State &AState, const char *AFont)
{
  const std::vector<Byte> &Data = FontBytes(AFont);
  TShxFont Font;
  Font.LoadFromBytes(Data.data(), Data.size(), AFont);
  for (auto _ : AState)
    benchmark::DoNotOptimize(CheckFont(Font).size());
}

} // namespace

#define CORE_BENCH(NAME)                                                                           \
  BENCHMARK_CAPTURE(NAME, kst32b, "kst32b.shx")->Unit(benchmark::kMillisecond);                    \
  BENCHMARK_CAPTURE(NAME, iso3098, "iso3098.shx")->Unit(benchmark::kMillisecond);                  \
  BENCHMARK_CAPTURE(NAME, big65534, "big65534")->Unit(benchmark::kMillisecond)

CORE_BENCH(BM_RawFloorFile);
CORE_BENCH(BM_LoadFile);
CORE_BENCH(BM_RawFloorBytes);
CORE_BENCH(BM_LoadBytes);
CORE_BENCH(BM_Polylines);
CORE_BENCH(BM_MeasureCore);
CORE_BENCH(BM_CheckFont);

BENCHMARK_MAIN();
