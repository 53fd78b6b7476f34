// SPDX-License-Identifier: MIT
// Developer tool: opens the main window on a font and saves a picture of
// each page, and one of a selected glyph with its extents, for checking
// the layout by eye.
// Usage: GlyphwellScreenshots <fonts folder> <font file name> <output folder>
//        [<text> [<companion font file name> [<seconds to stay open>]]]
// With a text, the text page draws it (with the companion chosen there, for
// a big font and its companion), and the window stays open the given
// seconds at the end, for a picture of the whole screen.
#include "Dialogs.h"
#include "GlyphwellApplication.h"
#include "GlyphwellTranslation.h"
#include "QtCanvas.h"
#include "UfrmMain.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListView>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

// Runs the events for a while, and until the windows' workers are done.
void Settle()
{
  auto Busy = [] {
    for (QWidget *Window : QApplication::topLevelWidgets())
      if (auto *Form = qobject_cast<TfrmMain *>(Window); Form && Form->Busy())
        return true;
    return false;
  };
  for (int I = 0; I < 20 || Busy(); ++I) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
}

} // namespace

int main(int argc, char *argv[])
{
  TGlyphwellApplication Application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Glyphwell"));
  InstallGlyphwellTranslation(Application);
  if (argc < 4 || argc > 7) {
    std::fprintf(stderr, "usage: GlyphwellScreenshots <fonts folder> <font> <output folder> "
                         "[<text> [<companion> [<seconds>]]]\n");
    return 2;
  }
  InstallQtScratchCanvasFactory();
  const QString FontsDir = QString::fromLocal8Bit(argv[1]);
  const QString FontName = QString::fromLocal8Bit(argv[2]);
  const QDir Out(QString::fromLocal8Bit(argv[3]));
  QTemporaryDir Temp;

  TfrmMain Form(Temp.filePath(QStringLiteral("glyphwell.ini")));
  Form.show();
  Settle();
  Form.grab().save(Out.filePath(QStringLiteral("0-start.png")));

  Dialogs().GetExistingDirectory = [&](QWidget *, const QString &, const QString &) {
    return FontsDir;
  };
  Form.findChild<QAction *>(QStringLiteral("acFileSelDir"))->trigger();
  Settle();
  auto *Fonts = Form.findChild<QComboBox *>(QStringLiteral("cbFontNames"));
  const int Index = Fonts->findText(FontName);
  if (Index >= 0 && Index != Fonts->currentIndex()) {
    Fonts->setCurrentIndex(Index);
    Settle();
  }
  if (argc > 4)
    Form.findChild<QPlainTextEdit *>(QStringLiteral("memText"))
        ->setPlainText(QString::fromLocal8Bit(argv[4]));
  if (argc > 5) {
    auto *Companions = Form.findChild<QComboBox *>(QStringLiteral("cbCompanion"));
    Companions->setCurrentIndex(std::max(0, Companions->findText(QString::fromLocal8Bit(argv[5]))));
  }
  auto *Pages = Form.findChild<QTabWidget *>(QStringLiteral("pcInfo"));
  const char *const Names[] = {"1-file", "2-glyphs", "3-params", "4-text"};
  for (int Page = 0; Page < 4; ++Page) {
    Pages->setCurrentIndex(Page);
    if (Page == 3)
      Form.findChild<QAction *>(QStringLiteral("acDrawText"))->trigger();
    Settle();
    Form.grab().save(Out.filePath(QString::fromLatin1(Names[Page]) + QStringLiteral(".png")));
  }

  Pages->setCurrentIndex(1);
  Form.Options().SetShowBounds(true);
  auto *Glyphs = Form.findChild<QListView *>(QStringLiteral("lvGlyphs"));
  const QModelIndex Glyph =
      Glyphs->model()->index(std::min(40, Glyphs->model()->rowCount() - 1), 0);
  Glyphs->setCurrentIndex(Glyph);
  Glyphs->scrollTo(Glyph);
  Settle();
  Form.grab().save(Out.filePath(QStringLiteral("5-glyph-bounds.png")));

  // Daily use: a glyph found by its character, fitted to the view, larger
  // thumbnails.
  auto *Find = Form.findChild<QLineEdit *>(QStringLiteral("edGlyphFind"));
  Find->setText(QStringLiteral("Ж"));
  QMetaObject::invokeMethod(Find, "returnPressed");
  Settle();
  Form.grab().save(Out.filePath(QStringLiteral("6-find.png")));
  Form.findChild<QAction *>(QStringLiteral("acViewFit"))->trigger();
  Settle();
  Form.grab().save(Out.filePath(QStringLiteral("7-fit.png")));
  auto *Sizes = Form.findChild<QComboBox *>(QStringLiteral("cbThumbSize"));
  Sizes->setCurrentIndex(Sizes->findData(128));
  Settle();
  Form.grab().save(Out.filePath(QStringLiteral("8-thumbnails-128.png")));
  Find->setText(QStringLiteral("0xFFFF"));
  QMetaObject::invokeMethod(Find, "returnPressed");
  Settle();
  Form.grab().save(Out.filePath(QStringLiteral("9-not-found.png")));
  const QRect Screen = Form.screen()->availableGeometry();
  std::printf("screen %dx%d at ratio %.2f, window %dx%d\n", Screen.width(), Screen.height(),
              Form.devicePixelRatioF(), Form.frameGeometry().width(),
              Form.frameGeometry().height());
  if (argc > 4) {
    // A text height at which a line of text fits the view.
    Form.Options().SetTextHeight(8.0);
    Form.Options().SetOrgX(20);
    Pages->setCurrentIndex(3);
    Form.findChild<QAction *>(QStringLiteral("acDrawText"))->trigger();
    Settle();
    Form.findChild<QAction *>(QStringLiteral("acViewFit"))->trigger();
    Settle();
    for (int I = argc > 6 ? 100 * std::atoi(argv[6]) : 0; I > 0; --I) {
      QCoreApplication::processEvents();
      QThread::msleep(10);
    }
  }
  return 0;
}
