// SPDX-License-Identifier: MIT
// The parameter grid on its own, over a settings object of its own: number
// formats, in-place edits committed once with fallbacks and clamps, yes/no
// rows that flip and colour rows that ask, the current cell kept, and the
// changes it says.
#include "ParamGrid.h"

#include "Dialogs.h"
#include "QtColor.h"
#include "ShxOptions.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Drives a parameter grid with simulated clicks and keys, then compares the settings object, the
// cells' text, the current cell and the SettingChanged signals with what is expected. Before a
// test or data row runs, init builds a new temporary folder, settings object, grid and model;
// cleanup takes the grid and settings down again. The colour dialog is replaced by a function that
// answers from two fields, so no window waits for a user. Settings are read straight from the
// object, so a check does not rest on what the grid shows.
class TParamGridTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void NumberFormats_data();
  void NumberFormats();
  void GridEditsCommitOnceWithFallbacksAndClamps_data();
  void GridEditsCommitOnceWithFallbacksAndClamps();
  void GridFlipRowsKeepCurrentCell();
  void GridColourRowsAskForAColour();

private:
  void Click(int AGridRow);

  std::unique_ptr<QTemporaryDir> FTemp;
  std::unique_ptr<TShxOptions> FOptions;
  std::unique_ptr<TParamGrid> FGrid;
  // Owned by the grid as its QObject parent, so it is valid only between init and cleanup.
  TParamsModel *FModel = nullptr;
  bool FColorAnswer = false;
  TColor FColorChosen = clBlack;
};

void TParamGridTest::init()
{
  FTemp = std::make_unique<QTemporaryDir>();
  FOptions = std::make_unique<TShxOptions>(FTemp->filePath(QStringLiteral("glyphwell.ini")), 0, 0);
  // Installed anew before each test, because the colour test puts in a function that refers to its
  // own local variables.
  Dialogs().ChooseColor = [this](QWidget *, TColor &AColor) {
    if (FColorAnswer)
      AColor = FColorChosen;
    return FColorAnswer;
  };
  FGrid = std::make_unique<TParamGrid>();
  FModel = new TParamsModel(*FOptions, FGrid.get());
  FGrid->setModel(FModel);
  FGrid->resize(300, 400);
  FGrid->show();
  // Clicks are aimed at cell rectangles, so the window must be up and laid out before a test
  // begins.
  QVERIFY(QTest::qWaitForWindowExposed(FGrid.get()));
}

void TParamGridTest::cleanup()
{
  // The grid goes first, and its model with it, since the model holds a reference to the settings.
  FGrid.reset();
  FOptions.reset();
  // The default locale belongs to the whole process; without this a test would inherit the
  // separator of the one before.
  QLocale::setDefault(QLocale::c());
}

void TParamGridTest::Click(int AGridRow)
{
  QTest::mouseClick(FGrid->viewport(), Qt::LeftButton, Qt::NoModifier,
                    FGrid->visualRect(FModel->ValueIndex(AGridRow)).center());
  // The flip or the colour comes once the click is done.
  QCoreApplication::processEvents();
}

void TParamGridTest::NumberFormats_data()
{
  QTest::addColumn<QString>("Locale");
  QTest::addColumn<double>("Value");
  // Shown is the expected text for Value; Typed and Fixed are a separate pair for the separator
  // replacement.
  QTest::addColumn<QString>("Shown");
  QTest::addColumn<QString>("Typed");
  QTest::addColumn<QString>("Fixed");
  QTest::newRow("ru 50") << "ru_RU" << 50.0 << "50,0"
                         << "1.5,2"
                         << "1,5,2";
  QTest::newRow("ru 0.25") << "ru_RU" << 0.25 << "0,25"
                           << "2.5"
                           << "2,5";
  // The third decimal is rounded away, 1.006 to 1,01, and text without a separator comes back
  // unchanged.
  QTest::newRow("ru rounds") << "ru_RU" << 1.006 << "1,01"
                             << "abc"
                             << "abc";
  QTest::newRow("C 50") << "C" << 50.0 << "50.0"
                        << "2,5"
                        << "2.5";
  // A comma is replaced even where it could be meant as digit grouping, so the result has two
  // points and is no longer a number.
  QTest::newRow("C no grouping") << "C" << 12345.5 << "12345.5"
                                 << "1,000.5"
                                 << "1.000.5";
  QTest::newRow("C negative") << "C" << -85.0 << "-85.0"
                              << "-1"
                              << "-1";
}

void TParamGridTest::NumberFormats()
{
  QFETCH(QString, Locale);
  QFETCH(double, Value);
  QFETCH(QString, Shown);
  QFETCH(QString, Typed);
  QFETCH(QString, Fixed);
  QLocale::setDefault(QLocale(Locale));
  QCOMPARE(FormatNumber(Value), Shown);
  QCOMPARE(FixDecimalSeparator(Typed), Fixed);
  QCOMPARE(YesNoText(true), QStringLiteral("Да"));
  QCOMPARE(YesNoText(false), QStringLiteral("Нет"));
}

void TParamGridTest::GridEditsCommitOnceWithFallbacksAndClamps_data()
{
  QTest::addColumn<int>("Row");
  QTest::addColumn<QString>("Typed");
  // A double for the whole-number rows too, so that one comparison serves all the rows.
  QTest::addColumn<double>("Stored");
  QTest::newRow("1: abc") << 1 << "abc" << 8.0;
  QTest::newRow("1: 5") << 1 << "5" << 8.0;
  // 300 less 256 is 44, within the limits and kept; 1000 less three times 256 is 232, which the
  // next row expects cut to 128.
  QTest::newRow("1: 300") << 1 << "300" << 44.0;
  QTest::newRow("1: 1000") << 1 << "1000" << 128.0;
  QTest::newRow("2: 2,5") << 2 << "2,5" << 2.5;
  QTest::newRow("2: 2.5") << 2 << "2.5" << 2.5;
  // Both separators become the same one, leaving "1,5,2", which is unreadable and gives the
  // fallback, not 1.5.
  QTest::newRow("2: 1.5,2") << 2 << "1.5,2" << 0.1;
  QTest::newRow("3: 100") << 3 << "100" << 85.0;
  QTest::newRow("3: -100") << 3 << "-100" << -85.0;
  QTest::newRow("3: x") << 3 << "x" << 0.0;
  QTest::newRow("4: 7") << 4 << "7" << 5.0;
  QTest::newRow("4: empty") << 4 << "" << 0.25;
  // Zero is readable and is raised to the lower limit 0.01; the unreadable "?" below gives the
  // fallback 1 instead.
  QTest::newRow("5: 0") << 5 << "0" << 0.01;
  QTest::newRow("5: ?") << 5 << "?" << 1.0;
  QTest::newRow("8: 5") << 8 << "5" << 8.0;
  QTest::newRow("8: abc") << 8 << "abc" << 20.0;
  // A fraction in a whole-number row is unreadable, so it gives 20; cut to 2 it would have been
  // clamped to 8.
  QTest::newRow("8: 2.5") << 8 << "2.5" << 20.0;
}

void TParamGridTest::GridEditsCommitOnceWithFallbacksAndClamps()
{
  QFETCH(int, Row);
  QFETCH(QString, Typed);
  QFETCH(double, Stored);
  QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
  TShxOptions &Options = *FOptions;
  // Reads the setting afresh at each call, so the same function serves before, during and after
  // the edit.
  auto Value = [&]() -> double {
    switch (Row) {
    case prMaxStrLen:
      return Options.MaxStrLen();
    case prTextHeight:
      return Options.TextHeight();
    case prObliqueAngle:
      return Options.ObliqueAngle();
    case prLineWeight:
      return Options.LineWeight();
    case prWidthFactor:
      return Options.WidthFactor();
    default:
      return Options.ArcSmoothness();
    }
  };
  // Start away from the defaults, so that a fallback is seen to be written.
  Options.SetMaxStrLen(30);
  Options.SetTextHeight(3);
  Options.SetObliqueAngle(10);
  Options.SetLineWeight(1);
  Options.SetWidthFactor(2);
  Options.SetArcSmoothness(50);
  FModel->RefreshRow(Row);
  const double Before = Value();
  // Created after the setup, so that only the edit's own signals are counted.
  QSignalSpy Changed(FGrid.get(), &TParamGrid::SettingChanged);

  const QModelIndex Cell = FModel->ValueIndex(Row);
  FGrid->setCurrentIndex(Cell);
  FGrid->edit(Cell);
  auto *Editor = FGrid->viewport()->findChild<QLineEdit *>();
  QVERIFY(Editor);
  QCOMPARE(Editor->text(), FModel->ValueText(Row));
  Editor->selectAll();
  QTest::keyClicks(Editor, Typed);
  // An empty text sends no keys and would leave the selected old number in place, so it is deleted
  // explicitly.
  if (Typed.isEmpty())
    QTest::keyClick(Editor, Qt::Key_Delete);
  // Nothing is applied while typing.
  QCOMPARE(Value(), Before);
  QCOMPARE(Changed.count(), 0);
  QTest::keyClick(Editor, Qt::Key_Return);
  // The delegate commits and closes the editor through a queued call, which has to run before the
  // checks.
  QCoreApplication::processEvents();
  QCOMPARE(Value(), Stored);
  QCOMPARE(Cell.data().toString(), FModel->ValueText(Row));
  QCOMPARE(FGrid->currentIndex(), Cell);
  // The commit is said once, for its row.
  QCOMPARE(Changed.count(), 1);
  QCOMPARE(Changed.first().first().toInt(), Row);
}

void TParamGridTest::GridFlipRowsKeepCurrentCell()
{
  TShxOptions &Options = *FOptions;
  // The row just above prBackwards, so that one Key_Down later lands on a flip row.
  const QModelIndex Start = FModel->ValueIndex(prWidthFactor);
  FGrid->setCurrentIndex(Start);
  QSignalSpy Changed(FGrid.get(), &TParamGrid::SettingChanged);

  Click(prBackwards);
  QCOMPARE(Options.Backwards(), true);
  QCOMPARE(FModel->ValueText(prBackwards), QStringLiteral("Да"));
  QCOMPARE(Changed.count(), 1);
  QCOMPARE(Changed.first().first().toInt(), int(prBackwards));
  Click(prBackwards);
  QCOMPARE(Options.Backwards(), false);
  Click(prUpsideDown);
  Click(prShowBounds);
  QCOMPARE(Options.UpsideDown(), true);
  QCOMPARE(Options.ShowBounds(), true);
  QCOMPARE(FGrid->currentIndex(), Start);

  // Clicking a title does nothing; a key move onto a flip row flips it and
  // the current cell stays.
  Changed.clear();
  QTest::mouseClick(FGrid->viewport(), Qt::LeftButton, Qt::NoModifier,
                    FGrid->visualRect(FModel->index(prArcSmoothness - 1, 0)).center());
  QCoreApplication::processEvents();
  QCOMPARE(FGrid->currentIndex(), Start);
  QCOMPARE(Changed.count(), 0);
  FGrid->setFocus();
  QTest::keyClick(FGrid.get(), Qt::Key_Down);
  QCoreApplication::processEvents();
  // The two clicks had brought it back to false, so true here comes from the key alone.
  QCOMPARE(Options.Backwards(), true);
  QCOMPARE(FGrid->currentIndex(), Start);

  // A click on a flip row while a number is being typed commits the number.
  FGrid->edit(Start);
  auto *Editor = FGrid->viewport()->findChild<QLineEdit *>();
  QVERIFY(Editor);
  Editor->selectAll();
  QTest::keyClicks(Editor, QStringLiteral("3"));
  // Two effects are expected from one click: the open editor's 3 is stored, and Backwards flips
  // from true to false.
  Click(prBackwards);
  QCOMPARE(Options.WidthFactor(), 3.0);
  QCOMPARE(Options.Backwards(), false);
}

void TParamGridTest::GridColourRowsAskForAColour()
{
  TShxOptions &Options = *FOptions;
  const TColor Old = Options.AxesColor();
  const QModelIndex Cell = FModel->ValueIndex(prAxesColor);
  const QModelIndex Current = FGrid->currentIndex();
  QSignalSpy Changed(FGrid.get(), &TParamGrid::SettingChanged);

  // Cancelled: nothing changes, nothing is said.
  FColorAnswer = false;
  FColorChosen = RGBColor(0, 128, 0);
  Click(prAxesColor);
  QCOMPARE(Options.AxesColor(), Old);
  QCOMPARE(Cell.data(Qt::BackgroundRole).value<QColor>(), ToQColor(Old));
  QCOMPARE(Changed.count(), 0);

  FColorAnswer = true;
  Click(prAxesColor);
  QCOMPARE(Options.AxesColor(), RGBColor(0, 128, 0));
  QCOMPARE(Cell.data(Qt::BackgroundRole).value<QColor>(), QColor(0, 128, 0));
  // A colour row shows its value only as the cell's background.
  QCOMPARE(Cell.data().toString(), QString());
  QCOMPARE(FGrid->currentIndex(), Current);
  QCOMPARE(Changed.count(), 1);
  QCOMPARE(Changed.first().first().toInt(), int(prAxesColor));

  // The bounds' row asks from its own colour and sets only that one.
  FColorChosen = RGBColor(0, 0, 200);
  // Receives the colour the dialog is opened with, to be compared with the bounds' colour from
  // before the click.
  TColor Asked = clWhite;
  Dialogs().ChooseColor = [&](QWidget *, TColor &AColor) {
    Asked = AColor;
    AColor = FColorChosen;
    return true;
  };
  const TColor Bounds = Options.BoundsColor();
  Click(prBoundsColor);
  QCOMPARE(Asked, Bounds);
  QCOMPARE(Options.BoundsColor(), RGBColor(0, 0, 200));
  // Still the green picked earlier, so the second choice did not reach the axes' row.
  QCOMPARE(Options.AxesColor(), RGBColor(0, 128, 0));
}

QTEST_MAIN(TParamGridTest)
#include "ParamGrid_test.moc"
