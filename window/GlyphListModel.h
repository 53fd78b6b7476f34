// SPDX-License-Identifier: MIT
// The items of the thumbnail list: row i is the shape at position i of the
// font, shown as its thumbnail with the caption "65 (0x41)" and a tool tip
// that says what the glyph is.
//
// Thumbnails are drawn when the list first asks for them, that is when
// their row becomes visible, together with the next few rows, and kept
// until their memory passes a budget; the oldest are then dropped and drawn
// again if they are shown again. All share the scale that the extents of
// the whole font give (the measuring pass), so drawing them late changes
// nothing of how they look.
#pragma once

#include "GlyphThumbnails.h"

#include <QAbstractListModel>
#include <QImage>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The caption of a shape number: decimal, then upper-case hexadecimal; for
// a big font's character codes the hexadecimal alone ("0x8140", "0x41").
QString GlyphCaption(std::uint16_t ANumber, bool AHexOnly = false);

// What the font checker says of a glyph, for its thumbnail's marker.
enum class TGlyphMark { None, Warning, Error };

class TGlyphListModel : public QAbstractListModel {
  Q_OBJECT

public:
  // The mark of a row as an int (TGlyphMark), for views and tests.
  static constexpr int MarkRole = Qt::UserRole + 1;

  // Rows drawn together with a row the list asks for.
  static constexpr int DrawAhead = 32;
  // Bytes of pictures kept before the oldest are dropped.
  static constexpr qint64 PictureBudget = 48 * 1024 * 1024;

  using QAbstractListModel::QAbstractListModel;
  ~TGlyphListModel() override;

  // One row per shape of AFont, which must outlive the rows (or be set
  // again). ABox is the union the measuring pass gave; without one (the
  // pass failed) every row shows an empty frame. AFailures are the shapes
  // that pass could not run: their rows show an empty frame and say why in
  // their tool tips. Replaces all items in one reset; the previous
  // pictures are freed first.
  void SetFont(TShxFont *AFont, std::optional<TThumbnailBox> ABox,
               const std::vector<TGlyphFailure> &AFailures = {});
  // The font's message for a row whose glyph failed to draw, or an empty
  // text.
  QString Failure(int ARow) const;
  // No rows.
  void Clear();
  // Frees every picture and keeps the rows; they are drawn again when the
  // list is next painted (the caller repaints it when it must be now).
  void ReleaseThumbnails();
  // The font is about to be freed: the rows stay, so that the view lays
  // nothing out again before the next SetFont or Clear, but draw empty
  // from now on; the pictures and marks are freed.
  void ReleaseFont();

  // Logical size of a thumbnail's side and the screen's device pixel ratio:
  // pictures are drawn at ASize x ARatio pixels so that they stay sharp.
  // The list repaints when its icon size changes with this.
  void SetThumbnailSize(int ASize, qreal ARatio);
  int ThumbnailSize() const { return FSize; }
  void SetColors(TColor AFrameColor, TColor AGlyphColor);

  // Pictures held now (for tests and the benchmark).
  int DrawnCount() const { return int(FOrder.size()); }
  // The row of shape number ANumber, or -1.
  int RowOfNumber(Word ANumber) const;
  // The checker's marks, one per row, and the text each row's tool tip
  // gets for them; rows beyond the vectors are unmarked. SetFont clears
  // them.
  void SetMarks(std::vector<TGlyphMark> AMarks, std::vector<QString> ATexts);
  TGlyphMark Mark(int ARow) const;

  // Captions in hexadecimal alone, for the codes of a big font (SetFont
  // sets it from the font's kind).

  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;

private:
  // Draws the missing pictures of rows AFirst to ALast.
  void DrawRows(int AFirst, int ALast) const;
  void DropPictures();

  TShxFont *FFont = nullptr;
  std::vector<std::uint16_t> FNumbers;
  std::optional<TThumbnailBox> FBox;
  int FSize = ::ThumbnailSize;
  qreal FRatio = 1.0;
  TColor FFrameColor = RGBColor(204, 204, 204);
  TColor FGlyphColor = clBlack;
  // Drawn on demand from const data(): the cache is not the model's state.
  mutable std::vector<QImage> FPictures;
  // The font's message for each row whose glyph failed to draw: few rows,
  // so not a text per row (2 MB for 65,534 rows).
  mutable std::unordered_map<int, std::string> FFailed;
  mutable std::deque<int> FOrder;
  mutable qint64 FPictureBytes = 0;
  mutable std::unique_ptr<TThumbnailPainter> FPainter;
  bool FHexCaptions = false;
  std::vector<TGlyphMark> FMarks;
  std::vector<QString> FMarkTexts;
};
