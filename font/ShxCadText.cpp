// SPDX-License-Identifier: MIT
#include "ShxCadText.h"

#include <cmath>

namespace {

char16_t Lower(char16_t C)
{
  return C >= u'A' && C <= u'Z' ? char16_t(C - u'A' + u'a') : C;
}

bool IsDigit(char16_t C)
{
  return C >= u'0' && C <= u'9';
}

bool FontHas(const TShxFont &AFont, Word ANumber)
{
  return AFont.GetShapeIndex(ANumber) >= 0;
}

} // namespace

char16_t CadSymbol(const TShxFont &AFont, char16_t ACode)
{
  const bool Unicode = AFont.FontKind() == fkUniFont;
  switch (ACode) {
  case u'd':
    return Unicode ? u'\u00B0' : char16_t(127);
  case u'p':
    return Unicode ? u'\u00B1' : char16_t(128);
  default: // u'c'
    if (!Unicode)
      return char16_t(129);
    // Fonts differ on the diameter sign: the technical symbol first, the
    // empty-set sign where a font draws its diameter there.
    // Fonts without either (kst32b) have the letter O with stroke, which
    // CAD fonts draw the diameter with.
    if (!FontHas(AFont, 0x2300) && FontHas(AFont, 0x2205))
      return u'\u2205';
    if (!FontHas(AFont, 0x2300) && FontHas(AFont, 0x00D8))
      return u'\u00D8';
    return u'\u2300';
  }
}

void PlotPenPosition(const TShxFont &AFont, double AX, double AY, int &APX, int &APY, double &ADX,
                     double &ADY)
{
  ADX = (AX + AFont.Slope() * AY) * AFont.WidthFactor();
  ADY = AY;
  if (AFont.Backwards())
    ADX = -ADX;
  if (AFont.UpsideDown())
    ADY = -ADY;
  const auto Round = [](double V) {
    V = std::nearbyint(V);
    return V > 2147483647.0 ? 2147483647 : V < -2147483648.0 ? -2147483647 - 1 : int(V);
  };
  APX = Round(ADX);
  APY = Round(ADY);
}

TCadText PlainCadText(std::u16string_view AText)
{
  TCadText Result;
  Result.Chars.assign(AText);
  Result.Lines.assign(AText.size(), 0);
  return Result;
}

TCadText ResolveCadCodes(const TShxFont &AFont, std::u16string_view AText)
{
  TCadText Result;
  std::uint8_t Lines = 0;
  auto Add = [&](char16_t C) {
    Result.Chars += C;
    Result.Lines.push_back(Lines);
  };
  std::size_t I = 0;
  while (I < AText.size()) {
    if (AText[I] != u'%' || I + 2 >= AText.size() || AText[I + 1] != u'%') {
      Add(AText[I++]);
      continue;
    }
    const char16_t Code = Lower(AText[I + 2]);
    if (Code == u'd' || Code == u'p' || Code == u'c') {
      Add(CadSymbol(AFont, Code));
      I += 3;
    } else if (Code == u'%') {
      Add(u'%');
      I += 3;
    } else if (Code == u'u') {
      Lines ^= TCadText::Underline;
      I += 3;
    } else if (Code == u'o') {
      Lines ^= TCadText::Overline;
      I += 3;
    } else if (I + 4 < AText.size() && IsDigit(AText[I + 2]) && IsDigit(AText[I + 3]) &&
               IsDigit(AText[I + 4])) {
      Add(char16_t((AText[I + 2] - u'0') * 100 + (AText[I + 3] - u'0') * 10 +
                   (AText[I + 4] - u'0')));
      I += 5;
    } else {
      // Not a code: the two percent signs are drawn as typed.
      Add(AText[I++]);
      Add(AText[I++]);
    }
  }
  return Result;
}

void DrawCadText(TShxFont &AFont, TCanvas *ACanvas, const TCadText &AText, int AX, int AY,
                 const TMapInfo &AMapInfo)
{
  // The position walk below runs the glyphs again without a canvas; it must
  // leave the shared position stack as the drawing left it.
  const TPositionStack SavedStack = PositionStack();
  AFont.DrawText(ACanvas, AText.Chars, AX, AY, AMapInfo);
  bool AnyLine = false;
  for (std::uint8_t L : AText.Lines)
    AnyLine = AnyLine || L != 0;
  if (!AnyLine)
    return;

  double Xmin, Xmax, Ymin, Ymax;
  AFont.GetBounds(Xmin, Xmax, Ymin, Ymax);
  const TPositionStack AfterStack = PositionStack();
  PositionStack() = SavedStack;

  // Pen positions before and after each character, as DrawText carried them.
  std::vector<TTextLineSpan> Spans[2];
  double X = AX, Y = AY;
  const double Scale = AFont.Scale();
  for (std::size_t I = 0; I < AText.Chars.size(); ++I) {
    const double X0 = X, Y0 = Y;
    AFont.DrawChar(nullptr, Word(AText.Chars[I]), X, Y, Scale, AMapInfo);
    if (AText.Chars[I] == u'\n' || AText.Chars[I] == u'\r')
      continue;
    for (int K = 0; K < 2; ++K) {
      if (!(AText.Lines[I] & (1 << K)))
        continue;
      std::vector<TTextLineSpan> &S = Spans[K];
      // A run goes on while the characters follow one another on one line.
      const bool Continues = I > 0 && (AText.Lines[I - 1] & (1 << K)) && !S.empty() &&
                             S.back().Y == Y0 && S.back().X1 == X0;
      if (Continues)
        S.back().X1 = X;
      else
        S.push_back({X0, X, Y0});
    }
  }
  PositionStack() = AfterStack;
  AFont.ResetBounds();
  if (Xmin <= Xmax && Ymin <= Ymax) {
    AFont.ExtendFontBounds(Xmin, Ymin);
    AFont.ExtendFontBounds(Xmax, Ymax);
  }
  DrawTextLines(AFont, ACanvas, Spans, AMapInfo);
}

void DrawTextLines(TShxFont &AFont, TCanvas *ACanvas, const std::vector<TTextLineSpan> (&ASpans)[2],
                   const TMapInfo &AMapInfo)
{
  if (ASpans[0].empty() && ASpans[1].empty())
    return;
  const double Scale = AFont.Scale();
  if (ACanvas) {
    ApplyMapInfo(*ACanvas, AMapInfo);
    ACanvas->SetPenWidth(AFont.PenWidth());
  }
  const double Offset[2] = {-double(AFont.Below()) * Scale, AFont.ScaleAbove() * Scale};
  for (int K = 0; K < 2; ++K)
    for (const TTextLineSpan &S : ASpans[K]) {
      // Characters the font lacks do not advance: nothing to draw under.
      if (S.X0 == S.X1)
        continue;
      int PX0, PY0, PX1, PY1;
      double DX0, DY0, DX1, DY1;
      PlotPenPosition(AFont, S.X0, S.Y + Offset[K], PX0, PY0, DX0, DY0);
      PlotPenPosition(AFont, S.X1, S.Y + Offset[K], PX1, PY1, DX1, DY1);
      AFont.ExtendFontBounds(DX0, DY0);
      AFont.ExtendFontBounds(DX1, DY1);
      if (ACanvas) {
        ACanvas->MoveTo(PX0, PY0);
        ACanvas->LineTo(PX1, PY1);
      }
    }
}
