// SPDX-License-Identifier: MIT
#include "PassProgress.h"

#include "FontPasses.h"
#include "WindowLook.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

// Shows a pass's count and stop button by asking the passes object for its state instead of
// keeping a copy. A stage change and the timer both lead to ShowProgress, which starts the timer
// when a pass runs and stops it when none does.
TPassProgress::TPassProgress(TFontPasses &APasses, QWidget *AParent)
    : QWidget(AParent), FPasses(APasses)
{
  auto *Layout = new QHBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  sbProgress = new QProgressBar(this);
  sbProgress->setObjectName(QStringLiteral("sbProgress"));
  sbProgress->setMinimumWidth(200);
  sbProgress->setMaximumWidth(260);
  Layout->addWidget(sbProgress);
  btnStop = new QToolButton(this);
  btnStop->setObjectName(QStringLiteral("btnStop"));
  btnStop->setIcon(ThemeIcon(QStringLiteral("process-stop"), QStyle::SP_BrowserStop));
  btnStop->setToolTip(tr("Остановить (Esc)"));
  btnStop->setAutoRaise(true);
  Layout->addWidget(btnStop);
  FTimer = new QTimer(this);
  FTimer->setInterval(100);
  setVisible(false);

  connect(&FPasses, &TFontPasses::StageChanged, this, &TPassProgress::ShowProgress);
  connect(FTimer, &QTimer::timeout, this, &TPassProgress::ShowProgress);
  connect(btnStop, &QToolButton::clicked, &FPasses, &TFontPasses::Stop);
}

void TPassProgress::ShowProgress()
{
  const bool Running = FPasses.Busy();
  setVisible(Running);
  if (Running) {
    // A QProgressBar with range 0 to 0 turns into a busy indicator, so a total of 0 is shown as 1.
    sbProgress->setMaximum(std::max(1, FPasses.Total()));
    sbProgress->setValue(FPasses.Done());
    sbProgress->setFormat(FPasses.Stage() == TFontPasses::TStage::Reading
                              ? tr("Измерение: %v из %m")
                              : tr("Проверка: %v из %m"));
    // Greyed once a stop is asked, while the pass winds down.
    btnStop->setEnabled(!FPasses.StopAsked());
    // Starting a running timer would restart its 100 ms wait.
    if (!FTimer->isActive())
      FTimer->start();
  } else {
    FTimer->stop();
  }
}
