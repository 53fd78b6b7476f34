// SPDX-License-Identifier: MIT
// The shades the window derives from its palette.
#include "WindowLook.h"

#include <QTest>

// Checks DarkenColor against a table of colours, percentages and expected results; Qt Test runs
// the _data slot first, then the test once per row.
class TWindowLookTest : public QObject {
  Q_OBJECT

private slots:
  void DarkenColorValues_data()
  {
    QTest::addColumn<uint>("Color");
    QTest::addColumn<int>("Percent");
    QTest::addColumn<uint>("Expected");
    QTest::newRow("white 20") << uint(clWhite) << 20 << uint(RGBColor(204, 204, 204));
    QTest::newRow("white 4") << uint(clWhite) << 4 << uint(RGBColor(245, 245, 245));
    QTest::newRow("over 100 is black") << uint(RGBColor(10, 200, 255)) << 150 << uint(clBlack);
    // The reductions are 0.5 and 1.5, which round to 1 and 2.
    QTest::newRow("halves round up") << uint(RGBColor(10, 30, 0)) << 5 << uint(RGBColor(9, 28, 0));
    QTest::newRow("channels apart")
        << uint(RGBColor(100, 0, 50)) << 50 << uint(RGBColor(50, 0, 25));
  }

  void DarkenColorValues()
  {
    QFETCH(uint, Color);
    QFETCH(int, Percent);
    QFETCH(uint, Expected);
    QCOMPARE(uint(DarkenColor(Color, Byte(Percent))), Expected);
  }
};

// A core application is enough, as DarkenColor does only arithmetic.
QTEST_GUILESS_MAIN(TWindowLookTest)
#include "WindowLook_test.moc"
