// SPDX-License-Identifier: MIT
// Watches one file for saves and says so once a burst of changes has
// settled. An editor may write the file in place, or write another file
// and rename it over: the renamed file is a new one, whose watch has gone
// with the old, so the file's folder is watched as well and the file's
// watch is set again when it is back under its name. Changes that come
// in a burst (a save in several writes, the steps of a rename) make one
// Changed signal, after a short quiet time.
#pragma once

#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

class TFileWatch : public QObject {
  Q_OBJECT

public:
  // The quiet time after the last change, in milliseconds.
  static constexpr int DelayMs = 150;

  explicit TFileWatch(QObject *AParent = nullptr);

  // Watches APath from now on (an empty text: nothing). The same path
  // again sets its watch anew, as is needed after each change.
  void Watch(const QString &APath);
  const QString &Path() const { return FPath; }

signals:
  // The watched file has changed and is there.
  void Changed(const QString &APath);

private:
  void FileChanged();
  void DirectoryChanged();
  void Settled();

  QFileSystemWatcher *FWatcher;
  QTimer *FTimer;
  QString FPath;
};
