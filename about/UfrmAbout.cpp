// SPDX-License-Identifier: MIT
#include "UfrmAbout.h"

#include "zebPropView.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// Builds and paints a modal about box of fixed size and reads the machine's memory for it. The
// constructor creates the two link labels and the OK button as child widgets, while the paint
// handler draws the band, icon, texts and separators straight onto the dialog. Mouse events on the
// labels pass through the dialog's event filter, which underlines them and hands their text to
// UrlOpener. Each paint calls MemoryReader; if that throws, painting stops early and a message box
// is queued. Both hooks are static, so replacing one affects later boxes too.
const QString MailAddress = QStringLiteral("glyphwell@example.org");
const QString WebAddress = QStringLiteral("https://glyphwell.example.org");

// ARight and ABottom are exclusive: EdgeRect(1, 1, 410, 72) covers columns 1 to 409 and rows 1 to
// 71.
QRect EdgeRect(int ALeft, int ATop, int ARight, int ABottom)
{
  return QRect(ALeft, ATop, ARight - ALeft, ABottom - ATop);
}

// The bottom side of an etched edge: a shadow line over a highlight line.
void DrawEtchedBottom(QPainter &APainter, const QRect &ARect, const QPalette &APalette)
{
  // Top plus height gives the exclusive edge, one more than QRect::bottom(). For top 1 and height
  // 71 it is 72, so the shadow falls on row 70 and the highlight on row 71.
  const int Bottom = ARect.top() + ARect.height();
  APainter.fillRect(ARect.left(), Bottom - 2, ARect.width(), 1, APalette.color(QPalette::Dark));
  APainter.fillRect(ARect.left(), Bottom - 1, ARect.width(), 1, APalette.color(QPalette::Light));
}

void DrawLine(QPainter &APainter, const QRect &ARect, const QString &AText)
{
  APainter.drawText(ARect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, AText);
}

[[noreturn]] void RaiseSystemError(int ACode)
{
  throw std::runtime_error("System Error. Code: " + std::to_string(ACode) + ".\n" +
                           std::strerror(ACode));
}

} // namespace

TMemoryStatus ReadMemoryStatus(const char *AFileName)
{
  // The deleter closes the file on every way out, including the throws below.
  std::unique_ptr<std::FILE, int (*)(std::FILE *)> File(std::fopen(AFileName, "r"), &std::fclose);
  if (!File)
    RaiseSystemError(errno);
  TMemoryStatus Result;
  // Separate flags are needed because zero is a legal value and could not tell a missing line from
  // an empty one.
  bool HaveTotal = false;
  bool HaveAvailable = false;
  char Line[256];
  while (std::fgets(Line, sizeof Line, File.get())) {
    unsigned long long KiB = 0;
    // A result of 1 means the number was converted. The blank in the format matches any run of
    // spaces, so the column padding does not matter.
    if (std::sscanf(Line, "MemTotal: %llu kB", &KiB) == 1) {
      Result.Total = KiB * 1024;
      HaveTotal = true;
    } else if (std::sscanf(Line, "MemAvailable: %llu kB", &KiB) == 1) {
      Result.Available = KiB * 1024;
      HaveAvailable = true;
    }
  }
  // fgets returns null both at the end of the file and on a read error; only ferror tells them
  // apart.
  if (std::ferror(File.get()))
    RaiseSystemError(errno);
  // Nothing failed in the system here, so errno says nothing useful and a fixed code is passed
  // instead.
  if (!HaveTotal || !HaveAvailable)
    RaiseSystemError(ENODATA);
  return Result;
}

QString FormatMemoryLine(const QString &ACaption, quint64 ABytes, const QLocale &ALocale)
{
  // The thousands separator is always shown, even where the locale (such
  // as C) would leave it out by default.
  QLocale Locale = ALocale;
  Locale.setNumberOptions(Locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  // 8589934591 bytes, one short of 8 GiB, give 8191. A free function has no tr(), so the context
  // is named by hand to match the class's own strings.
  return ACaption + Locale.toString(qulonglong(ABytes / 1048576)) +
         QCoreApplication::translate("TfrmAbout", " МБ");
}

std::function<bool(const QUrl &)> TfrmAbout::UrlOpener = &QDesktopServices::openUrl;
// The lambda supplies the default file name, which a plain pointer to ReadMemoryStatus would not
// carry.
std::function<TMemoryStatus()> TfrmAbout::MemoryReader = [] { return ReadMemoryStatus(); };

TfrmAbout::TfrmAbout(QWidget *AParent)
    // CustomizeWindowHint makes the window manager take these hints as the
    // whole list: a title and a close button, no minimise or maximise.
    : QDialog(AParent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint)
{
  // The coordinates here and in paintEvent are fixed pixels laid out for this size, so they must
  // change together.
  setFixedSize(411, 190);
  // Tahoma is rarely installed on Linux; font matching picks the nearest.
  QFont Font(QStringLiteral("Tahoma"));
  Font.setPixelSize(11);
  // Must come before CreateLink, which sizes each label to its text in the inherited font.
  setFont(Font);

  lblMail = CreateLink(QStringLiteral("lblMail"), MailAddress, 76);
  lblInternet = CreateLink(QStringLiteral("lblInternet"), WebAddress, 92);

  btnOk = new QPushButton(QStringLiteral("OK"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setGeometry(328, 156, 75, 22);
  btnOk->setDefault(true);
  btnOk->setFocus();
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

QLabel *TfrmAbout::CreateLink(const QString &AObjectName, const QString &AText, int ATop)
{
  auto *Label = new QLabel(AText, this);
  Label->setObjectName(AObjectName);
  // Plain text keeps the label from interpreting markup; the click handlers use the same text as
  // the address.
  Label->setTextFormat(Qt::PlainText);
  Label->move(232, ATop);
  // Shrinks the label to its words, so hovering and clicking react only there.
  Label->adjustSize();
  Label->setCursor(Qt::PointingHandCursor);
  QPalette Palette = Label->palette();
  Palette.setColor(QPalette::WindowText, Palette.color(QPalette::Link));
  Label->setPalette(Palette);
  Label->installEventFilter(this);
  return Label;
}

// Only watches the labels: the event goes on to the base filter, so the label still handles it as
// usual.
bool TfrmAbout::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  auto *Label = qobject_cast<QLabel *>(AWatched);
  if (Label && (Label == lblMail || Label == lblInternet)) {
    QFont Font = Label->font();
    switch (AEvent->type()) {
    case QEvent::Enter:
      Font.setUnderline(true);
      Label->setFont(Font);
      break;
    case QEvent::Leave:
      Font.setBold(false);
      Font.setItalic(false);
      Font.setUnderline(false);
      Font.setStrikeOut(false);
      Label->setFont(Font);
      break;
    case QEvent::MouseButtonRelease: {
      const auto *Mouse = static_cast<QMouseEvent *>(AEvent);
      // A label that was pressed keeps receiving the mouse until release, so the position can lie
      // outside it. Dragging off before letting go therefore cancels the click.
      if (Mouse->button() == Qt::LeftButton && Label->rect().contains(Mouse->position().toPoint()))
        Label == lblMail ? lblMailClick() : lblInternetClick();
      break;
    }
    default:
      break;
    }
  }
  return QDialog::eventFilter(AWatched, AEvent);
}

// The opener's result is ignored: a link that cannot be opened gets only
// the desktop's own reaction, and the box stays open.
void TfrmAbout::lblMailClick()
{
  UrlOpener(QUrl(QStringLiteral("mailto:") + lblMail->text()));
}

void TfrmAbout::lblInternetClick()
{
  UrlOpener(QUrl(lblInternet->text()));
}

void TfrmAbout::paintEvent(QPaintEvent *)
{
  const int W = width();
  const int H = height();
  QPainter Painter(this);
  Painter.setFont(font());
  Painter.setPen(palette().color(QPalette::WindowText));

  DrawEtchedBottom(Painter, EdgeRect(1, 1, W - 1, 72), palette());
  // The band ends at row 68 and the etched edge starts at row 70, which leaves row 69 in the
  // window colour.
  GradientRect(Painter, EdgeRect(1, 1, W - 1, 69), RGBColor(255, 251, 240), RGBColor(255, 64, 0),
               1);
  QIcon Icon = QApplication::windowIcon();
  if (Icon.isNull())
    Icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
  Icon.paint(&Painter, QRect(16, 16, 32, 32));

  QRect Line = EdgeRect(65, 9, W - 1, 29);
  QFont Bold = font();
  Bold.setBold(true);
  Painter.setFont(Bold);
  DrawLine(Painter, Line, QCoreApplication::applicationName());
  Painter.setFont(font());
  // The steps add up: the line tops run 9, 25, 41, 73 and 109, so changing one moves everything
  // after it.
  Line.translate(0, 16);
  DrawLine(Painter, Line, tr("Просмотрщик шрифтов AutoCAD"));
  Line.translate(0, 16);
  DrawLine(Painter, Line, tr("Версия %1, 2020").arg(QStringLiteral(GLYPHWELL_VERSION)));
  Line.translate(0, 32);
  DrawLine(Painter, Line, tr("© Разработчики Glyphwell"));

  TMemoryStatus Memory;
  try {
    // Caught here because an exception must not leave an event handler and pass through Qt's event
    // loop.
    Memory = MemoryReader();
  } catch (const std::exception &E) {
    ShowMemoryError(QString::fromLocal8Bit(E.what()));
    // The memory lines and the lower separator are left out; what was drawn above stays.
    return;
  }
  Line.translate(0, 36);
  DrawLine(Painter, Line, FormatMemoryLine(tr("Всего физической памяти: "), Memory.Total));
  // The last line follows at the measured text height, not at a fixed step.
  Line.translate(0, Painter.fontMetrics().size(Qt::TextSingleLine, QStringLiteral("Wj")).height());
  DrawLine(Painter, Line, FormatMemoryLine(tr("Доступно физической памяти: "), Memory.Available));

  // With a height of 190 the exclusive edge is 142, so the two lines land on rows 140 and 141,
  // above the button.
  DrawEtchedBottom(Painter, EdgeRect(1, 1, W - 1, H - 48), palette());
}

// Shown after the paint, not from inside it: a modal box opened during a
// paint would trigger further paints and further boxes.
void TfrmAbout::ShowMemoryError(const QString &AMessage)
{
  if (FMemoryErrorShown)
    return;
  // Set before the box is queued, because further paints can arrive before the queued call runs.
  FMemoryErrorShown = true;
  // The message is captured by value since the caller's string is gone by then. With this as
  // context, the call is dropped if the dialog is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this, AMessage] {
        QMessageBox::critical(this, QCoreApplication::applicationName(), AMessage);
      },
      Qt::QueuedConnection);
}

bool ShowAboutBox(QWidget *AParent)
{
  TfrmAbout Form(AParent ? AParent : QApplication::activeWindow());
  Form.setWindowTitle(TfrmAbout::tr("О программе \"%1\"").arg(QCoreApplication::applicationName()));
  return Form.exec() == QDialog::Accepted;
}
