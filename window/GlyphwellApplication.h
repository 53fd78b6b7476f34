// SPDX-License-Identifier: MIT
// The application object. Its notify() is the program's one error handler:
// an exception that leaves an event handler is shown in a message box and
// the program goes on. It is the last net: the window catches the font's
// errors where it starts the work.
#pragma once

#include <QApplication>
#include <QLocale>

#include <exception>

class TGlyphwellApplication : public QApplication {
  Q_OBJECT

public:
  TGlyphwellApplication(int &AArgc, char **AArgv);

  bool notify(QObject *AReceiver, QEvent *AEvent) override;

  // Shows AError's message (UTF-8) through Dialogs().ShowError, over the
  // active window.
  static void ShowException(const std::exception &AError);

  // Loads Qt's own translations (the texts of its file, folder, colour and
  // message dialogs) for ALocale from Qt's translations folder, replacing
  // those loaded before. False when none are installed for it (English
  // stays); on Debian they come with qt6-translations-l10n.
  static bool LoadQtTranslations(const QLocale &ALocale = QLocale());
};
