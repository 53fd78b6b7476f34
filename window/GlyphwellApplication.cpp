// SPDX-License-Identifier: MIT
#include "GlyphwellApplication.h"

#include "Dialogs.h"
#include "GlyphwellTranslation.h"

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
  // The font core's messages in the user's language.
  Dialogs().ShowError(QApplication::activeWindow(), LocalFontMessage(AError.what()));
}
