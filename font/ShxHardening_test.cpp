// SPDX-License-Identifier: MIT
// Limits that keep drawing bounded whatever a font holds: the step limit of
// a glyph run and the capacity of the position stack.
#include "ShxTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// ACommand repeated to fill a definition of ALength bytes ending with 0.
std::vector<Byte> Filled(std::vector<Byte> ACommand, std::size_t ALength = 65535)
{
  std::vector<Byte> Bytes;
  while (Bytes.size() + ACommand.size() < ALength)
    Bytes.insert(Bytes.end(), ACommand.begin(), ACommand.end());
  Bytes.resize(ALength, 0);
  return Bytes;
}

void AddBytes(TShxFont &AFont, Word ANumber, std::vector<Byte> ABytes)
{
  auto Shape = std::make_unique<TShxShape>(&AFont, ANumber,
                                           Word(std::min<std::size_t>(ABytes.size() + 1, 65535)));
  Shape->SetGlyphBytes(std::move(ABytes));
  AFont.Add(std::move(Shape));
}

// Shapes 1..ALevels-1 each call the next level as often as 65535 bytes
// allow (32767 times); level ALevels is ALeaf.
void AddTree(TShxFont &AFont, int ALevels, std::vector<Byte> ALeaf)
{
  for (int Level = 1; Level < ALevels; ++Level)
    AddBytes(AFont, Word(Level), Filled({7, Byte(Level + 1)}));
  AddBytes(AFont, Word(ALevels), std::move(ALeaf));
}

bool IsStepLimitError(const std::string &AMessage)
{
  const std::string Prefix = "Слишком много шагов рисования формы [";
  const std::string Suffix = Format(", %d]!", MaxDrawSteps);
  return AMessage.compare(0, Prefix.size(), Prefix) == 0 && AMessage.size() > Suffix.size() &&
         AMessage.compare(AMessage.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
}

} // namespace

class ShxHardening : public ::testing::Test {
protected:
  void SetUp() override { PositionStack().Clear(); }
  void TearDown() override { PositionStack().Clear(); }
};

TEST_F(ShxHardening, UnboundedWorkStopsAtTheStepLimit)
{
  std::vector<Byte> SkippedList{14, 9};
  while (SkippedList.size() < 65531)
    SkippedList.insert(SkippedList.end(), {1, 1});
  SkippedList.insert(SkippedList.end(), {0, 0, 0});
  struct Case {
    const char *What;
    std::function<void(TShxFont &)> Build;
  } Cases[] = {
      // 21845 circles of 20000 chords each.
      {"circles at the highest smoothness",
       [](TShxFont &F) {
         AddBytes(F, 1, Filled({10, 1, 0x00}));
       }},
      // 32767^3 calls; every call plots at least its start point.
      {"wide sub-shape tree", [](TShxFont &F) { AddTree(F, 4, {0}); }},
      // Work that plots nothing counts too.
      {"tree of skipped lists", [&](TShxFont &F) { AddTree(F, 3, SkippedList); }},
      {"tree of pushes", [](TShxFont &F) { AddTree(F, 3, Filled({5})); }},
  };
  for (const Case &C : Cases) {
    TShxFont F;
    F.SetArcSmoothness(ArcSmoothnessMax);
    C.Build(F);
    const std::string Error = ErrorOf([&] {
      double X = 0, Y = 0;
      F.Shapes(0).DrawToCanvas(nullptr, X, Y, 1.0);
    });
    EXPECT_TRUE(IsStepLimitError(Error)) << C.What << ": " << Error;
    EXPECT_LE(PositionStack().Count(), MaxPositionStackCount) << C.What;
  }
}

TEST_F(ShxHardening, StepsAreCountedPerCommandAndPoint)
{
  // Four vectors take nine steps: the start point, then a command and a
  // point each; the final 0 is not executed.
  struct Case {
    int Limit;
    const char *Error;
  } Cases[] = {
      {9, ""},
      {8, "Слишком много шагов рисования формы [65, 8]!"},
      {0, "Слишком много шагов рисования формы [65, 1]!"}, // the limit is at least 1
  };
  for (const Case &C : Cases) {
    TShxFont F;
    F.SetDrawStepLimit(C.Limit);
    AddShape(F, 65, {0x10, 0x10, 0x10, 0x10, 0});
    EXPECT_EQ(ErrorOf([&] {
                double X = 0, Y = 0;
                F.Shapes(0).DrawToCanvas(nullptr, X, Y, 1.0);
              }),
              C.Error)
        << C.Limit;
  }
}

TEST_F(ShxHardening, EachCharacterHasItsOwnAllowance)
{
  // 60 full circles at 20000 chords: over half the limit for one character,
  // so a text of three of them needs more steps than one run may take.
  TShxFont F;
  F.SetArcSmoothness(ArcSmoothnessMax);
  std::vector<Byte> Circles = Filled({10, 1, 0x00}, 181);
  AddBytes(F, 65, Circles);
  EXPECT_EQ(ErrorOf([&] { F.DrawText(nullptr, u"AAA", 0, 0, TMapInfo{}); }), "");
  double Xmin, Xmax, Ymin, Ymax;
  F.GetBounds(Xmin, Xmax, Ymin, Ymax);
  EXPECT_GT(Xmax, Xmin);
}

TEST_F(ShxHardening, PositionStackKeepsTheNewestEntries)
{
  // Each run pushes the positions x = 0 .. 32766 and pops none.
  TShxFont F;
  AddBytes(F, 1, Filled({5, 0x10}));
  for (int Run = 0; Run < 3; ++Run) {
    double X = 0, Y = 0;
    F.Shapes(0).DrawToCanvas(nullptr, X, Y, 1.0);
  }
  ASSERT_EQ(PositionStack().Count(), MaxPositionStackCount);
  EXPECT_EQ(PositionStack().Peek().X(), 32766.0);
  // 3 * 32767 pushes, of which the oldest 32765 were dropped: the first one
  // kept is the run's 32766th push, at x = 32765.
  TPosition Oldest(0, 0);
  while (PositionStack().Count() > 0)
    Oldest = PositionStack().Pop();
  EXPECT_EQ(Oldest.X(), 32765.0);
}

namespace {

void LoadBytes(TShxFont &AFont, const std::string &ABytes, const std::string &AName)
{
  AFont.LoadFromBytes(reinterpret_cast<const Byte *>(ABytes.data()), ABytes.size(), AName);
}

} // namespace

// A font whose every glyph burns the per-glyph limit stops at the default
// budget of the whole font, named in the message; the glyphs measured
// before keep their extents, and a pass in parts goes on from where it
// stopped with the budget its parts share.
TEST_F(ShxHardening, WholeFontStopsAtItsBudget)
{
  TShxFont F;
  LoadBytes(F, ShapesFile(StepBombRecords(1000)), "/some/folder/bomb.shx");
  TStepBudget Default;
  const TShxMeasureResult Whole = F.MeasureBounds(true, Default);
  EXPECT_TRUE(Whole.Stopped);
  EXPECT_EQ(Whole.Message, Format(ShxMessages::FontSteps, "bomb.shx", (long long)DefaultFontSteps));

  // Positions 0..4 hold the chain (its top, 254, a bomb itself), then the
  // glyphs; each bomb fails on its own limit and spends some 23 million.
  TStepBudget Budget(80000000);
  const TShxMeasureResult First = F.MeasureBounds(false, Budget, 0, 6);
  EXPECT_FALSE(First.Stopped);
  EXPECT_EQ(First.Next, 6);
  ASSERT_EQ(First.Failures.size(), 2u);
  EXPECT_EQ(First.Failures[0].Index, 4);
  EXPECT_EQ(First.Failures[1].Message, "Слишком много шагов рисования формы [250, 2000000]!");
  const TShxMeasureResult Rest = F.MeasureBounds(false, Budget, First.Next);
  EXPECT_TRUE(Rest.Stopped);
  EXPECT_GT(Rest.Next, 6);
  EXPECT_LT(Rest.Next, 12);
  EXPECT_EQ(Rest.Count, F.Count());
  EXPECT_EQ(Rest.Message, Format(ShxMessages::FontSteps, "bomb.shx", (long long)Budget.Limit()));
  EXPECT_GE(Budget.Used(), Budget.Limit());
  double Xmin, Xmax, Ymin, Ymax;
  F.Shapes(0).GetBounds(Xmin, Xmax, Ymin, Ymax);
  EXPECT_LE(Ymin, Ymax); // the leaf of the chain, measured

  // A stop asked for (from another thread, say) ends the pass at once.
  TStepBudget Stopped;
  Stopped.RequestStop();
  const TShxMeasureResult None = F.MeasureBounds(false, Stopped);
  EXPECT_TRUE(None.Stopped);
  EXPECT_EQ(None.Next, 0);
  EXPECT_EQ(None.Message, Format(ShxMessages::FontStepsStopped, "bomb.shx"));
}

// The real fonts and the 65,534-glyph font measure and draw in full within
// the default budget, with room to spare, at the highest arc smoothness.
TEST_F(ShxHardening, RealFontsStayWithinTheDefaultBudget)
{
  const std::string Kst32b = ReadFile(FontPath("kst32b.shx"));
  struct TCase {
    std::string Name;
    std::string Bytes;
  } Cases[] = {{"kst32b.shx", Kst32b},
               {"iso3098.shx", ReadFile(FontPath("iso3098.shx"))},
               {"ltypeshp.shx", ReadFile(FontPath("ltypeshp.shx"))},
               {"big", FilledUniFont(Kst32b)}};
  for (const TCase &C : Cases) {
    TShxFont F;
    LoadBytes(F, C.Bytes, C.Name);
    F.SetArcSmoothness(ArcSmoothnessMax);
    TStepBudget Budget;
    const TShxMeasureResult Measured = F.MeasureBounds(false, Budget);
    EXPECT_FALSE(Measured.Stopped) << C.Name;
    EXPECT_EQ(Measured.Next, F.Count()) << C.Name;
    // The measuring pass and a drawing of every glyph, as a sheet has them.
    TStepBudgetScope Scope(F, Budget);
    EXPECT_EQ(ErrorOf([&] { F.DrawGridChars(nullptr, 16, 0, 0, 0, 0, TMapInfo{}); }), "") << C.Name;
    EXPECT_LT(Budget.Used(), DefaultFontSteps / 10) << C.Name;
  }
}
