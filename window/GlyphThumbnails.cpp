// SPDX-License-Identifier: MIT
#include "GlyphThumbnails.h"

#include "QtCanvas.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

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

static_assert(ThumbnailSize % 8 == 0);

// Eight one-byte marks read as one integer: the position of the first
// non-zero mark in memory order, and the shift of the mark at position K.
int FirstMark(std::uint64_t ABlock)
{
  if constexpr (std::endian::native == std::endian::little)
    return std::countr_zero(ABlock) / 8;
  else
    return std::countl_zero(ABlock) / 8;
}

int MarkShift(int K)
{
  return std::endian::native == std::endian::little ? 8 * K : 56 - 8 * K;
}

// The finished picture of AWork with white made transparent, so that the
// list's background shows through the background and the inside of the
// frame. A thumbnail holds a handful of colours (background, frame, glyph),
// so it is stored with 8-bit colour indexes: a quarter of the memory of
// 32-bit pixels, which matters for fonts of thousands of glyphs. ATable is
// the colour table of the previous thumbnail, shared when it is the same.
QImage ToThumbnail(const QImage &AWork, QList<QRgb> &ATable)
{
  const QRgb White = qRgb(255, 255, 255);
  std::array<QRgb, 256> Colors;
  Colors[0] = White;
  int ColorCount = 1;
  QRgb LastColor = White;
  uchar LastIndex = 0;
  QImage Result(ThumbnailSize, ThumbnailSize, QImage::Format_Indexed8);
  const QRgb *Src = reinterpret_cast<const QRgb *>(AWork.constBits());
  uchar *Dst = Result.bits();
  const int SrcStride = int(AWork.bytesPerLine() / sizeof(QRgb));
  const int DstStride = int(Result.bytesPerLine());
  for (int Y = 0; Y < ThumbnailSize; ++Y, Src += SrcStride, Dst += DstStride) {
    // Most of a thumbnail is white. Mark the other pixels first, in a loop
    // the compiler turns into vector compares (the marks are a local array,
    // which the source cannot overlap), then index only those.
    uchar Marks[ThumbnailSize];
    for (int X = 0; X < ThumbnailSize; ++X)
      Marks[X] = Src[X] != White;
    std::memset(Dst, 0, ThumbnailSize);
    for (int X = 0; X < ThumbnailSize; X += 8) {
      std::uint64_t Block;
      std::memcpy(&Block, Marks + X, sizeof Block);
      // The marked pixels of the eight, left to right.
      for (; Block; Block &= ~(std::uint64_t(0xFF) << MarkShift(FirstMark(Block)))) {
        const int K = X + FirstMark(Block);
        if (Src[K] != LastColor) {
          LastColor = Src[K];
          int Index = 0;
          while (Index < ColorCount && Colors[std::size_t(Index)] != LastColor)
            ++Index;
          if (Index == ColorCount) {
            // More colours than indexes (never from aliased drawing): keep
            // 32-bit pixels.
            if (ColorCount == int(Colors.size())) {
              QImage Full = AWork.copy();
              for (int FY = 0; FY < Full.height(); ++FY) {
                QRgb *Line = reinterpret_cast<QRgb *>(Full.scanLine(FY));
                for (int FX = 0; FX < Full.width(); ++FX)
                  if (Line[FX] == White)
                    Line[FX] = 0;
              }
              return Full;
            }
            Colors[std::size_t(ColorCount++)] = LastColor;
          }
          LastIndex = uchar(Index);
        }
        Dst[K] = LastIndex;
      }
    }
  }
  // Index 0, the white, is transparent. ATable is read through const
  // iterators: it is shared with the previous picture, and a non-const one
  // would copy it.
  const bool Same =
      ATable.size() == ColorCount && ATable.at(0) == 0 &&
      std::equal(Colors.begin() + 1, Colors.begin() + ColorCount, ATable.cbegin() + 1);
  if (!Same) {
    ATable.resize(ColorCount);
    ATable[0] = 0;
    std::copy(Colors.begin() + 1, Colors.begin() + ColorCount, ATable.begin() + 1);
  }
  Result.setColorTable(ATable);
  return Result;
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
    Mapping.OY = ThumbnailSize - RoundToPixel(std::fabs(MinY * Mapping.K)) - ThumbnailMargin / 2;
  }
  return Mapping;
}

void DrawGlyphThumbnails(TShxFont &AFont, const TThumbnailMapping &AMapping, TColor AFrameColor,
                         TColor AGlyphColor, std::vector<QImage> &AThumbnails)
{
  // The empty framed picture, drawn once and copied under every glyph.
  QImage Blank(ThumbnailSize, ThumbnailSize, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter BlankPainter(&Blank);
    BlankPainter.fillRect(Blank.rect(), Qt::white);
    const QColor FrameColor = ToQColor(AFrameColor);
    // The frame runs along the outermost pixels and leaves out the corner
    // pixels: a 64 x 64 rectangle with 3 x 3 rounded corners.
    const QRect FrameLines[4] = {
        QRect(1, 0, ThumbnailSize - 2, 1), QRect(1, ThumbnailSize - 1, ThumbnailSize - 2, 1),
        QRect(0, 1, 1, ThumbnailSize - 2), QRect(ThumbnailSize - 1, 1, 1, ThumbnailSize - 2)};
    for (const QRect &Line : FrameLines)
      BlankPainter.fillRect(Line, FrameColor);
  }

  QImage Work(ThumbnailSize, ThumbnailSize, QImage::Format_ARGB32_Premultiplied);
  TQtCanvas Canvas(&Work);
  QPainter &Painter = *Canvas.Painter();
  Painter.setRenderHint(QPainter::Antialiasing, false);
  const TMapInfo Map{ThumbnailSize,  ThumbnailSize, ThumbnailSize,
                     -ThumbnailSize, AMapping.OX,   AMapping.OY};
  QList<QRgb> Table;

  AThumbnails.reserve(AThumbnails.size() + std::size_t(AFont.Count()));
  for (int I = 0; I < AFont.Count(); ++I) {
    Painter.setCompositionMode(QPainter::CompositionMode_Source);
    Painter.drawImage(0, 0, Blank);
    Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    Canvas.SetPenColor(AGlyphColor);
    Canvas.SetPenStyle(TPenStyle::psSolid);
    const int OldMode = ApplyMapInfo(Canvas, Map);
    AFont.DrawChar(&Canvas, AFont.Shapes(I).Number(), 0, 0, Map);
    Canvas.SetViewportOrg(0, 0);
    Canvas.SetMapMode(OldMode);

    AThumbnails.push_back(ToThumbnail(Work, Table));
  }
}

std::vector<QImage> MakeGlyphThumbnails(TShxFont &AFont, TColor AFrameColor, TColor AGlyphColor)
{
  const TThumbnailMapping Mapping = MeasureGlyphThumbnails(AFont);
  std::vector<QImage> Thumbnails;
  DrawGlyphThumbnails(AFont, Mapping, AFrameColor, AGlyphColor, Thumbnails);
  return Thumbnails;
}
