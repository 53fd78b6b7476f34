// SPDX-License-Identifier: MIT
#include "zebPropView.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// Each row refreshes the control unless the caller opened a bracket. The default of -1 matches no
// index, so no row is a caption.
void AddRows(TProps &AProps, int ACount, int ACaptionAt = -1)
{
  for (int I = 0; I < ACount; ++I)
    AProps.Add(std::make_unique<TProp>(QStringLiteral("Row %1").arg(I), QStringLiteral("v"),
                                       I == ACaptionAt));
}

// sendEvent delivers at once, so the caller can check the result on the next line.
void SendMouse(QWidget *AWidget, QEvent::Type AType, int AX, Qt::MouseButtons AButtons)
{
  // The height is arbitrary, as the divider is found by x alone.
  const QPointF Pos(AX, 5);
  // Qt names no button as the cause of a move; the buttons held down go in AButtons.
  const Qt::MouseButton Button = AType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent Event(AType, Pos, AWidget->mapToGlobal(Pos), Button, AButtons, Qt::NoModifier);
  QCoreApplication::sendEvent(AWidget, &Event);
}

// ADelta is in the units of angleDelta: 120 is one notch, negative turns towards the user.
void SendWheel(QWidget *AWidget, int ADelta)
{
  QWheelEvent Event(QPointF(10, 10), AWidget->mapToGlobal(QPointF(10, 10)), QPoint(),
                    QPoint(0, ADelta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(AWidget, &Event);
}

// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
public:
  // The filter sees the widget's events before the widget does. The counter must outlive the
  // checks that read Count.
  explicit TPaintCounter(QWidget *AWidget) { AWidget->installEventFilter(this); }
  int Count = 0;

protected:
  bool eventFilter(QObject *, QEvent *AEvent) override
  {
    if (AEvent->type() == QEvent::Paint)
      ++Count;
    // False passes the event on, so the widget still paints.
    return false;
  }
};

// Allows 3 levels per channel, since a gradient's colour at a given pixel depends on rounding.
bool Near(const QColor &A, const QColor &B)
{
  return qAbs(A.red() - B.red()) <= 3 && qAbs(A.green() - B.green()) <= 3 &&
         qAbs(A.blue() - B.blue()) <= 3;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one without the ending. Each test builds its own objects, so none depends on the order.
class TzebPropViewTest : public QObject {
  Q_OBJECT

private slots:
  void Defaults();
  void ScrollBarFollowsRowCount();
  void PaintsFromScrollPosition();
  void WheelScrollsOneRow();
  void PressStartsDragOnlyAtDivider_data();
  void PressStartsDragOnlyAtDivider();
  void DragBounds_data();
  void DragBounds();
  void UpdateBatches();
  void AsString_data();
  void AsString();
  void AsStringsAppends();
  void WritersRepaintOnlyOnChange();
  void GlyphTakesTopLeftSquare();
  void GradientDirection_data();
  void GradientDirection();
};

void TzebPropViewTest::Defaults()
{
  TzebPropView View;
  QCOMPARE(View.size(), QSize(185, 185));
  QCOMPARE(View.ItemHeight(), 18);
  QCOMPARE(View.MinSize(), 32);
  QCOMPARE(View.Gutter(), 20);
  // Worked out from the actual bar, whose width depends on the platform's style.
  QCOMPARE(View.NameWidth(), (185 - View.ScrollBarWidth()) / 2);
  QCOMPARE(View.Glyph().size(), QSize(16, 16));
  QVERIFY(!View.ScrollBar()->isEnabled());
}

// Client height 368: 10 rows of 18 fit, 30 do not; maximum (540-368)/18+1.
void TzebPropViewTest::ScrollBarFollowsRowCount()
{
  TzebPropView View;
  View.resize(347, 368);
  QSignalSpy Updates(&View, &TzebPropView::Updated);
  // 10 rows take 180 of the 368 pixels.
  AddRows(View.Props(), 10);
  QVERIFY(!View.ScrollBar()->isEnabled());

  AddRows(View.Props(), 20);
  QVERIFY(View.ScrollBar()->isEnabled());
  QCOMPARE(View.ScrollBar()->maximum(), 10);
  View.ScrollBar()->setValue(10);

  // Shrinking the overflow lowers the maximum and the position with it.
  View.Props().Delete(29);
  // 29 rows gave a maximum of 9; 28 rows take 504, so 136 / 18 + 1 is 8 and the position of 10 has
  // followed down to 8.
  View.Props().Delete(28);
  QCOMPARE(View.ScrollBar()->maximum(), (28 * 18 - 368) / 18 + 1);
  QCOMPARE(View.ScrollBar()->value(), 8);

  // Rows that fit again (in one batch, so no smaller maximum comes
  // between): disabled, position kept.
  View.Props().BeginUpdate();
  // Refreshing after each deletion would pass through 27 rows with a maximum of 7 and pull the
  // position below 8.
  while (View.Props().Count() > 5)
    View.Props().Delete(0);
  View.Props().EndUpdate();
  QVERIFY(!View.ScrollBar()->isEnabled());
  QCOMPARE(View.ScrollBar()->value(), 8);

  // A resize recomputes the scroll bar too.
  Updates.clear();
  // 15 rows take 270, which still fits 368 but not the 200 set next.
  AddRows(View.Props(), 10);
  QVERIFY(!View.ScrollBar()->isEnabled());
  View.resize(347, 200);
  // A hidden widget gets its resize event only when shown, and that event recomputes the bar.
  View.show();
  QVERIFY(QTest::qWaitForWindowExposed(&View));
  QVERIFY(View.ScrollBar()->isEnabled());
  // 70 pixels over, 70 / 18 is 3, plus 1 is 4.
  QCOMPARE(View.ScrollBar()->maximum(), (15 * 18 - 200) / 18 + 1);
}

// The caption at entry 3 shows up in the top row when scrolled to 3, and
// nowhere when scrolled past every entry.
void TzebPropViewTest::PaintsFromScrollPosition()
{
  TzebPropView View;
  View.resize(300, 200);
  AddRows(View.Props(), 30, 3);
  const int X = 300 - View.ScrollBarWidth() - 5; // right of any value text
  const QColor BandMiddle(233, 231, 226);        // halfway from 246,246,253 to 220,217,200
  const QColor Window = View.palette().color(QPalette::Base);

  QImage Image = View.grab().toImage();
  // Entry 3 covers 54 to 71, so its middle is at 63.
  QVERIFY(Near(Image.pixelColor(X, 3 * 18 + 9), BandMiddle));
  QVERIFY(Near(Image.pixelColor(X, 9), Window));

  View.ScrollBar()->setValue(3);
  Image = View.grab().toImage();
  QVERIFY(Near(Image.pixelColor(X, 9), BandMiddle));
  // Entry 4, an ordinary row, now lies below the caption.
  QVERIFY(Near(Image.pixelColor(X, 18 + 9), Window));

  // Scrolled to 8, then the list shrinks to 5 entries: only the
  // background and the divider remain.
  View.ScrollBar()->setValue(8);
  // The bracket hides the shrinking from the scroll bar. It sees just the final 5 rows, which fit,
  // and so keeps its position of 8.
  View.Props().BeginUpdate();
  View.Props().Clear();
  // The caption at entry 0 gives the check below something to find: any drawing from the top of
  // the list would show its band.
  AddRows(View.Props(), 5, 0);
  View.Props().EndUpdate();
  QCOMPARE(View.ScrollBar()->value(), 8);
  Image = View.grab().toImage();
  // Steps of 3 cannot miss a band 18 pixels high.
  for (int Y = 0; Y < 200; Y += 3)
    QVERIFY(Near(Image.pixelColor(X, Y), Window));
}

void TzebPropViewTest::WheelScrollsOneRow()
{
  TzebPropView View;
  View.resize(300, 200);
  // The list is empty, so the bar is disabled and the turn is dropped; the next one must count
  // from 0.
  SendWheel(&View, -120);
  QCOMPARE(View.ScrollBar()->value(), 0);

  AddRows(View.Props(), 30);
  SendWheel(&View, -120);
  QCOMPARE(View.ScrollBar()->value(), 1);
  SendWheel(&View, -60); // half a notch: nothing yet
  QCOMPARE(View.ScrollBar()->value(), 1);
  SendWheel(&View, -60);
  QCOMPARE(View.ScrollBar()->value(), 2);
  // Two notches in one event must scroll two rows, from 2 to 0.
  SendWheel(&View, 240);
  QCOMPARE(View.ScrollBar()->value(), 0);
  SendWheel(&View, 120); // stays within the range
  QCOMPARE(View.ScrollBar()->value(), 0);
}

// Offsets from the divider: NearDivider takes distances below 2, so 1 and 2 on each side are the
// edge cases.
void TzebPropViewTest::PressStartsDragOnlyAtDivider_data()
{
  QTest::addColumn<int>("Offset");
  QTest::addColumn<bool>("Starts");
  QTest::newRow("on") << 0 << true;
  QTest::newRow("1 px right") << 1 << true;
  QTest::newRow("1 px left") << -1 << true;
  QTest::newRow("2 px right") << 2 << false;
  QTest::newRow("2 px left") << -2 << false;
}

// The split cursor shows exactly where a press would start a drag.
void TzebPropViewTest::PressStartsDragOnlyAtDivider()
{
  QFETCH(int, Offset);
  QFETCH(bool, Starts);
  TzebPropView View;
  const int X = View.NameWidth() + Offset;
  // The move comes before the press, because the cursor changes on hovering and not while
  // dragging.
  SendMouse(&View, QEvent::MouseMove, X, Qt::NoButton);
  QCOMPARE(View.cursor().shape(), Starts ? Qt::SplitHCursor : Qt::ArrowCursor);
  SendMouse(&View, QEvent::MouseButtonPress, X, Qt::LeftButton);
  QCOMPARE(View.Dragging(), Starts);
  // After the release the cursor must be the plain arrow even though the mouse is still on the
  // divider.
  SendMouse(&View, QEvent::MouseButtonRelease, X, Qt::NoButton);
  QVERIFY(!View.Dragging());
  QCOMPARE(View.cursor().shape(), Qt::ArrowCursor);
}

// The last rejected and first accepted position at each end: 32 + 20 is 52, and 347 - 17 - 32 is
// 298.
void TzebPropViewTest::DragBounds_data()
{
  QTest::addColumn<int>("X");
  QTest::addColumn<bool>("Accepted");
  QTest::newRow("52") << 52 << false;
  QTest::newRow("53") << 53 << true;
  QTest::newRow("297") << 297 << true;
  QTest::newRow("298") << 298 << false;
}

// Width 347, scroll bar 17, MinSize 32, Gutter 20: 52 < x < 298.
void TzebPropViewTest::DragBounds()
{
  QFETCH(int, X);
  QFETCH(bool, Accepted);
  TzebPropView View;
  // Fixes the width so that the limits do not depend on the platform's style.
  View.ScrollBar()->setFixedWidth(17);
  View.resize(347, 200);
  // A known start, which a rejected drag must leave at 150.
  View.SetNameWidth(150);
  SendMouse(&View, QEvent::MouseButtonPress, 150, Qt::LeftButton);
  QVERIFY(View.Dragging());
  SendMouse(&View, QEvent::MouseMove, X, Qt::LeftButton);
  QCOMPARE(View.NameWidth(), Accepted ? X : 150);
  SendMouse(&View, QEvent::MouseButtonRelease, X, Qt::NoButton);
  // 100 lies within the limits, so only the end of the drag keeps the divider from following.
  SendMouse(&View, QEvent::MouseMove, 100, Qt::NoButton);
  QCOMPARE(View.NameWidth(), Accepted ? X : 150);
}

void TzebPropViewTest::UpdateBatches()
{
  TzebPropView View;
  QSignalSpy Updates(&View, &TzebPropView::Updated);
  TProps &Props = View.Props();

  Props.BeginUpdate();
  Props.BeginUpdate();
  AddRows(Props, 3);
  // The inner end takes the count from 2 to 1; the refresh waits for the outer one.
  Props.EndUpdate();
  QCOMPARE(Updates.count(), 0);
  Props.EndUpdate();
  QCOMPARE(Updates.count(), 1);

  // Outside a bracket every change refreshes, clearing once per entry.
  Updates.clear();
  Props.Insert(0, std::make_unique<TProp>("a", "b"));
  // After the insertion the old first row sits at 1, which is the position returned.
  QCOMPARE(Props.Remove(&Props[1]), 1);
  // Nothing is found, so this adds no refresh: the two counted next come from the insertion and
  // the removal.
  QCOMPARE(Props.Remove(nullptr), -1);
  QCOMPARE(Updates.count(), 2);
  Props.Clear();
  // Three plus one inserted minus one removed leaves three rows, each refreshing as it goes.
  QCOMPARE(Updates.count(), 2 + 3);

  // An unbalanced EndUpdate holds refreshes back until it is made up for.
  Updates.clear();
  // Takes the count to -1, which holds back the refresh of the row added next.
  Props.EndUpdate();
  AddRows(Props, 1);
  QCOMPARE(Updates.count(), 0);
  // Brings the count back to 0 but does not refresh by itself; the next change does.
  Props.BeginUpdate();
  QCOMPARE(Updates.count(), 0);
  AddRows(Props, 1);
  QCOMPARE(Updates.count(), 1);
}

void TzebPropViewTest::AsString_data()
{
  QTest::addColumn<QString>("Name");
  QTest::addColumn<QString>("Value");
  QTest::addColumn<bool>("IsCaption");
  QTest::addColumn<QString>("Expected");
  QTest::newRow("ordinary") << "Имя файла"
                            << "value" << false << "Имяфайла=value";
  // A caption's value does not appear in the string.
  QTest::newRow("caption") << "Имя файла"
                           << "value" << true << "[Имяфайла]";
  QTest::newRow("spaces in value kept") << " a b "
                                        << "x y" << false << "ab=x y";
  // An ordinary row keeps its "=" even with nothing on either side.
  QTest::newRow("empty") << ""
                         << "" << false << "=";
}

void TzebPropViewTest::AsString()
{
  QFETCH(QString, Name);
  QFETCH(QString, Value);
  QFETCH(bool, IsCaption);
  QFETCH(QString, Expected);
  QCOMPARE(TProp(Name, Value, IsCaption).AsString(), Expected);
}

void TzebPropViewTest::AsStringsAppends()
{
  // A list without a control must work as well; it just has nothing to refresh.
  TProps Props(nullptr);
  Props.Add(std::make_unique<TProp>("Файл", "", true));
  Props.Add(std::make_unique<TProp>("Форм", "12"));
  QStringList Lines{"old"};
  Props.AsStrings(Lines);
  // The existing line stays in front and the rows follow in list order.
  QCOMPARE(Lines, (QStringList{"old", "[Файл]", "Форм=12"}));
}

void TzebPropViewTest::WritersRepaintOnlyOnChange()
{
  TzebPropView View;
  AddRows(View.Props(), 3);
  // A hidden widget receives no paint events, so there would be nothing to count.
  View.show();
  QVERIFY(QTest::qWaitForWindowExposed(&View));
  TPaintCounter Paints(&View);
  QSignalSpy Updates(&View, &TzebPropView::Updated);

  const auto Check = [&](const char *AWhat, const std::function<void()> &AWrite, bool ARepaints) {
    // Handles the events already waiting, so that paints caused by earlier steps are not counted
    // for this write.
    QCoreApplication::processEvents();
    Paints.Count = 0;
    AWrite();
    QCoreApplication::processEvents();
    // An expected paint may take a while to come, so it is waited for; its absence is checked
    // after one round of events.
    if (ARepaints)
      QTRY_VERIFY2(Paints.Count > 0, AWhat);
    else
      QVERIFY2(Paints.Count == 0, AWhat);
  };
  Check(
      "same NameWidth", [&] { View.SetNameWidth(View.NameWidth()); }, false);
  // 20 is the gutter a new control starts with, so nothing changes.
  Check(
      "same Gutter", [&] { View.SetGutter(20); }, false);
  Check(
      "same Alignment", [&] { View.SetAlignment(TzebPropView::TAlignment::taLeftJustify); }, false);
  Check(
      "new NameWidth", [&] { View.SetNameWidth(70); }, true);
  Check(
      "new Gutter", [&] { View.SetGutter(18); }, true);
  Check(
      "new Alignment", [&] { View.SetAlignment(TzebPropView::TAlignment::taCenter); }, true);

  // Also the starting value: no Update, and so no signal.
  View.SetItemHeight(18);
  QCOMPARE(Updates.count(), 0);
  View.SetItemHeight(20);
  QCOMPARE(Updates.count(), 1);
  // The taller rows leave the bitmap alone until SetGlyph is called again.
  QCOMPARE(View.Glyph().size(), QSize(16, 16));
}

void TzebPropViewTest::GlyphTakesTopLeftSquare()
{
  QPixmap Source(32, 32);
  // Blue outside the red top-left quarter makes a wrong source area show up.
  Source.fill(Qt::blue);
  {
    // The block ends the painter before the pixmap is read.
    QPainter Painter(&Source);
    Painter.fillRect(0, 0, 16, 16, Qt::red);
  }
  TzebPropView View;
  View.SetGlyph(Source);
  QCOMPARE(View.Glyph().size(), QSize(16, 16));
  const QImage Glyph = View.Glyph().toImage();
  QCOMPARE(Glyph.pixelColor(0, 0), QColor(Qt::red));
  // Scaling the 32 pixel source down to 16 would put blue in this corner; a plain copy leaves it
  // red.
  QCOMPARE(Glyph.pixelColor(15, 15), QColor(Qt::red));

  View.SetItemHeight(10);
  View.SetGlyph(Source);
  // The side is the smaller of the row height and 16, here 10.
  QCOMPARE(View.Glyph().size(), QSize(10, 10));
}

void TzebPropViewTest::GradientDirection_data()
{
  QTest::addColumn<int>("Direction");
  QTest::addColumn<bool>("Horizontal");
  QTest::newRow("1: left to right") << 1 << true;
  QTest::newRow("0: top to bottom") << 0 << false;
  // Stands for the values other than 1, which all run downwards.
  QTest::newRow("2: top to bottom") << 2 << false;
}

void TzebPropViewTest::GradientDirection()
{
  QFETCH(int, Direction);
  QFETCH(bool, Horizontal);
  QImage Image(40, 30, QImage::Format_RGB32);
  Image.fill(Qt::white);
  {
    QPainter Painter(&Image);
    // Covers x from 5 to 24 and y from 5 to 14, which gives the corner pixels sampled below.
    GradientRect(Painter, QRect(5, 5, 20, 10), RGBColor(255, 0, 0), RGBColor(0, 0, 255),
                 quint8(Direction));
  }
  // Start colour at the start edge, end colour at the far edge, constant
  // across; nothing outside the rectangle.
  const QColor First = Image.pixelColor(5, 5);
  // The other end of the start edge, where the colour must not have changed.
  const QColor AlongStart = Horizontal ? Image.pixelColor(5, 14) : Image.pixelColor(24, 5);
  const QColor Last = Horizontal ? Image.pixelColor(24, 5) : Image.pixelColor(5, 14);
  // Pure 255 is not expected: over 10 pixels each one spans a tenth of the way, so the edge pixels
  // are already slightly mixed.
  QVERIFY(First.red() > 230 && First.blue() < 25);
  QVERIFY(Last.blue() > 200 && Last.red() < 55);
  QCOMPARE(AlongStart, First);
  // One pixel outside on the left, the right and the bottom.
  QCOMPARE(Image.pixelColor(4, 5), QColor(Qt::white));
  QCOMPARE(Image.pixelColor(25, 14), QColor(Qt::white));
  QCOMPARE(Image.pixelColor(5, 15), QColor(Qt::white));
}

// Supplies main with the application object that widgets need before they can be created.
QTEST_MAIN(TzebPropViewTest)
#include "zebPropView_test.moc"
