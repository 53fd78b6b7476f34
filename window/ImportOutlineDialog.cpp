// SPDX-License-Identifier: MIT
#include "ImportOutlineDialog.h"

#include "Dialogs.h"
#include "GlyphwellTranslation.h"
#include "ImportOutline.h"

#include <QApplication>
#include <QCoreApplication>

// Lets the user pick a font file, converts it under a wait cursor and hands back where the
// resulting source lies.
QString ImportOutlineFontInteractively(QWidget *AParent, const QString &AStartFolder)
{
  const auto Tr = [](const char *AText) { return QCoreApplication::translate("TfrmMain", AText); };
  const QString Font = Dialogs().GetOpenFileName(
      AParent, Tr("Импорт контурного шрифта"), AStartFolder,
      Tr("Шрифты TrueType и OpenType (*.ttf *.otf *.ttc *.TTF *.OTF *.TTC);;Все файлы (*)"));
  if (Font.isEmpty())
    return {};
  // A whole CJK font takes some seconds.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The error is kept as text rather than shown in the handler, so that the normal cursor is back
  // before the message box opens. Source stays empty when the import throws.
  QString Source, Error;
  try {
    Source = QString::fromStdString(ImportOutlineFont(Font.toStdString(), TMakeShxOptions()));
  } catch (const std::exception &E) {
    Error = Font + QStringLiteral(": ") + LocalFontMessage(E.what());
  }
  QApplication::restoreOverrideCursor();
  if (!Error.isEmpty())
    Dialogs().ShowError(AParent, Error);
  return Source;
}
