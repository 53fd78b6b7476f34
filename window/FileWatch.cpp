// SPDX-License-Identifier: MIT
#include "FileWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

TFileWatch::TFileWatch(QObject *AParent)
    : QObject(AParent), FWatcher(new QFileSystemWatcher(this)), FTimer(new QTimer(this))
{
  FTimer->setSingleShot(true);
  FTimer->setInterval(DelayMs);
  connect(FWatcher, &QFileSystemWatcher::fileChanged, this, &TFileWatch::FileChanged);
  connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, &TFileWatch::DirectoryChanged);
  connect(FTimer, &QTimer::timeout, this, &TFileWatch::Settled);
}

void TFileWatch::Watch(const QString &APath)
{
  if (APath != FPath) {
    FTimer->stop();
    if (!FWatcher->files().isEmpty())
      FWatcher->removePaths(FWatcher->files());
    if (!FWatcher->directories().isEmpty())
      FWatcher->removePaths(FWatcher->directories());
    FPath = APath;
    if (FPath.isEmpty())
      return;
    FWatcher->addPath(QFileInfo(APath).absolutePath());
  }
  // Set again every time: a file replaced by a rename is a new file, and
  // the watch of the old one is gone or sees nothing more.
  if (FWatcher->files().contains(APath))
    FWatcher->removePath(APath);
  if (QFileInfo::exists(APath))
    FWatcher->addPath(APath);
}

void TFileWatch::FileChanged()
{
  FTimer->start();
}

void TFileWatch::DirectoryChanged()
{
  // A save by rename: the file is back under its name, and its watch was
  // lost with the old file.
  if (!FPath.isEmpty() && !FWatcher->files().contains(FPath) && QFileInfo::exists(FPath))
    FTimer->start();
}

void TFileWatch::Settled()
{
  if (FPath.isEmpty())
    return;
  // Gone (removed, or between the steps of a rename): the folder's watch
  // says when it is back.
  if (!QFileInfo::exists(FPath)) {
    FWatcher->removePath(FPath);
    return;
  }
  // Watched anew before anyone reads it: a change while it is being read
  // is seen too.
  Watch(FPath);
  emit Changed(FPath);
}
