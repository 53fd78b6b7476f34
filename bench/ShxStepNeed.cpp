// SPDX-License-Identifier: MIT
// Measures what whole-font operations need of the step budget
// (TStepBudget): for each font, the steps of one measuring pass over all
// its glyphs at the default and at the highest arc smoothness, and the
// largest of them all. A command runs each glyph at most twice (a measuring
// and a drawing pass, or a report's run and its strokes), so twice the
// largest pass is the largest need of a command. FONT may be a file, "big"
// (the 65,534-glyph font made from kst32b) or "samples" (the big font
// stand-ins of the tests); files that do not load are counted and left out.
//   build/bench/ShxStepNeed FONT...
#include "ShxBigFontSamples.h"
#include "ShxCompiler.h"
#include "ShxFileBuilder.h"
#include "ShxFont.h"
#include "TestFiles.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Steps of one measuring pass over AFont at AArcSmoothness.
std::int64_t PassSteps(TShxFont &AFont, int AArcSmoothness)
{
  AFont.SetArcSmoothness(AArcSmoothness);
  TStepBudget Budget(std::int64_t(1) << 62);
  PositionStack().Clear();
  AFont.MeasureBounds(false, Budget);
  return Budget.Used();
}

} // namespace

int main(int argc, char *argv[])
{
  std::int64_t Largest = 0;
  std::string LargestName;
  int Skipped = 0;
  const auto Measure = [&](const std::string &AName, const std::function<void(TShxFont &)> &ALoad) {
    TShxFont Font;
    try {
      ALoad(Font);
    } catch (const std::exception &) {
      ++Skipped;
      return;
    }
    std::int64_t AtDefault = 0, AtHighest = 0;
    try {
      AtDefault = PassSteps(Font, 8);
      AtHighest = PassSteps(Font, ArcSmoothnessMax);
    } catch (const std::exception &) {
      // A font whose scale cannot be set up (Above 0) measures nothing.
      ++Skipped;
      return;
    }
    std::printf("%-60s %6d glyphs %12lld steps (arcs 8) %12lld steps (arcs %d)\n", AName.c_str(),
                Font.Count(), (long long)AtDefault, (long long)AtHighest, ArcSmoothnessMax);
    if (AtHighest > Largest) {
      Largest = AtHighest;
      LargestName = AName;
    }
  };
  for (int I = 1; I < argc; ++I) {
    const std::string Arg = argv[I];
    if (Arg == "big") {
      const std::string Bytes = FilledUniFont(ReadFile(FontPath("kst32b.shx")));
      Measure("big (65,534 glyphs from kst32b)", [&](TShxFont &AFont) {
        AFont.LoadFromBytes(reinterpret_cast<const Byte *>(Bytes.data()), Bytes.size(), "big");
      });
    } else if (Arg == "samples") {
      for (const char *Name : {"gb", "big5", "ks", "sjis"})
        Measure(std::string("sample ") + Name, [&](TShxFont &AFont) {
          const std::vector<Byte> Bytes = CompileShp(BigFontSample(Name), Name);
          AFont.LoadFromBytes(Bytes.data(), Bytes.size(), Name);
        });
    } else {
      Measure(Arg, [&](TShxFont &AFont) { AFont.LoadFromFile(Arg); });
    }
  }
  std::printf("largest pass: %lld steps (%s); %d inputs not loaded\n", (long long)Largest,
              LargestName.c_str(), Skipped);
  std::printf("default budget: %lld steps, %.0f times the largest pass\n",
              (long long)DefaultFontSteps, Largest ? double(DefaultFontSteps) / Largest : 0.0);
  return 0;
}
