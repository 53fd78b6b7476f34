// SPDX-License-Identifier: MIT
// Times the whole viewer opening a font the way a user does: the main
// window is up with the glyph list's tab in front, the folder command is
// given and the folder dialog answered (a folder holding only the font), and
// the clock stops when the list, refilled, has painted its thumbnails.
// The first opening is reported on its own (first use of everything), then
// the median of the next ones, and the memory: resident after the first
// and the last opening, and the peak. FONT "big" is a Unicode font of
// 65,534 glyphs made here from kst32b: its own glyphs at their numbers,
// every other number 1..65534 a copy of one of them. Needs a display;
// under Xvfb:
//   xvfb-run -a build/bench/ShxViewerOpen [FONT|big] [RUNS]
#include "Dialogs.h"
#include "GlyphwellApplication.h"
#include "QtCanvas.h"
#include "ShxFileBuilder.h"
#include "UfrmMain.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// CPU time of this process in ms: on a machine shared with other work the
// wall time also counts the time the process waited for a core.
double CpuMilliseconds()
{
  timespec Now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
  return Now.tv_sec * 1e3 + Now.tv_nsec / 1e6;
}

// Resident and peak resident memory of this process, in MB.
double StatusMegabytes(const char *AKey)
{
  QFile Status(QStringLiteral("/proc/self/status"));
  if (!Status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &Line : Status.readAll().split('\n'))
    if (Line.startsWith(AKey))
      return Line.mid(int(qstrlen(AKey))).trimmed().split(' ').first().toDouble() / 1024;
  return 0;
}

// The 65,534-glyph font made from kst32b (FilledUniFont).
bool WriteBigFont(const QString &AFrom, const QString &ATo)
{
  QFile In(AFrom);
  if (!In.open(QIODevice::ReadOnly))
    return false;
  const QByteArray Bytes = In.readAll();
  const std::string Out = FilledUniFont(Bytes.toStdString());
  QFile File(ATo);
  return File.open(QIODevice::WriteOnly) &&
         File.write(Out.data(), qint64(Out.size())) == qint64(Out.size());
}

// Notes when the watched widget has painted.
class TPaintWatch : public QObject {
public:
  bool Painted = false;

protected:
  bool eventFilter(QObject *AObject, QEvent *AEvent) override
  {
    if (AEvent->type() == QEvent::Paint)
      Painted = true;
    return QObject::eventFilter(AObject, AEvent);
  }
};

} // namespace

int main(int argc, char *argv[])
{
  TGlyphwellApplication Application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Glyphwell"));
  InstallQtScratchCanvasFactory();
  const QString FontName =
      argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("kst32b.shx");
  const int Runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;

  QTemporaryDir Temp;
  const QString Folder = Temp.filePath(QStringLiteral("fonts"));
  QDir().mkpath(Folder);
  const QString Fonts = QStringLiteral(GLYPHWELL_FONTS_DIR);
  const bool Made =
      FontName == QStringLiteral("big")
          ? WriteBigFont(QDir(Fonts).filePath(QStringLiteral("kst32b.shx")),
                         QDir(Folder).filePath(QStringLiteral("big65534.shx")))
          : QFile::copy(QDir(Fonts).filePath(FontName), QDir(Folder).filePath(FontName));
  if (!Made) {
    std::fprintf(stderr, "cannot make %s\n", qPrintable(FontName));
    return 1;
  }
  Dialogs().GetExistingDirectory = [&](QWidget *, const QString &, const QString &) {
    return Folder;
  };
  Dialogs().ShowError = [](QWidget *, const QString &AMessage) {
    std::fprintf(stderr, "error: %s\n", qPrintable(AMessage));
    std::exit(1);
  };

  TfrmMain Form(Temp.filePath(QStringLiteral("glyphwell.ini")));
  Form.show();
  if (!QTest::qWaitForWindowExposed(&Form))
    return 1;
  Form.findChild<QTabWidget *>(QStringLiteral("pcInfo"))->setCurrentIndex(1);
  auto *List = Form.findChild<QListView *>(QStringLiteral("lvGlyphs"));
  QAction *SelectFolder = Form.findChild<QAction *>(QStringLiteral("acFileSelDir"));
  TPaintWatch Watch;
  List->viewport()->installEventFilter(&Watch);
  bool Filled = false;
  QObject::connect(List->model(), &QAbstractItemModel::modelReset, [&] {
    Filled = true;
    Watch.Painted = false;
  });
  QCoreApplication::processEvents();

  std::printf("before opening: %.1f MB resident\n", StatusMegabytes("VmRSS:"));
  std::vector<double> Times, CpuTimes;
  double AfterFirst = 0;
  for (int Run = 0; Run < Runs; ++Run) {
    Filled = false;
    Watch.Painted = false;
    QElapsedTimer Timer;
    Timer.start();
    const double CpuStart = CpuMilliseconds();
    SelectFolder->trigger();
    while (!(Filled && Watch.Painted))
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Times.push_back(double(Timer.nsecsElapsed()) / 1e6);
    CpuTimes.push_back(CpuMilliseconds() - CpuStart);
    std::printf("open %d: %.1f ms (cpu %.1f ms), %d glyphs, %.1f MB resident\n", Run + 1,
                Times.back(), CpuTimes.back(), List->model()->rowCount(),
                StatusMegabytes("VmRSS:"));
    if (Run == 0)
      AfterFirst = StatusMegabytes("VmRSS:");
  }
  if (Times.size() > 1) {
    std::vector<double> Warm(Times.begin() + 1, Times.end());
    std::vector<double> WarmCpu(CpuTimes.begin() + 1, CpuTimes.end());
    std::sort(Warm.begin(), Warm.end());
    std::sort(WarmCpu.begin(), WarmCpu.end());
    std::printf("first %.1f ms (cpu %.1f ms), median of the next %zu: %.1f ms (cpu %.1f ms)\n",
                Times.front(), CpuTimes.front(), Warm.size(), Warm[Warm.size() / 2],
                WarmCpu[WarmCpu.size() / 2]);
  }
  const double AfterLast = StatusMegabytes("VmRSS:");
  std::printf("resident after the first opening %.1f MB, after opening %d %.1f MB (%+.1f %%), "
              "peak %.1f MB\n",
              AfterFirst, Runs, AfterLast, 100 * (AfterLast - AfterFirst) / AfterFirst,
              StatusMegabytes("VmHWM:"));
  return 0;
}
