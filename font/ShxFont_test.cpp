// SPDX-License-Identifier: MIT
#include "ShxCodePage.h"
#include "ShxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// Exercises the font object and its helpers without loading a font file: starting values, the
// ranges setters enforce, lookup of shapes by number, list edits, canvas-dependent scale and pen
// width, code page conversion and checked division. Most tests build their own TShxFont and fill
// it through AddShape, so they can run in any order. Drawing matters only where values are derived
// from a canvas, since DrawChar refreshes them.
TEST(ShxFontModel, NewFontHasDefaults)
{
  TShxFont F;
  EXPECT_EQ(F.Count(), 0);
  EXPECT_EQ(F.FontKind(), fkUnknown);
  EXPECT_FALSE(F.IsFont());
  EXPECT_EQ(F.Above(), 10);
  EXPECT_EQ(F.Below(), 3);
  EXPECT_EQ(F.Modes(), 0);
  EXPECT_EQ(F.UniEncoding(), 2);
  EXPECT_EQ(F.UniType(), 0);
  EXPECT_EQ(F.FontName(), "");
  EXPECT_EQ(F.FontFileName(), "");
  EXPECT_EQ(F.MaxStrLen(), 10);
  EXPECT_EQ(F.TextHeight(), 5.0);
  EXPECT_EQ(F.ObliqueAngle(), 0.0);
  EXPECT_EQ(F.Slope(), 0.0);
  EXPECT_EQ(F.LineWeight(), 0.25);
  EXPECT_EQ(F.WidthFactor(), 1.0);
  EXPECT_FALSE(F.Backwards());
  EXPECT_FALSE(F.UpsideDown());
  EXPECT_EQ(F.ArcSmoothness(), 8);
  EXPECT_EQ(F.Scale(), 1.0);
  EXPECT_EQ(F.PenWidth(), 1);
  EXPECT_EQ(F.Canvas(), nullptr);
  double X0, X1, Y0, Y1;
  F.GetBounds(X0, X1, Y0, Y1);
  EXPECT_EQ(X0, 0.0);
  EXPECT_EQ(X1, 0.0);
  EXPECT_EQ(Y0, 0.0);
  EXPECT_EQ(Y1, 0.0);
}

TEST(ShxFontModel, SettersClamp)
{
  TShxFont F;
  F.SetObliqueAngle(90);
  EXPECT_EQ(F.ObliqueAngle(), 85.0);
  // The slope is the tangent of the clamped angle: tan(85°) is about 11.43, whereas 90° would give
  // a huge, useless value.
  EXPECT_NEAR(F.Slope(), 11.430052302761348, 1e-12);
  F.SetObliqueAngle(-100);
  EXPECT_EQ(F.ObliqueAngle(), -85.0);
  F.SetObliqueAngle(0);
  EXPECT_EQ(F.Slope(), 0.0);

  struct Case {
    double In, Out;
  };
  for (Case C : {Case{0, 0.01}, {1000, 100}, {2.5, 2.5}}) {
    F.SetWidthFactor(C.In);
    EXPECT_EQ(F.WidthFactor(), C.Out) << C.In;
  }
  for (Case C : {Case{-1, 0}, {7, 5}, {0.5, 0.5}}) {
    F.SetLineWeight(C.In);
    EXPECT_EQ(F.LineWeight(), C.Out) << C.In;
  }
  // The minimum is 8, below the default of 10, so 0 becomes 8 instead of going back to the
  // default.
  for (auto [In, Out] : {std::pair{0, 8}, {200, 128}, {64, 64}}) {
    F.SetMaxStrLen(In);
    EXPECT_EQ(F.MaxStrLen(), Out) << In;
  }
  for (auto [In, Out] : {std::pair{1, 8}, {100000, 20000}, {36, 36}}) {
    F.SetArcSmoothness(In);
    EXPECT_EQ(F.ArcSmoothness(), Out) << In;
  }
  // Unlike the setters above, this one has no range: zero and negative heights are stored as
  // given.
  for (double H : {0.0, -3.0, 1e6}) {
    F.SetTextHeight(H);
    EXPECT_EQ(F.TextHeight(), H);
  }
}

TEST(ShxFontModel, GetShapeIndexIsABisectionFindingTheFirst)
{
  TShxFont F;
  EXPECT_EQ(F.GetShapeIndex(0), -1);
  // The two shapes numbered 65 sit at positions 1 and 2; the lookup must return 1 whichever of
  // them the bisection meets first.
  for (int N : {32, 65, 65, 97})
    AddShape(F, Word(N), {0});
  struct Case {
    int Number, Index;
  } Cases[] = {{65, 1}, {97, 3}, {32, 0}, {0, -1}, {66, -1}, {65535, -1}};
  for (Case C : Cases)
    EXPECT_EQ(F.GetShapeIndex(Word(C.Number)), C.Index) << C.Number;

  TShxFont G;
  AddShape(G, 1, {0});
  AddShape(G, 65535, {0});
  EXPECT_EQ(G.GetShapeIndex(65535), 1);

  // Strictly rising numbers, in runs and gaps across high bytes: every
  // number finds its shape or nothing; then a renumbering out of order
  // goes back to the plain bisection.
  TShxFont H;
  const std::vector<int> Numbers{1, 2, 3, 10, 254, 255, 256, 300, 0x1FF, 0x4100, 0xFF00, 0xFFFF};
  for (int N : Numbers)
    AddShape(H, Word(N), {0});
  // The counter is an int because a Word would wrap from 65535 to 0 and the loop would never end.
  for (int N = 0; N <= 0xFFFF; ++N) {
    const auto At = std::find(Numbers.begin(), Numbers.end(), N);
    ASSERT_EQ(H.GetShapeIndex(Word(N)), At == Numbers.end() ? -1 : int(At - Numbers.begin())) << N;
  }
  // Position 3 held 10 and now holds 0x4101, ahead of 254. The bisection for 0x4101 meets smaller
  // numbers in the middle, goes right and misses it, so -1 is expected though the shape exists.
  H.Shapes(3).SetNumber(0x4101);
  EXPECT_EQ(H.GetShapeIndex(0x4101), -1);
  EXPECT_EQ(H.GetShapeIndex(0x1FF), 8);
}

TEST(ShxFontModel, ListOperationsAndIndexErrors)
{
  TShxFont F;
  AddShape(F, 1, {0});
  AddShape(F, 2, {0});
  // This lookup comes before the edits so that a result remembered from it would show up as stale
  // below.
  ASSERT_EQ(F.GetShapeIndex(1), 0);
  // Each change of the list is seen by the next lookup by number.
  F.SetShapes(0, std::make_unique<TShxShape>(&F, 7, 1));
  EXPECT_EQ(F.Shapes(0).Number(), 7);
  EXPECT_EQ(F.GetShapeIndex(1), -1);
  F.Insert(2, std::make_unique<TShxShape>(&F, 9, 1));
  EXPECT_EQ(F.Shapes(2).Number(), 9);
  EXPECT_EQ(F.GetShapeIndex(9), 2);
  // Removing position 1 moves number 9 from position 2 to 1.
  F.Delete(1);
  EXPECT_EQ(F.Count(), 2);
  EXPECT_EQ(F.GetShapeIndex(2), -1);
  EXPECT_EQ(F.GetShapeIndex(9), 1);
  EXPECT_EQ(ErrorOf([&] { F.Shapes(2); }), "List index out of bounds (2)");
  EXPECT_EQ(ErrorOf([&] { F.Shapes(-1); }), "List index out of bounds (-1)");
  F.Clear();
  EXPECT_EQ(F.Count(), 0);
}

TEST(ShxFontModel, GlyphLengthResizeKeepsLeadingBytes)
{
  TShxFont F;
  TShxShape &S = AddShape(F, 1, {5, 6, 7});
  S.SetGlyphLength(5);
  EXPECT_EQ(S.GlyphBytes(), (std::vector<Byte>{5, 6, 7, 0, 0}));
  S.SetGlyphLength(2);
  EXPECT_EQ(S.GlyphBytes(), (std::vector<Byte>{5, 6}));
}

TEST(ShxFontModel, ScaleAndPenWidthFollowTheCanvas)
{
  TShxFont F;
  TRecordingCanvas Canvas(96);
  AddShape(F, 65, {0});
  TMapInfo Map{100, 100, 100, -100, 0, 0};
  F.DrawChar(&Canvas, 65, 0, 0, Map);
  EXPECT_NEAR(F.Scale(), 96 * 0.5 / 25.4, 1e-12); // about 1.8898
  EXPECT_EQ(F.PenWidth(), 1);                     // 0.945 pixels
  // The new weight reaches PenWidth only through the next DrawChar: 0.5 * 96 / 25.4 is 1.890,
  // rounded to 2.
  F.SetLineWeight(0.5);
  F.DrawChar(&Canvas, 65, 0, 0, Map);
  EXPECT_EQ(F.PenWidth(), 2); // 1.890 pixels
  EXPECT_EQ(Canvas.PenWidth(), 2);
  // Exactly halfway rounds to even: 96 * w / 25.4 = 2.5 pixels.
  F.SetLineWeight(2.5 * 25.4 / 96);
  F.DrawChar(&Canvas, 65, 0, 0, Map);
  EXPECT_EQ(F.PenWidth(), 2);
  // Without a canvas both fall back.
  F.DrawChar(nullptr, 65, 0, 0, Map);
  // The previous draw left a scale near 1.89 and a pen of 2, so these values prove a reset.
  EXPECT_EQ(F.Scale(), 1.0);
  EXPECT_EQ(F.PenWidth(), 1);
}

TEST(ShxFontModel, ProcessWideObjectsPersist)
{
  // Comparing addresses shows that each call returns the same object, so state left there by one
  // user is seen by the next.
  EXPECT_EQ(&CurrentFont(), &CurrentFont());
  EXPECT_EQ(&PositionStack(), &PositionStack());
}

TEST(ShxFontModel, CodePageRoundTripsEveryByte)
{
  std::string All;
  for (int B = 1; B < 256; ++B)
    All += char(B);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(All)), All);
  EXPECT_EQ(AnsiToUtf8("\xC0\xE1\xE2"), "Абв");
  // The check mark has no byte in this code page and becomes a question mark.
  EXPECT_EQ(Utf8ToAnsi("Ж€✓"), "\xC6\x88?");
}

// Runs of ASCII are copied in blocks of eight; characters to convert sit
// before, inside and after such runs, and at every alignment.
TEST(ShxFontModel, CodePageConvertsAroundAsciiRuns)
{
  // With 23 letters, the cuts from 0 to 23 put the converted character at every offset within a
  // block of eight.
  const std::string Run = "abcdefghijklmnopqrstuvw";
  for (std::size_t Cut = 0; Cut <= Run.size(); ++Cut) {
    const std::string Head = Run.substr(0, Cut);
    const std::string Tail = Run.substr(Cut);
    // The lone byte FF is not valid UTF-8 and also turns into a question mark.
    EXPECT_EQ(Utf8ToAnsi(Head + "Ж" + Tail + "€" + Tail + "\xFF" + Head),
              Head + "\xC6" + Tail + "\x88" + Tail + "?" + Head);
    std::string InPlace = Tail + "✓" + Head + "я";
    // Converted characters shrink, the check mark from three bytes to one, so the string must also
    // end up shorter.
    Utf8ToAnsiInPlace(InPlace);
    EXPECT_EQ(InPlace, Tail + "?" + Head + "\xFF");
  }
  std::string Ascii = Run + Run;
  Utf8ToAnsiInPlace(Ascii);
  EXPECT_EQ(Ascii, Run + Run);
}

TEST(ShxFontModel, CheckedDivide)
{
  EXPECT_EQ(CheckedDivide(1, 4), 0.25);
  // Plain double division would yield infinity here and NaN for 0 / 0; the two cases raise
  // different messages.
  EXPECT_EQ(ErrorOf([] { CheckedDivide(1, 0); }), "Floating point division by zero");
  EXPECT_EQ(ErrorOf([] { CheckedDivide(0, 0); }), "Invalid floating point operation");
}
