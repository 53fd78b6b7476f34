// SPDX-License-Identifier: MIT
#include "Dialogs.h"

#include "GlyphThumbnails.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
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

// Opens AUrl with the desktop's default action. A desktop opener reports
// success once it has started, also when nothing can show the document, so
// for a local file the MIME database is asked first whether any program
// takes its type (xdg-mime, where it is installed).
bool RealOpenUrl(const QUrl &AUrl)
{
  if (AUrl.isLocalFile()) {
    const QString XdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!XdgMime.isEmpty()) {
      const QString Type = QMimeDatabase().mimeTypeForFile(AUrl.toLocalFile()).name();
      QProcess Query;
      Query.start(XdgMime, {QStringLiteral("query"), QStringLiteral("default"), Type});
      if (Query.waitForFinished(3000) && Query.exitStatus() == QProcess::NormalExit &&
          Query.readAllStandardOutput().trimmed().isEmpty())
        return false;
    }
  }
  return QDesktopServices::openUrl(AUrl);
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
  // Read-only: the dialog offers no command that makes a folder, and Qt's
  // own dialog disables its button for it; the button is hidden too once
  // the dialog is up (a platform's dialog has none of Qt's children).
  Dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
  QFileDialog *Raw = Dialog.get();
  QTimer::singleShot(0, Raw, [Raw] {
    if (auto *NewFolder = Raw->findChild<QToolButton *>(QStringLiteral("newFolderButton")))
      NewFolder->hide();
  });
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
                        RealChooseColor,          RealShowError,       RealOpenUrl};
  return Hooks;
}
