// SPDX-License-Identifier: MIT
#include "GlyphwellApplication.h"

#include "Dialogs.h"

TGlyphwellApplication::TGlyphwellApplication(int &AArgc, char **AArgv) : QApplication(AArgc, AArgv)
{
}

bool TGlyphwellApplication::notify(QObject *AReceiver, QEvent *AEvent)
{
  try {
    return QApplication::notify(AReceiver, AEvent);
  } catch (const std::exception &E) {
    ShowException(E);
    return false;
  }
}

void TGlyphwellApplication::ShowException(const std::exception &AError)
{
  Dialogs().ShowError(QApplication::activeWindow(), QString::fromUtf8(AError.what()));
}
