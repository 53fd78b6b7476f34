// SPDX-License-Identifier: MIT
// What the viewer's window tests share.
#pragma once

#include "UfrmMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

// Runs the events until every window's worker is done, then a few more.
inline void Settle()
{
  QElapsedTimer Clock;
  Clock.start();
  auto Busy = [] {
    for (QWidget *Window : QApplication::topLevelWidgets())
      if (auto *Form = qobject_cast<TfrmMain *>(Window); Form && Form->Busy())
        return true;
    return false;
  };
  do {
    // Queued handlers first: one of them may start a pass.
    for (int I = 0; I < 5; ++I)
      QCoreApplication::processEvents();
    while (Busy() && Clock.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  } while (Busy() && Clock.elapsed() < 60000);
  for (int I = 0; I < 5; ++I)
    QCoreApplication::processEvents();
}
