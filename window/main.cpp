// SPDX-License-Identifier: MIT
// Program entry: the application with its last-net error handler, Qt's own
// translations, the title, the main window, the message loop.
// Usage: glyphwell [FOLDER | FONT.shx] - opens that folder, or the font's
// folder with the font; without one, the folder and font of the last run.
#include "GlyphwellApplication.h"
#include "GlyphwellTranslation.h"
#include "QtCanvas.h"
#include "UfrmMain.h"

int main(int argc, char *argv[])
{
  TGlyphwellApplication Application(argc, argv);
  // Named before the window exists: the INI file's place and every caption
  // read it.
  QApplication::setApplicationName(QStringLiteral("Glyphwell"));
  TGlyphwellApplication::LoadQtTranslations();
  // Our own texts: Russian as designed under a Russian locale, else the
  // user's language or English.
  InstallGlyphwellTranslation(Application);
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("glyphwell")));
  InstallQtScratchCanvasFactory();
  TfrmMain frmMain;
  frmMain.show();
  const QStringList Arguments = QCoreApplication::arguments();
  frmMain.Start(Arguments.size() > 1 ? Arguments.at(1) : QString());
  return Application.exec();
}
