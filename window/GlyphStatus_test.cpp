// SPDX-License-Identifier: MIT
// The status bar's words on the glyph and the font, over a font document
// without a window: where the labels sit, the glyph's summary, codes and
// failure, the missing characters of a text, the source line and error
// count, the checker's findings for a glyph and for the font, and the
// glyphs that fail to draw.
#include "GlyphStatus.h"

#include "FontDocument.h"
#include "GlyphInfo.h"
#include "QtCanvas.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// B calls the missing shape 99: it fails to draw.
const QByteArray Source = "*0,4,test\n"
                          "10,2,0,0\n"
                          "*65,2,A\n"
                          "084,0\n"
                          "*66,3,B\n"
                          "7,99,0\n"
                          "*67,2,C\n"
                          "040,0\n";

const QString Red = QStringLiteral("color: #c00000");

TFinding Finding(int APosition, TSeverity ASeverity, const char *AMessage)
{
  TFinding Result;
  Result.Kind = "test";
  Result.Position = APosition;
  Result.Severity = ASeverity;
  Result.Message = AMessage;
  return Result;
}

} // namespace

class TGlyphStatusTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { InstallQtScratchCanvasFactory(); }
  void init();
  void cleanup();

  void PlacedAsTheWindowShowsThem();
  void GlyphLineFailureAndMissingCharacters();
  void SourceLineErrorsAndFindingsOfAGlyph();
  void FindingsOfTheFont();
  void GlyphsThatFailToDraw();

private:
  QLabel *Label(const char *AName)
  {
    auto *Child = FBar->findChild<QLabel *>(QString::fromLatin1(AName));
    if (!Child)
      qFatal("no label %s", AName);
    return Child;
  }
  // The document shows the source above, read as the viewer reads it.
  std::unique_ptr<TFontRead> ReadSource();

  QTemporaryDir FTemp;
  std::unique_ptr<TFontDocument> FDocument;
  std::unique_ptr<QStatusBar> FBar;
  TGlyphStatus *FStatus = nullptr;
};

void TGlyphStatusTest::init()
{
  FDocument = std::make_unique<TFontDocument>();
  std::unique_ptr<TFontRead> Read = ReadSource();
  QVERIFY(Read && Read->Font);
  FDocument->Adopt(std::move(Read));
  FBar = std::make_unique<QStatusBar>();
  FStatus = new TGlyphStatus(*FDocument, FBar.get());
}

void TGlyphStatusTest::cleanup()
{
  FBar.reset();
  FDocument.reset();
}

std::unique_ptr<TFontRead> TGlyphStatusTest::ReadSource()
{
  const QString Path = FTemp.filePath(QStringLiteral("font.shp"));
  QFile File(Path);
  if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return nullptr;
  File.write(Source);
  File.close();
  TPassControl Control;
  return ReadFontForViewer(Path, Control);
}

void TGlyphStatusTest::PlacedAsTheWindowShowsThem()
{
  // A widget the window adds after the labels stays to their right.
  auto *Later = new QLabel(QStringLiteral("later"), FBar.get());
  FBar->addPermanentWidget(Later);
  for (const char *Name : {"sbGlyphInfo", "sBar", "sbFindings", "sbSource", "sbDrawErrors"})
    Label(Name)->setText(QString::fromLatin1(Name));
  FBar->resize(800, 24);
  FBar->show();
  QVERIFY(QTest::qWaitForWindowExposed(FBar.get()));
  const int Order[] = {Label("sbGlyphInfo")->x(),  Label("sBar")->x(),
                       Label("sbFindings")->x(),   Label("sbSource")->x(),
                       Label("sbDrawErrors")->x(), Later->x()};
  QVERIFY(std::is_sorted(std::begin(Order), std::end(Order)));
  // The line takes the room that is left.
  QVERIFY(Label("sBar")->width() > 200);
  // A message covers the glyph's line; the findings, the source and the
  // failures stay in sight.
  FBar->showMessage(QStringLiteral("message"));
  QVERIFY(!Label("sbGlyphInfo")->isVisible() && !Label("sBar")->isVisible());
  for (const char *Name : {"sbFindings", "sbSource", "sbDrawErrors"})
    QVERIFY2(Label(Name)->isVisible(), Name);
  FBar->clearMessage();
  QVERIFY(Label("sBar")->isVisible());
}

void TGlyphStatusTest::GlyphLineFailureAndMissingCharacters()
{
  const TShxFont &Font = *FDocument->Font();
  FStatus->ShowGlyph(0, QStringLiteral("0x0, 0x8"));
  QCOMPARE(Label("sbGlyphInfo")->text(), GlyphSummary(Font, 0) + QStringLiteral(" · спецкоды:"));
  QCOMPARE(Label("sBar")->text(), QStringLiteral("0x0, 0x8"));
  QCOMPARE(Label("sBar")->styleSheet(), QString());

  // A glyph that does not draw: why, in red, after its summary alone.
  FStatus->ShowGlyphFailure(1, QStringLiteral("Символ не рисуется: 99"));
  QCOMPARE(Label("sbGlyphInfo")->text(), GlyphSummary(Font, 1));
  QCOMPARE(Label("sBar")->text(), QStringLiteral("✖ Символ не рисуется: 99"));
  QCOMPARE(Label("sBar")->styleSheet(), Red);
  FStatus->ShowGlyph(2, QString());
  QCOMPARE(Label("sBar")->styleSheet(), QString());

  // A text: the characters no font has, and no glyph's summary.
  FStatus->ShowGlyphFailure(1, QStringLiteral("x"));
  FStatus->ShowMissing({{U' ', -1}, {U'😀', -1}});
  QCOMPARE(Label("sbGlyphInfo")->text(), QString());
  QCOMPARE(Label("sBar")->text(), QStringLiteral("Нет ни в одном шрифте: %1, %2")
                                      .arg(QString::fromStdString(MissingCharText({U' ', -1})),
                                           QString::fromStdString(MissingCharText({U'😀', -1}))));
  QVERIFY(Label("sBar")->text().contains(QStringLiteral("U+1F600")));
  QCOMPARE(Label("sBar")->styleSheet(), QString());
  FStatus->ShowMissing({});
  QCOMPARE(Label("sBar")->text(), QString());

  // Cleared: nothing of a glyph; the font's failures stay.
  FStatus->ShowDrawFailures();
  const QString Failures = Label("sbDrawErrors")->text();
  QVERIFY(!Failures.isEmpty());
  FStatus->ShowGlyphFailure(1, QStringLiteral("x"));
  FStatus->ShowGlyphNotes(0);
  FStatus->Clear();
  for (const char *Name : {"sbGlyphInfo", "sBar", "sbFindings", "sbSource"})
    QVERIFY2(Label(Name)->text().isEmpty(), Name);
  QCOMPARE(Label("sBar")->styleSheet(), QString());
  QCOMPARE(Label("sbFindings")->toolTip(), QString());
  QCOMPARE(Label("sbDrawErrors")->text(), Failures);

  // No font on show: no summary.
  FDocument->Clear();
  FStatus->ShowGlyphFailure(0, QStringLiteral("x"));
  QCOMPARE(Label("sbGlyphInfo")->text(), QString());
  QCOMPARE(Label("sBar")->text(), QStringLiteral("✖ x"));
}

void TGlyphStatusTest::SourceLineErrorsAndFindingsOfAGlyph()
{
  // The source's line of the glyph, no findings yet.
  FStatus->ShowGlyphNotes(0);
  QCOMPARE(Label("sbSource")->text(), QStringLiteral("строка 3"));
  QCOMPARE(Label("sbSource")->styleSheet(), QString());
  QCOMPARE(Label("sbFindings")->text(), QString());

  FDocument->SetFindings(
      {Finding(1, TSeverity::Warning, "first"), Finding(2, TSeverity::Warning, "of C"),
       Finding(1, TSeverity::Error, "second"), Finding(-1, TSeverity::Warning, "of the font")},
      false);
  // The first in full and how many more, all in the tool tip; red when
  // one is an error.
  FStatus->ShowGlyphNotes(1);
  auto *Findings = Label("sbFindings");
  bool Error = false;
  const QStringList OfB = FDocument->GlyphNotes(1, Error);
  QCOMPARE(OfB.size(), 2);
  QCOMPARE(Findings->text(), QStringLiteral("✖ %1 (ещё 1)").arg(OfB.first()));
  QCOMPARE(Findings->toolTip(), OfB.join(u'\n'));
  QCOMPARE(Findings->styleSheet(), Red);
  // Warnings alone: the warning's mark and colour, no count.
  FStatus->ShowGlyphNotes(2);
  QVERIFY2(Findings->text().startsWith(QStringLiteral("⚠ ")) &&
               Findings->text().contains(QStringLiteral("of C")) &&
               !Findings->text().contains(QStringLiteral("ещё")),
           qPrintable(Findings->text()));
  QCOMPARE(Findings->styleSheet(), QStringLiteral("color: #a05000"));
  QCOMPARE(Label("sbSource")->text(), QStringLiteral("строка 7"));
  // A glyph without findings clears them.
  FStatus->ShowGlyphNotes(0);
  QCOMPARE(Findings->text(), QString());
  QCOMPARE(Findings->toolTip(), QString());

  // While the source has errors, their count in red in place of the line.
  FDocument->SetSourceErrors({QStringLiteral("a:1:1: x"), QStringLiteral("a:2:1: y")});
  FStatus->ShowGlyphNotes(0);
  QCOMPARE(Label("sbSource")->text(), QStringLiteral("2 ошибки"));
  QCOMPARE(Label("sbSource")->styleSheet(), Red);
  FStatus->Clear();
  FStatus->ShowSourceErrors();
  QCOMPARE(Label("sbSource")->text(), QStringLiteral("2 ошибки"));
  QCOMPARE(Label("sbSource")->styleSheet(), Red);
}

void TGlyphStatusTest::FindingsOfTheFont()
{
  auto *Findings = Label("sbFindings");
  // None: nothing said.
  FDocument->SetFindings({}, false);
  FStatus->ShowFontFindings();
  QCOMPARE(Findings->text(), QString());

  // The count of them all; the tool tip has those of the whole font.
  FDocument->SetFindings(
      {Finding(1, TSeverity::Error, "of B"), Finding(-1, TSeverity::Warning, "of the font")},
      false);
  FStatus->ShowGlyphNotes(1);
  FStatus->ShowFontFindings();
  QCOMPARE(Findings->text(), QStringLiteral("Замечаний проверки: 2"));
  QCOMPARE(Findings->toolTip(), QStringLiteral("of the font"));
  QCOMPARE(Findings->styleSheet(), QString());

  // A stopped check says so, whatever it found.
  FDocument->SetFindings({Finding(1, TSeverity::Error, "of B")}, true);
  FStatus->ShowFontFindings();
  QCOMPARE(Findings->text(), QStringLiteral("Проверка остановлена"));
  QCOMPARE(Findings->toolTip(), QString());
}

void TGlyphStatusTest::GlyphsThatFailToDraw()
{
  auto *Failures = Label("sbDrawErrors");
  FStatus->ShowDrawFailures();
  QVERIFY2(Failures->text().contains(u'1'), qPrintable(Failures->text()));
  QCOMPARE(Failures->styleSheet(), Red);
  QVERIFY2(Failures->toolTip().startsWith(QStringLiteral("66 (0x42): ")),
           qPrintable(Failures->toolTip()));

  // A measuring pass stopped early says how far it came.
  std::unique_ptr<TFontRead> Read = ReadSource();
  Read->Failures.clear();
  Read->Stopped = true;
  Read->Measured = 1;
  FDocument->Adopt(std::move(Read));
  FStatus->ShowDrawFailures();
  QCOMPARE(Failures->text(), QStringLiteral("Измерение остановлено: измерено 1 из 3"));
  QCOMPARE(Failures->styleSheet(), Red);

  // No font: nothing.
  FDocument->Clear();
  FStatus->ShowDrawFailures();
  QCOMPARE(Failures->text(), QString());
  QCOMPARE(Failures->styleSheet(), QString());
  QCOMPARE(Failures->toolTip(), QString());
}

QTEST_MAIN(TGlyphStatusTest)
#include "GlyphStatus_test.moc"
