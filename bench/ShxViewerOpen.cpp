// SPDX-License-Identifier: MIT
// Times the whole viewer opening a font the way a user does: the main
// window is up with the glyph list's tab in front, the folder command is
// given and the folder dialog answered (a folder holding only the font), and
// the clock stops when the list, refilled, has painted its thumbnails.
// The first opening is reported on its own (first use of everything), then
// the median of the next ones. Needs a display; under Xvfb:
//   xvfb-run -a build/bench/ShxViewerOpen [FONT] [RUNS]
#include "Dialogs.h"
#include "GlyphwellApplication.h"
#include "QtCanvas.h"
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
#include <vector>

namespace {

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
  const QString FontName = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("kst32b.shx");
  const int Runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 6;

  QTemporaryDir Temp;
  const QString Folder = Temp.filePath(QStringLiteral("fonts"));
  QDir().mkpath(Folder);
  if (!QFile::copy(QDir(QStringLiteral(GLYPHWELL_FONTS_DIR)).filePath(FontName),
                   QDir(Folder).filePath(FontName))) {
    std::fprintf(stderr, "cannot copy %s\n", qPrintable(FontName));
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

  std::vector<double> Times;
  for (int Run = 0; Run < Runs; ++Run) {
    Filled = false;
    Watch.Painted = false;
    QElapsedTimer Timer;
    Timer.start();
    SelectFolder->trigger();
    while (!(Filled && Watch.Painted))
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Times.push_back(double(Timer.nsecsElapsed()) / 1e6);
    std::printf("open %d: %.1f ms, %d thumbnails\n", Run + 1, Times.back(),
                List->model()->rowCount());
  }
  if (Times.size() > 1) {
    std::vector<double> Warm(Times.begin() + 1, Times.end());
    std::sort(Warm.begin(), Warm.end());
    std::printf("first %.1f ms, median of the next %zu: %.1f ms\n", Times.front(), Warm.size(),
                Warm[Warm.size() / 2]);
  }
  return 0;
}
