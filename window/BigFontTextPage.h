// SPDX-License-Identifier: MIT
// The text page's big font choices: the companion font (for a big font the
// folder's fonts of the other kinds, for the others the folder's big fonts,
// or none) and the code page that turns the typed text into the big font's
// codes (by default the one guessed from what the font draws). Both are kept in
// the settings' INI file, section "General", as "CompanionFont" and
// "CodePage", next to the other settings.
#pragma once

#include "ShxFont.h"
#include "ShxTextLayout.h"

#include <QString>
#include <QWidget>

class QComboBox;

class TBigFontTextPage : public QWidget {
  Q_OBJECT

public:
  explicit TBigFontTextPage(QWidget *AParent = nullptr);

  // Reads and writes the two keys of AIniFileName.
  void Load(const QString &AIniFileName);
  void Save(const QString &AIniFileName) const;

  // Fills the companion list from the *.shx files of ADir that pair with
  // ACurrent, keeping the chosen name where the folder has it.
  void Refill(const QString &ADir, const TShxFont &ACurrent);

  // Draws AText (UTF-8) through the shared text layout: with ACurrent
  // alone, or beside the companion where one of the two is a big font, the
  // CAD codes resolved when ACadCodes. A character no font has is left out
  // and kept in Missing.
  void Draw(TCanvas *ACanvas, TShxFont &ACurrent, const std::string &AText, bool ACadCodes,
            const TMapInfo &AMapInfo);
  // The characters the last drawing found in no font.
  const std::vector<TMissingChar> &Missing() const { return FMissing; }

  const QString &CompanionName() const { return FCompanionName; }
  // The code page's name; empty for the guess from the escape ranges.
  const QString &CodePage() const { return FCodePage; }

signals:
  // The user chose another companion or code page.
  void Changed();

private:
  void CompanionChanged();
  void CodePageChanged();

  QComboBox *cbCompanion;
  QComboBox *cbCodePage;
  QString FDir;
  QString FCompanionName;
  QString FCodePage;
  // The companion as last loaded, and from where.
  TShxFont FCompanion;
  QString FCompanionPath;
  bool FFilling = false;
  std::vector<TMissingChar> FMissing;
};
