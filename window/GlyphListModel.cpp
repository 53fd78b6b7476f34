// SPDX-License-Identifier: MIT
#include "GlyphListModel.h"

#include "GlyphInfo.h"
#include "GlyphwellTranslation.h"
#include "ShxLabels.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

QString GlyphCaption(std::uint16_t ANumber, bool AHexOnly)
{
  if (AHexOnly)
    return QStringLiteral("0x") + QStringLiteral("%1")
                                      .arg(ANumber, ANumber > 0xFF ? 4 : 2, 16, QLatin1Char('0'))
                                      .toUpper();
  return QString::fromStdString(GlyphLabel(ANumber));
}

TGlyphListModel::~TGlyphListModel() = default;

void TGlyphListModel::SetFont(TShxFont *AFont, std::optional<TThumbnailBox> ABox,
                              const std::vector<TGlyphFailure> &AFailures)
{
  beginResetModel();
  DropPictures();
  FFont = AFont;
  FBox = ABox;
  // A big font's codes read best in hexadecimal alone ("0x8140").
  FHexCaptions = AFont && AFont->FontKind() == fkBigFont;
  FNumbers.resize(std::size_t(AFont ? AFont->Count() : 0));
  for (std::size_t I = 0; I < FNumbers.size(); ++I)
    FNumbers[I] = AFont->Shapes(int(I)).Number();
  FPictures.resize(FNumbers.size());
  FFailed.clear();
  for (const TGlyphFailure &Failure : AFailures)
    if (Failure.Index >= 0 && std::size_t(Failure.Index) < FNumbers.size())
      FFailed[Failure.Index] = Failure.Message;
  FMarks.clear();
  FMarkTexts.clear();
  endResetModel();
}

void TGlyphListModel::SetMarks(std::vector<TGlyphMark> AMarks, std::vector<QString> ATexts)
{
  FMarks = std::move(AMarks);
  FMarkTexts = std::move(ATexts);
  if (!FNumbers.empty())
    emit dataChanged(index(0), index(int(FNumbers.size()) - 1),
                     {Qt::DecorationRole, Qt::ToolTipRole, MarkRole});
}

TGlyphMark TGlyphListModel::Mark(int ARow) const
{
  return ARow >= 0 && std::size_t(ARow) < FMarks.size() ? FMarks[std::size_t(ARow)]
                                                        : TGlyphMark::None;
}

void TGlyphListModel::Clear()
{
  SetFont(nullptr, std::nullopt);
}

void TGlyphListModel::ReleaseFont()
{
  FFont = nullptr;
  DropPictures();
  FMarks.clear();
  FMarkTexts.clear();
}

void TGlyphListModel::ReleaseThumbnails()
{
  // A glyph that failed fails again: its message stays for the tool tip.
  DropPictures();
}

QString TGlyphListModel::Failure(int ARow) const
{
  const auto Found = FFailed.find(ARow);
  return Found != FFailed.end() ? LocalFontMessage(Found->second) : QString();
}

void TGlyphListModel::DropPictures()
{
  // Swapped out, so the memory goes back now, not at the next resize.
  std::vector<QImage>(FPictures.size()).swap(FPictures);
  FOrder.clear();
  FPictureBytes = 0;
  FPainter.reset();
}

void TGlyphListModel::SetThumbnailSize(int ASize, qreal ARatio)
{
  if (ASize == FSize && qFuzzyCompare(ARatio, FRatio))
    return;
  FSize = ASize;
  FRatio = ARatio > 0 ? ARatio : 1.0;
  ReleaseThumbnails();
}

void TGlyphListModel::SetColors(TColor AFrameColor, TColor AGlyphColor)
{
  FFrameColor = AFrameColor;
  FGlyphColor = AGlyphColor;
  ReleaseThumbnails();
}

int TGlyphListModel::RowOfNumber(Word ANumber) const
{
  // The font keeps its shapes in ascending order; fall back to a walk
  // should a file not be sorted.
  const auto Found = std::lower_bound(FNumbers.begin(), FNumbers.end(), ANumber);
  if (Found != FNumbers.end() && *Found == ANumber)
    return int(Found - FNumbers.begin());
  const auto Any = std::find(FNumbers.begin(), FNumbers.end(), ANumber);
  return Any == FNumbers.end() ? -1 : int(Any - FNumbers.begin());
}

int TGlyphListModel::rowCount(const QModelIndex &AParent) const
{
  return AParent.isValid() ? 0 : int(FNumbers.size());
}

void TGlyphListModel::DrawRows(int AFirst, int ALast) const
{
  if (!FFont)
    return;
  ALast = std::min(ALast, int(FNumbers.size()) - 1);
  const int Pixels = std::clamp(int(std::lround(FSize * FRatio)), 8, ThumbnailMaxPixels);
  if (!FPainter) {
    const int Margin = int(std::lround(ThumbnailMargin * FRatio));
    FPainter =
        std::make_unique<TThumbnailPainter>(FBox ? MapThumbnails(*FBox, Pixels, Margin)
                                                 : MapThumbnails(TThumbnailBox{}, Pixels, Margin),
                                            FFrameColor, FGlyphColor);
  }
  // Other drawing (the glyph view) changes the font's settings in between.
  FPainter->PrepareFont(*FFont);
  // Thumbnails are drawn whenever the list is painted: the extents of the
  // font's last drawing stay those of the drawing that made them.
  double Xmin, Xmax, Ymin, Ymax;
  FFont->GetBounds(Xmin, Xmax, Ymin, Ymax);
  struct TKeepBounds {
    TShxFont &Font;
    double Xmin, Xmax, Ymin, Ymax;
    ~TKeepBounds()
    {
      Font.ResetBounds();
      if (Xmin <= Xmax && Ymin <= Ymax) {
        Font.ExtendFontBounds(Xmin, Ymin);
        Font.ExtendFontBounds(Xmax, Ymax);
      }
    }
  } KeepBounds{*FFont, Xmin, Xmax, Ymin, Ymax};
  for (int Row = AFirst; Row <= ALast; ++Row) {
    QImage &Picture = FPictures[std::size_t(Row)];
    if (!Picture.isNull())
      continue;
    if (!FBox || Row >= FFont->Count() ||
        FFont->Shapes(Row).Number() != FNumbers[std::size_t(Row)] || FFailed.count(Row)) {
      Picture = FPainter->Blank();
    } else {
      try {
        Picture = FPainter->Draw(*FFont, Row);
      } catch (const EShxError &E) {
        // One bad glyph must not cost the list: an empty frame, and its
        // tool tip says what went wrong.
        Picture = FPainter->Blank();
        FFailed[Row] = E.what();
      }
    }
    Picture.setDevicePixelRatio(FRatio);
    FOrder.push_back(Row);
    FPictureBytes += Picture.sizeInBytes();
  }
  // Over the budget: drop the oldest, but never what was just drawn.
  while (FPictureBytes > PictureBudget && int(FOrder.size()) > ALast - AFirst + 1) {
    QImage &Old = FPictures[std::size_t(FOrder.front())];
    FPictureBytes -= Old.sizeInBytes();
    Old = QImage();
    FOrder.pop_front();
  }
}

QVariant TGlyphListModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid() || AIndex.row() >= int(FNumbers.size()))
    return QVariant();
  const int Row = AIndex.row();
  switch (ARole) {
  case Qt::DisplayRole:
    return GlyphCaption(FNumbers[std::size_t(Row)], FHexCaptions);
  case Qt::DecorationRole: {
    if (FPictures[std::size_t(Row)].isNull())
      DrawRows(Row, Row + DrawAhead);
    QPixmap Picture = QPixmap::fromImage(FPictures[std::size_t(Row)]);
    const TGlyphMark RowMark = Mark(Row);
    if (RowMark != TGlyphMark::None && !Picture.isNull()) {
      // A dot in the top right corner, over the frame: red for an error,
      // orange for a warning. Painted on the copy, so the cached picture
      // stays the glyph's own.
      QPainter Painter(&Picture);
      Painter.setRenderHint(QPainter::Antialiasing);
      Painter.setPen(QPen(Qt::white, 1));
      Painter.setBrush(RowMark == TGlyphMark::Error ? QColor(220, 30, 30) : QColor(240, 150, 0));
      const qreal Diameter = std::max<qreal>(6, FSize / 6.0);
      Painter.drawEllipse(QRectF(FSize - Diameter - 1, 1, Diameter, Diameter));
    }
    return Picture;
  }
  case Qt::ToolTipRole: {
    if (!FFont || Row >= FFont->Count())
      return QVariant();
    QString Tip = GlyphToolTip(*FFont, Row);
    if (FFailed.count(Row))
      Tip += u'\n' + tr("Символ не рисуется: %1").arg(Failure(Row));
    if (std::size_t(Row) < FMarkTexts.size() && !FMarkTexts[std::size_t(Row)].isEmpty())
      Tip += u'\n' + FMarkTexts[std::size_t(Row)];
    return Tip;
  }
  case Qt::UserRole:
    return int(FNumbers[std::size_t(Row)]);
  case MarkRole:
    return int(Mark(Row));
  default:
    return QVariant();
  }
}
