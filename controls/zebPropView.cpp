// SPDX-License-Identifier: MIT
#include "zebPropView.h"

#include "QtColor.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

// Also the lower colour of the caption bands, so changing it changes both.
constexpr TColor DividerColor = RGBColor(220, 217, 200);
constexpr TColor CaptionTopColor = RGBColor(246, 246, 253);
// One notch of an ordinary mouse wheel.
constexpr int WheelStep = 120;

// A rectangle given by its edges, right and bottom exclusive.
QRect EdgeRect(int ALeft, int ATop, int ARight, int ABottom)
{
  // QRect takes a width and a height, hence the differences: edges 2 and 10 give a width of 8.
  return QRect(ALeft, ATop, ARight - ALeft, ABottom - ATop);
}

// Shortens the text with an ellipsis to the width of ABox, so a long name does not run over the
// divider into the values.
void DrawRowText(QPainter &APainter, const QRect &ABox, int AFlags, const QString &AText)
{
  QString Shown = APainter.fontMetrics().elidedText(AText, Qt::ElideRight, ABox.width());
  APainter.drawText(ABox, AFlags | Qt::AlignVCenter | Qt::TextSingleLine, Shown);
}

} // namespace

void GradientRect(QPainter &APainter, const QRect &ARect, TColor AStart, TColor AEnd,
                  quint8 ADirection)
{
  // Happens in normal use: paintEvent passes an empty rectangle when the rows reach the bottom and
  // nothing is left to fade.
  if (ARect.isEmpty())
    return;
  // From the start edge to the far (exclusive) edge of the rectangle.
  QPointF End = ADirection == 1 ? QPointF(ARect.left() + ARect.width(), ARect.top())
                                : QPointF(ARect.left(), ARect.top() + ARect.height());
  QLinearGradient Gradient(ARect.topLeft(), End);
  Gradient.setColorAt(0, ToQColor(AStart));
  Gradient.setColorAt(1, ToQColor(AEnd));
  APainter.fillRect(ARect, Gradient);
}

// TProp

QString TProp::AsString() const
{
  // Works on a copy, so the stored name keeps its spaces; those in the value are kept as well.
  QString Name = FName;
  Name.remove(QLatin1Char(' '));
  return FIsCaption ? QLatin1Char('[') + Name + QLatin1Char(']') : Name + QLatin1Char('=') + FValue;
}

// TProps

void TProps::CheckIndex(int AIndex, int ALimit) const
{
  // ALimit is exclusive. Insert passes Count() + 1, since a position just past the last entry
  // means appending.
  if (AIndex < 0 || AIndex >= ALimit)
    throw std::out_of_range("List index out of bounds (" + std::to_string(AIndex) + ")");
}

// The reference points at the entry itself, so it survives insertions elsewhere in the list but
// not the removal or replacement of this entry.
TProp &TProps::Props(int AIndex) const
{
  CheckIndex(AIndex, Count());
  return *FItems[std::size_t(AIndex)];
}

void TProps::SetProps(int AIndex, std::unique_ptr<TProp> AProp)
{
  // Checked before anything changes, so a bad index leaves the list as it was and refreshes
  // nothing.
  CheckIndex(AIndex, Count());
  FItems[std::size_t(AIndex)] = std::move(AProp);
  Notify();
}

int TProps::Add(std::unique_ptr<TProp> AProp)
{
  FItems.push_back(std::move(AProp));
  Notify();
  return Count() - 1;
}

void TProps::Insert(int AIndex, std::unique_ptr<TProp> AProp)
{
  CheckIndex(AIndex, Count() + 1);
  FItems.insert(FItems.begin() + AIndex, std::move(AProp));
  Notify();
}

int TProps::Remove(const TProp *AProp)
{
  // Looks for the same object, not for an equal name and value.
  auto It = std::find_if(FItems.begin(), FItems.end(),
                         [AProp](const std::unique_ptr<TProp> &P) { return P.get() == AProp; });
  if (It == FItems.end())
    return -1;
  // Taken before the erase, which makes the iterator invalid.
  int Index = int(It - FItems.begin());
  FItems.erase(It);
  Notify();
  return Index;
}

void TProps::Delete(int AIndex)
{
  CheckIndex(AIndex, Count());
  FItems.erase(FItems.begin() + AIndex);
  Notify();
}

void TProps::Clear()
{
  // The list is already one shorter at each refresh, so the control does not see a freed entry.
  while (!FItems.empty()) {
    FItems.pop_back();
    Notify();
  }
}

void TProps::EndUpdate()
{
  // An unbalanced EndUpdate leaves the count below 0: no refresh until the
  // count is back at 0.
  if (--FUpdateCount == 0)
    Notify();
}

void TProps::Notify()
{
  // Any count but 0 holds the refresh back, a negative one too. A list without an owner has
  // nothing to refresh.
  if (FUpdateCount == 0 && FOwner)
    FOwner->Update();
}

void TProps::AsStrings(QStringList &AStrings) const
{
  AStrings.reserve(AStrings.size() + Count());
  for (const auto &Prop : FItems)
    AStrings.append(Prop->AsString());
}

// TzebPropView

TzebPropView::TzebPropView(QWidget *AParent)
    : QWidget(AParent), FScrollBar(new QScrollBar(Qt::Vertical, this)), FProps(this)
{
  // Comes first because the scroll bar position and the name width below are worked out from this
  // size.
  resize(sizeHint());
  // Without tracking, Qt sends moves only while a button is down, and the split cursor would not
  // show on hovering.
  setMouseTracking(true);
  FScrollBar->setEnabled(false);
  FScrollBar->setRange(0, 0);
  FScrollBar->setSingleStep(1);
  // Placed by hand here because the resize event of a hidden widget waits until it is shown.
  FScrollBar->resize(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FScrollBar),
                     height());
  FScrollBar->move(width() - ScrollBarWidth(), 0);
  // paintEvent reads the position from the scroll bar itself, so a repaint is enough to scroll.
  connect(FScrollBar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
  FNameWidth = (width() - ScrollBarWidth()) / 2;
  const int Side = std::min(FItemHeight, 16);
  // A new pixmap has undefined content; the transparent fill makes rows draw no picture until
  // SetGlyph is called.
  FGlyph = QPixmap(Side, Side);
  FGlyph.fill(Qt::transparent);
}

TzebPropView::~TzebPropView() = default;

QSize TzebPropView::sizeHint() const
{
  return QSize(185, 185);
}

int TzebPropView::ScrollBarWidth() const
{
  return FScrollBar->width();
}

void TzebPropView::SetProps(const TProps &ASource)
{
  // Copying the list onto itself would clear the source first and lose the rows.
  if (&ASource == &FProps)
    return;
  // The bracket joins the refreshes of Clear and of each Add into the one of EndUpdate.
  FProps.BeginUpdate();
  FProps.Clear();
  for (int I = 0; I < ASource.Count(); ++I)
    FProps.Add(std::make_unique<TProp>(ASource[I]));
  FProps.EndUpdate();
}

void TzebPropView::SetNameWidth(int AValue)
{
  // An unchanged value costs no repaint. The limits on dragging are kept by mouseMoveEvent, not
  // here.
  if (AValue != FNameWidth) {
    FNameWidth = AValue;
    update();
  }
}

void TzebPropView::SetGutter(int AValue)
{
  if (AValue != FGutter) {
    FGutter = AValue;
    update();
  }
}

void TzebPropView::SetAlignment(TAlignment AValue)
{
  if (AValue != FAlignment) {
    FAlignment = AValue;
    update();
  }
}

// The row bitmap keeps its size; only a later SetGlyph takes the new height.
void TzebPropView::SetItemHeight(int AValue)
{
  if (AValue != FItemHeight) {
    FItemHeight = AValue;
    // Update rather than update: the row height also decides the scroll range.
    Update();
  }
}

void TzebPropView::SetGlyph(const QPixmap &APixmap)
{
  // At most 16 and not below 0, even for a negative row height.
  const int Side = std::max(0, std::min(FItemHeight, 16));
  QPixmap Square(Side, Side);
  Square.fill(Qt::transparent);
  {
    // The inner block ends the painter before Square is copied into FGlyph.
    QPainter Painter(&Square);
    // Source mode takes the pixels with their alpha as they are instead of blending them.
    Painter.setCompositionMode(QPainter::CompositionMode_Source);
    Painter.drawPixmap(0, 0, APixmap, 0, 0, Side, Side);
  }
  FGlyph = Square;
  update();
}

void TzebPropView::Update()
{
  const int RowsHeight = FProps.Count() * FItemHeight;
  const bool Overflow = height() < RowsHeight;
  FScrollBar->setEnabled(Overflow);
  // While disabled the range, and so the position, stay as they were;
  // QScrollBar itself keeps the position within a shrunken range.
  if (Overflow) {
    // 30 rows of 18 in a height of 368 leave 172 over; 172 / 18 is 9, plus 1 is 10. The extra step
    // brings the last row fully into view. Overflow implies a row height above 0, so the division
    // is valid.
    FScrollBar->setMaximum((RowsHeight - height()) / FItemHeight + 1);
    // A control lower than one row would otherwise get a page step of 0.
    FScrollBar->setPageStep(std::max(1, height() / FItemHeight));
  }
  // Only asks for a repaint; Updated is emitted before the painting takes place.
  update();
  emit Updated();
}

void TzebPropView::resizeEvent(QResizeEvent *AEvent)
{
  QWidget::resizeEvent(AEvent);
  FScrollBar->setGeometry(width() - ScrollBarWidth(), 0, ScrollBarWidth(), height());
  Update();
}

void TzebPropView::paintEvent(QPaintEvent *)
{
  QPainter Painter(this);
  const int ClientWidth = width() - ScrollBarWidth();
  const QColor WindowColor = palette().color(QPalette::Base);
  Painter.fillRect(0, 0, ClientWidth, height(), WindowColor);

  // The divider runs down to the last row and fades out below it.
  const int Count = FProps.Count();
  // Five rows of 18 in a height of 200 end the solid part at 90, and the fade takes the rest.
  const int DividerEnd = std::max(0, std::min(height(), Count * FItemHeight));
  Painter.fillRect(FNameWidth, 0, 1, DividerEnd, ToQColor(DividerColor));
  GradientRect(Painter, EdgeRect(FNameWidth, DividerEnd, FNameWidth + 1, height()), DividerColor,
               ToTColor(WindowColor), 0);

  Painter.setPen(palette().color(QPalette::Text));
  QFont Bold = font();
  Bold.setBold(true);
  // The alignment applies to caption rows only; names and values of ordinary rows stay at the
  // left.
  const int CaptionFlags = FAlignment == TAlignment::taRightJustify ? Qt::AlignRight
                           : FAlignment == TAlignment::taCenter     ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft;

  // Entry First sits at the top; rows below the control are not drawn.
  const int First = FScrollBar->value();
  // First may lie past the last entry, since a disabled scroll bar keeps its position; no row is
  // drawn then. A row cut by the bottom edge still is.
  for (int I = First; I < Count && (I - First) * FItemHeight < height(); ++I) {
    const TProp &Prop = FProps[I];
    const int Top = (I - First) * FItemHeight;
    const int Bottom = Top + FItemHeight;
    if (Prop.IsCaption()) {
      // The band covers the divider, which was painted before.
      GradientRect(Painter, EdgeRect(2, Top, ClientWidth, Bottom), CaptionTopColor, DividerColor,
                   0);
      Painter.setFont(Bold);
      DrawRowText(Painter, EdgeRect(2, Top, ClientWidth - 2, Bottom), CaptionFlags, Prop.Name());
    } else {
      Painter.setFont(font());
      // Centred in the row: a 16 pixel picture in a row of 18 starts 1 pixel down.
      Painter.drawPixmap(0, Top + (FItemHeight - FGlyph.height()) / 2, FGlyph);
      DrawRowText(Painter, EdgeRect(FGutter, Top, FNameWidth - 2, Bottom), Qt::AlignLeft,
                  Prop.Name());
    }
    // Captions show a value too, on top of the band and in the bold font still set from the name.
    DrawRowText(Painter, EdgeRect(FNameWidth + 3, Top, ClientWidth - 2, Bottom),
                Prop.IsCaption() ? CaptionFlags : int(Qt::AlignLeft), Prop.Value());
  }
}

bool TzebPropView::NearDivider(int AX) const
{
  // Three pixel columns count: the divider and one on either side.
  return std::abs(AX - FNameWidth) < 2;
}

void TzebPropView::mousePressEvent(QMouseEvent *AEvent)
{
  if (NearDivider(AEvent->position().toPoint().x()))
    FDragging = true;
  QWidget::mousePressEvent(AEvent);
}

void TzebPropView::mouseReleaseEvent(QMouseEvent *AEvent)
{
  // Any button's release ends the drag. The cursor is reset even over the divider, until the next
  // move sets it again.
  FDragging = false;
  unsetCursor();
  QWidget::mouseReleaseEvent(AEvent);
}

void TzebPropView::mouseMoveEvent(QMouseEvent *AEvent)
{
  const int X = AEvent->position().toPoint().x();
  if (FDragging) {
    // With MinSize 32, gutter 20, width 347 and a bar of 17, X must lie between 52 and 298, both
    // excluded. Outside, the divider stays where it was last accepted.
    if (FMinSize + FGutter < X && X < width() - ScrollBarWidth() - FMinSize)
      SetNameWidth(X);
  } else if (NearDivider(X)) {
    setCursor(Qt::SplitHCursor);
  } else {
    unsetCursor();
  }
  QWidget::mouseMoveEvent(AEvent);
}

void TzebPropView::wheelEvent(QWheelEvent *AEvent)
{
  // Nothing to scroll: the part of a notch saved so far is dropped, and ignoring the event lets
  // the parent widget use it.
  if (!FScrollBar->isEnabled()) {
    FWheelRemainder = 0;
    AEvent->ignore();
    return;
  }
  FWheelRemainder += AEvent->angleDelta().y();
  while (std::abs(FWheelRemainder) >= WheelStep) {
    // Wheel turned towards the user (negative delta) scrolls down.
    const int Direction = FWheelRemainder < 0 ? 1 : -1;
    // Brings the remainder towards 0: -150 scrolls one row down and leaves -30 for the next event.
    FWheelRemainder += Direction * WheelStep;
    // QScrollBar keeps the value within its range, so a turn at either end changes nothing.
    FScrollBar->setValue(FScrollBar->value() + Direction * FScrollBar->singleStep());
  }
  update();
  AEvent->accept();
}
