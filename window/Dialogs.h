// SPDX-License-Identifier: MIT
// The window's ways out to the user and the desktop: the folder and save
// dialogs, the colour dialog, the error message box and the URL opener.
// Each is a replaceable hook so that tests can answer them.
#pragma once

#include "ShxCanvas.h"

#include <QString>

#include <functional>
#include <memory>

class QFileDialog;
class QUrl;
class QWidget;

struct TDialogs {
  // The chosen folder, or an empty text when cancelled. ADir is pre-selected
  // when not empty.
  std::function<QString(QWidget *AParent, const QString &ACaption, const QString &ADir)>
      GetExistingDirectory;
  // The chosen font file, or an empty text when cancelled. ADir is the
  // folder it starts in when not empty.
  std::function<QString(QWidget *AParent, const QString &ACaption, const QString &ADir,
                        const QString &AFilter)>
      GetOpenFileName;
  // The chosen file name, or an empty text when cancelled. Choosing an
  // existing file asks before replacing it (the dialog's own question);
  // ADefaultSuffix is appended to a name typed without one.
  std::function<QString(QWidget *AParent, const QString &ADir, const QString &AFileName,
                        const QString &AFilter, const QString &ADefaultSuffix)>
      GetSaveFileName;
  // True and AColor set when the user confirms; false leaves AColor alone.
  std::function<bool(QWidget *AParent, TColor &AColor)> ChooseColor;
  // Shows an error message (the application's one error handler uses it).
  std::function<void(QWidget *AParent, const QString &AMessage)> ShowError;
  // Opens a document or link with the desktop's default action; false when
  // it cannot be opened (for a local file: no program takes its type).
  std::function<bool(const QUrl &AUrl)> OpenUrl;
};

// The process-wide hooks, set to the real dialogs at first use.
TDialogs &Dialogs();

// The real folder and save dialogs as the hooks show them, for tests of
// their options: folders only, no button that creates a folder; a save
// dialog that asks before replacing a file.
std::unique_ptr<QFileDialog> NewFolderDialog(QWidget *AParent, const QString &ACaption,
                                             const QString &ADir);
std::unique_ptr<QFileDialog> NewSaveDialog(QWidget *AParent, const QString &ADir,
                                           const QString &AFileName, const QString &AFilter,
                                           const QString &ADefaultSuffix);
