// SPDX-License-Identifier: MIT
// Fuzz target with a time oracle: a font file of arbitrary bytes, loaded,
// then every glyph measured (the viewer's extents pass), checked (the
// checker's run of each glyph) and drawn as a sheet, all within one step
// budget. The steps all of it took, as the budget counts them, must stay
// within a fixed number per input byte: each of the three passes runs a
// glyph once, and a glyph run spends at most its per-glyph limit L and
// ShapeRunSteps for each shape run in it (each run takes a step), while
// every glyph takes at least 4 bytes of the file. An input past that makes
// the core work more than its size allows: a pass that runs glyphs more
// often than once, or work that escapes the per-glyph limit.
//
// The first input byte picks L, 256 times (the byte + 1), as in the glyph
// target, and the font is the bytes after it. Inputs of one byte or none
// are skipped.
#include "ShxCheck.h"
#include "ShxFuzzSupport.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int Passes = 3;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
  if (ASize < 2)
    return 0;
  TShxFont Font;
  try {
    Font.LoadFromBytes(AData + 1, ASize - 1, "fuzz.shx");
  } catch (const EShxError &) {
    return 0;
  }
  const int Limit = 256 * (AData[0] + 1);
  Font.SetDrawStepLimit(Limit);
  // What the three passes may take: the budget never stops them before
  // the oracle would.
  TStepBudget Budget(std::int64_t(1) << 50);
  TStepBudgetScope Scope(Font, Budget);
  PositionStack().Clear();
  try {
    Font.MeasureBounds(false, Budget);
    CheckFont(Font);
    Font.DrawGridChars(nullptr, 16, 0, 0, 0, 0, TMapInfo{});
  } catch (const EShxError &) {
    // A glyph's failure ends the sheet, as in the viewer.
  }
  PositionStack().Clear();
  const std::int64_t StepsPerByte = Passes * (1 + ShapeRunSteps) * std::int64_t(Limit + 1) / 4;
  const std::int64_t Allowed = StepsPerByte * std::int64_t(ASize);
  Require(Budget.Used() <= Allowed, "the steps stay within a fixed number per input byte",
          std::to_string(Budget.Used()) + " steps for " + std::to_string(ASize) + " bytes");
  return 0;
}
