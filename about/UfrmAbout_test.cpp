// SPDX-License-Identifier: MIT
#include "UfrmAbout.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

namespace {

// Tests the about box through its public hooks, synthetic events and rendered pixels. initTestCase
// installs fixed memory figures for the whole run, so painting does not depend on the machine.
// Link and painting tests work on a dialog that is never shown: events are sent straight to the
// labels and grab() renders the picture. The result test instead runs the real modal loop and acts
// from a timer inside it. Tests that swap a static hook put the old one back before their first
// check.
void SendClick(QWidget *AWidget)
{
  const QPointF Pos = QRectF(AWidget->rect()).center();
  const QPointF Global = AWidget->mapToGlobal(Pos);
  QMouseEvent Press(QEvent::MouseButtonPress, Pos, Global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent Release(QEvent::MouseButtonRelease, Pos, Global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  // sendEvent delivers synchronously, so the click has been fully handled when this function
  // returns.
  QCoreApplication::sendEvent(AWidget, &Press);
  QCoreApplication::sendEvent(AWidget, &Release);
}

// Compares channel by channel, with the tolerance itself still accepted; alpha is ignored.
bool Near(const QColor &A, const QColor &B, int ATolerance = 4)
{
  return qAbs(A.red() - B.red()) <= ATolerance && qAbs(A.green() - B.green()) <= ATolerance &&
         qAbs(A.blue() - B.blue()) <= ATolerance;
}

} // namespace

// Qt Test runs the private slots in order of declaration and pairs a slot with the one of the same
// name ending in _data, running it once per row.
class TfrmAboutTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void ShowAboutBoxResult_data();
  void ShowAboutBoxResult();
  void LinkHoverUnderlines();
  void LinkClickOpensAddress_data();
  void LinkClickOpensAddress();
  void MemoryLine_data();
  void MemoryLine();
  void ReadsMemInfo();
  void PaintedHeaderAndSeparators();
  void MemoryErrorShownOnceRestStaysPainted();
};

void TfrmAboutTest::initTestCase()
{
  QCoreApplication::setApplicationName(QStringLiteral("Glyphwell"));
  // Exactly 16 GiB in total and one byte less than 8 GiB available.
  TfrmAbout::MemoryReader = [] { return TMemoryStatus{17179869184ull, 8589934591ull}; };
}

void TfrmAboutTest::ShowAboutBoxResult_data()
{
  // Column names and types must match the QFETCH calls in the test; a string literal streamed into
  // a row is stored as a QString.
  QTest::addColumn<QString>("Action");
  QTest::addColumn<bool>("Result");
  QTest::newRow("Escape") << "Escape" << false;
  QTest::newRow("Return") << "Return" << true;
  QTest::newRow("keypad Enter") << "Enter" << true;
  QTest::newRow("OK clicked") << "OK" << true;
  QTest::newRow("close box") << "Close" << false;
}

void TfrmAboutTest::ShowAboutBoxResult()
{
  QFETCH(QString, Action);
  QFETCH(bool, Result);
  QString Caption;
  QSize Size;
  QString StartFocus;
  Qt::WindowFlags Flags;
  // ShowAboutBox blocks until the box closes, so the action is queued beforehand and fires inside
  // the dialog's own event loop. The reference captures stay valid because the locals outlive that
  // loop.
  QTimer::singleShot(0, [&] {
    QWidget *Dialog = QApplication::activeModalWidget();
    if (!Dialog)
      return;
    // Copied out now, as the dialog no longer exists once ShowAboutBox returns.
    Caption = Dialog->windowTitle();
    Flags = Dialog->windowFlags();
    Size = Dialog->size();
    // Keys go to the focused widget, as real typing would, so the way they reach the dialog is
    // tested as well.
    QWidget *Target = Dialog->focusWidget() ? Dialog->focusWidget() : Dialog;
    StartFocus = Target->objectName();
    if (Action == "Escape")
      QTest::keyClick(Target, Qt::Key_Escape);
    else if (Action == "Return")
      QTest::keyClick(Target, Qt::Key_Return);
    else if (Action == "Enter")
      QTest::keyClick(Target, Qt::Key_Enter, Qt::KeypadModifier);
    else if (Action == "OK")
      QTest::mouseClick(Dialog->findChild<QPushButton *>("btnOk"), Qt::LeftButton);
    else
      Dialog->close();
  });
  // Should the action fail, close the box so the test fails instead of hanging.
  QTimer::singleShot(5000, [] {
    if (QWidget *Dialog = QApplication::activeModalWidget())
      Dialog->close();
  });

  // Must be the first check: this call runs the timer that fills the variables compared below.
  QCOMPARE(ShowAboutBox(), Result);
  QCOMPARE(Caption, QStringLiteral("О программе \"Glyphwell\""));
  QCOMPARE(Size, QSize(411, 190));
  QCOMPARE(StartFocus, QStringLiteral("btnOk"));
  // A fixed dialog: title and close button only, the hints taken as the
  // whole list (without CustomizeWindowHint a window manager adds its own
  // minimise and maximise buttons).
  QVERIFY(Flags.testFlag(Qt::CustomizeWindowHint));
  QVERIFY(Flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(!Flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!Flags.testFlag(Qt::WindowMaximizeButtonHint));
}

void TfrmAboutTest::LinkHoverUnderlines()
{
  TfrmAbout Form;
  for (const char *Name : {"lblMail", "lblInternet"}) {
    auto *Label = Form.findChild<QLabel *>(Name);
    QVERIFY(Label);
    QEnterEvent Enter(QPointF(2, 2), QPointF(2, 2), Label->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(Label, &Enter);
    QVERIFY(Label->font().underline());
    QEvent Leave(QEvent::Leave);
    // Both events go through the dialog's filter, which changes the label's font at once, so no
    // event loop is needed.
    QCoreApplication::sendEvent(Label, &Leave);
    QVERIFY(!Label->font().underline());
    QVERIFY(!Label->font().bold());
  }
}

void TfrmAboutTest::LinkClickOpensAddress_data()
{
  QTest::addColumn<QString>("Label");
  QTest::addColumn<QString>("Url");
  QTest::newRow("mail") << "lblMail"
                        << "mailto:glyphwell@example.org";
  QTest::newRow("web") << "lblInternet"
                       << "https://glyphwell.example.org";
}

void TfrmAboutTest::LinkClickOpensAddress()
{
  QFETCH(QString, Label);
  QFETCH(QString, Url);
  QList<QUrl> Opened;
  const auto Saved = TfrmAbout::UrlOpener;
  TfrmAbout::UrlOpener = [&](const QUrl &AUrl) {
    Opened.append(AUrl);
    // Reports failure on purpose; the click handler ignores the result.
    return false;
  };
  TfrmAbout Form;
  SendClick(Form.findChild<QLabel *>(Label));
  // Restored before the check because a failing QCOMPARE returns at once, which would leave a hook
  // holding a reference to the dead local list.
  TfrmAbout::UrlOpener = Saved;
  QCOMPARE(Opened, QList<QUrl>{QUrl(Url)});
}

void TfrmAboutTest::MemoryLine_data()
{
  QTest::addColumn<quint64>("Bytes");
  QTest::addColumn<QLocale>("Locale");
  QTest::addColumn<QString>("Number");
  const QLocale Russian(QLocale::Russian, QLocale::Russia);
  // Asked from the locale rather than typed in, since the separator is a special space that
  // depends on Qt's locale data.
  const QString Space = Russian.groupSeparator();
  // One byte short of 8192 MiB, so the division must round down to 8191.
  QTest::newRow("just under 8 GiB") << quint64(8589934591ull) << Russian << "8" + Space + "191";
  QTest::newRow("16 GiB") << quint64(17179869184ull) << Russian << "16" + Space + "384";
  // The C locale leaves out group separators by default, so this row shows that the formatter
  // turns them on.
  QTest::newRow("C groups too") << quint64(17179869184ull) << QLocale::c() << "16,384";
  QTest::newRow("German") << quint64(17179869184ull) << QLocale(QLocale::German) << "16.384";
  QTest::newRow("under 1 MiB") << quint64(1048575) << Russian << "0";
}

void TfrmAboutTest::MemoryLine()
{
  QFETCH(quint64, Bytes);
  QFETCH(QLocale, Locale);
  QFETCH(QString, Number);
  QCOMPARE(FormatMemoryLine(QStringLiteral("Всего физической памяти: "), Bytes, Locale),
           QStringLiteral("Всего физической памяти: ") + Number + QStringLiteral(" МБ"));
}

void TfrmAboutTest::ReadsMemInfo()
{
  QTemporaryFile File;
  QVERIFY(File.open());
  // The unrelated lines between and after the wanted ones check that the reader skips them.
  File.write("MemTotal:       16303264 kB\n"
             "MemFree:          512000 kB\n"
             "MemAvailable:    8388608 kB\n"
             "Buffers:           12345 kB\n");
  // Closing flushes the buffered text, so the reader's own handle sees it.
  File.close();
  const TMemoryStatus Status = ReadMemoryStatus(File.fileName().toLocal8Bit().constData());
  QCOMPARE(Status.Total, 16303264ull * 1024);
  QCOMPARE(Status.Available, 8388608ull * 1024);

  QVERIFY_THROWS_EXCEPTION(std::runtime_error, ReadMemoryStatus("/nonexistent/meminfo"));
  QVERIFY(File.open());
  // Reopening keeps the same file and its contents, so the old text is cut off first. Only
  // MemTotal is then written, and the lacking MemAvailable must raise the error.
  File.resize(0);
  File.write("MemTotal:       16303264 kB\n");
  File.close();
  QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                           ReadMemoryStatus(File.fileName().toLocal8Bit().constData()));
}

void TfrmAboutTest::PaintedHeaderAndSeparators()
{
  TfrmAbout Form;
  const QImage Image = Form.grab().toImage();
  // Header band: cream at the left edge, orange-red at the right.
  QVERIFY(Near(Image.pixelColor(1, 68), QColor(255, 251, 240)));
  // Column 409 is the band's last. Blue falls from 240 to 0 over 409 columns, under one step per
  // column on average, so a wider tolerance still pins the end colour.
  QVERIFY(Near(Image.pixelColor(409, 68), QColor(255, 64, 0), 8));
  QCOMPARE(Image.pixelColor(1, 69).rgb(), Form.palette().color(QPalette::Window).rgb());
  // Etched lines under the band and above the button.
  for (int Y : {70, 140}) {
    QCOMPARE(Image.pixelColor(200, Y).rgb(), Form.palette().color(QPalette::Dark).rgb());
    QCOMPARE(Image.pixelColor(200, Y + 1).rgb(), Form.palette().color(QPalette::Light).rgb());
  }
}

// The box stays painted down to the maker's line, and the error is
// reported once however often the box repaints.
void TfrmAboutTest::MemoryErrorShownOnceRestStaysPainted()
{
  const auto Saved = TfrmAbout::MemoryReader;
  // The return type is spelled out because a body that only throws would be deduced as void, which
  // does not fit the hook.
  TfrmAbout::MemoryReader = []() -> TMemoryStatus {
    throw std::runtime_error("System Error. Code: 5.\nInput/output error");
  };
  QStringList Messages;
  TfrmAbout Form;
  QImage Image;
  for (int I = 0; I < 3; ++I) {
    // Each grab paints the dialog and so fails the memory query again; only the first failure may
    // queue a box.
    Image = Form.grab().toImage();
    // Queued before events are processed, because the message box blocks inside processEvents. The
    // timer fires in the box's own loop, notes its text and closes it.
    QTimer::singleShot(0, [&] {
      if (auto *Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        Messages.append(Box->text());
        Box->close();
      }
    });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  TfrmAbout::MemoryReader = Saved;

  QCOMPARE(Messages, QStringList{"System Error. Code: 5.\nInput/output error"});
  QVERIFY(Near(Image.pixelColor(1, 68), QColor(255, 251, 240)));
  QCOMPARE(Image.pixelColor(200, 70).rgb(), Form.palette().color(QPalette::Dark).rgb());
  // Row 140 keeps the window colour because painting stopped at the failed query, before the lower
  // separator.
  QCOMPARE(Image.pixelColor(200, 140).rgb(), Form.palette().color(QPalette::Window).rgb());
}

// Supplies main() with a QApplication, which widgets need. The moc include has to follow the
// class, since Q_OBJECT is used in a source file here.
QTEST_MAIN(TfrmAboutTest)
#include "UfrmAbout_test.moc"
