// SPDX-License-Identifier: MIT
#include "GlyphwellTranslation.h"

#include "GlyphwellLanguage.h"
#include "GlyphwellPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTranslator>

namespace {

// Has the plain function signature ChooseCatalog expects, and looks in the translations folder
// beside the program before the installed one.
std::string FindCatalog(const std::string &AName)
{
  return FindDataFile("translations/" + AName);
}

// The language of the catalog in use ("en" for glyphwell_en.qm), empty for
// the design's Russian.
QString &CurrentLanguage()
{
  static QString Language;
  return Language;
}

} // namespace

QString InstallGlyphwellTranslation(QCoreApplication &AApplication)
{
  // Cleared first so that both early returns leave Russian in force for HelpDocumentPath, even
  // after an earlier call had set a language.
  CurrentLanguage().clear();
  const QString Path = QString::fromStdString(ChooseCatalog(RequestedLanguages(), FindCatalog));
  if (Path.isEmpty())
    return {};
  // The application owns the translator, which must outlive this call to stay in use. One that
  // fails to load is deleted at once instead of lingering as a child.
  auto *Translator = new QTranslator(&AApplication);
  if (!Translator->load(Path)) {
    delete Translator;
    return {};
  }
  AApplication.installTranslator(Translator);
  // "glyphwell_en.qm" gives the base name "glyphwell_en", and everything after its first "_" is
  // "en".
  CurrentLanguage() = QFileInfo(Path).completeBaseName().section(QLatin1Char('_'), 1);
  return Path;
}

QString LocalFontMessage(const std::string &AMessage)
{
  // QCoreApplication::translate returns the source text when there is no translation, which leaves
  // AMessage unchanged.
  return QString::fromStdString(TranslateFontMessage(AMessage, [](const char *AText) {
    return QCoreApplication::translate(FontMessageContext, AText).toStdString();
  }));
}

QString LocalFindingMessage(const TFindingMessage &AMessage)
{
  return QString::fromStdString(
      FindingMessageText(AMessage, [](const char *AContext, const char *AText) {
        return QCoreApplication::translate(AContext, AText).toStdString();
      }));
}

QString LocalFontKindName(const std::string &AName)
{
  return QCoreApplication::translate("ShxFontKind", AName.c_str());
}

QString HelpDocumentPath()
{
  const QString Language = CurrentLanguage();
  if (!Language.isEmpty()) {
    const std::string Path = FindDataFile("help_" + Language.toStdString() + ".pdf");
    if (!Path.empty())
      return QString::fromStdString(Path);
  }
  // Reached for Russian and also when the translated document is missing.
  const std::string Path = FindDataFile("help.pdf");
  // The last resort is a path that may not exist, so the result is not empty.
  return Path.empty()
             ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help.pdf"))
             : QString::fromStdString(Path);
}
