// SPDX-License-Identifier: MIT
// The about box: a painted header band with the program's icon, title,
// description and version, the maker's line, the machine's physical memory
// and two links (e-mail and web site).
#pragma once

#include <QDialog>
#include <QLocale>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QUrl;

// Physical memory of the machine, in bytes.
struct TMemoryStatus {
  quint64 Total = 0;
  quint64 Available = 0;
};

// Reads MemTotal and MemAvailable from AFileName (the kernel's meminfo).
// Throws std::runtime_error with the system's error text when the file
// cannot be read or lacks either line.
TMemoryStatus ReadMemoryStatus(const char *AFileName = "/proc/meminfo");

// ACaption, then ABytes in MiB (integer division) with ALocale's thousands
// separator, then " МБ".
QString FormatMemoryLine(const QString &ACaption, quint64 ABytes,
                         const QLocale &ALocale = QLocale());

class TfrmAbout : public QDialog {
  Q_OBJECT

public:
  explicit TfrmAbout(QWidget *AParent = nullptr);

  // How a clicked link is opened; tests put a recorder here.
  static std::function<bool(const QUrl &)> UrlOpener;
  // Where the memory lines come from; read anew on every paint.
  static std::function<TMemoryStatus()> MemoryReader;

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  QLabel *CreateLink(const QString &AObjectName, const QString &AText, int ATop);
  void lblMailClick();
  void lblInternetClick();
  void ShowMemoryError(const QString &AMessage);

  QLabel *lblMail;
  QLabel *lblInternet;
  QPushButton *btnOk;
  // A failing memory query is reported once, not on every repaint.
  bool FMemoryErrorShown = false;
};

// Shows the about box modally over AParent (or the active window) with the
// caption О программе "<application name>"; true when closed with OK or
// Enter, false for Escape or the close box.
bool ShowAboutBox(QWidget *AParent = nullptr);
