// SPDX-License-Identifier: MIT
#include "GlyphListModel.h"

#include <QPixmap>

#include <algorithm>

QString GlyphCaption(std::uint16_t ANumber, bool AHexOnly)
{
  if (AHexOnly)
    return QStringLiteral("0x") + QStringLiteral("%1").arg(ANumber, ANumber > 0xFF ? 4 : 2, 16, QLatin1Char('0')).toUpper();
  return QStringLiteral("%1 (0x%2)").arg(ANumber).arg(QString::number(ANumber, 16).toUpper());
}

void TGlyphListModel::Assign(const std::vector<std::uint16_t> &ANumbers,
                             std::vector<QImage> AThumbnails)
{
  beginResetModel();
  const std::size_t Count = std::min(ANumbers.size(), AThumbnails.size());
  FNumbers.assign(ANumbers.begin(), ANumbers.begin() + std::ptrdiff_t(Count));
  AThumbnails.resize(Count);
  FThumbnails = std::move(AThumbnails);
  endResetModel();
}

int TGlyphListModel::rowCount(const QModelIndex &AParent) const
{
  return AParent.isValid() ? 0 : int(FNumbers.size());
}

QVariant TGlyphListModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid() || AIndex.row() >= int(FNumbers.size()))
    return QVariant();
  switch (ARole) {
  case Qt::DisplayRole:
    return GlyphCaption(FNumbers[std::size_t(AIndex.row())], FHexCaptions);
  case Qt::DecorationRole:
    return QPixmap::fromImage(FThumbnails[std::size_t(AIndex.row())]);
  default:
    return QVariant();
  }
}
