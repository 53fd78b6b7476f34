// SPDX-License-Identifier: MIT
#include "QtCanvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QColor ToQColor(TColor AColor)
{
  return QColor(ColorRed(AColor), ColorGreen(AColor), ColorBlue(AColor));
}

} // namespace

int ScreenPixelsPerInch()
{
  if (qGuiApp)
    if (const QScreen *Screen = QGuiApplication::primaryScreen())
      return qRound(Screen->logicalDotsPerInchX());
  return 96;
}

TQtCanvas::TQtCanvas(QPainter *APainter, int APixelsPerInch)
  : FPainter(APainter),
    FPixelsPerInch(APixelsPerInch > 0 ? APixelsPerInch : ScreenPixelsPerInch())
{
  TakeImage();
}

TQtCanvas::TQtCanvas(QPaintDevice *ADevice, int APixelsPerInch)
  : FOwnedPainter(std::make_unique<QPainter>(ADevice)),
    FPainter(FOwnedPainter.get()),
    FPixelsPerInch(APixelsPerInch > 0 ? APixelsPerInch : ScreenPixelsPerInch())
{
  TakeImage();
}

void TQtCanvas::TakeImage()
{
  QPaintDevice *Device = FPainter->device();
  if (!Device || Device->devType() != QInternal::Image)
    return;
  QImage *Image = static_cast<QImage *>(Device);
  const QImage::Format Format = Image->format();
  if (Format != QImage::Format_RGB32 && Format != QImage::Format_ARGB32 &&
      Format != QImage::Format_ARGB32_Premultiplied)
    return;
  FImage = Image;
  // The buffer the painter draws into: constBits, unlike bits, never
  // detaches the image from it.
  FImageBits = const_cast<uchar *>(Image->constBits());
  FImageBytesPerLine = Image->bytesPerLine();
  FImageWidth = Image->width();
  FImageHeight = Image->height();
}

TQtCanvas::~TQtCanvas() = default;

int TQtCanvas::SetMapMode(int AMode)
{
  const int Old = std::exchange(FMapMode, AMode);
  UpdateScales();
  return Old;
}

// A zero extent would make the scale infinite; GDI refuses it too and keeps
// the previous extents.
void TQtCanvas::SetWindowExt(int X, int Y)
{
  if (X != 0 && Y != 0) {
    FWinExtX = X;
    FWinExtY = Y;
    UpdateScales();
  }
}

void TQtCanvas::SetViewportExt(int X, int Y)
{
  if (X != 0 && Y != 0) {
    FVptExtX = X;
    FVptExtY = Y;
    UpdateScales();
  }
}

void TQtCanvas::SetViewportOrg(int X, int Y)
{
  FVptOrgX = X;
  FVptOrgY = Y;
}

// Device units per logical unit along x and y. Isotropic: both axes take the
// smaller magnitude and each keeps its sign. Any other mode is MM_TEXT's
// identity (the viewport origin still applies, as in GDI).
void TQtCanvas::UpdateScales()
{
  FSX = 1.0;
  FSY = 1.0;
  if (FMapMode == MM_ISOTROPIC) {
    FSX = double(FVptExtX) / FWinExtX;
    FSY = double(FVptExtY) / FWinExtY;
    double M = std::min(std::abs(FSX), std::abs(FSY));
    FSX = std::copysign(M, FSX);
    FSY = std::copysign(M, FSY);
  }
  FUnitScale = std::abs(FSX) == 1.0 && std::abs(FSY) == 1.0;
}

QPoint TQtCanvas::LogicalToDevice(int X, int Y) const
{
  // At a scale of 1 or -1 the product is whole: lround would return it as is.
  if (FUnitScale)
    return QPoint(FVptOrgX + int(X * long(FSX)), FVptOrgY + int(Y * long(FSY)));
  return QPoint(FVptOrgX + int(std::lround(X * FSX)), FVptOrgY + int(std::lround(Y * FSY)));
}

void TQtCanvas::MoveTo(int X, int Y)
{
  FX = X;
  FY = Y;
}

void TQtCanvas::ApplyPen()
{
  if (!FPenMade || FPenMadeColor != FPenColor || FPenMadeWidth != FPenWidth ||
      FPenMadeStyle != FPenStyle || FPenMadeScale != FSX) {
    QPen Pen(ToQColor(FPenColor));
    if (FPenStyle == TPenStyle::psDot) {
      // One pixel on, one off, one pixel wide at any pen width, so that a
      // dotted line stays dotted (GDI would turn a wide dotted pen solid).
      Pen.setWidth(1);
      Pen.setCosmetic(true);
      Pen.setDashPattern({1.0, 1.0});
      Pen.setCapStyle(Qt::FlatCap);
    } else {
      // Pen widths are logical units, scaled by the mapping like GDI's;
      // width 0 is one pixel.
      int Width = std::max(1, int(std::lround(FPenWidth * std::abs(FSX))));
      Pen.setWidth(Width);
      Pen.setCosmetic(Width == 1);
      // A flat-capped thin line leaves out its end pixel, as GDI's LineTo
      // does (the font core sets that pixel itself); GDI's wide pens have
      // round ends and joins.
      Pen.setCapStyle(Width == 1 ? Qt::FlatCap : Qt::RoundCap);
      Pen.setJoinStyle(Qt::RoundJoin);
    }
    FPen = Pen;
    FPenMade = true;
    FPenMadeColor = FPenColor;
    FPenMadeWidth = FPenWidth;
    FPenMadeStyle = FPenStyle;
    FPenMadeScale = FSX;
  }
  if (FPainter->testRenderHint(QPainter::Antialiasing))
    FPainter->setRenderHint(QPainter::Antialiasing, false);
  // Free when the painter still holds this pen (the two share their data);
  // someone else drawing with the painter in between may have changed it.
  FPainter->setPen(FPen);
}

void TQtCanvas::LineTo(int X, int Y)
{
  ApplyPen();
  const QPoint From = LogicalToDevice(FX, FY);
  const QPoint To = LogicalToDevice(X, Y);
  FPainter->drawLine(From, To);
  // A thin flat-capped line in Qt leaves out the pixel with the larger
  // coordinate along its major axis, which for a line drawn up or left is
  // its start. GDI always draws the start pixel: draw it here. (The end
  // pixel then shows as well; the font core sets it after every line.)
  const QPoint D = To - From;
  const bool Reversed = std::abs(D.x()) >= std::abs(D.y()) ? D.x() < 0 : D.y() < 0;
  if (Reversed && FPenStyle == TPenStyle::psSolid && FPen.width() <= 1 &&
      !StorePixel(From, FPenColor))
    FPainter->drawPoint(From);
  FX = X;
  FY = Y;
}

void TQtCanvas::SetPixel(int X, int Y, TColor AColor)
{
  const QPoint P = LogicalToDevice(X, Y);
  if (!StorePixel(P, AColor))
    FPainter->fillRect(QRect(P, QSize(1, 1)), ToQColor(AColor));
}

bool TQtCanvas::StorePixel(QPoint P, TColor AColor) const
{
  // The painter may have been moved to another device since construction.
  if (!FImage || FPainter->device() != FImage)
    return false;
  const QPainter::CompositionMode Mode = FPainter->compositionMode();
  if ((Mode != QPainter::CompositionMode_SourceOver && Mode != QPainter::CompositionMode_Source) ||
      FPainter->opacity() != 1.0 || FPainter->hasClipping() ||
      FPainter->deviceTransform().type() != QTransform::TxNone ||
      !FPainter->paintEngine()->systemClip().isEmpty())
    return false;
  if (P.x() < 0 || P.y() < 0 || P.x() >= FImageWidth || P.y() >= FImageHeight)
    return true;
  QRgb *Line = reinterpret_cast<QRgb *>(FImageBits + P.y() * FImageBytesPerLine);
  Line[P.x()] = qRgb(ColorRed(AColor), ColorGreen(AColor), ColorBlue(AColor));
  return true;
}

void InstallQtScratchCanvasFactory(int APixelsPerInch)
{
  SetScratchCanvasFactory([APixelsPerInch](int, int) -> std::unique_ptr<TCanvas> {
    return std::make_unique<TNullCanvas>(APixelsPerInch > 0 ? APixelsPerInch
                                                            : ScreenPixelsPerInch());
  });
}
