// SPDX-License-Identifier: MIT
// The application object. Its notify() is the program's one error handler:
// an exception that leaves an event handler is shown in a message box and
// the program goes on. Nothing else in the window catches.
#pragma once

#include <QApplication>

#include <exception>

class TGlyphwellApplication : public QApplication {
  Q_OBJECT

public:
  TGlyphwellApplication(int &AArgc, char **AArgv);

  bool notify(QObject *AReceiver, QEvent *AEvent) override;

  // Shows AError's message (UTF-8) through Dialogs().ShowError, over the
  // active window.
  static void ShowException(const std::exception &AError);
};
