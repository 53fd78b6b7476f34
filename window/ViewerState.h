// SPDX-License-Identifier: MIT
// Where the user was: the last folder and font, the recent folders, the
// window's geometry and splitter, the zoom of the glyph view, the size of
// the thumbnails, the typed text, the page shown and the selected glyph. Kept in the settings' INI file in a section of its
// own, "Viewer", so that the settings' section stays as it is.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TViewerState {
  static constexpr int MaxRecentFolders = 8;
  static inline const QString Section = QStringLiteral("Viewer");
  // The thumbnail sizes offered, in logical pixels.
  static constexpr int ThumbnailSizes[] = {48, 64, 96, 128};

  QString LastFolder;
  QString LastFont;
  // Most recent first, no repeats.
  QStringList RecentFolders;
  QByteArray Geometry;
  QByteArray SplitterState;
  double Zoom = 1.0;
  int ThumbnailSize = 64;
  // The text typed on the text page (null: none saved yet, so the page's
  // own default stays) and the page shown, by its index.
  QString Text;
  int Page = 0;
  // The number of the glyph selected in the last font; -1 for none.
  int Glyph = -1;
  // The font list sorted by name (else in the folder's order).
  bool FontsByName = true;

  // Moves AFolder to the front of the recent folders.
  void AddRecentFolder(const QString &AFolder);

  // Reads section "Viewer" of AFileName; what is missing or unreadable
  // keeps its default.
  void Load(const QString &AFileName);
  // Writes section "Viewer" of AFileName, keeping the file's other
  // sections. Throws EShxError naming the file on failure.
  void Save(const QString &AFileName) const;
};
