// SPDX-License-Identifier: MIT
// Program entry: the application with its one error handler, the title,
// the main window, the message loop. No arguments are read.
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
  // Russian as designed under a Russian locale, else the user's language
  // or English.
  InstallGlyphwellTranslation(Application);
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("glyphwell")));
  InstallQtScratchCanvasFactory();
  TfrmMain frmMain;
  frmMain.show();
  return Application.exec();
}
