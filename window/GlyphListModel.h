// SPDX-License-Identifier: MIT
// The items of the thumbnail list: row i is the shape at position i of the
// font, shown as its thumbnail with the caption "65 (0x41)".
#pragma once

#include <QAbstractListModel>
#include <QImage>

#include <cstdint>
#include <vector>

// The caption of a shape number: decimal, then upper-case hexadecimal; for
// a big font's character codes the hexadecimal alone ("0x8140", "0x41").
QString GlyphCaption(std::uint16_t ANumber, bool AHexOnly = false);

class TGlyphListModel : public QAbstractListModel {
  Q_OBJECT

public:
  using QAbstractListModel::QAbstractListModel;

  // Replaces all items in one reset. ANumbers and AThumbnails pair up; the
  // shorter of the two decides the count (a pass that failed part-way gives
  // fewer pictures than shapes).
  void Assign(const std::vector<std::uint16_t> &ANumbers, std::vector<QImage> AThumbnails);
  // Captions in hexadecimal alone, for the codes of a big font.
  void SetHexCaptions(bool AValue) { FHexCaptions = AValue; }

  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;

private:
  std::vector<std::uint16_t> FNumbers;
  bool FHexCaptions = false;
  // Kept as the compact images the thumbnail pass makes; a picture becomes
  // a pixmap only when its item is painted.
  std::vector<QImage> FThumbnails;
};
