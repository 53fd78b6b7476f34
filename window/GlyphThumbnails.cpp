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

namespace {

// Round to nearest, halves to even, kept well inside int so that odd
// extents cannot overflow the sums the mapping makes of it.
int RoundInside(double AValue)
{
  return RoundToPixel(std::clamp(AValue, -1e6, 1e6));
}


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
  const int Size = AWork.width();
  QImage Result(Size, Size, QImage::Format_Indexed8);
  const QRgb *Src = reinterpret_cast<const QRgb *>(AWork.constBits());
  uchar *Dst = Result.bits();
  const int SrcStride = int(AWork.bytesPerLine() / sizeof(QRgb));
  const int DstStride = int(Result.bytesPerLine());
  // Marks of a row, padded to whole blocks of eight that stay unmarked.
  uchar Marks[ThumbnailMaxPixels + 8] = {};
  for (int Y = 0; Y < Size; ++Y, Src += SrcStride, Dst += DstStride) {
    // Most of a thumbnail is white. Mark the other pixels first, in a loop
    // the compiler turns into vector compares (the marks are a local array,
    // which the source cannot overlap), then index only those.
    for (int X = 0; X < Size; ++X)
      Marks[X] = Src[X] != White;
    std::memset(Dst, 0, std::size_t(Size));
    for (int X = 0; X < Size; X += 8) {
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

namespace {

void SetMeasuringState(TShxFont &AFont)
{
  AFont.SetTextHeight(10.0);
  AFont.SetWidthFactor(1.0);
  AFont.SetObliqueAngle(0.0);
  AFont.SetLineWeight(0.0);
  AFont.SetBackwards(false);
  AFont.SetUpsideDown(false);
}

// Measures the shapes at positions AFirst to AEnd - 1 one by one, on the
// scratch surface and mapping the whole-font pass uses, so that the good
// ones keep the extents they would have had there; a shape that fails is
// marked in AFailed and listed in AFailures. Stops before the shape at
// which AGoOn (when given) says no, and returns that position.
int MeasureOneByOne(TShxFont &AFont, int AFirst, int AEnd, std::vector<bool> &AFailed,
                    std::vector<TGlyphFailure> &AFailures,
                    const std::function<bool(int)> &AGoOn = {})
{
  std::unique_ptr<TCanvas> Scratch = CreateScratchCanvas(100, 100);
  const TMapInfo Map{100, 100, 100, -100, 50, 50};
  int I = AFirst;
  for (; I < AEnd; ++I) {
    if (AGoOn && !AGoOn(I))
      break;
    const TShxShape &Shape = AFont.Shapes(I);
    if (Shape.Number() == 10)
      continue;
    try {
      AFont.Positions().Clear();
      AFont.DrawChar(Scratch.get(), Shape.Number(), 0, 0, Map);
    } catch (const EShxError &E) {
      AFailed[std::size_t(I)] = true;
      AFailures.push_back({I, E.what()});
    }
  }
  AFont.Positions().Clear();
  return I;
}

TThumbnailBox UnionOfExtents(const TShxFont &AFont, int AEnd, const std::vector<bool> &AFailed)
{
  TThumbnailBox Box;
  Box.ArcSmoothness = AFont.ArcSmoothness();
  for (int I = 0; I < AEnd; ++I) {
    if (!AFailed.empty() && AFailed[std::size_t(I)])
      continue;
    double X0, X1, Y0, Y1;
    AFont.Shapes(I).GetBounds(X0, X1, Y0, Y1);
    Box.MinX = std::min(Box.MinX, X0);
    Box.MaxX = std::max(Box.MaxX, X1);
    Box.MinY = std::min(Box.MinY, Y0);
    Box.MaxY = std::max(Box.MaxY, Y1);
  }
  return Box;
}

} // namespace

TThumbnailBox MeasureGlyphExtents(TShxFont &AFont, std::vector<TGlyphFailure> *AFailures)
{
  SetMeasuringState(AFont);
  // Rows of shapes that failed, in list order.
  std::vector<bool> Failed;
  try {
    AFont.CalcBounds(true);
  } catch (const EShxError &) {
    if (!AFailures)
      throw;
    // The whole-font pass stops at the first bad shape: measure each shape
    // on its own.
    Failed.assign(std::size_t(AFont.Count()), false);
    MeasureOneByOne(AFont, 0, AFont.Count(), Failed, *AFailures);
  }
  return UnionOfExtents(AFont, AFont.Count(), Failed);
}

TThumbnailBox MeasureGlyphExtents(TShxFont &AFont, std::vector<TGlyphFailure> &AFailures,
                                  const std::function<bool(int)> &AGoOn, int &AMeasured)
{
  SetMeasuringState(AFont);
  std::vector<bool> Failed(std::size_t(AFont.Count()), false);
  int First = 0;
  while (First < AFont.Count() && AGoOn(First)) {
    const int End = std::min(First + MeasurePart, AFont.Count());
    int Reached = End;
    try {
      AFont.CalcBounds(true, First, End);
    } catch (const EShxError &) {
      // Shape by shape, asking between shapes: one that fails may have
      // run to the step limit, and the next ones may too.
      Reached = MeasureOneByOne(AFont, First, End, Failed, AFailures, AGoOn);
    }
    First = Reached;
    if (Reached < End)
      break;
  }
  AMeasured = First;
  return UnionOfExtents(AFont, First, Failed);
}

TThumbnailMapping MapThumbnails(const TThumbnailBox &ABox, int ASize, int AMargin)
{
  TThumbnailMapping Mapping;
  Mapping.Size = std::clamp(ASize, 8, ThumbnailMaxPixels);
  Mapping.ArcSmoothness = ABox.ArcSmoothness;
  AMargin = std::clamp(AMargin, 0, Mapping.Size / 2);
  const double Size =
      ABox.MaxX - ABox.MinX > ABox.MaxY - ABox.MinY ? ABox.MaxX - ABox.MinX : ABox.MaxY - ABox.MinY;
  if (std::isfinite(Size) && Size > 0.0)
    Mapping.K = (Mapping.Size - AMargin) / Size;
  Mapping.OX = AMargin / 2;
  Mapping.OY = Mapping.Size - AMargin / 2;
  // Without shapes the union is empty (infinite size): keep that origin.
  if (ABox.MinX <= ABox.MaxX && ABox.MinY <= ABox.MaxY) {
    Mapping.OX = RoundInside(std::fabs(ABox.MinX * Mapping.K)) + AMargin / 2;
    Mapping.OY = Mapping.Size - RoundInside(std::fabs(ABox.MinY * Mapping.K)) - AMargin / 2;
  }
  return Mapping;
}

TThumbnailMapping MeasureGlyphThumbnails(TShxFont &AFont)
{
  const TThumbnailMapping Mapping = MapThumbnails(MeasureGlyphExtents(AFont));
  AFont.SetTextHeight(10.0 * Mapping.K);
  return Mapping;
}

struct TThumbnailPainter::TData {
  TThumbnailMapping Mapping;
  TColor GlyphColor;
  QImage Blank;
  QImage Work;
  std::unique_ptr<TQtCanvas> Canvas;
  QList<QRgb> Table;
};

TThumbnailPainter::TThumbnailPainter(const TThumbnailMapping &AMapping, TColor AFrameColor,
                                     TColor AGlyphColor)
    : FData(std::make_unique<TData>())
{
  TData &D = *FData;
  D.Mapping = AMapping;
  D.GlyphColor = AGlyphColor;
  const int Size = AMapping.Size;
  // The empty framed picture, drawn once and copied under every glyph.
  D.Blank = QImage(Size, Size, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter BlankPainter(&D.Blank);
    BlankPainter.fillRect(D.Blank.rect(), Qt::white);
    const QColor FrameColor = ToQColor(AFrameColor);
    // The frame runs along the outermost pixels and leaves out the corner
    // pixels: a rectangle over the whole picture with 3 x 3 rounded corners.
    const QRect FrameLines[4] = {QRect(1, 0, Size - 2, 1), QRect(1, Size - 1, Size - 2, 1),
                                 QRect(0, 1, 1, Size - 2), QRect(Size - 1, 1, 1, Size - 2)};
    for (const QRect &Line : FrameLines)
      BlankPainter.fillRect(Line, FrameColor);
  }
  D.Work = QImage(Size, Size, QImage::Format_ARGB32_Premultiplied);
  D.Canvas = std::make_unique<TQtCanvas>(&D.Work);
  D.Canvas->Painter()->setRenderHint(QPainter::Antialiasing, false);
}

TThumbnailPainter::~TThumbnailPainter() = default;

void TThumbnailPainter::PrepareFont(TShxFont &AFont) const
{
  AFont.SetTextHeight(10.0 * FData->Mapping.K);
  AFont.SetWidthFactor(1.0);
  AFont.SetObliqueAngle(0.0);
  AFont.SetLineWeight(0.0);
  AFont.SetBackwards(false);
  AFont.SetUpsideDown(false);
  if (FData->Mapping.ArcSmoothness > 0)
    AFont.SetArcSmoothness(FData->Mapping.ArcSmoothness);
}

QImage TThumbnailPainter::Draw(TShxFont &AFont, int AIndex)
{
  TData &D = *FData;
  const int Size = D.Mapping.Size;
  QPainter &Painter = *D.Canvas->Painter();
  Painter.setCompositionMode(QPainter::CompositionMode_Source);
  Painter.drawImage(0, 0, D.Blank);
  Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

  D.Canvas->SetPenColor(D.GlyphColor);
  D.Canvas->SetPenStyle(TPenStyle::psSolid);
  const TMapInfo Map{Size, Size, Size, -Size, D.Mapping.OX, D.Mapping.OY};
  const int OldMode = ApplyMapInfo(*D.Canvas, Map);
  // The mapping is put back also when the drawing fails, so the next
  // picture starts from the same state.
  struct TRestore {
    TQtCanvas &Canvas;
    int Mode;
    ~TRestore()
    {
      Canvas.SetViewportOrg(0, 0);
      Canvas.SetMapMode(Mode);
    }
  } Restore{*D.Canvas, OldMode};
  AFont.DrawChar(D.Canvas.get(), AFont.Shapes(AIndex).Number(), 0, 0, Map);
  return ToThumbnail(D.Work, D.Table);
}

QImage TThumbnailPainter::Blank()
{
  return ToThumbnail(FData->Blank, FData->Table);
}

void DrawGlyphThumbnails(TShxFont &AFont, const TThumbnailMapping &AMapping, TColor AFrameColor,
                         TColor AGlyphColor, std::vector<QImage> &AThumbnails)
{
  TThumbnailPainter Painter(AMapping, AFrameColor, AGlyphColor);
  AThumbnails.reserve(AThumbnails.size() + std::size_t(AFont.Count()));
  for (int I = 0; I < AFont.Count(); ++I)
    AThumbnails.push_back(Painter.Draw(AFont, I));
}

std::vector<QImage> MakeGlyphThumbnails(TShxFont &AFont, TColor AFrameColor, TColor AGlyphColor)
{
  const TThumbnailMapping Mapping = MeasureGlyphThumbnails(AFont);
  std::vector<QImage> Thumbnails;
  DrawGlyphThumbnails(AFont, Mapping, AFrameColor, AGlyphColor, Thumbnails);
  return Thumbnails;
}
