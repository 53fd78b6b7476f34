// SPDX-License-Identifier: MIT
// The glyphs page: a find field, the thumbnail size and the thumbnails of
// the document's glyphs. It owns what the user does there: it reads a find
// query and goes to that glyph, applies the thumbnail size, and keeps the
// selection and the scroll when the same font is read again. It emits the
// glyph the user chose, the size the user chose, and what the status bar
// should say of a query that finds nothing.
#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListView;
class QModelIndex;
class TFontDocument;

class TGlyphPage : public QWidget {
  Q_OBJECT

public:
  // Lists the glyphs of ADocument's model; ADocument outlives the page.
  explicit TGlyphPage(TFontDocument &ADocument, QWidget *AParent = nullptr);

  // The row selected, or -1.
  int SelectedRow() const;
  // The glyph number of the row selected, or -1.
  int SelectedNumber() const;
  // Selects the glyph ANumber, in sight, as a click would (GlyphChosen
  // follows); false when the font has no such glyph.
  bool SelectNumber(int ANumber);

  // Where the user is in the list: the glyph selected (-1: none) and the
  // scroll position.
  struct TPlace {
    int Number = -1;
    int Scroll = 0;
  };
  TPlace Place() const;
  // After the same font has been read again: the glyph of APlace selected
  // quietly (no GlyphChosen: the window draws once for the new font), and
  // the list scrolled where it was.
  void RestorePlace(const TPlace &APlace);

  int ThumbnailSize() const;
  // Sets the size without ThumbnailSizeChanged (the remembered one).
  void SetThumbnailSize(int ASize);
  // As the user picks ASize in the size box: ThumbnailSizeChanged follows.
  void ChooseThumbnailSize(int ASize);
  // Has the thumbnails drawn again at the size and the screen's pixel
  // ratio (after a change of screen); the chosen glyph stays in sight.
  void ApplyThumbnailSize();

  // Paints the thumbnails again, as the model now gives them (after the
  // document let its font go, its rows are drawn empty).
  void RepaintThumbnails();

  // Looks up the find field's text, as Enter there does: the glyph found
  // is scrolled to and chosen; anything else is said through Message.
  void FindTyped();

signals:
  // The user selected the glyph at ARow, or chose it again through the
  // find field; -1 when the selection was cleared.
  void GlyphChosen(int ARow);
  void ThumbnailSizeChanged(int ASize);
  // A text for the status bar for ATimeout ms; an empty one clears it.
  void Message(const QString &AText, int ATimeout);

private:
  void ScrollToGlyph(const QModelIndex &AIndex);
  // Lays out every row now, where the list would lay them out in batches.
  void LayOutAll();

  TFontDocument &FDocument;
  // The glyph scrolled to stays in sight while the list lays out its rows
  // again.
  bool FKeepInSight = false;
  QLineEdit *edGlyphFind;
  QComboBox *cbThumbSize;
  QListView *lvGlyphs;
};
