// SPDX-License-Identifier: MIT
// The definition pane under the view: the glyph's SHP text, or its own
// lines of a source, after the source's errors when it has some. A
// fixed-pitch font; read-only, but selectable with the mouse and the
// keyboard. Its Copy takes the selection, or the whole text when nothing
// is selected; its context menu has Copy, the window's copy of the
// glyph's file and line while that applies, and Select all.
#pragma once

#include <QPlainTextEdit>

class QAction;
class QMenu;
class TFontDocument;

class TDefinitionPane : public QPlainTextEdit {
  Q_OBJECT

public:
  // Shows the glyphs of ADocument, which outlives the pane.
  explicit TDefinitionPane(const TFontDocument &ADocument, QWidget *AParent = nullptr);

  // The text for the glyph at ARow: the source's errors, then the glyph's
  // source lines or else its SHP text (AMaxStrLen items a line). Raises
  // the font's error.
  QString GlyphDefinition(int ARow, int AMaxStrLen) const;
  // The glyph at ARow does not draw: AWhy, then what of its text can be
  // made.
  void ShowFailure(const QString &AWhy, int ARow, int AMaxStrLen);
  // The source's errors, then the source lines of the glyph at ARow when
  // there is one (-1: none).
  void ShowSourceErrors(int ARow);

  // Copies the selection, or the whole text when nothing is selected.
  void CopyText() const;
  // The copy of the glyph's "file:line", listed in the context menu while
  // it is enabled.
  void SetSourceLineAction(QAction *AAction) { FSourceLineAction = AAction; }
  // The context menu as a right click shows it; the caller owns it.
  QMenu *CreateContextMenu();

protected:
  void contextMenuEvent(QContextMenuEvent *AEvent) override;

private:
  const TFontDocument &FDocument;
  QAction *acCopyDefinition;
  QAction *FSourceLineAction = nullptr;
};
