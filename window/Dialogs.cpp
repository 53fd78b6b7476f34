// SPDX-License-Identifier: MIT
#include "Dialogs.h"

#include "GlyphThumbnails.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace {

QString RealGetExistingDirectory(QWidget *AParent, const QString &ACaption, const QString &ADir)
{
  return QFileDialog::getExistingDirectory(AParent, ACaption, ADir, QFileDialog::ShowDirsOnly);
}

QString RealGetSaveFileName(QWidget *AParent, const QString &ADir, const QString &AFileName,
                            const QString &AFilter, const QString &ADefaultSuffix)
{
  QFileDialog Dialog(AParent);
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setOption(QFileDialog::DontConfirmOverwrite);
  Dialog.setNameFilter(AFilter);
  Dialog.setDefaultSuffix(ADefaultSuffix);
  Dialog.setDirectory(ADir);
  Dialog.selectFile(AFileName);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
    return QString();
  return Dialog.selectedFiles().constFirst();
}

bool RealChooseColor(QWidget *AParent, TColor &AColor)
{
  const QColor Chosen = QColorDialog::getColor(ToQColor(AColor), AParent);
  if (!Chosen.isValid())
    return false;
  AColor = ToTColor(Chosen);
  return true;
}

void RealShowError(QWidget *AParent, const QString &AMessage)
{
  QMessageBox::critical(AParent, QCoreApplication::applicationName(), AMessage);
}

} // namespace

TDialogs &Dialogs()
{
  static TDialogs Hooks{RealGetExistingDirectory, RealGetSaveFileName, RealChooseColor,
                        RealShowError,
                        [](const QUrl &AUrl) { return QDesktopServices::openUrl(AUrl); }};
  return Hooks;
}
