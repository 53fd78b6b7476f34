// SPDX-License-Identifier: MIT
// The fonts of a folder as the File page lists them: a filter field and
// the list of the folder's *.shx and *.shp entries, sorted by name (digits
// by their value, letter case aside) or in the folder's own order. It
// owns its entries and emits the one the user chooses; filling it from
// code chooses nothing.
#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QMimeData;
class QToolButton;

// Role of the list's items: true for a shape source.
inline constexpr int FontSourceRole = Qt::UserRole + 1;

// The names of AEntries sorted as the list shows them by name.
QStringList SortedFontNames(QStringList AEntries);

// Replaces AStrings with the names of the entries of ADir matching "*.shx"
// or "*.shp" (any letter case, hidden and system entries and folders
// included), in the order the directory gives them.
void ListFontFiles(const QString &ADir, QStringList &AStrings);

// The folder or *.shx or *.shp file among dropped or given URLs, or an
// empty text.
QString DroppedPath(const QMimeData *AData);

class TFontList : public QWidget {
  Q_OBJECT

public:
  explicit TFontList(QWidget *AParent = nullptr);

  // Lists AEntries (in the folder's order) and selects ASelect, or the
  // entry that differs from it only in letter case, or the first; quietly.
  void Fill(const QStringList &AEntries, const QString &ASelect);
  // The entry selected, or an empty text.
  QString Current() const;
  // The entries listed now, in their order.
  QStringList Listed() const;

  bool ByName() const { return FByName; }
  // Sorted by name (true) or in the folder's order; the selection stays.
  void SetByName(bool AValue);

signals:
  // The user chose the entry AName.
  void FontChosen(const QString &AName);
  // The user switched the order.
  void OrderChanged(bool AByName);

private:
  // Lists the entries that pass the filter, and the selected one always.
  void Refill(const QString &ASelect);

  QLineEdit *FFilter;
  QToolButton *FOrder;
  QComboBox *FNames;
  QStringList FEntries;
  bool FByName = true;
};
