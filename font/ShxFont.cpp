// SPDX-License-Identifier: MIT
// The font model: the owning shape list, lookup by number, the clamping
// setters, scale and pen width, and the process-wide objects.
#include "ShxFont.h"

#include <algorithm>
#include <cmath>


TPosition &TPositionStack::Push(const TPosition &APosition)
{
  if (int(FItems.size()) >= MaxPositionStackCount)
    FItems.pop_front();
  FItems.push_back(APosition);
  return FItems.back();
}

TPosition TPositionStack::Pop()
{
  TPosition Top = FItems.back();
  FItems.pop_back();
  return Top;
}

const TPosition &TPositionStack::Peek() const
{
  return FItems.back();
}

void TShxShape::operator delete(TShxShape *AShape, std::destroying_delete_t)
{
  const bool InFontBlock = AShape->FInFontBlock.InBlock;
  AShape->~TShxShape();
  if (!InFontBlock)
    ::operator delete(AShape);
}

TShxFont::TShxFont() : FPositionStack(&PositionStack())
{
  ResetFontInfo();
  UpdateScale();
  UpdatePenWidth();
}

void TShxFont::Clear()
{
  FShapes.clear();
  FNumbersValid = false;
  FShapeBlocks.clear();
  FShapeBlockNext = FShapeBlockEnd = nullptr;
  FFileBytes.reset();
  FFileBytesSize = 0;
}

int TShxFont::Add(std::unique_ptr<TShxShape> AShape)
{
  FShapes.push_back(std::move(AShape));
  FNumbersValid = false;
  return Count() - 1;
}

void TShxFont::Insert(int AIndex, std::unique_ptr<TShxShape> AShape)
{
  if (AIndex < 0 || AIndex > Count())
    throw EShxError(Format(ShxMessages::ListIndex, AIndex));
  FShapes.insert(FShapes.begin() + AIndex, std::move(AShape));
  FNumbersValid = false;
}

void TShxFont::Delete(int AIndex)
{
  if (AIndex < 0 || AIndex >= Count())
    throw EShxError(Format(ShxMessages::ListIndex, AIndex));
  FShapes.erase(FShapes.begin() + AIndex);
  FNumbersValid = false;
}

TShxShape &TShxFont::Shapes(int AIndex) const
{
  if (AIndex < 0 || AIndex >= Count())
    throw EShxError(Format(ShxMessages::ListIndex, AIndex));
  return *FShapes[std::size_t(AIndex)];
}

void TShxFont::SetShapes(int AIndex, std::unique_ptr<TShxShape> AShape)
{
  if (AIndex < 0 || AIndex >= Count())
    throw EShxError(Format(ShxMessages::ListIndex, AIndex));
  FShapes[std::size_t(AIndex)] = std::move(AShape);
  // The new shape may have another number.
  FNumbersValid = false;
}

int TShxFont::FindShapeIndex(Word AShapeNumber) const
{
  if (FShapes.empty())
    return -1;
  if (!FNumbersValid) {
    FNumbers.resize(FShapes.size());
    bool Rising = true;
    for (std::size_t I = 0; I < FShapes.size(); ++I) {
      FNumbers[I] = FShapes[I]->FNumber;
      Rising = Rising && (I == 0 || FNumbers[I - 1] < FNumbers[I]);
    }
    FNumberWords.clear();
    if (Rising) {
      FNumberWords.assign(65536 / 64, TNumberWord{0, 0});
      for (const Word Number : FNumbers)
        FNumberWords[Number >> 6].Bits |= std::uint64_t(1) << (Number & 63);
      std::uint32_t Below = 0;
      for (TNumberWord &W : FNumberWords) {
        W.Below = Below;
        Below += std::uint32_t(CountBits(W.Bits));
      }
    }
    FNumbersValid = true;
  }
  if (!FNumberWords.empty()) {
    const TNumberWord W = FNumberWords[AShapeNumber >> 6];
    const std::uint64_t Bit = std::uint64_t(1) << (AShapeNumber & 63);
    if (!(W.Bits & Bit))
      return -1;
    return int(W.Below) + CountBits(W.Bits & (Bit - 1));
  }
  const Word *const Numbers = FNumbers.data();
  int Low = 0;
  int High = Count() - 1;
  // Bisection, written with masks rather than branches on the numbers,
  // which a lookup could not predict. Over the whole list its probes are
  // those of the plain bisection, so that a font out of order finds what
  // it always found.
  while (Low < High) {
    const int Mid = Low + (High - Low) / 2;
    // All ones when the probe is below the number sought, else zero.
    const int Below = -int(Numbers[Mid] < AShapeNumber);
    Low += (Mid + 1 - Low) & Below;
    High = Mid + ((High - Mid) & Below);
  }
  return Numbers[High] == AShapeNumber ? High : -1;
}

void TShxShape::SetNumber(Word AValue)
{
  FNumber = AValue;
  if (FFont)
    FFont->FNumbersValid = false;
}

void TShxFont::ResetFontInfo()
{
  FIsFont = false;
  FAbove = 10;
  FBelow = 3;
  FModes = 0;
  FUniEncoding = 2;
  FUniType = 0;
  FFontName.clear();
  FHeaderName.clear();
  FFontFileName.clear();
}

void TShxFont::SetPositionStack(TPositionStack *AStack)
{
  FPositionStack = AStack ? AStack : &PositionStack();
}

void TShxFont::SetMaxStrLen(int AValue)
{
  FMaxStrLen = Byte(ClampLimit(AValue, MaxStrLenMin, MaxStrLenMax));
}

void TShxFont::SetObliqueAngle(double AValue)
{
  FObliqueAngle = ClampLimit(AValue, ObliqueAngleMin, ObliqueAngleMax);
  FSlope = std::tan(FObliqueAngle * M_PI / 180.0);
}

void TShxFont::SetLineWeight(double AValue)
{
  FLineWeight = ClampLimit(AValue, LineWeightMin, LineWeightMax);
}

void TShxFont::SetWidthFactor(double AValue)
{
  FWidthFactor = ClampLimit(AValue, WidthFactorMin, WidthFactorMax);
}

void TShxFont::SetArcSmoothness(int AValue)
{
  FArcSmoothness = ClampLimit(AValue, ArcSmoothnessMin, ArcSmoothnessMax);
}

void TShxFont::UpdateScale()
{
  if (!FCanvas) {
    FScale = 1.0;
    return;
  }
  double D = FCanvas->PixelsPerInchX();
  FScale = D * CheckedDivide(FTextHeight, ScaleAbove()) / 25.4;
}

void TShxFont::UpdatePenWidth()
{
  if (!FCanvas) {
    FPenWidth = 1;
    return;
  }
  double X = FCanvas->PixelsPerInchX() * FLineWeight / 25.4;
  // Round to nearest, halves to even (the default floating-point mode).
  FPenWidth = X < 1.0 ? 1 : int(std::nearbyint(X));
}

TPositionStack &PositionStack()
{
  static TPositionStack Stack;
  return Stack;
}

TShxFont &CurrentFont()
{
  // The position stack exists before the font, as at start-up.
  PositionStack();
  static TShxFont Font;
  return Font;
}
