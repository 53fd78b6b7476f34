// SPDX-License-Identifier: MIT
// Font-level drawing: one character, a text, a grid of all characters,
// and the measuring pass that stores every shape's own extents.
#include "ShxCadText.h"
#include "ShxRun.h"

#include <algorithm>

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
  TDefaultStepBudget Budget(*this);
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
  TDefaultStepBudget Budget(*this);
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
  TDefaultStepBudget Budget(*this);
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
  CalcBounds(SkipLineFeed, 0, Count());
}

void TShxFont::CalcBounds(bool SkipLineFeed, int AFirst, int AEnd)
{
  TStepBudget Own;
  TStepBudget &Budget = FStepBudget ? *FStepBudget : Own;
  // The first failure ends the pass, raised as it is.
  const TShxMeasureResult Result = MeasureBounds(SkipLineFeed, Budget, AFirst, AEnd, true);
  if (Result.Stopped)
    throw EShxStepBudget(Result.Message);
}

TShxMeasureResult TShxFont::MeasureBounds(bool SkipLineFeed, TStepBudget &ABudget, int AFirst,
                                          int ALast)
{
  return MeasureBounds(SkipLineFeed, ABudget, AFirst, ALast, false);
}

TShxMeasureResult TShxFont::MeasureBounds(bool SkipLineFeed, TStepBudget &ABudget, int AFirst,
                                          int ALast, bool ARaise)
{
  TShxMeasureResult Result;
  Result.Count = Count();
  const int Last = ALast < 0 || ALast > Count() ? Count() : ALast;
  Result.Next = AFirst < 0 ? 0 : AFirst > Last ? Last : AFirst;
  // The scratch surface gives the scale its resolution; what is drawn on
  // it never feeds back into the extents, so the runs draw nothing.
  std::unique_ptr<TCanvas> Scratch = CreateScratchCanvas(100, 100);
  TCanvasGuard Guard(*this, Scratch.get());
  TStepBudgetScope Scope(*this, ABudget);
  const TMapInfo Map{100, 100, 100, -100, 50, 50};
  ApplyMapInfo(*Scratch, Map);
  FCanvas = Scratch.get();
  UpdateScale();
  TShxRun Run(*this, nullptr);
  for (; Result.Next < Last; ++Result.Next) {
    TShxShape &Shape = *FShapes[std::size_t(Result.Next)];
    if (SkipLineFeed && Shape.FNumber == 10)
      continue;
    ResetBounds();
    double X = 0, Y = 0;
    try {
      Run.Run(Shape, X, Y, FScale);
    } catch (const EShxStepBudget &E) {
      // The shape the budget stopped in is not measured.
      Result.Stopped = true;
      Result.Message = E.what();
      break;
    } catch (const EShxError &E) {
      if (ARaise)
        throw;
      Result.Failures.push_back({Result.Next, E.what()});
    }
  }
  return Result;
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
  TDefaultStepBudget Budget(*Lead, Big != Lead ? Big : nullptr);
  double X, Y;
  Lead->BeginDrawing(ACanvas, AMapInfo, AX, AY, X, Y);
  // The big font draws on the same canvas, with its own pen width and
  // scale (its fallback height where its Above is 0).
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
    Big->UpdateScale();
    Big->ResetBounds();
  }
  // Pen positions before and after each character, for the CAD lines.
  std::vector<TTextLineSpan> Spans[2];
  const double BoxSize = Lead->ScaleAbove() * Lead->FScale;
  for (std::size_t I = 0; I < AChars.size(); ++I) {
    const TTextChar &Char = AChars[I];
    TShxFont &Font = Char.Big ? *Big : *Lead;
    const double X0 = X, Y0 = Y;
    if (Char.Missing) {
      Lead->DrawMissingBox(X, Y, BoxSize, AMapInfo);
    } else {
      if (ACanvas && Big != Lead)
        ACanvas->SetPenWidth(Font.FPenWidth);
      Font.DrawChar(ACanvas, Char.Code, X, Y, Font.FScale, AMapInfo);
    }
    if (!Char.Lines || (!Char.Big && !Char.Missing && (Char.Code == 10 || Char.Code == 13)))
      continue;
    for (int K = 0; K < 2; ++K) {
      if (!(Char.Lines & (1 << K)))
        continue;
      std::vector<TTextLineSpan> &S = Spans[K];
      // A run goes on while the characters follow one another on one line.
      const bool Continues = I > 0 && (AChars[I - 1].Lines & (1 << K)) && !S.empty() &&
                             S.back().Y == Y0 && S.back().X1 == X0;
      if (Continues)
        S.back().X1 = X;
      else
        S.push_back({X0, X, Y0});
    }
  }
  if (Big != Lead && Big->FXmin <= Big->FXmax && Big->FYmin <= Big->FYmax) {
    Lead->ExtendFontBounds(Big->FXmin, Big->FYmin);
    Lead->ExtendFontBounds(Big->FXmax, Big->FYmax);
  }
  if (ACanvas && Big != Lead)
    ACanvas->SetPenWidth(Lead->FPenWidth);
  DrawTextLines(*Lead, ACanvas, Spans, AMapInfo);
  if (Big != Lead) {
    Big->FXmin = Lead->FXmin;
    Big->FXmax = Lead->FXmax;
    Big->FYmin = Lead->FYmin;
    Big->FYmax = Lead->FYmax;
  }
}

void TShxFont::DrawMissingBox(double &AX, double &AY, double ASize, const TMapInfo &AMapInfo)
{
  // An open box a little narrower than tall, standing on the baseline, with
  // room on either side; the pen then moves past it as a glyph would.
  const double Left = AX + 0.1 * ASize, Right = AX + 0.6 * ASize;
  const double Bottom = AY, Top = AY + 0.7 * ASize;
  const double Corners[5][2] = {
      {Left, Bottom}, {Right, Bottom}, {Right, Top}, {Left, Top}, {Left, Bottom}};
  if (FCanvas)
    ApplyMapInfo(*FCanvas, AMapInfo);
  for (int I = 0; I < 5; ++I) {
    int PX, PY;
    double DX, DY;
    PlotPenPosition(*this, Corners[I][0], Corners[I][1], PX, PY, DX, DY);
    ExtendFontBounds(DX, DY);
    if (FCanvas) {
      if (I == 0)
        FCanvas->MoveTo(PX, PY);
      else
        FCanvas->LineTo(PX, PY);
    }
  }
  AX += 0.7 * ASize;
}
