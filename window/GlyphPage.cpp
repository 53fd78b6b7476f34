// SPDX-License-Identifier: MIT
#include "GlyphPage.h"

#include "FontDocument.h"
#include "GlyphInfo.h"
#include "GlyphListModel.h"
#include "ViewerState.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

TGlyphPage::TGlyphPage(TFontDocument &ADocument, QWidget *AParent)
    : QWidget(AParent), FDocument(ADocument), edGlyphFind(new QLineEdit(this)),
      cbThumbSize(new QComboBox(this)), lvGlyphs(new QListView(this))
{
  auto *Column = new QVBoxLayout(this);
  Column->setContentsMargins(0, 0, 0, 0);
  Column->setSpacing(0);
  auto *FindRow = new QHBoxLayout;
  FindRow->setContentsMargins(2, 2, 2, 2);
  FindRow->setSpacing(4);
  edGlyphFind->setObjectName(QStringLiteral("edGlyphFind"));
  edGlyphFind->setPlaceholderText(tr("Найти: 65, 0x41, 41h, U+0416 или Ж"));
  edGlyphFind->setToolTip(
      tr("Номер символа (десятичный, 0x41, 41h, U+0416) или сам символ; Enter — найти"));
  edGlyphFind->setClearButtonEnabled(true);
  FindRow->addWidget(edGlyphFind, 1);
  cbThumbSize->setObjectName(QStringLiteral("cbThumbSize"));
  cbThumbSize->setToolTip(tr("Размер миниатюр"));
  for (const int Size : TViewerState::ThumbnailSizes)
    cbThumbSize->addItem(QString::number(Size), Size);
  FindRow->addWidget(cbThumbSize);
  Column->addLayout(FindRow);
  lvGlyphs->setObjectName(QStringLiteral("lvGlyphs"));
  lvGlyphs->setModel(FDocument.Model());
  lvGlyphs->setViewMode(QListView::IconMode);
  lvGlyphs->setUniformItemSizes(true);
  // Laid out in batches: a font of 65,534 glyphs shows its first rows
  // before the last ones have their places.
  lvGlyphs->setLayoutMode(QListView::Batched);
  lvGlyphs->setMovement(QListView::Static);
  lvGlyphs->setResizeMode(QListView::Adjust);
  lvGlyphs->setWrapping(true);
  lvGlyphs->setWordWrap(true);
  lvGlyphs->setSelectionMode(QAbstractItemView::SingleSelection);
  Column->addWidget(lvGlyphs);
  {
    const QSignalBlocker Blocker(cbThumbSize);
    cbThumbSize->setCurrentIndex(std::max(0, cbThumbSize->findData(TViewerState().ThumbnailSize)));
  }
  ApplyThumbnailSize();

  connect(edGlyphFind, &QLineEdit::returnPressed, this, &TGlyphPage::FindTyped);
  connect(cbThumbSize, &QComboBox::currentIndexChanged, this, [this] {
    const int Size = ThumbnailSize();
    if (Size <= 0)
      return;
    ApplyThumbnailSize();
    emit ThumbnailSizeChanged(Size);
  });
  connect(lvGlyphs->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { emit GlyphChosen(SelectedRow()); });
  // The list lays out its rows again in batches now and then (after a
  // font comes in, a resize), which starts the scroll range over from the
  // first batch and pulls the scroll back with it: a glyph the program
  // scrolled to is scrolled to again as the range grows, until the user
  // moves the scroll bar or the wheel, or another font comes in.
  QScrollBar *Scroll = lvGlyphs->verticalScrollBar();
  connect(Scroll, &QScrollBar::rangeChanged, this, [this] {
    if (FKeepInSight && lvGlyphs->currentIndex().isValid())
      lvGlyphs->scrollTo(lvGlyphs->currentIndex(), QAbstractItemView::PositionAtCenter);
  });
  connect(Scroll, &QScrollBar::actionTriggered, this, [this] { FKeepInSight = false; });
  connect(FDocument.Model(), &QAbstractItemModel::modelReset, this,
          [this] { FKeepInSight = false; });
}

int TGlyphPage::SelectedRow() const
{
  const QModelIndexList Selected = lvGlyphs->selectionModel()->selectedIndexes();
  return Selected.isEmpty() ? -1 : Selected.constFirst().row();
}

int TGlyphPage::SelectedNumber() const
{
  const int Row = SelectedRow();
  return Row >= 0 ? FDocument.Model()->index(Row).data(Qt::UserRole).toInt() : -1;
}

bool TGlyphPage::SelectNumber(int ANumber)
{
  const int Row = ANumber >= 0 ? FDocument.Model()->RowOfNumber(Word(ANumber)) : -1;
  if (Row < 0)
    return false;
  const QModelIndex Index = FDocument.Model()->index(Row);
  ScrollToGlyph(Index);
  lvGlyphs->setCurrentIndex(Index);
  return true;
}

TGlyphPage::TPlace TGlyphPage::Place() const
{
  return {SelectedNumber(), lvGlyphs->verticalScrollBar()->value()};
}

void TGlyphPage::RestorePlace(const TPlace &APlace)
{
  const int Row = APlace.Number >= 0 ? FDocument.Model()->RowOfNumber(Word(APlace.Number)) : -1;
  if (Row >= 0) {
    const QSignalBlocker Blocker(lvGlyphs->selectionModel());
    lvGlyphs->setCurrentIndex(FDocument.Model()->index(Row));
  }
  LayOutAll();
  lvGlyphs->verticalScrollBar()->setValue(APlace.Scroll);
}

int TGlyphPage::ThumbnailSize() const
{
  return cbThumbSize->currentData().toInt();
}

void TGlyphPage::SetThumbnailSize(int ASize)
{
  {
    const QSignalBlocker Blocker(cbThumbSize);
    cbThumbSize->setCurrentIndex(std::max(0, cbThumbSize->findData(ASize)));
  }
  ApplyThumbnailSize();
}

void TGlyphPage::ChooseThumbnailSize(int ASize)
{
  cbThumbSize->setCurrentIndex(cbThumbSize->findData(ASize));
}

void TGlyphPage::ApplyThumbnailSize()
{
  const int Size = ThumbnailSize();
  lvGlyphs->setIconSize(QSize(Size, Size));
  // A cell is a little wider than a thumbnail; a caption too long for it,
  // such as "65535 (0xFFFF)", wraps to a second line at its space.
  const QFontMetrics Metrics(lvGlyphs->font());
  lvGlyphs->setGridSize(QSize(Size + 16, Size + 2 * Metrics.height() + 8));
  FDocument.Model()->SetThumbnailSize(Size, lvGlyphs->devicePixelRatioF());
  // The chosen glyph stays in sight.
  if (lvGlyphs->currentIndex().isValid())
    ScrollToGlyph(lvGlyphs->currentIndex());
}

void TGlyphPage::RepaintThumbnails()
{
  lvGlyphs->viewport()->update();
}

void TGlyphPage::FindTyped()
{
  const QString Text = edGlyphFind->text().trimmed();
  if (Text.isEmpty())
    return;
  const TGlyphListModel &Model = *FDocument.Model();
  if (Model.rowCount() == 0 || !FDocument.Font()) {
    emit Message(tr("Шрифт не загружен"), 5000);
    return;
  }
  const TShxFont &Font = *FDocument.Font();
  const std::optional<Word> Number = ParseGlyphQuery(Font, Text);
  if (!Number) {
    emit Message(
        tr("«%1» — не номер символа: введите 65, 0x41, 41h, U+0416 или сам символ").arg(Text),
        8000);
    return;
  }
  const int Row = Model.RowOfNumber(*Number);
  if (Row < 0) {
    const QString Character = GlyphCharacter(Font, *Number);
    emit Message(tr("В шрифте нет символа %1%2")
                     .arg(GlyphCaption(*Number),
                          Character.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(Character)),
                 8000);
    return;
  }
  emit Message(QString(), 0);
  const QModelIndex Index = Model.index(Row);
  ScrollToGlyph(Index);
  // Found again: drawn again, as the user asked.
  if (SelectedRow() == Row)
    emit GlyphChosen(Row);
  else
    lvGlyphs->setCurrentIndex(Index);
}

void TGlyphPage::ScrollToGlyph(const QModelIndex &AIndex)
{
  LayOutAll();
  lvGlyphs->scrollTo(AIndex, QAbstractItemView::PositionAtCenter);
  FKeepInSight = true;
}

void TGlyphPage::LayOutAll()
{
  // The list lays out a big font in batches, so that the first rows show
  // at once; a row further on, and the scroll range, may not be there yet.
  lvGlyphs->setLayoutMode(QListView::SinglePass);
  lvGlyphs->doItemsLayout();
  lvGlyphs->setLayoutMode(QListView::Batched);
}
