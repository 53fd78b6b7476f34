// SPDX-License-Identifier: MIT
#include "GlyphwellApplication.h"

#include "Dialogs.h"
#include "GlyphwellTranslation.h"

#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

// Wraps Qt's event delivery so that a std::exception thrown by a handler ends as an error message,
// and swaps Qt's own translation catalogue on request. notify() hands what it catches to
// ShowException(), while LoadQtTranslations() works apart from both.
TGlyphwellApplication::TGlyphwellApplication(int &AArgc, char **AArgv) : QApplication(AArgc, AArgv)
{}

bool TGlyphwellApplication::notify(QObject *AReceiver, QEvent *AEvent)
{
  try {
    return QApplication::notify(AReceiver, AEvent);
  } catch (const std::exception &E) {
    ShowException(E);
    // The event counts as not handled.
    return false;
  }
}

void TGlyphwellApplication::ShowException(const std::exception &AError)
{
  // The font core's messages in the user's language.
  Dialogs().ShowError(QApplication::activeWindow(), LocalFontMessage(AError.what()));
}

bool TGlyphwellApplication::LoadQtTranslations(const QLocale &ALocale)
{
  // Kept between calls so that the next call can take the old translator out. That happens before
  // the new one is loaded, so a failed load leaves none installed.
  static QTranslator *Installed = nullptr;
  if (Installed) {
    QCoreApplication::removeTranslator(Installed);
    delete Installed;
    Installed = nullptr;
  }
  auto Translator = std::make_unique<QTranslator>();
  // "qt" is the catalogue that pulls in qtbase and the other modules' files.
  const QString Folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!Translator->load(ALocale, QStringLiteral("qt"), QStringLiteral("_"), Folder) &&
      !Translator->load(ALocale, QStringLiteral("qtbase"), QStringLiteral("_"), Folder))
    return false;
  // Ownership passes to the static pointer only after a successful load; until then the unique_ptr
  // frees it.
  Installed = Translator.release();
  QCoreApplication::installTranslator(Installed);
  return true;
}
