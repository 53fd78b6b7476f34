// SPDX-License-Identifier: MIT
#include "GlyphThumbnails.h"

#include "QtCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QColor ToQColor(TColor AColor)
{
  return QColor(ColorRed(AColor), ColorGreen(AColor), ColorBlue(AColor));
}

TColor ToTColor(const QColor &AColor)
{
  return RGBColor(std::uint8_t(AColor.red()), std::uint8_t(AColor.green()),
                  std::uint8_t(AColor.blue()));
}

namespace {

// Round to nearest, halves to even, kept well inside int so that odd
// extents cannot overflow the conversion.
int RoundToPixel(double AValue)
{
  return int(std::nearbyint(std::clamp(AValue, -1e6, 1e6)));
}

} // namespace

TThumbnailMapping MeasureGlyphThumbnails(TShxFont &AFont)
{
  AFont.SetTextHeight(10.0);
  AFont.SetWidthFactor(1.0);
  AFont.SetObliqueAngle(0.0);
  AFont.SetLineWeight(0.0);
  AFont.SetBackwards(false);
  AFont.SetUpsideDown(false);
  AFont.CalcBounds(true);

  double MinX = MaxDouble, MaxX = -MaxDouble, MinY = MaxDouble, MaxY = -MaxDouble;
  for (int I = 0; I < AFont.Count(); ++I) {
    double X0, X1, Y0, Y1;
    AFont.Shapes(I).GetBounds(X0, X1, Y0, Y1);
    MinX = std::min(MinX, X0);
    MaxX = std::max(MaxX, X1);
    MinY = std::min(MinY, Y0);
    MaxY = std::max(MaxY, Y1);
  }

  TThumbnailMapping Mapping;
  const double Size = MaxX - MinX > MaxY - MinY ? MaxX - MinX : MaxY - MinY;
  if (std::isfinite(Size) && Size > 0.0)
    Mapping.K = (ThumbnailSize - ThumbnailMargin) / Size;
  AFont.SetTextHeight(10.0 * Mapping.K);
  // Without shapes the union is empty (infinite size): keep the default origin.
  if (MinX <= MaxX && MinY <= MaxY) {
    Mapping.OX = RoundToPixel(std::fabs(MinX * Mapping.K)) + ThumbnailMargin / 2;
    Mapping.OY =
        ThumbnailSize - RoundToPixel(std::fabs(MinY * Mapping.K)) - ThumbnailMargin / 2;
  }
  return Mapping;
}

void DrawGlyphThumbnails(TShxFont &AFont, const TThumbnailMapping &AMapping, TColor AFrameColor,
                         TColor AGlyphColor, std::vector<QImage> &AThumbnails)
{
  QImage Work(ThumbnailSize, ThumbnailSize, QImage::Format_ARGB32_Premultiplied);
  TQtCanvas Canvas(&Work);
  QPainter &Painter = *Canvas.Painter();
  Painter.setRenderHint(QPainter::Antialiasing, false);
  const QPen FramePen(ToQColor(AFrameColor), 0);
  const QRect Whole = Work.rect();
  // The outline runs over the outermost pixels, as a 64 x 64 GDI RoundRect
  // with a 3 x 3 corner ellipse does.
  const QRectF Frame(0, 0, ThumbnailSize - 1, ThumbnailSize - 1);
  const TMapInfo Map{ThumbnailSize, ThumbnailSize, ThumbnailSize, -ThumbnailSize,
                     AMapping.OX, AMapping.OY};
  const QRgb White = qRgb(255, 255, 255);

  AThumbnails.reserve(AThumbnails.size() + std::size_t(AFont.Count()));
  for (int I = 0; I < AFont.Count(); ++I) {
    Painter.fillRect(Whole, Qt::white);
    Painter.setPen(FramePen);
    Painter.setBrush(Qt::white);
    Painter.drawRoundedRect(Frame, 1.5, 1.5);
    Painter.setBrush(Qt::NoBrush);

    Canvas.SetPenColor(AGlyphColor);
    Canvas.SetPenStyle(TPenStyle::psSolid);
    const int OldMode = ApplyMapInfo(Canvas, Map);
    AFont.DrawChar(&Canvas, AFont.Shapes(I).Number(), 0, 0, Map);
    Canvas.SetViewportOrg(0, 0);
    Canvas.SetMapMode(OldMode);

    // White becomes transparent so the list's background shows through the
    // picture's background and the inside of the frame.
    QImage Thumbnail(ThumbnailSize, ThumbnailSize, QImage::Format_ARGB32_Premultiplied);
    for (int Y = 0; Y < ThumbnailSize; ++Y) {
      const QRgb *Src = reinterpret_cast<const QRgb *>(Work.constScanLine(Y));
      QRgb *Dst = reinterpret_cast<QRgb *>(Thumbnail.scanLine(Y));
      for (int X = 0; X < ThumbnailSize; ++X)
        Dst[X] = Src[X] == White ? 0 : Src[X];
    }
    AThumbnails.push_back(std::move(Thumbnail));
  }
}

std::vector<QImage> MakeGlyphThumbnails(TShxFont &AFont, TColor AFrameColor, TColor AGlyphColor)
{
  const TThumbnailMapping Mapping = MeasureGlyphThumbnails(AFont);
  std::vector<QImage> Thumbnails;
  DrawGlyphThumbnails(AFont, Mapping, AFrameColor, AGlyphColor, Thumbnails);
  return Thumbnails;
}
