// SPDX-License-Identifier: MIT
// The interpreter's fast loop against its general path: whole definitions
// run both ways (TShxRun::SetFastPath) must give the same points, bit for
// bit, the same strokes, canvas calls, end point, extents, position stack
// and error. Over every glyph of every font in the fonts folder, and over
// a table of definitions written in mnemonics (testsupport/ShxMnemonics.h)
// that reach the corners the fonts do not: skips, lists cut short, scale
// changes that fail or overflow, step limits inside lists and the buffer's
// and the strokes' own limits.
#include "ShxCompiler.h"
#include "ShxMnemonics.h"
#include "ShxPointLog.h"
#include "ShxRun.h"
#include "ShxTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

// Where the points of a run go.
enum class TOut { None, Points, Strokes, Canvas };

// Drawing settings a run is compared under.
struct TVariant {
  const char *Name;
  double Scale;
  double ObliqueAngle;
  double WidthFactor;
  bool Backwards;
  bool UpsideDown;
  int ArcSmoothness;
  int StepLimit;
  double StartX = 0.0;
  double StartY = 0.0;
};

const TVariant Variants[] = {
    {"plain", 1.0, 0.0, 1.0, false, false, 8, MaxDrawSteps},
    {"scaled, slanted, stretched and mirrored", 2.5, 20.0, 0.75, true, true, 36, MaxDrawSteps, 3.25,
     -1.5},
    {"slanted only, at a scale", 0.3, -12.0, 1.0, false, false, 8, MaxDrawSteps},
    {"a step limit the longer glyphs pass", 1.0, 0.0, 1.0, false, false, 8, 40},
    {"a step limit at every few steps", 1.7, 5.0, 1.0, false, true, 8, 7},
};

// Everything a run leaves that the caller can see.
struct TRunResult {
  std::vector<TShxPathPoint> Points;
  TShxPolylines Strokes;
  std::string Canvas;
  double End[2] = {};
  double Bounds[4] = {};
  double FontBounds[4] = {};
  std::vector<std::pair<double, double>> Stack;
  std::string Error;
};

bool Same(double A, double B)
{
  return std::bit_cast<std::uint64_t>(A) == std::bit_cast<std::uint64_t>(B);
}

void Apply(TShxFont &AFont, const TVariant &AVariant)
{
  AFont.SetObliqueAngle(AVariant.ObliqueAngle);
  AFont.SetWidthFactor(AVariant.WidthFactor);
  AFont.SetBackwards(AVariant.Backwards);
  AFont.SetUpsideDown(AVariant.UpsideDown);
  AFont.SetArcSmoothness(AVariant.ArcSmoothness);
  AFont.SetDrawStepLimit(AVariant.StepLimit);
}

// Runs the glyph at list position AIndex once, on the fast loop or on the
// general path alone, from AStack's entries (a copy).
TRunResult RunOnce(TShxFont &AFont, int AIndex, const TVariant &AVariant, TOut AOut, bool AFast,
                   const TPositionStack &AStack)
{
  TRunResult R;
  TPositionStack Stack = AStack;
  AFont.SetPositionStack(&Stack);
  AFont.ResetBounds();
  TShxShape &Shape = AFont.Shapes(AIndex);
  Shape.SetBounds(0.0, 0.0, 0.0, 0.0);
  TPointLog Log;
  TRecordingCanvas Canvas;
  Canvas.RecordPixels = true;
  double X = AVariant.StartX, Y = AVariant.StartY;
  try {
    TShxRun Run(AFont, AOut == TOut::Canvas ? &Canvas : nullptr,
                AOut == TOut::Points    ? static_cast<TShxPathSink *>(&Log)
                : AOut == TOut::Strokes ? &R.Strokes
                                        : nullptr);
    Run.SetFastPath(AFast);
    Run.Run(Shape, X, Y, AVariant.Scale);
  } catch (const EShxError &E) {
    R.Error = E.what();
  }
  AFont.SetPositionStack(nullptr);
  R.Points = std::move(Log.Points);
  R.Canvas = Canvas.Path();
  R.End[0] = X;
  R.End[1] = Y;
  Shape.GetBounds(R.Bounds[0], R.Bounds[1], R.Bounds[2], R.Bounds[3]);
  AFont.GetBounds(R.FontBounds[0], R.FontBounds[1], R.FontBounds[2], R.FontBounds[3]);
  while (Stack.Count() > 0) {
    const TPosition P = Stack.Pop();
    R.Stack.emplace_back(P.X(), P.Y());
  }
  return R;
}

// "" when the two runs left the same, bit for bit; else the first
// difference.
std::string Differ(const TRunResult &A, const TRunResult &B)
{
  if (A.Error != B.Error)
    return "errors \"" + A.Error + "\" and \"" + B.Error + "\"";
  if (A.Points.size() != B.Points.size())
    return "point counts " + std::to_string(A.Points.size()) + " and " +
           std::to_string(B.Points.size());
  for (std::size_t I = 0; I < A.Points.size(); ++I)
    if (!Same(A.Points[I].X, B.Points[I].X) || !Same(A.Points[I].Y, B.Points[I].Y) ||
        A.Points[I].PenDown != B.Points[I].PenDown)
      return "point " + std::to_string(I);
  if (const std::string S = StrokesDiffer(A.Strokes, B.Strokes); !S.empty())
    return "strokes: " + S;
  if (A.Canvas != B.Canvas)
    return "canvas \"" + A.Canvas + "\" and \"" + B.Canvas + "\"";
  for (int I = 0; I < 2; ++I)
    if (!Same(A.End[I], B.End[I]))
      return "end point";
  for (int I = 0; I < 4; ++I)
    if (!Same(A.Bounds[I], B.Bounds[I]) || !Same(A.FontBounds[I], B.FontBounds[I]))
      return "extents";
  if (A.Stack.size() != B.Stack.size())
    return "position stacks";
  for (std::size_t I = 0; I < A.Stack.size(); ++I)
    if (!Same(A.Stack[I].first, B.Stack[I].first) || !Same(A.Stack[I].second, B.Stack[I].second))
      return "position stacks";
  return "";
}

// Every glyph of AFont both ways, under each variant and into each
// output; "" when all agree, else the first glyphs that differ. AStack
// holds what the stack holds as each run starts.
std::string CompareFont(TShxFont &AFont, const std::vector<TOut> &AOuts,
                        const TPositionStack &AStack = TPositionStack())
{
  std::string Failures;
  int Count = 0;
  for (const TVariant &V : Variants) {
    Apply(AFont, V);
    for (TOut Out : AOuts)
      for (int I = 0; I < AFont.Count(); ++I) {
        const TRunResult Fast = RunOnce(AFont, I, V, Out, true, AStack);
        const TRunResult General = RunOnce(AFont, I, V, Out, false, AStack);
        const std::string Difference = Differ(Fast, General);
        if (!Difference.empty() && ++Count <= 5)
          Failures += "glyph " + std::to_string(AFont.Shapes(I).Number()) + ", " + V.Name +
                      ", output " + std::to_string(int(Out)) + ": " + Difference + "\n";
      }
  }
  if (Count > 5)
    Failures += std::to_string(Count - 5) + " more\n";
  return Failures;
}

std::vector<std::string> RealFonts()
{
  std::vector<std::string> Names;
  for (const auto &Entry : std::filesystem::directory_iterator(FontPath("")))
    if (Entry.path().extension() == ".shx")
      Names.push_back(Entry.path().filename().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

} // namespace

// Every glyph of every real font, run both ways into each kind of output.
TEST(ShxGeneralPath, RealFontsRunAlikeBothWays)
{
  const std::vector<std::string> Fonts = RealFonts();
  ASSERT_FALSE(Fonts.empty());
  for (const std::string &Name : Fonts) {
    SCOPED_TRACE(Name);
    TShxFont F;
    F.LoadFromFile(FontPath(Name));
    ASSERT_GT(F.Count(), 0);
    EXPECT_EQ(CompareFont(F, {TOut::None, TOut::Points, TOut::Strokes}), "");
  }
}

// Definitions in mnemonics, each run both ways into every output under
// every variant; code 6 pops from a stack that holds two positions.
TEST(ShxGeneralPath, DefinitionsRunAlikeBothWays)
{
  // Lists of moves: 0 to 20 items, so that the fast loop's search for the
  // ending pair, eight pairs at a time, ends in every place.
  std::string Lists;
  for (int Items = 0; Items <= 20; ++Items) {
    Lists += Items % 2 ? "down, moves" : "up, moves";
    for (int I = 0; I < Items; ++I)
      Lists += " " + std::to_string(I + 1) + " " + std::to_string(-I);
    Lists += " 0 0, ";
  }
  Lists += "end";
  // More points than the buffer and a stroke's first room hold.
  std::string Long = "down";
  for (int I = 0; I < 400; ++I)
    Long += I % 7 == 0 ? ", up, vec 1 0, down" : ", move 1 -1, vec 2 4";
  Long += ", end";

  struct TCase {
    const char *What;
    std::string Text;
  } Cases[] = {
      {"the brief's example", "down, move 3 -4, arc 2 -043, scale-up 2, push, pop, vec 1 0A, end"},
      {"pen codes with and without points between",
       "down, up, down, move 1 1, down, up, up, vec 1 0, down, down, vec 0 0F, up, end"},
      {"vertical skips each kind of command",
       "vertical, move 1 2, vertical, moves 1 1 2 2 0 0, vertical, scale-up 3, vertical, vec 2 0, "
       "vertical, down, move 5 5, vertical, vertical, vec 1 4, vertical, push, vertical, pop, "
       "vertical, arc 2 012, vertical, bulges 1 1 10 0 0, vertical, call 66, down, vec 1 0, end"},
      {"lists of every length under both pens", Lists},
      {"scale changes, a division by 1 and a multiplication by 0",
       "down, scale-up 3, move 1 -2, scale-down 2, moves 127 -128 0 0, scale-down 1, vec 1 2, "
       "scale-up 0, move 5 5, vec 1 0, end"},
      {"a division by 0", "down, move 1 1, scale-down 0, move 1 1, end"},
      {"a scale that overflows", "down, vec 1 0, scale-up 255, scale-up 255, scale-up 255, "
                                 "scale-up 255, scale-up 255, scale-up 255, scale-up 255, "
                                 "scale-up 255, scale-up 255, scale-up 255, scale-up 255, "
                                 "scale-up 255, scale-up 255, scale-up 255, scale-up 255, "
                                 "scale-up 255, scale-up 255, scale-up 255, scale-up 255, "
                                 "scale-up 255, scale-up 255, scale-up 255, scale-up 255, "
                                 "scale-up 255, scale-up 255, scale-up 255, scale-up 255, "
                                 "scale-up 255, scale-up 255, scale-up 255, scale-up 255, "
                                 "scale-up 255, scale-up 255, scale-up 255, scale-up 255, "
                                 "scale-up 255, scale-up 255, scale-up 255, scale-up 255, "
                                 "scale-up 255, scale-up 255, scale-up 255, move 1 1, end"},
      {"the position stack", "push, down, vec 3 0, pop, vec 2 4, push, push, pop, up, pop, pop, "
                             "pop, vec 1 0, end"},
      {"arcs and bulges",
       "down, arc 3 012, arc 2 -043, arc 1 0, fraction-arc 56 28 0 3 031, "
       "fraction-arc 0 0 1 0 -072, bulge 3 -3 127, bulge 2 2 0, bulges 2 3 20 -2 1 -20 4 0 -128 0 "
       "0, end"},
      {"sub-shapes, the pen up after them", "down, call 66, vec 1 0, down, call 66, vec 1 4, end"},
      {"a sub-shape the font lacks", "down, vec 1 0, call 99, end"},
      {"many points", Long},
      {"a move cut short", "down, vec 1 0, byte 8 1 0"},
      {"a list without its end", "down, moves 1 1 2 2 3 3, byte 0"},
      {"a list of bulges without its end", "down, bulges 1 1 0 2 2 0, byte 0"},
      {"a 0 before the end", "down, vec 1 0, end, vec 1 4, end"},
      {"no ending 0", "down, vec 1 0, vec 1 4"},
      {"an arc of length 0", "down, vec 1 0, arc 0 012, end"},
  };
  TShxFont F;
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.What);
    F.Clear();
    AddShape(F, 65, {});
    // The sub-shape the cases call.
    AddShape(F, 66, {});
    F.Shapes(0).SetGlyphBytes(EncodeMnemonics(C.Text));
    F.Shapes(1).SetGlyphBytes(EncodeMnemonics("down, scale-up 2, vec 1 2, push, end"));
    TPositionStack Stack;
    Stack.Push(TPosition(7.5, -2.25));
    Stack.Push(TPosition(-1.0, 4.0));
    EXPECT_EQ(CompareFont(F, {TOut::None, TOut::Points, TOut::Strokes, TOut::Canvas}, Stack), "");
  }
}

// Code 7 in its other forms: two bytes in a Unicode font, and a big font's
// extended call, whose primitive runs through a cell mapping, and its
// sub-shapes, which hand their scale back.
TEST(ShxGeneralPath, CallsOfEachFormRunAlikeBothWays)
{
  {
    const std::string File = UniFontFile(
        {{0, "Uni", {10, 2, 0, 2, 0, 0}},
         {65, "", EncodeMnemonics("down, call 321, vec 1 0, end", TShxCodeForm::Unicode)},
         {321, "", EncodeMnemonics("down, move 2 3, end", TShxCodeForm::Unicode)}});
    TShxFont F;
    F.LoadFromBytes(reinterpret_cast<const Byte *>(File.data()), File.size(), "uni.shx");
    ASSERT_EQ(F.FontKind(), fkUniFont);
    EXPECT_EQ(CompareFont(F, {TOut::None, TOut::Points, TOut::Strokes}), "");
  }
  {
    // Above (Hc) 10, character width (Wc) 20.
    const char *const Source = "*BIGFONT 10,1,081,081\n"
                               "*0,5,draw\n10,0,2,20,0\n"
                               "*49,5,one\n1,8,(0,10),0\n"
                               "*144,3,down\n3,2,0\n"
                               "*0FE01,5\n1,8,(20,10),0\n"
                               "*0FE02,3\n7,49,0\n"
                               "*08140,7\n7,49,1,8,(5,0),0\n"
                               "*08141,9\n7,0,0FE01,(3,2),10,20,0\n"
                               "*08142,13\n14,7,0,0FE01,(3,-2),10,20,8,(1,1),0\n"
                               "*08143,7\n7,144,1,8,(10,0),0\n"
                               "*08144,11\n7,0,0FE02,(-4,0),10,5,1,08C,0\n"
                               "*08145,3\n7,65,0\n";
    const std::vector<Byte> Bytes = CompileShp(Source, "big.shp");
    TShxFont F;
    F.LoadFromBytes(Bytes.data(), Bytes.size(), "big.shx");
    ASSERT_EQ(F.FontKind(), fkBigFont);
    EXPECT_EQ(CompareFont(F, {TOut::None, TOut::Points, TOut::Strokes}), "");
  }
}

// The encoder writes the byte code's grammar, byte for byte: a
// check of the op table it reads, written out independently here.
TEST(ShxMnemonics, EncodesTheGrammarsBytes)
{
  using F = TShxCodeForm;
  struct TCase {
    const char *Text;
    F Form;
    std::vector<Byte> Bytes;
  } Cases[] = {
      {"down, move 3 -4, arc 2 -043, scale-up 2, push, pop, vec 1 0A, end",
       F::Shapes,
       {1, 8, 3, 0xFC, 10, 2, 0xC3, 4, 2, 5, 6, 0x1A, 0}},
      {"up, scale-down 3, vertical, vec 0 0F, end", F::Shapes, {2, 3, 3, 14, 0x0F, 0}},
      {"moves 2 3 -1 4 0 0, bulges 2 3 20 -2 1 -20 0 0",
       F::Shapes,
       {9, 2, 3, 0xFF, 4, 0, 0, 13, 2, 3, 20, 0xFE, 1, 0xEC, 0, 0}},
      {"fraction-arc 56 28 0 3 031, bulge 3 -3 127",
       F::Shapes,
       {11, 56, 28, 0, 3, 0x31, 12, 3, 0xFD, 127}},
      {"call 65", F::Shapes, {7, 65}},
      {"call 321", F::Unicode, {7, 1, 65}},
      {"call-cell 0 0FE01 3 -2 4 16", F::BigFont, {7, 0, 0xFE, 0x01, 3, 0xFE, 4, 16}},
      {"byte 8 1", F::Shapes, {8, 1}},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(EncodeMnemonics(C.Text, C.Form), C.Bytes) << C.Text;

  const char *Invalid[] = {
      "move 3",   "move 3 4 5", "move 128 0", "scale-up -1", "vec 0 3",
      "vec 16 0", "jump 1",     "call 256",   "arc 1 x1",    "call-cell 0 1 2 3 4 5"};
  for (const char *Text : Invalid)
    EXPECT_THROW(EncodeMnemonics(Text), std::invalid_argument) << Text;
}
