// SPDX-License-Identifier: MIT
// The status bar's view of the worker's passes: while a font is read and
// measured, or checked, how far the pass has come ("Измерение: 439 из
// 1003") and a button that stops it. Hidden while no pass runs.
#pragma once

#include <QWidget>

class QProgressBar;
class QTimer;
class QToolButton;
class TFontPasses;

class TPassProgress : public QWidget {
  Q_OBJECT

public:
  explicit TPassProgress(TFontPasses &APasses, QWidget *AParent = nullptr);

private:
  // Shown or hidden as the passes run; the count taken again while one
  // does, a few times a second.
  void ShowProgress();

  TFontPasses &FPasses;
  QProgressBar *sbProgress;
  QToolButton *btnStop;
  QTimer *FTimer;
};
