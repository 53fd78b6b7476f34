// SPDX-License-Identifier: MIT
#include "QtCanvas.h"
#include "QtColor.h"

#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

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
    : FOwnedPainter(std::make_unique<QPainter>(ADevice)), FPainter(FOwnedPainter.get()),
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

namespace {

// AOrigin + AValue * AScale, rounded, in 64 bits (doubles past them) and
// clamped once to the 32-bit range: the font core's points reach that range
// themselves, and a sum past it would wrap to the other side.
int DeviceCoordinate(int AOrigin, int AValue, double AScale, bool AUnitScale)
{
  constexpr double Limit = 4611686018427387904.0; // 2^62: lround stays exact and in range
  long long Scaled;
  if (AUnitScale) {
    Scaled = AScale < 0 ? -(long long)AValue : (long long)AValue;
  } else {
    const double Product = AValue * AScale;
    Scaled = Product >= Limit    ? (long long)Limit
             : Product <= -Limit ? -(long long)Limit
                                 : std::llround(Product);
  }
  const long long Sum = Scaled + AOrigin;
  return int(
      std::clamp<long long>(Sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

QPoint TQtCanvas::LogicalToDevice(int X, int Y) const
{
  return QPoint(DeviceCoordinate(FVptOrgX, X, FSX, FUnitScale),
                DeviceCoordinate(FVptOrgY, Y, FSY, FUnitScale));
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
  const QPoint From = LogicalToDevice(FX, FY);
  const QPoint To = LogicalToDevice(X, Y);
  FX = X;
  FY = Y;
  // A thin solid line on a plain 32-bit image is stored pixel by pixel,
  // as GDI draws it: the start pixel in, the end pixel out.
  if (FPenStyle == TPenStyle::psSolid && std::lround(FPenWidth * std::abs(FSX)) <= 1 &&
      StoreLine(From, To, FPenColor))
    return;
  ApplyPen();
  FPainter->drawLine(From, To);
  // A thin flat-capped line in Qt leaves out the pixel with the larger
  // coordinate along its major axis, which for a line drawn up or left is
  // its start. GDI always draws the start pixel: draw it here. (The end
  // pixel then shows as well; the font core sets it after every line.)
  // In 64 bits: the points span the whole 32-bit range.
  const long long DX = (long long)To.x() - From.x();
  const long long DY = (long long)To.y() - From.y();
  const bool Reversed = std::llabs(DX) >= std::llabs(DY) ? DX < 0 : DY < 0;
  if (Reversed && FPenStyle == TPenStyle::psSolid && FPen.width() <= 1)
    FPainter->drawPoint(From);
}

void TQtCanvas::SetPixel(int X, int Y, TColor AColor)
{
  const QPoint P = LogicalToDevice(X, Y);
  if (!StorePixel(P, AColor))
    FPainter->fillRect(QRect(P, QSize(1, 1)), ToQColor(AColor));
}

void TQtCanvas::BeginBatch()
{
  if (FBatchDepth++ == 0)
    FBatchStoresPixels = CheckStoresPixels();
}

void TQtCanvas::EndBatch()
{
  if (FBatchDepth > 0)
    --FBatchDepth;
}

bool TQtCanvas::StoresPixels() const
{
  return FBatchDepth > 0 ? FBatchStoresPixels : CheckStoresPixels();
}

bool TQtCanvas::CheckStoresPixels() const
{
  // The painter may have been moved to another device since construction.
  if (!FImage || FPainter->device() != FImage)
    return false;
  const QPainter::CompositionMode Mode = FPainter->compositionMode();
  return (Mode == QPainter::CompositionMode_SourceOver ||
          Mode == QPainter::CompositionMode_Source) &&
         FPainter->opacity() == 1.0 && !FPainter->hasClipping() &&
         FPainter->deviceTransform().type() == QTransform::TxNone &&
         FPainter->paintEngine()->systemClip().isEmpty();
}

bool TQtCanvas::StorePixel(QPoint P, TColor AColor) const
{
  if (!StoresPixels())
    return false;
  if (P.x() < 0 || P.y() < 0 || P.x() >= FImageWidth || P.y() >= FImageHeight)
    return true;
  QRgb *Line = reinterpret_cast<QRgb *>(FImageBits + P.y() * FImageBytesPerLine);
  Line[P.x()] = qRgb(ColorRed(AColor), ColorGreen(AColor), ColorBlue(AColor));
  return true;
}

bool TQtCanvas::StoreLine(QPoint AFrom, QPoint ATo, TColor AColor) const
{
  if (!StoresPixels())
    return false;
  // Along the major axis A from the start, the end left out; the minor
  // axis B follows the exact line rounded to the nearest pixel, half up,
  // so a line gives the same pixels drawn either way:
  //   B(t) = B0 + floor((2 * dB * t + D) / (2 * D)),  t = 0 .. D - 1.
  const long long DX = (long long)ATo.x() - AFrom.x();
  const long long DY = (long long)ATo.y() - AFrom.y();
  const bool XMajor = std::llabs(DX) >= std::llabs(DY);
  const long long D = std::llabs(XMajor ? DX : DY);
  if (D == 0)
    return true;
  const long long A0 = XMajor ? AFrom.x() : AFrom.y();
  const long long B0 = XMajor ? AFrom.y() : AFrom.x();
  const long long DB = XMajor ? DY : DX;
  const int Step = (XMajor ? DX : DY) > 0 ? 1 : -1;
  const long long ASize = XMajor ? FImageWidth : FImageHeight;
  const long long BSize = XMajor ? FImageHeight : FImageWidth;

  // A line drawn up or left shows its end pixel too, as the painter's path
  // does (see LineTo), so both paths give the same pixels.
  const long long TEnd = Step > 0 ? D - 1 : D;
  // Only the steps whose major coordinate lies on the image: a line may
  // run far off it (the font core's points reach the 32-bit range).
  long long TFirst, TLast; // inclusive
  if (Step > 0) {
    TFirst = std::max(0LL, -A0);
    TLast = std::min(TEnd, ASize - 1 - A0);
  } else {
    TFirst = std::max(0LL, A0 - (ASize - 1));
    TLast = std::min(TEnd, A0);
  }
  if (TFirst > TLast)
    return true;

  // Quotient and remainder by 2D of the numerator at the first step: at
  // the start they are 0 and D; past it 128 bits, as 2 * dB * t reaches
  // past 64. From there 64 bits hold everything: |2 dB| <= 2D < 2^34.
  long long Quot = 0;
  long long Rem = D;
  if (TFirst > 0) {
    const __int128 Den = (__int128)2 * D;
    const __int128 Num = (__int128)2 * DB * TFirst + D;
    __int128 Q = Num / Den;
    __int128 R = Num % Den;
    if (R < 0) {
      R += Den;
      Q -= 1;
    }
    Quot = (long long)Q;
    Rem = (long long)R;
  }
  const long long Den64 = 2 * D;
  const long long Inc = 2 * DB;

  const QRgb Color = qRgb(ColorRed(AColor), ColorGreen(AColor), ColorBlue(AColor));
  long long A = A0 + Step * TFirst;
  for (long long T = TFirst; T <= TLast; ++T, A += Step) {
    const long long B = B0 + Quot;
    if (B >= 0 && B < BSize) {
      const long long X = XMajor ? A : B;
      const long long Y = XMajor ? B : A;
      reinterpret_cast<QRgb *>(FImageBits + Y * FImageBytesPerLine)[X] = Color;
    }
    Rem += Inc;
    if (Rem >= Den64) {
      Rem -= Den64;
      ++Quot;
    } else if (Rem < 0) {
      Rem += Den64;
      --Quot;
    }
  }
  return true;
}

void InstallQtScratchCanvasFactory(int APixelsPerInch)
{
  const int PixelsPerInch = APixelsPerInch > 0 ? APixelsPerInch : ScreenPixelsPerInch();
  SetScratchCanvasFactory([PixelsPerInch](int, int) -> std::unique_ptr<TCanvas> {
    return std::make_unique<TNullCanvas>(PixelsPerInch);
  });
}
