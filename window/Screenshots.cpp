// SPDX-License-Identifier: MIT
// Developer tool: opens the main window on a font and saves a picture of
// each page, and one of a selected glyph with its extents, for checking
// the layout by eye.
// Usage: GlyphwellScreenshots <fonts folder> <font file name> <output folder>
#include "Dialogs.h"
#include "GlyphwellApplication.h"
#include "GlyphwellTranslation.h"
#include "QtCanvas.h"
#include "UfrmMain.h"

#include <QComboBox>
#include <QDir>
#include <QListView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

void Settle()
{
  for (int I = 0; I < 20; ++I) {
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
  if (argc != 4) {
    std::fprintf(stderr, "usage: GlyphwellScreenshots <fonts folder> <font> <output folder>\n");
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
  return 0;
}
