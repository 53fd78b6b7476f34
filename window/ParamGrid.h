// SPDX-License-Identifier: MIT
// The parameter grid: the viewer settings as eleven name/value rows under a
// "Параметр"/"Значение" header. Numbers are edited in place and committed
// once, when the editor closes (the item delegate's normal behaviour);
// yes/no rows flip and colour rows open the colour dialog when their value
// cell is clicked or reached with the keyboard, and such a cell never
// becomes the current one. The grid says when a setting changed, so that
// the window draws with it at once.
#pragma once

#include "ShxCanvas.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>

#include <functional>

class TShxOptions;

// Rows as the grid numbers them; row 0 is the header.
enum TParamRow {
  prMaxStrLen = 1,
  prTextHeight,
  prObliqueAngle,
  prLineWeight,
  prWidthFactor,
  prBackwards,
  prUpsideDown,
  prArcSmoothness,
  prShowBounds,
  prAxesColor,
  prBoundsColor
};
constexpr int ParamRowCount = 12;

// "Да" or "Нет".
QString YesNoText(bool AValue);
// Every "." and "," replaced by the user's decimal separator.
QString FixDecimalSeparator(const QString &AText);
// The grid's number formats with the user's decimal separator and no digit
// grouping: "0" (whole number) and "0.0#" (one or two decimals).
QString FormatInteger(int AValue);
QString FormatNumber(double AValue);

// Rows 1..11 of the grid are model rows 0..10; column 0 holds the titles,
// column 1 the values. Reads and writes the settings object directly.
class TParamsModel : public QAbstractTableModel {
  Q_OBJECT

public:
  explicit TParamsModel(TShxOptions &AOptions, QObject *AParent = nullptr);

  static int GridRow(const QModelIndex &AIndex) { return AIndex.row() + 1; }
  QModelIndex ValueIndex(int AGridRow) const { return index(AGridRow - 1, 1); }

  // Value cell's text as drawn; empty for the colour rows.
  QString ValueText(int AGridRow) const;
  // Text the in-place editor starts with: the drawn text for the editable
  // rows, empty for the others.
  QString GetEditText(int AGridRow) const;
  // Commits an edited text: rows 1 and 8 read a whole number, rows 2..5 a
  // number with either separator; unreadable text gives the row's fallback
  // (8, 0.1, 0, 0.25, 1, 20) and the settings' setters clamp.
  void SetEditText(int AGridRow, const QString &AValue);
  // Repaints a row's value cell after its setting changed elsewhere.
  void RefreshRow(int AGridRow);
  // A yes/no row flips; a colour row takes the colour AChooseColor gives
  // (it starts from the row's colour and returns false when the user
  // cancels). Other rows, and a cancelled colour, change nothing; a change
  // is said through dataChanged.
  void Activate(int AGridRow, const std::function<bool(TColor &)> &AChooseColor);
  // The colour an alternate (even-numbered) row is tinted with.
  void SetOddRowColor(const QColor &AColor) { FOddRowColor = AColor; }

  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation,
                      int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &AIndex) const override;
  bool setData(const QModelIndex &AIndex, const QVariant &AValue,
               int ARole = Qt::EditRole) override;

private:
  TShxOptions &FOptions;
  QColor FOddRowColor;
};

class TParamGrid : public QTableView {
  Q_OBJECT

public:
  explicit TParamGrid(QWidget *AParent = nullptr);

  // Takes a TParamsModel; its changes come out as SettingChanged.
  void setModel(QAbstractItemModel *AModel) override;

signals:
  // The setting of AGridRow changed: typed, flipped or a colour chosen.
  void SettingChanged(int AGridRow);

protected:
  void mousePressEvent(QMouseEvent *AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
  QModelIndex moveCursor(CursorAction ACursorAction, Qt::KeyboardModifiers AModifiers) override;
  void resizeEvent(QResizeEvent *AEvent) override;

private:
  // True when AIndex may not become current; the yes/no and colour value
  // cells among them are activated, after the event that reached them.
  bool RefuseCell(const QModelIndex &AIndex);
  void ActivateRow(int AGridRow);
};
