// SPDX-License-Identifier: MIT
// The passes' progress on its own, over a font whose every glyph runs to
// the step limit: shown while a pass runs, with its count and stage, its
// button stops the pass, and hidden once the pass is over.
#include "PassProgress.h"

#include "FontPasses.h"
#include "QtCanvas.h"
#include "StepBombFont.h"

#include <QFile>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

class TPassProgressTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { InstallQtScratchCanvasFactory(96); }

  void ShowsThePassAndStopsIt()
  {
    constexpr int Glyphs = 1000;
    QTemporaryDir Temp;
    const QString Path = Temp.filePath(QStringLiteral("bomb.shx"));
    {
      QFile File(Path);
      QVERIFY(File.open(QIODevice::WriteOnly));
      File.write(QByteArray::fromStdString(StepBombShapesFile(Glyphs)));
    }
    TFontPasses Passes;
    TPassProgress Progress(Passes);
    auto *Bar = Progress.findChild<QProgressBar *>(QStringLiteral("sbProgress"));
    auto *Stop = Progress.findChild<QToolButton *>(QStringLiteral("btnStop"));
    QVERIFY(Bar && Stop);
    QVERIFY(Progress.isHidden());

    // Measuring: how far of all the glyphs, counted as it goes.
    QSignalSpy Read(&Passes, &TFontPasses::Read);
    Passes.StartRead(Path, false);
    QTRY_VERIFY_WITH_TIMEOUT(Progress.isVisible() && Bar->value() > 0, 20000);
    QCOMPARE(Bar->maximum(), Glyphs + 3);
    QCOMPARE(Bar->text(), QStringLiteral("Измерение: %1 из %2").arg(Bar->value()).arg(Glyphs + 3));
    const int Earlier = Bar->value();
    QTRY_VERIFY_WITH_TIMEOUT(Bar->value() > Earlier, 20000);
    QVERIFY(Stop->isEnabled());
    QCOMPARE(Stop->toolTip(), QStringLiteral("Остановить (Esc)"));

    // The button stops the pass; once it is over, the progress goes.
    Stop->click();
    QVERIFY(Passes.StopAsked());
    QTRY_COMPARE_WITH_TIMEOUT(Read.count(), 1, 20000);
    QVERIFY(Progress.isHidden());

    // Checking says so.
    TShxFont Font;
    Font.LoadFromFile(Path.toStdString());
    Passes.StartCheck(Path, Font.FileBytes(), Font.FileBytesSize(), TShpCompilation(), Glyphs + 3,
                      1);
    QTRY_VERIFY_WITH_TIMEOUT(Progress.isVisible() && Bar->value() > 0, 20000);
    QVERIFY2(Bar->text().startsWith(QStringLiteral("Проверка: ")), qPrintable(Bar->text()));
    Passes.Cancel();
    QVERIFY(Progress.isHidden());
  }
};

QTEST_MAIN(TPassProgressTest)
#include "PassProgress_test.moc"
