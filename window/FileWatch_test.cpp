// SPDX-License-Identifier: MIT
// The delayed file watch: a save in place, a burst of writes, a save by
// rename, and a file removed and written again each make one signal.
#include "FileWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Generous: the system's notice and the quiet time.
constexpr int TimeoutMs = 10000;

void Write(const QString &APath, const QByteArray &ABytes)
{
  QFile File(APath);
  QVERIFY(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
  File.write(ABytes);
}

} // namespace

class TFileWatchTest : public QObject {
  Q_OBJECT

private slots:
  void init()
  {
    FTemp = std::make_unique<QTemporaryDir>();
    FFile = FTemp->filePath(QStringLiteral("font.shp"));
    Write(FFile, "one");
  }

  void SaveInPlaceInABurstMakesOneSignal()
  {
    TFileWatch Watch;
    QSignalSpy Spy(&Watch, &TFileWatch::Changed);
    Watch.Watch(FFile);
    for (const char *Text : {"two", "three", "four"})
      Write(FFile, Text);
    QTRY_COMPARE_WITH_TIMEOUT(Spy.count(), 1, TimeoutMs);
    QCOMPARE(Spy.first().first().toString(), FFile);
    // Nothing more after the burst; the next save is seen again.
    QTest::qWait(3 * TFileWatch::DelayMs);
    QCOMPARE(Spy.count(), 1);
    Write(FFile, "five");
    QTRY_COMPARE_WITH_TIMEOUT(Spy.count(), 2, TimeoutMs);
  }

  void SaveByRenameIsSeenAgainAndAgain()
  {
    TFileWatch Watch;
    QSignalSpy Spy(&Watch, &TFileWatch::Changed);
    Watch.Watch(FFile);
    for (int Save = 1; Save <= 2; ++Save) {
      const QString Temp = FTemp->filePath(QStringLiteral("font.shp.tmp"));
      Write(Temp, QByteArray::number(Save));
      QVERIFY(QFile::remove(FFile));
      QVERIFY(QFile::rename(Temp, FFile));
      QTRY_COMPARE_WITH_TIMEOUT(Spy.count(), Save, TimeoutMs);
    }
  }

  void RemovedThenWrittenAgainAndOtherPaths()
  {
    TFileWatch Watch;
    QSignalSpy Spy(&Watch, &TFileWatch::Changed);
    Watch.Watch(FFile);
    QVERIFY(QFile::remove(FFile));
    // Gone: no signal.
    QTest::qWait(3 * TFileWatch::DelayMs);
    QCOMPARE(Spy.count(), 0);
    Write(FFile, "back");
    QTRY_COMPARE_WITH_TIMEOUT(Spy.count(), 1, TimeoutMs);
    // Another file of the folder is not the one watched.
    Write(FTemp->filePath(QStringLiteral("other.shp")), "x");
    QTest::qWait(3 * TFileWatch::DelayMs);
    QCOMPARE(Spy.count(), 1);
    // Nothing watched: nothing said.
    Watch.Watch(QString());
    Write(FFile, "again");
    QTest::qWait(3 * TFileWatch::DelayMs);
    QCOMPARE(Spy.count(), 1);
  }

private:
  std::unique_ptr<QTemporaryDir> FTemp;
  QString FFile;
};

QTEST_GUILESS_MAIN(TFileWatchTest)
#include "FileWatch_test.moc"
