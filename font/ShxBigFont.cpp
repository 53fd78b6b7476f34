// SPDX-License-Identifier: MIT
// Big fonts: the header values of record 0, text bytes to character codes
// through the escape ranges, and the hashed index's table size and slots
// that the compiler and the export share.
#include "ShxFont.h"
#include "ShxShpTextSupport.h"

#include <algorithm>
#include <cmath>

void TShxFont::ResetBigFontInfo()
{
  FEscapeRanges.clear();
  FExtendedBigFont = false;
  FCharWidth = 0;
  FTableSize = 0;
  FHeaderBytes.clear();
  FFallbackAbove = 1.0;
  FCodePage.clear();
}

void TShxFont::SetBigFontHeader(std::vector<Byte> ABytes)
{
  FHeaderBytes = std::move(ABytes);
  const std::size_t N = FHeaderBytes.size();
  FAbove = N > 0 ? FHeaderBytes[0] : 0;
  FBelow = N > 1 ? FHeaderBytes[1] : 0;
  FModes = N > 2 ? FHeaderBytes[2] : 0;
  FExtendedBigFont = N >= 5;
  FCharWidth = FExtendedBigFont ? FHeaderBytes[3] : 0;
}

bool TShxFont::IsEscapeByte(unsigned AByte) const
{
  for (const TEscapeRange &R : FEscapeRanges)
    if (AByte >= R.First && AByte <= R.Last)
      return true;
  return false;
}

std::u16string TShxFont::MapTextToCodes(const std::u16string &AText) const
{
  std::u16string Codes;
  Codes.reserve(AText.size());
  for (std::size_t I = 0; I < AText.size(); ++I) {
    const char16_t Unit = AText[I];
    // A lead byte joins a following byte; at the end of the text, or before
    // a unit that is already a 16-bit code, it stands alone.
    if (Unit <= 0xFF && IsEscapeByte(Unit) && I + 1 < AText.size() && AText[I + 1] <= 0xFF) {
      Codes += char16_t(Unit << 8 | AText[I + 1]);
      ++I;
    } else {
      Codes += Unit;
    }
  }
  return Codes;
}


namespace {

bool IsPrime(int AValue)
{
  if (AValue < 2)
    return false;
  for (int D = 2; D * D <= AValue; ++D)
    if (AValue % D == 0)
      return false;
  return true;
}

} // namespace

int BigFontTableSize(int ACharCount, int ARecordCount)
{
  // 1.4 × ACharCount rounded up, in whole numbers.
  const long long Least = std::max((7LL * ACharCount + 4) / 5, (long long)ARecordCount + 1);
  for (long long T = Least; T <= 0xFFFF; ++T)
    if (IsPrime(int(T)))
      return int(T);
  return 0;
}

int BigFontFirstSlot(Word ACode, int ATableSize)
{
  return int((unsigned(ACode & 0xFF) << 8 | unsigned(ACode >> 8)) % unsigned(ATableSize));
}

int BigFontCharCount(int AGlyphCount, int ARecordCount, int ATableSize)
{
  if (BigFontTableSize(AGlyphCount, ARecordCount) == ATableSize)
    return AGlyphCount;
  // The table grows with the count: stop once it passes the one wanted.
  for (int N = 0; N <= 0xFFFF; ++N) {
    const int T = BigFontTableSize(N, ARecordCount);
    if (T == ATableSize)
      return N;
    if (T == 0 || T > ATableSize)
      break;
  }
  return AGlyphCount;
}

std::string TShxFont::BigFontShpHeader() const
{
  const int Table = FTableSize ? FTableSize : BigFontTableSize(Count(), Count() + 1);
  std::string Text = Format("*BIGFONT %d,%d", BigFontCharCount(Count(), Count() + 1, Table),
                            int(FEscapeRanges.size()));
  for (const TEscapeRange &R : FEscapeRanges)
    Text += Format(R.First <= 0xFF && R.Last <= 0xFF ? ",0%02X,0%02X" : ",0%04X,0%04X",
                   unsigned(R.First), unsigned(R.Last));
  // Record 0 as the plain bytes it was read from, or as a normal header.
  std::vector<Byte> Bytes = FHeaderBytes;
  if (Bytes.empty())
    Bytes = {FAbove, FBelow, FModes, 0};
  Text += Format("\r\n*0,%d,", int(Bytes.size())) + FFontName + "\r\n";
  for (std::size_t I = 0; I < Bytes.size(); ++I)
    Text += Format(I + 1 < Bytes.size() ? "%u," : "%u\r\n", unsigned(Bytes[I]));
  return Text;
}

std::vector<const TShxShape *> TShxFont::ExportOrder() const
{
  std::vector<const TShxShape *> Order;
  Order.reserve(FShapes.size());
  for (const auto &Shape : FShapes)
    Order.push_back(Shape.get());
  if (FFontKind == fkBigFont)
    std::stable_sort(Order.begin(), Order.end(), [](const TShxShape *A, const TShxShape *B) {
      return A->FileOffset() < B->FileOffset();
    });
  return Order;
}

std::string EscapeRangesText(const std::vector<TEscapeRange> &ARanges)
{
  std::string Text;
  for (const TEscapeRange &R : ARanges)
    Text += Format(Text.empty() ? "%02X-%02X" : ", %02X-%02X", unsigned(R.First), unsigned(R.Last));
  return Text;
}

void TShxFont::MeasureFallbackAbove()
{
  FFallbackAbove = 1.0;
  if (FFontKind != fkBigFont || FAbove != 0)
    return;
  // Measured with no canvas; the font's running extents and its position
  // stack are kept as they were.
  double Saved[4];
  GetBounds(Saved[0], Saved[1], Saved[2], Saved[3]);
  const TPositionStack SavedStack = Positions();
  // Within a budget: past it the glyphs measured so far decide.
  TStepBudget Own;
  TStepBudgetScope Scope(*this, FStepBudget ? *FStepBudget : Own);
  double Tallest = 0.0;
  for (const auto &Shape : FShapes) {
    try {
      ResetBounds();
      double X = 0.0, Y = 0.0;
      Shape->DrawToCanvas(nullptr, X, Y, 1.0);
      double Xmin, Xmax, Ymin, Ymax;
      GetBounds(Xmin, Xmax, Ymin, Ymax);
      if (Ymin <= Ymax)
        Tallest = std::max(Tallest, Ymax - Ymin);
    } catch (const EShxStepBudget &) {
      break;
    } catch (const EShxError &) {
      // A glyph that cannot be drawn alone does not count.
    }
  }
  FXmin = Saved[0];
  FXmax = Saved[1];
  FYmin = Saved[2];
  FYmax = Saved[3];
  Positions() = SavedStack;
  FFallbackAbove = std::max(1.0, std::ceil(Tallest));
}
