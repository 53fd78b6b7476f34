// SPDX-License-Identifier: MIT
#include "CliStrokes.h"

#include "ShxCodePage.h"
#include "ShxTextLayout.h"

#include <functional>

#include <cmath>
#include <cstdlib>
#include <utility>

// Turns the font core's pen calls into polylines and prepares them for output as arcs, numbers and
// characters. A recording draws through the canvas, then takes the strokes and the arcs together,
// because an arc names its stroke by index. Taking them leaves the point count as it is, so the
// limit covers everything one canvas records.
TStrokeCanvas::TStrokeCanvas(int APixelsPerInch, long long AMaxPoints, bool AKeepArcs)
    : FPixelsPerInch(APixelsPerInch), FMaxPoints(AMaxPoints), FKeepArcs(AKeepArcs)
{}

void TStrokeCanvas::Arc(const TCanvasArc &AArc)
{
  if (!FKeepArcs || AArc.Chords <= 0)
    return;
  // The arc is announced before its chords are drawn. Its stroke and first point stay open until
  // LineTo draws the first chord.
  FArc.Chords = std::size_t(AArc.Chords);
  FArc.Sweep = AArc.Sweep;
  FArcLeft = FArc.Chords;
}

void TStrokeCanvas::MoveTo(int X, int Y)
{
  const TStrokePoint P{X, Y};
  if (FRunOpen && P == FPen)
    return;
  // An arc's chords are drawn without a break; a move ends the arc.
  FArcLeft = 0;
  // The next LineTo opens the new run, so several moves in a row leave no empty strokes.
  FRunOpen = false;
  FPen = P;
}

void TStrokeCanvas::LineTo(int X, int Y)
{
  // The first line of a run stores its start as well as its end: a move and two lines count 2 + 1
  // = 3 points. Counting comes before storing, so a line past the limit adds nothing.
  FPoints += FRunOpen ? 1 : 2;
  if (FPoints > FMaxPoints)
    throw EShxError("more than " + std::to_string(FMaxPoints) +
                    " points in all; lower --arc-smoothness or convert fewer glyphs");
  if (!FRunOpen) {
    FStrokes.push_back({FPen});
    FRunOpen = true;
  }
  FPen = {X, Y};
  if (FArcLeft > 0) {
    // At the first chord the stroke's last point is where the arc starts. With points 0 to 2
    // stored and 8 chords to come, First is 2 and the arc ends at point 10.
    if (FArcLeft == FArc.Chords) {
      FArc.Stroke = FStrokes.size() - 1;
      FArc.First = FStrokes.back().size() - 1;
    }
    // An arc is kept only once its last chord is drawn; one cut short by a move stays plain
    // chords.
    if (--FArcLeft == 0)
      FArcs.push_back(FArc);
  }
  FStrokes.back().push_back(FPen);
}

int TStrokeCanvas::SetMapMode(int AMode)
{
  const int Old = FMapMode;
  FMapMode = AMode;
  return Old;
}

std::vector<TStroke> TStrokeCanvas::TakeStrokes()
{
  // LineTo appends to the last stroke while a run is open, so the run must be closed before the
  // list is emptied.
  FRunOpen = false;
  FArcLeft = 0;
  return std::exchange(FStrokes, {});
}

// AAt only moves forward, so strokes must be passed in rising AIndex with one AAt kept between
// calls, and the arcs must be in recording order.
void BulgePoints(const TStroke &AStroke, std::size_t AIndex, const std::vector<TStrokeArc> &AArcs,
                 std::size_t &AAt, std::vector<TBulgePoint> &AOut)
{
  AOut.clear();
  while (AAt < AArcs.size() && AArcs[AAt].Stroke < AIndex)
    ++AAt;
  const auto Chords = [&](std::size_t AFrom, std::size_t ATo) {
    for (std::size_t I = AFrom; I < ATo; ++I)
      AOut.push_back({AStroke[I].X, AStroke[I].Y, 0.0});
  };
  std::size_t I = 0;
  while (I < AStroke.size()) {
    if (AAt < AArcs.size() && AArcs[AAt].Stroke == AIndex && AArcs[AAt].First == I &&
        I + AArcs[AAt].Chords < AStroke.size()) {
      const TStrokeArc &A = AArcs[AAt++];
      // A bulge stands for less than a whole turn: a full circle is two.
      const bool Whole = std::fabs(A.Sweep) > 2 * M_PI - 1e-9;
      // A full circle of 8 chords gives the halves 0 to 4 and 4 to 8, each with bulge tan(2π · 4/8
      // / 4) = 1. For a smaller arc the second pair is empty and skipped.
      const std::size_t Cut = Whole ? A.Chords / 2 : A.Chords;
      for (const auto &[From, To] : {std::pair{std::size_t(0), Cut}, std::pair{Cut, A.Chords}}) {
        if (From == To)
          continue;
        if (AStroke[I + From] == AStroke[I + To])
          Chords(I + From, I + To);
        else
          AOut.push_back({AStroke[I + From].X, AStroke[I + From].Y,
                          std::tan(A.Sweep * double(To - From) / double(A.Chords) / 4)});
      }
      // This lands on the arc's end point, which is not written yet: it may start the next arc, or
      // else goes out as a plain point.
      I += A.Chords;
      continue;
    }
    Chords(I, I + 1);
    ++I;
  }
}

std::string StrokeNumber(int AThousandths)
{
  // Widened first, because the lowest int has no positive counterpart in int.
  const long long V = AThousandths;
  const unsigned long long A = V < 0 ? (unsigned long long)(-V) : (unsigned long long)V;
  std::string Text = (V < 0 ? "-" : "") + std::to_string(A / 1000);
  unsigned Frac = unsigned(A % 1000);
  if (Frac != 0) {
    // The fraction is padded to three digits before trailing zeros go: -1050 becomes "-1.05". As
    // it is not zero, the trimming loop stops at a digit.
    char Digits[4] = {char('0' + Frac / 100), char('0' + Frac / 10 % 10), char('0' + Frac % 10), 0};
    std::string F(Digits);
    while (F.back() == '0')
      F.pop_back();
    Text += "." + F;
  }
  return Text;
}

TGlyphStrokes RecordGlyph(TShxFont &AFont, TShxShape &AShape, TStrokeCanvas &ACanvas)
{
  TGlyphStrokes G;
  ACanvas.TakeStrokes();
  const double K = StrokeUnitsPerFontUnit;
  try {
    AFont.ResetBounds();
    double X = 0.0, Y = 0.0;
    AShape.DrawToCanvas(&ACanvas, X, Y, K);
    G.EndX = X / K;
    G.EndY = Y / K;
    double B[4];
    AShape.GetBounds(B[0], B[1], B[2], B[3]);
    for (int I = 0; I < 4; ++I)
      G.Bounds[I] = B[I] / K;
    G.Strokes = ACanvas.TakeStrokes();
    G.Arcs = ACanvas.TakeArcs();
  } catch (const EShxStepBudget &) {
    // Handled ahead of the general case, which would store the message and let the caller go on to
    // the next glyph.
    ACanvas.TakeStrokes();
    ACanvas.TakeArcs();
    throw; // ends the font's glyphs
  } catch (const std::exception &E) {
    ACanvas.TakeStrokes();
    ACanvas.TakeArcs();
    G.Error = E.what();
  }
  return G;
}

namespace {

TTextStrokes RecordDrawing(TShxFont &AFont, bool AKeepArcs,
                           const std::function<void(TCanvas &)> &ADraw)
{
  // At 25,400 pixels per inch a logical unit is a micrometre.
  TStrokeCanvas Canvas(25400, MaxStrokePoints, AKeepArcs);
  PositionStack().Clear();
  ADraw(Canvas);
  TTextStrokes T;
  double B[4];
  AFont.GetBounds(B[0], B[1], B[2], B[3]);
  // Written as a negation so that NaN bounds count as empty, just like a minimum above its
  // maximum.
  T.Empty = !(B[0] <= B[1] && B[2] <= B[3]);
  if (!T.Empty)
    for (int I = 0; I < 4; ++I)
      T.Bounds[I] = B[I] / StrokeUnitsPerMillimetre;
  T.Strokes = Canvas.TakeStrokes();
  T.Arcs = Canvas.TakeArcs();
  return T;
}

} // namespace

TTextStrokes RecordText(TShxFont &AFont, const TCadText &AText, bool AKeepArcs)
{
  return RecordDrawing(AFont, AKeepArcs, [&](TCanvas &ACanvas) {
    DrawCadText(AFont, &ACanvas, AText, 0, 0, TMapInfo{1, 1, 1, 1, 0, 0});
  });
}

TTextStrokes RecordLayout(TShxFont *AFont, TShxFont *ABigFont, const TTextLayout &ALayout,
                          bool AKeepArcs)
{
  // At least one of the two fonts must be given.
  return RecordDrawing(AFont ? *AFont : *ABigFont, AKeepArcs, [&](TCanvas &ACanvas) {
    DrawTextLayout(&ACanvas, AFont, ABigFont, ALayout, 0, 0, TMapInfo{1, 1, 1, 1, 0, 0});
  });
}

char32_t GlyphCharacter(const TShxFont &AFont, Word ANumber)
{
  const char32_t N = ANumber;
  if (AFont.FontKind() == fkUniFont) {
    if (N < 0x20 || (N >= 0x7F && N < 0xA0) || (N >= 0xD800 && N <= 0xDFFF) || N >= 0xFFFE)
      return 0;
    return N;
  }
  if (AFont.FontKind() == fkBigFont && !AFont.CodePage().empty()) {
    // A big font's codes are characters of its code page.
    const char32_t C = CodePageCharacter(AFont.CodePage(), ANumber);
    // A code page result in the Private Use Area is refused, since that range holds the numbers
    // mapped below.
    if (C >= 0x20 && !(C >= 0x7F && C < 0xA0) && !(C >= 0xE000 && C <= 0xF8FF))
      return C;
  } else if (N >= 0x20 && N <= 0xFF && N != 0x7F && N != 0x98) {
    // A big font without a code page also comes this way for its numbers up to 255.
    const std::string Byte(1, char(N));
    const std::string Utf8 = AnsiToUtf8(Byte);
    // Decode the one character.
    const unsigned char C0 = static_cast<unsigned char>(Utf8[0]);
    if (C0 < 0x80)
      return C0;
    if ((C0 & 0xE0) == 0xC0 && Utf8.size() >= 2)
      return char32_t(((C0 & 0x1F) << 6) | (static_cast<unsigned char>(Utf8[1]) & 0x3F));
    if ((C0 & 0xF0) == 0xE0 && Utf8.size() >= 3)
      return char32_t(((C0 & 0x0F) << 12) | ((static_cast<unsigned char>(Utf8[1]) & 0x3F) << 6) |
                      (static_cast<unsigned char>(Utf8[2]) & 0x3F));
  }
  // Number 0x18FF still fits, at U+F8FF; 0x1900 goes to U+F1900.
  return 0xE000 + N <= 0xF8FF ? 0xE000 + N : 0xF0000 + N;
}

std::string Utf8Of(char32_t C)
{
  std::string S;
  AppendUtf8(S, C);
  return S;
}
