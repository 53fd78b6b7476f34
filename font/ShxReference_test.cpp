// SPDX-License-Identifier: MIT
// Compares runs of every glyph of the real fonts with results computed
// independently (end point and extents at scale 1 with no canvas).
#include "ShxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// What one glyph's run should give: End is x then y, and Bounds keeps the order GetBounds fills,
// Xmin, Xmax, Ymin, Ymax, so the two compare index by index.
struct TExpected {
  int Number = 0;
  double End[2] = {};
  double Bounds[4] = {};
};

// Reads the numbers of a JSON array that starts at AText[APos] ('[').
std::vector<double> ReadArray(const std::string &AText, std::size_t APos)
{
  std::vector<double> Values;
  const char *P = AText.c_str() + APos + 1;
  while (*P && *P != ']') {
    char *End;
    Values.push_back(std::strtod(P, &End));
    P = End;
    while (*P == ',' || *P == ' ')
      ++P;
  }
  return Values;
}

// Finds each entry by its opening text, so "number" must be the first key and no space may follow
// a colon.
std::vector<TExpected> ReadReference(const std::string &AFont)
{
  std::vector<Byte> Raw = ReadBytes(FontPath("reference/" + AFont + ".json"));
  std::string Text(Raw.begin(), Raw.end());
  std::vector<TExpected> Result;
  for (std::size_t P = Text.find("{\"number\":"); P != std::string::npos;
       P = Text.find("{\"number\":", P + 1)) {
    TExpected E;
    // 10 is the length of {"number": and atoi stops at the first character after the digits.
    E.Number = std::atoi(Text.c_str() + P + 10);
    std::vector<double> End = ReadArray(Text, Text.find("\"end\":", P) + 6);
    std::vector<double> Bounds = ReadArray(Text, Text.find("\"bounds\":", P) + 9);
    // An incomplete entry ends the reading; a list shorter than the font then fails the test's
    // count check.
    if (End.size() != 2 || Bounds.size() != 4)
      break;
    std::copy(End.begin(), End.end(), E.End);
    std::copy(Bounds.begin(), Bounds.end(), E.Bounds);
    Result.push_back(E);
  }
  return Result;
}

// The tolerance is relative to B but not below 1e-9: 2e-7 at B = 200, 1e-9 at B = 0.5. A NaN
// compares as different.
bool Near(double A, double B)
{
  return std::fabs(A - B) <= 1e-9 * std::fmax(1.0, std::fabs(B));
}

} // namespace

class ShxReference : public ::testing::TestWithParam<const char *> {};

TEST_P(ShxReference, EveryGlyphRunsToTheReferenceEndAndExtents)
{
  const std::string Name = GetParam();
  TShxFont F;
  F.LoadFromFile(FontPath(Name + ".shx"));
  std::vector<TExpected> Expected = ReadReference(Name);
  // Entries pair with shapes by index, so the counts must agree before Expected is indexed.
  ASSERT_EQ(int(Expected.size()), F.Count());
  PositionStack().Clear();
  int Mismatches = 0;
  for (int I = 0; I < F.Count(); ++I) {
    TShxShape &S = F.Shapes(I);
    const TExpected &E = Expected[std::size_t(I)];
    ASSERT_EQ(S.Number(), E.Number);
    // A shape's extents are the font's running ones when its run ends; without this they would
    // take in the glyphs before it.
    F.ResetBounds();
    double X = 0, Y = 0;
    S.DrawToCanvas(nullptr, X, Y, 1.0);
    double B[4];
    S.GetBounds(B[0], B[1], B[2], B[3]);
    bool Same = Near(X, E.End[0]) && Near(Y, E.End[1]);
    for (int K = 0; K < 4; ++K)
      Same = Same && Near(B[K], E.Bounds[K]);
    // Counts each mismatch but describes only the first five.
    if (!Same && ++Mismatches <= 5)
      ADD_FAILURE() << Name << " glyph " << S.Number() << ": end " << X << "," << Y << " bounds "
                    << B[0] << " " << B[1] << " " << B[2] << " " << B[3];
  }
  EXPECT_EQ(Mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(RealFonts, ShxReference,
                         ::testing::Values("iso3098", "kst32b", "ltypeshp"));
