// SPDX-License-Identifier: MIT
// How long make-shx takes for the fonts users make: the whole of a CJK
// font's GBK characters (21,788 glyphs of WenQuanYi Micro Hei) into a big
// font, and DejaVu Sans into a Unicode font, each from opening the outline
// font to the compiled bytes and their SHP source.
#include "MakeShx.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

void MakeFont(benchmark::State &AState, const std::string &AFile, TMakeShxKind AKind)
{
  if (!std::filesystem::exists(AFile)) {
    AState.SkipWithError(("missing " + AFile + " (scripts/install-deps.sh test)").c_str());
    return;
  }
  TMakeShxOptions Options;
  Options.Kind = AKind;
  Options.CodePage = "gbk";
  int Glyphs = 0;
  for (auto _ : AState) {
    const TMakeShxResult Result = MakeShx(AFile, Options);
    Glyphs = Result.Glyphs;
    benchmark::DoNotOptimize(Result.Shx.data());
  }
  AState.counters["glyphs"] = Glyphs;
}

void BM_GbkBigFontFromCjkFont(benchmark::State &AState)
{
  MakeFont(AState, "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", TMakeShxKind::BigFont);
}
BENCHMARK(BM_GbkBigFontFromCjkFont)->Unit(benchmark::kSecond)->Iterations(1);

void BM_UnicodeFontFromDejaVuSans(benchmark::State &AState)
{
  MakeFont(AState, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", TMakeShxKind::UniFont);
}
BENCHMARK(BM_UnicodeFontFromDejaVuSans)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
