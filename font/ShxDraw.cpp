// SPDX-License-Identifier: MIT
// Font-level drawing: one character, a text, a grid of all characters,
// and the measuring pass that stores every shape's own extents.
#include "ShxRun.h"

// Brackets an operation on ACanvas as a batch, and clears the font's canvas
// reference on every way out of it.
class TShxFont::TCanvasGuard {
public:
  TCanvasGuard(TShxFont &AFont, TCanvas *ACanvas) : FFont(AFont), FCanvas(ACanvas)
  {
    if (FCanvas)
      FCanvas->BeginBatch();
  }
  ~TCanvasGuard()
  {
    if (FCanvas)
      FCanvas->EndBatch();
    FFont.FCanvas = nullptr;
  }
  TCanvasGuard(const TCanvasGuard &) = delete;
  TCanvasGuard &operator=(const TCanvasGuard &) = delete;

private:
  TShxFont &FFont;
  TCanvas *FCanvas;
};

void TShxFont::ResetBounds()
{
  FXmin = MaxDouble;
  FXmax = -MaxDouble;
  FYmin = MaxDouble;
  FYmax = -MaxDouble;
}

// The set-up shared by the complete drawing operations.
void TShxFont::BeginDrawing(TCanvas *ACanvas, const TMapInfo &AMapInfo, int AX, int AY, double &X,
                            double &Y)
{
  FCanvas = ACanvas;
  if (FCanvas)
    ApplyMapInfo(*FCanvas, AMapInfo);
  UpdateScale();
  UpdatePenWidth();
  ResetBounds();
  X = AX;
  Y = AY;
  if (FCanvas)
    FCanvas->SetPenWidth(FPenWidth);
}

void TShxFont::DrawChar(TCanvas *ACanvas, Word ACharNum, int AX, int AY, const TMapInfo &AMapInfo)
{
  TCanvasGuard Guard(*this, ACanvas);
  double X, Y;
  BeginDrawing(ACanvas, AMapInfo, AX, AY, X, Y);
  DrawChar(ACanvas, ACharNum, X, Y, FScale, AMapInfo);
}

void TShxFont::DrawChar(TCanvas * /*ACanvas*/, Word ACharNum, double &AX, double &AY, double AScale,
                        const TMapInfo &AMapInfo)
{
  TShxRun Run(*this, FCanvas);
  DrawChar(Run, ACharNum, AX, AY, AScale, AMapInfo);
}

void TShxFont::DrawChar(TShxRun &ARun, Word ACharNum, double &AX, double &AY, double AScale,
                        const TMapInfo &AMapInfo)
{
  int Index = GetShapeIndex(ACharNum);
  if (Index < 0)
    return;
  if (FCanvas)
    ApplyMapInfo(*FCanvas, AMapInfo);
  ARun.Run(*FShapes[std::size_t(Index)], AX, AY, AScale);
}

void TShxFont::DrawText(TCanvas *ACanvas, const std::u16string &AText, int AX, int AY,
                        const TMapInfo &AMapInfo)
{
  TCanvasGuard Guard(*this, ACanvas);
  double X, Y;
  BeginDrawing(ACanvas, AMapInfo, AX, AY, X, Y);
  TShxRun Run(*this, FCanvas);
  // A big font's text is bytes: a lead byte joins the byte after it.
  for (char16_t Unit : FFontKind == fkBigFont ? MapTextToCodes(AText) : AText)
    DrawChar(Run, Word(Unit), X, Y, FScale, AMapInfo);
}

void TShxFont::DrawGlyphPath(TShxPathSink &ASink, Word ACharNum, double AScale, double &AX,
                             double &AY)
{
  ResetBounds();
  const int Index = GetShapeIndex(ACharNum);
  if (Index < 0)
    return;
  TShxRun Run(*this, nullptr, &ASink);
  Run.Run(*FShapes[std::size_t(Index)], AX, AY, AScale);
}

void TShxFont::DrawTextPath(TShxPathSink &ASink, const std::u16string &AText, double AScale,
                            double &AX, double &AY)
{
  ResetBounds();
  TShxRun Run(*this, nullptr, &ASink);
  for (char16_t Unit : FFontKind == fkBigFont ? MapTextToCodes(AText) : AText) {
    const int Index = GetShapeIndex(Word(Unit));
    if (Index >= 0)
      Run.Run(*FShapes[std::size_t(Index)], AX, AY, AScale);
  }
}

void TShxFont::DrawGridChars(TCanvas *ACanvas, int ACols, int AX, int AY, int dX, int dY,
                             const TMapInfo &AMapInfo)
{
  TCanvasGuard Guard(*this, ACanvas);
  double X, Y;
  BeginDrawing(ACanvas, AMapInfo, AX, AY, X, Y);
  const double StepX = dX != 0 ? dX * FScale : ScaleAbove() * FScale;
  const double StepY = dY != 0 ? dY * FScale : (ScaleAbove() + FBelow) * FScale;
  TShxRun Run(*this, FCanvas);
  for (int I = 0; I < Count(); ++I) {
    if (FCanvas)
      ApplyMapInfo(*FCanvas, AMapInfo);
    Run.Run(*FShapes[std::size_t(I)], X, Y, FScale);
    if (ACols <= 0 || (I + 1) % ACols != 0) {
      X += StepX;
    } else {
      X = AX;
      Y -= StepY;
    }
  }
}

void TShxFont::CalcBounds(bool SkipLineFeed)
{
  // The scratch surface gives the scale its resolution; what is drawn on
  // it never feeds back into the extents, so the runs draw nothing.
  std::unique_ptr<TCanvas> Scratch = CreateScratchCanvas(100, 100);
  TCanvasGuard Guard(*this, Scratch.get());
  const TMapInfo Map{100, 100, 100, -100, 50, 50};
  ApplyMapInfo(*Scratch, Map);
  FCanvas = Scratch.get();
  UpdateScale();
  TShxRun Run(*this, nullptr);
  for (auto &Shape : FShapes) {
    if (SkipLineFeed && Shape->FNumber == 10)
      continue;
    ResetBounds();
    double X = 0, Y = 0;
    Run.Run(*Shape, X, Y, FScale);
  }
}

void TShxFont::DrawPairedText(TCanvas *ACanvas, TShxFont *APrimary, TShxFont *ABigFont,
                              const std::vector<TTextChar> &AChars, int AX, int AY,
                              const TMapInfo &AMapInfo)
{
  TShxFont *Lead = APrimary ? APrimary : ABigFont;
  if (!Lead)
    return;
  TShxFont *Big = ABigFont ? ABigFont : APrimary;
  TCanvasGuard Guard(*Lead, ACanvas);
  double X, Y;
  Lead->BeginDrawing(ACanvas, AMapInfo, AX, AY, X, Y);
  // The big font draws on the same canvas, with its own pen width and, with
  // Above 0 beside a primary font, at the primary font's scale.
  struct TBigGuard {
    TShxFont &Font;
    ~TBigGuard()
    {
      Font.FCanvas = nullptr;
      Font.FCompanion = nullptr;
    }
  } BigGuard{*Big};
  if (Big != Lead) {
    Big->FCanvas = ACanvas;
    Big->FCompanion = APrimary;
    Big->UpdatePenWidth();
    if (Big->FAbove == 0)
      Big->FScale = Lead->FScale;
    else
      Big->UpdateScale();
    Big->ResetBounds();
  }
  for (const TTextChar &Char : AChars) {
    TShxFont &Font = Char.Big ? *Big : *Lead;
    if (ACanvas && Big != Lead)
      ACanvas->SetPenWidth(Font.FPenWidth);
    Font.DrawChar(ACanvas, Char.Code, X, Y, Font.FScale, AMapInfo);
  }
  if (Big != Lead) {
    Lead->ExtendFontBounds(Big->FXmin, Big->FYmin);
    Lead->ExtendFontBounds(Big->FXmax, Big->FYmax);
    Big->FXmin = Lead->FXmin;
    Big->FXmax = Lead->FXmax;
    Big->FYmin = Lead->FYmin;
    Big->FYmax = Lead->FYmax;
  }
}
