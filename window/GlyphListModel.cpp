// SPDX-License-Identifier: MIT
#include "GlyphListModel.h"

#include <QPixmap>

#include <algorithm>

QString GlyphCaption(std::uint16_t ANumber)
{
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
    return GlyphCaption(FNumbers[std::size_t(AIndex.row())]);
  case Qt::DecorationRole:
    return QPixmap::fromImage(FThumbnails[std::size_t(AIndex.row())]);
  default:
    return QVariant();
  }
}
