// SPDX-License-Identifier: MIT
// What the status bar says of the glyph on show and of the document's
// font. On the left: the glyph's summary, then its special codes, or why
// it does not draw, or the characters of a text that no font has. On the
// right: the checker's findings for the glyph (or the font's count), the
// glyph's source line (or the count of the source's errors), and how many
// glyphs of the font fail to draw.
//
// The labels go into the status bar itself, the left ones in its normal
// part, which a temporary message covers, the others permanent, so the
// findings and the source's errors stay in sight under a message.
#pragma once

#include "ShxTextLayout.h"

#include <QObject>
#include <QString>

#include <vector>

class QLabel;
class QStatusBar;
class TFontDocument;

class TGlyphStatus : public QObject {
  Q_OBJECT

public:
  // Adds the labels to ABar, after what it holds; ADocument outlives them.
  TGlyphStatus(const TFontDocument &ADocument, QStatusBar *ABar);

  // Nothing about a glyph; the count of failing glyphs stays.
  void Clear();
  // The glyph at ARow drew: its summary and ACodes, its special codes.
  void ShowGlyph(int ARow, const QString &ACodes);
  // The glyph at ARow does not draw: its summary and AWhy, in red.
  void ShowGlyphFailure(int ARow, const QString &AWhy);
  // The source's line of the glyph at ARow or the source's error count,
  // and the glyph's findings: the first in full, all in the tool tip.
  void ShowGlyphNotes(int ARow);
  // No glyph on show: the count of the checker's findings, or that the
  // check was stopped; nothing while there are none.
  void ShowFontFindings();
  // The count of the source's errors, in red.
  void ShowSourceErrors();
  // How many glyphs fail to draw, and whether measuring was stopped;
  // which ones and why in the tool tip.
  void ShowDrawFailures();
  // The characters of a text that no font has, or nothing.
  void ShowMissing(const std::vector<TMissingChar> &AMissing);

private:
  const TFontDocument &FDocument;
  QLabel *sbGlyphInfo;
  QLabel *sBar;
  QLabel *sbFindings;
  QLabel *sbSource;
  QLabel *sbDrawErrors;
};
