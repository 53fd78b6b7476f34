// SPDX-License-Identifier: MIT
// A two-column name/value list: names on the left, values on the right,
// a draggable divider between them, caption rows drawn bold on a gradient
// band, and a scroll bar that scrolls by whole rows. Also GradientRect,
// the two-colour fill it shares with the about box.
#pragma once

#include "ShxCanvas.h"

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QPainter;
class QRect;
class QScrollBar;

class TzebPropView;

// Fills ARect from AStart to AEnd (0x00BBGGRR colours): left to right when
// ADirection is 1, top to bottom for any other value.
void GradientRect(QPainter &APainter, const QRect &ARect, TColor AStart, TColor AEnd,
                  quint8 ADirection);

// One row: an ordinary name/value row, or a caption row (a section header).
class TProp {
public:
  TProp(const QString &AName, const QString &AValue, bool AIsCaption = false)
      : FName(AName), FValue(AValue), FIsCaption(AIsCaption)
  {}

  const QString &Name() const { return FName; }
  void SetName(const QString &AValue) { FName = AValue; }
  const QString &Value() const { return FValue; }
  void SetValue(const QString &AValue) { FValue = AValue; }
  bool IsCaption() const { return FIsCaption; }
  void SetIsCaption(bool AValue) { FIsCaption = AValue; }

  // The name without spaces, then "=value", or "[name]" for a caption.
  QString AsString() const;

private:
  QString FName;
  QString FValue;
  bool FIsCaption;
};

// The owning list of rows. Every change refreshes the owner control once
// per entry concerned, unless it happens inside BeginUpdate/EndUpdate, in
// which case the outermost EndUpdate refreshes once.
class TProps {
public:
  explicit TProps(TzebPropView *AOwner) : FOwner(AOwner) {}
  TProps(const TProps &) = delete;
  TProps &operator=(const TProps &) = delete;

  int Count() const { return int(FItems.size()); }
  // Out-of-range positions throw std::out_of_range.
  TProp &Props(int AIndex) const;
  TProp &operator[](int AIndex) const { return Props(AIndex); }
  // Replaces the entry at AIndex; the old one is freed.
  void SetProps(int AIndex, std::unique_ptr<TProp> AProp);

  int Add(std::unique_ptr<TProp> AProp);
  void Insert(int AIndex, std::unique_ptr<TProp> AProp);
  // Frees AProp and returns the position it had, or -1 if it is not here.
  int Remove(const TProp *AProp);
  void Delete(int AIndex);
  // Removes the entries one by one from the end, refreshing after each.
  void Clear();

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // Appends AsString of every entry to AStrings (which is not cleared).
  void AsStrings(QStringList &AStrings) const;

private:
  void Notify();
  void CheckIndex(int AIndex, int ALimit) const;

  TzebPropView *FOwner;
  int FUpdateCount = 0;
  std::vector<std::unique_ptr<TProp>> FItems;
};

class TzebPropView : public QWidget {
  Q_OBJECT

public:
  enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

  explicit TzebPropView(QWidget *AParent = nullptr);
  ~TzebPropView() override;

  TProps &Props() { return FProps; }
  const TProps &Props() const { return FProps; }
  // Replaces the rows with copies of ASource's rows; refreshes once.
  void SetProps(const TProps &ASource);

  int NameWidth() const { return FNameWidth; }
  void SetNameWidth(int AValue);
  int Gutter() const { return FGutter; }
  void SetGutter(int AValue);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment AValue);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int AValue);
  int MinSize() const { return FMinSize; }
  void SetMinSize(int AValue) { FMinSize = AValue; }
  const QPixmap &Glyph() const { return FGlyph; }
  // Copies the top-left square of APixmap, of side ItemHeight but at most 16.
  void SetGlyph(const QPixmap &APixmap);

  QScrollBar *ScrollBar() const { return FScrollBar; }
  int ScrollBarWidth() const;
  bool Dragging() const { return FDragging; }

  // Enables the scroll bar exactly when the rows overflow the client
  // height, sets its maximum then, and repaints. Runs on every resize and
  // after every change of the rows outside an update bracket.
  void Update();

  QSize sizeHint() const override;

signals:
  // Emitted by every Update.
  void Updated();

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  void resizeEvent(QResizeEvent *AEvent) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void mouseReleaseEvent(QMouseEvent *AEvent) override;
  void mouseMoveEvent(QMouseEvent *AEvent) override;
  void wheelEvent(QWheelEvent *AEvent) override;

private:
  friend class TProps;

  bool NearDivider(int AX) const;

  QScrollBar *FScrollBar;
  TProps FProps;
  int FNameWidth = 0;
  int FMinSize = 32;
  bool FDragging = false;
  int FItemHeight = 18;
  TAlignment FAlignment = TAlignment::taLeftJustify;
  int FGutter = 20;
  QPixmap FGlyph;
  // Wheel movement not yet turned into whole rows (high-resolution wheels
  // and touchpads send fractions of a notch).
  int FWheelRemainder = 0;
  bool FDestroying = false;
};
