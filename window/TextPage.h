// SPDX-License-Identifier: MIT
// The "Текст" page: the text typed to be drawn in the font on show, whether
// its CAD codes (%%d, %%u, ...) are resolved, and the big font's companion
// and code page (TBigFontTextPage). The page turns the typed text into the
// text the view draws and draws it through the companion panel; it says
// when the text or its options change, and the window draws again.
#pragma once

#include "ShxTextLayout.h"

#include <QString>
#include <QWidget>

#include <vector>

class QCheckBox;
class QPlainTextEdit;
class TBigFontTextPage;
class TGlyphView;
class TShxFont;
class TShxOptions;

class TTextPage : public QWidget {
  Q_OBJECT

public:
  // The text of a first start: two lines, each "[".
  static inline const QString DefaultText = QStringLiteral("[\n[");

  explicit TTextPage(QWidget *AParent = nullptr);

  // The text as typed; a null AText (none remembered) keeps the default.
  QString Text() const;
  void SetText(const QString &AText);
  // The CAD codes box shows AOptions' flag and writes it there from now
  // on; the big font's choices are read from AIniFileName.
  void Load(TShxOptions &AOptions, const QString &AIniFileName);
  // Writes the big font's choices to AIniFileName.
  void Save(const QString &AIniFileName) const;
  // Lists the companions for AFont from the fonts of its folder ADir.
  void Refill(const QString &ADir, const TShxFont &AFont);

  // The text the view draws: lines ending in CR LF, without leading and
  // trailing spaces and control characters.
  QString DrawnText() const;
  // Has AView show the text in AFont, through the companion panel; false,
  // and the view left alone, when there is nothing to draw (AFont has no
  // glyphs, or the text is empty).
  bool ShowIn(TGlyphView &AView, const TShxFont &AFont);
  // The characters the last drawing found in no font.
  const std::vector<TMissingChar> &Missing() const;

signals:
  // The text, the CAD codes box, the companion or the code page changed.
  void Changed();

private:
  QPlainTextEdit *memText;
  QCheckBox *cbCadCodes;
  TBigFontTextPage *pnlBigFontText;
  TShxOptions *FOptions = nullptr;
};
