// SPDX-License-Identifier: MIT
#include "ShxDecoder.h"
#include "ShxTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Walks ABytes command by command as the interpreter does (every command
// before the last byte, lists item by item) and returns the positions the
// commands start at, or the error that stopped the walk.
std::string Walk(const std::vector<Byte> &ABytes, TShxCodeForm AForm)
{
  const TShxDecoder D(ABytes, AForm);
  std::string Starts;
  try {
    int P = 0;
    while (P < D.Last()) {
      Starts += std::to_string(P) + " ";
      const TShxCommand C = D.Read(P);
      P = C.IsList() ? D.ListEnd(C) : C.Next();
    }
  } catch (const EShxError &E) {
    return E.what();
  }
  return Starts;
}

std::string SpecialCode(int APosition, int AByte, int ALast)
{
  return Format(ShxMessages::SpecialCode, APosition, AByte, ALast);
}

} // namespace

// Where each command ends, and the special-code error with its numbers when
// operands or a list run into the last byte, for the three forms of code 7.
TEST(ShxDecoder, CommandsEndWhereTheGrammarSays)
{
  using F = TShxCodeForm;
  struct Case {
    const char *What;
    std::vector<Byte> Bytes;
    F Form;
    std::string Expected;
  } Cases[] = {
      {"plain commands", {1, 2, 0x14, 14, 5, 6, 0}, F::Shapes, "0 1 2 3 4 5 "},
      {"fixed widths",
       {3, 2, 4, 2, 8, 1, 1, 10, 1, 0x12, 11, 0, 0, 0, 1, 0x12, 12, 1, 1, 1, 0},
       F::Shapes,
       "0 2 4 7 10 16 "},
      {"code 7, one byte", {7, 65, 7, 66, 0}, F::Shapes, "0 2 "},
      {"code 7, two bytes", {7, 1, 65, 0}, F::Unicode, "0 "},
      {"big font: one byte, then an extended call",
       {7, 65, 7, 0, 0xFE, 1, 3, 0, 7, 15, 0},
       F::BigFont,
       "0 2 "},
      {"lists end after their pair 0,0",
       {9, 1, 1, 0, 0, 13, 1, 1, 1, 0, 0, 2, 0},
       F::Shapes,
       "0 5 11 "},
      {"code 8 reaching the last byte", {8, 1, 0}, F::Shapes, SpecialCode(0, 8, 2)},
      {"code 3 without its operand", {3, 0}, F::Shapes, SpecialCode(0, 3, 1)},
      {"code 7 of a Unicode font short of a byte", {7, 1, 0}, F::Unicode, SpecialCode(0, 7, 2)},
      {"extended call ending on the last byte",
       {7, 0, 0xFE, 1, 3, 0, 7, 0},
       F::BigFont,
       SpecialCode(0, 7, 7)},
      {"big font: code 7 whose operand is the ending 0",
       {1, 7, 0},
       F::BigFont,
       SpecialCode(1, 7, 2)},
      {"code 9 list without its end: error before the pair",
       {9, 1, 1, 0},
       F::Shapes,
       SpecialCode(2, 1, 3)},
      {"code 9 list with no room for a pair", {9, 0}, F::Shapes, SpecialCode(0, 9, 1)},
      {"code 13: a triple may end on the last byte, the next fails",
       {13, 1, 1, 1, 0},
       F::Shapes,
       SpecialCode(3, 1, 4)},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(Walk(C.Bytes, C.Form), C.Expected) << C.What;
}

// The interpreter, the SHP text and the census read through the decoder and
// stop with the same error on the same definition.
TEST(ShxDecoder, RunTextAndCensusAgreeOnErrors)
{
  const std::vector<std::vector<int>> Definitions = {
      {9, 1, 1, 0}, {13, 1, 1, 1, 0}, {9, 0}, {13, 0, 0}, {2, 9, 1, 2, 3, 4, 0}};
  for (const auto &Bytes : Definitions) {
    TShxFont Font;
    std::vector<Byte> Glyph(Bytes.begin(), Bytes.end());
    auto Shape = std::make_unique<TShxShape>(&Font, 65, Word(Glyph.size() + 1));
    Shape->SetGlyphBytes(Glyph);
    Font.Add(std::move(Shape));
    TShxShape &S = Font.Shapes(0);
    const std::string Run = ErrorOf([&] {
      double X = 0, Y = 0;
      S.DrawToCanvas(nullptr, X, Y, 1.0);
    });
    const std::string Text = ErrorOf([&] { S.GetGlyphDefinition(10); });
    const std::string Census = ErrorOf([&] {
      TCodeArray Codes;
      S.GetIncludedCodes(&Codes);
    });
    EXPECT_FALSE(Run.empty()) << Bytes.size();
    EXPECT_EQ(Text, Run);
    EXPECT_EQ(Census, Run);
  }
}

// Code 14 skips the next command but 0, 1, 2 (which run and keep the flag)
// and 14 (which sets it again).
TEST(ShxDecoder, VerticalFlagSkipsOneCommand)
{
  struct Case {
    std::vector<Byte> Codes;
    std::vector<bool> Runs;
  } Cases[] = {
      {{14, 8, 8}, {true, false, true}},
      {{14, 1, 2, 0, 8, 8}, {true, true, true, true, false, true}},
      {{14, 14, 9, 3}, {true, true, false, true}},
      {{14, 0x12, 7}, {true, false, true}},
  };
  for (const Case &C : Cases) {
    TVerticalFlag Flag;
    std::vector<bool> Runs;
    for (Byte Code : C.Codes)
      Runs.push_back(Flag.Runs(Code));
    EXPECT_EQ(Runs, C.Runs);
  }
}

// The numbers a code 7 calls and an extended call's primitive.
TEST(ShxDecoder, SubShapeNumbers)
{
  const std::vector<Byte> Uni = {7, 1, 65, 0};
  const TShxDecoder U(Uni, TShxCodeForm::Unicode);
  EXPECT_EQ(U.SubShape(U.Read(0)), 321);
  const std::vector<Byte> Shapes = {7, 65, 0};
  const TShxDecoder S(Shapes, TShxCodeForm::Shapes);
  EXPECT_EQ(S.SubShape(S.Read(0)), 65);
  const std::vector<Byte> Big = {7, 0, 0xFE, 0x01, 3, 0, 7, 15, 0};
  const TShxDecoder D(Big, TShxCodeForm::BigFont);
  const TShxCommand Call = D.Read(0);
  EXPECT_TRUE(Call.IsExtendedCall());
  EXPECT_EQ(Call.Next(), 8);
  EXPECT_EQ(D.Primitive(Call), 0xFE01);
}
