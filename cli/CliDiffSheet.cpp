// SPDX-License-Identifier: MIT
// The sheet of "diff --sheet": each changed glyph of A beside the same glyph
// of B, drawn by the font core onto the Qt canvas.
#include "CliDiff.h"
#include "CliPicture.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {

constexpr int Dpi = 96;
constexpr int Margin = 8;
constexpr int Gap = 8;     // between pairs
constexpr int PairGap = 4; // between the two cells of a pair
const QColor FrameColor(204, 204, 204);
const QColor MissingColor(238, 238, 238);
const QColor FailedFrameColor(255, 0, 0);
const QColor LabelColor(80, 80, 80);

bool Shown(const TGlyphDiff &G)
{
  return G.OnlyInA() || G.OnlyInB() || G.Definition || G.Drawing;
}

bool DrawSheet(const TDiffSheetJob &AJob, TCliContext &ACtx)
{
  std::vector<const TGlyphDiff *> Glyphs;
  for (const TGlyphDiff &G : AJob.Diff.Glyphs)
    if (Shown(G))
      Glyphs.push_back(&G);
  if (Glyphs.empty())
    return true;
  const int Cell = AJob.Args.Int(OptDiffCell);

  // One scale for both fonts, from the union of the extents both runs
  // measured in font units; the line feed moves down a line and stays out.
  double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
  for (const TGlyphDiff *G : Glyphs)
    for (const TGlyphDrawing *D : {&G->A, &G->B})
      if (D->Ok && G->Number != 10) {
        MinX = std::min(MinX, D->Xmin);
        MaxX = std::max(MaxX, D->Xmax);
        MinY = std::min(MinY, D->Ymin);
        MaxY = std::max(MaxY, D->Ymax);
      }
  const double Size = std::max(MaxX - MinX, MaxY - MinY);
  const double K = Size > 0 ? (Cell - 4) / Size : 1.0;
  // Centred across, on one baseline.
  const int OriginX = int(std::nearbyint((Cell - (MaxX - MinX) * K) / 2 - MinX * K));
  const int OriginY = Cell - int(std::nearbyint(-MinY * K)) - 2;

  const TQuietQtWarnings Quiet;
  const std::unique_ptr<QGuiApplication> App = EnsureGuiApplication();
  QFont LabelFont;
  LabelFont.setPixelSize(std::max(9, Cell / 7));
  const QFontMetrics Metrics(LabelFont);
  const int PairWidth = 2 * Cell + PairGap;
  const int CellWidth = std::max(PairWidth, Metrics.horizontalAdvance("65535 (0xFFFF)")) + Gap;
  const int CellHeight = Cell + Metrics.height() + Gap;
  // By default 4 pairs a row, more for many glyphs, so that the sheet
  // grows about as wide as high.
  const int Count = int(Glyphs.size());
  const int Square = int(std::ceil(std::sqrt(double(Count) * CellHeight / CellWidth)));
  const int Cols = std::min(
      AJob.Args.Has(OptDiffCols) ? AJob.Args.Int(OptDiffCols) : std::max(4, Square), Count);
  const int Rows = (Count + Cols - 1) / Cols;
  const double Width = 2.0 * Margin + double(Cols) * CellWidth - Gap;
  const double Height = 2.0 * Margin + double(Rows) * CellHeight - Gap;
  try {
    if (Width > MaxPictureSide || Height > MaxPictureSide || Width * Height > MaxPictureArea)
      throw EShxError("the sheet would be too large; lower --cell or raise --cols");
    // The scale a canvas gives is its resolution times the text height over
    // the font's height: this text height makes it K for either font.
    for (TShxFont *Font : {&AJob.FontA, &AJob.FontB})
      if (Font->ScaleAbove() > 0)
        Font->SetTextHeight(K * Font->ScaleAbove() * 25.4 / Dpi);
    const int PictureWidth = int(Width), PictureHeight = int(Height);
    WritePicture(
        AJob.Output,
        QString::fromStdString(AJob.Output).toLower().endsWith(".svg") ? TOutputFormat::Svg
                                                                       : TOutputFormat::Png,
        PictureWidth, PictureHeight, Dpi, "diff", [&](TPictureSurface &ASurface) {
          for (std::size_t I = 0; I < Glyphs.size(); ++I) {
            const TGlyphDiff &G = *Glyphs[I];
            const int CellX = Margin + int(I % std::size_t(Cols)) * CellWidth;
            const int CellY = Margin + int(I / std::size_t(Cols)) * CellHeight;
            if (CellY >= ASurface.Bottom() || CellY + CellHeight <= ASurface.Top())
              continue;
            const int PairX = CellX + (CellWidth - Gap - PairWidth) / 2;
            for (int Side = 0; Side < 2; ++Side) {
              TShxFont &Font = Side == 0 ? AJob.FontA : AJob.FontB;
              const bool Present = Side == 0 ? !G.OnlyInB() : !G.OnlyInA();
              const int BoxX = PairX + Side * (Cell + PairGap);
              QColor Frame = Present ? FrameColor : MissingColor;
              if (Present) {
                const TMapInfo Map{PictureWidth,   PictureHeight,
                                   PictureWidth,   -PictureHeight,
                                   BoxX + OriginX, CellY + OriginY - ASurface.Top()};
                try {
                  ASurface.Canvas().SetPenColor(clBlack);
                  Font.Positions().Clear();
                  Font.DrawChar(&ASurface.Canvas(), G.Number, 0, 0, Map);
                } catch (const EShxStepBudget &) {
                  throw;
                } catch (const std::exception &) {
                  Frame = FailedFrameColor; // the diff says why
                }
              }
              ASurface.Frame(QRectF(BoxX + 0.5, CellY + 0.5, Cell - 1, Cell - 1), 1.5, Frame);
            }
            ASurface.Label(QRect(CellX, CellY + Cell + 1, CellWidth - Gap, Metrics.height()),
                           QString::fromStdString(GlyphLabel(G.Number)), LabelFont, LabelColor);
          }
        });
  } catch (const std::exception &E) {
    ACtx.ReportError(AJob.Output, ErrorText(E));
    return false;
  }
  return true;
}

} // namespace

bool (*const WriteDiffSheet)(const TDiffSheetJob &, TCliContext &) = DrawSheet;
