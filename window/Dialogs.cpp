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

QString Chosen(QFileDialog &ADialog)
{
  if (ADialog.exec() != QDialog::Accepted || ADialog.selectedFiles().isEmpty())
    return QString();
  return ADialog.selectedFiles().constFirst();
}

QString RealGetExistingDirectory(QWidget *AParent, const QString &ACaption, const QString &ADir)
{
  return Chosen(*NewFolderDialog(AParent, ACaption, ADir));
}

QString RealGetOpenFileName(QWidget *AParent, const QString &ACaption, const QString &ADir,
                            const QString &AFilter)
{
  return QFileDialog::getOpenFileName(AParent, ACaption, ADir, AFilter);
}

QString RealGetSaveFileName(QWidget *AParent, const QString &ADir, const QString &AFileName,
                            const QString &AFilter, const QString &ADefaultSuffix)
{
  return Chosen(*NewSaveDialog(AParent, ADir, AFileName, AFilter, ADefaultSuffix));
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

std::unique_ptr<QFileDialog> NewFolderDialog(QWidget *AParent, const QString &ACaption,
                                             const QString &ADir)
{
  auto Dialog = std::make_unique<QFileDialog>(AParent, ACaption, ADir);
  Dialog->setFileMode(QFileDialog::Directory);
  // Read-only: the dialog offers no button or command that makes a folder.
  Dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
  return Dialog;
}

std::unique_ptr<QFileDialog> NewSaveDialog(QWidget *AParent, const QString &ADir,
                                           const QString &AFileName, const QString &AFilter,
                                           const QString &ADefaultSuffix)
{
  auto Dialog = std::make_unique<QFileDialog>(AParent);
  Dialog->setAcceptMode(QFileDialog::AcceptSave);
  Dialog->setNameFilter(AFilter);
  Dialog->setDefaultSuffix(ADefaultSuffix);
  Dialog->setDirectory(ADir);
  Dialog->selectFile(AFileName);
  return Dialog;
}

TDialogs &Dialogs()
{
  static TDialogs Hooks{RealGetExistingDirectory, RealGetOpenFileName, RealGetSaveFileName,
                        RealChooseColor,
                        RealShowError,
                        [](const QUrl &AUrl) { return QDesktopServices::openUrl(AUrl); }};
  return Hooks;
}
