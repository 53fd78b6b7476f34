// SPDX-License-Identifier: MIT
// The glyphs page on its own, over a font document: the find field's
// queries and what it says when it finds nothing, the thumbnail size and
// the screen's pixel ratio, and the place in the list kept across a
// reload of the same font.
#include "GlyphPage.h"

#include "FontDocument.h"
#include "GlyphListModel.h"
#include "QtCanvas.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString FontsDir = QStringLiteral(GLYPHWELL_FONTS_DIR);

// The font at AName of the fonts folder, read and measured as the viewer does.
std::unique_ptr<TFontRead> Read(const QString &AName)
{
  TPassControl Control;
  return ReadFontForViewer(QDir(FontsDir).filePath(AName), Control);
}

// Box of the opaque pixels of AImage in AColor.
QRect ColorBox(const QImage &AImage, const QColor &AColor)
{
  QRect Box;
  for (int Y = 0; Y < AImage.height(); ++Y)
    for (int X = 0; X < AImage.width(); ++X)
      if (qAlpha(AImage.pixel(X, Y)) == 255 && QColor(AImage.pixel(X, Y)) == AColor)
        Box |= QRect(X, Y, 1, 1);
  return Box;
}

} // namespace

class TGlyphPageTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanup();

  void FindGlyph_data();
  void FindGlyph();
  void FindWithoutFontOrTextAndFoundAgain();
  void ThumbnailSizeAndPixelRatio();
  void PlaceKeptAcrossReload();

private:
  // The page over the document, shown at a size of a window's page.
  void NewPage();
  template <typename T> T *Find(const char *AName)
  {
    T *Child = FPage->findChild<T *>(QString::fromLatin1(AName));
    if (!Child)
      qFatal("no child %s", AName);
    return Child;
  }
  void Type(const QString &AText);

  std::unique_ptr<TFontDocument> FDocument;
  std::unique_ptr<TGlyphPage> FPage;
};

void TGlyphPageTest::initTestCase()
{
  InstallQtScratchCanvasFactory();
}

void TGlyphPageTest::init()
{
  FDocument = std::make_unique<TFontDocument>();
  std::unique_ptr<TFontRead> Font = Read(QStringLiteral("kst32b.shx"));
  QVERIFY(Font->Font);
  FDocument->Adopt(std::move(Font));
  NewPage();
}

void TGlyphPageTest::cleanup()
{
  FPage.reset();
  FDocument.reset();
}

void TGlyphPageTest::NewPage()
{
  FPage = std::make_unique<TGlyphPage>(*FDocument);
  FPage->resize(350, 400);
  FPage->show();
  QVERIFY(QTest::qWaitForWindowExposed(FPage.get()));
}

void TGlyphPageTest::Type(const QString &AText)
{
  auto *Field = Find<QLineEdit>("edGlyphFind");
  Field->setText(AText);
  QTest::keyClick(Field, Qt::Key_Return);
}

void TGlyphPageTest::FindGlyph_data()
{
  QTest::addColumn<QString>("Typed");
  QTest::addColumn<int>("Number");
  QTest::addColumn<QString>("Message");
  QTest::newRow("decimal") << "71" << 71 << "";
  QTest::newRow("0x") << "0x47" << 71 << "";
  QTest::newRow("h") << " 47h " << 71 << "";
  QTest::newRow("U+") << "u+0416" << 0x416 << "";
  QTest::newRow("character") << "Ж" << 0x416 << "";
  QTest::newRow("character G") << "G" << 71 << "";
  QTest::newRow("missing") << "0xFFFF" << -1 << "В шрифте нет символа 65535 (0xFFFF)";
  QTest::newRow("not a number") << "zz" << -1 << "«zz» — не номер символа";
  QTest::newRow("too large") << "70000" << -1 << "не номер символа";
}

void TGlyphPageTest::FindGlyph()
{
  QFETCH(QString, Typed);
  QFETCH(int, Number);
  QFETCH(QString, Message);
  QSignalSpy Chosen(FPage.get(), &TGlyphPage::GlyphChosen);
  QSignalSpy Said(FPage.get(), &TGlyphPage::Message);
  Type(Typed);
  auto *List = Find<QListView>("lvGlyphs");
  QCOMPARE(Said.count(), 1);
  const QString Text = Said.first().at(0).toString();
  if (Number < 0) {
    QVERIFY2(Text.contains(Message), qPrintable(Text));
    QVERIFY(Said.first().at(1).toInt() > 0);
    QVERIFY(List->selectionModel()->selectedIndexes().isEmpty());
    QCOMPARE(Chosen.count(), 0);
    return;
  }
  // Found: the status bar's message goes, the glyph is chosen.
  QCOMPARE(Text, QString());
  const QModelIndexList Selected = List->selectionModel()->selectedIndexes();
  QCOMPARE(Selected.size(), 1);
  QCOMPARE(FDocument->Font()->Shapes(Selected.first().row()).Number(), Word(Number));
  QCOMPARE(FPage->SelectedRow(), Selected.first().row());
  QCOMPARE(FPage->SelectedNumber(), Number);
  QCOMPARE(Chosen.count(), 1);
  QCOMPARE(Chosen.first().first().toInt(), Selected.first().row());
  // The found glyph is scrolled into view.
  QVERIFY(List->viewport()->rect().intersects(List->visualRect(Selected.first())));
}

void TGlyphPageTest::FindWithoutFontOrTextAndFoundAgain()
{
  QSignalSpy Chosen(FPage.get(), &TGlyphPage::GlyphChosen);
  QSignalSpy Said(FPage.get(), &TGlyphPage::Message);
  // Blanks alone ask nothing.
  Type(QStringLiteral("  "));
  QCOMPARE(Said.count(), 0);
  QCOMPARE(Chosen.count(), 0);

  // Found again while selected: chosen again, so the view draws it anew.
  Type(QStringLiteral("71"));
  QCOMPARE(Chosen.count(), 1);
  const int Row = Chosen.first().first().toInt();
  Type(QStringLiteral("0x47"));
  QCOMPARE(Chosen.count(), 2);
  QCOMPARE(Chosen.last().first().toInt(), Row);
  QCOMPARE(FPage->SelectedRow(), Row);
  // A cleared selection is said too.
  Find<QListView>("lvGlyphs")->clearSelection();
  QCOMPARE(Chosen.count(), 3);
  QCOMPARE(Chosen.last().first().toInt(), -1);

  // No font: the status bar says so.
  FDocument->Clear();
  Said.clear();
  Type(QStringLiteral("65"));
  QCOMPARE(Said.count(), 1);
  QCOMPARE(Said.first().at(0).toString(), QStringLiteral("Шрифт не загружен"));
  QCOMPARE(Chosen.count(), 3);
}

void TGlyphPageTest::ThumbnailSizeAndPixelRatio()
{
  auto *List = Find<QListView>("lvGlyphs");
  auto *Sizes = Find<QComboBox>("cbThumbSize");
  QSignalSpy Changed(FPage.get(), &TGlyphPage::ThumbnailSizeChanged);
  for (const int Size : {128, 48}) {
    Sizes->setCurrentIndex(Sizes->findData(Size));
    QCOMPARE(Changed.count(), 1);
    QCOMPARE(Changed.takeFirst().first().toInt(), Size);
    QCOMPARE(FPage->ThumbnailSize(), Size);
    QCOMPARE(List->iconSize(), QSize(Size, Size));
    const QPixmap Picture = List->model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>();
    // Drawn at the screen's pixel ratio, shown at the chosen logical size.
    QCOMPARE(Picture.deviceIndependentSize().toSize(), QSize(Size, Size));
    QCOMPARE(Picture.size(), QSize(Size, Size) * List->devicePixelRatio());
  }
  // From the menu, as the user's choice; the remembered size, quietly.
  FPage->ChooseThumbnailSize(96);
  QCOMPARE(Changed.count(), 1);
  QCOMPARE(Sizes->currentData().toInt(), 96);
  FPage->SetThumbnailSize(64);
  QCOMPARE(Changed.count(), 1);
  QCOMPARE(List->iconSize(), QSize(64, 64));
  // The chosen glyph stays in sight at another size.
  QVERIFY(FPage->SelectNumber(0x30A2));
  FPage->ChooseThumbnailSize(128);
  QVERIFY(List->viewport()->rect().intersects(List->visualRect(List->currentIndex())));

  // On a screen at a ratio of 1.75 a 64-pixel thumbnail is drawn with 112
  // pixels, not enlarged: the glyph is 1.75 times as many pixels across.
  TGlyphListModel *Model = FDocument->Model();
  const QColor Ink = Qt::black;
  const int Row = Model->RowOfNumber(65);
  Model->SetThumbnailSize(64, 1.0);
  const QRect Plain =
      ColorBox(Model->index(Row).data(Qt::DecorationRole).value<QPixmap>().toImage(), Ink);
  Model->SetThumbnailSize(64, 1.75);
  const QPixmap Dense = Model->index(Row).data(Qt::DecorationRole).value<QPixmap>();
  QCOMPARE(Dense.size(), QSize(112, 112));
  QCOMPARE(Dense.deviceIndependentSize().toSize(), QSize(64, 64));
  const QRect Sharp = ColorBox(Dense.toImage(), Ink);
  QVERIFY(Plain.height() > 10);
  QVERIFY2(qAbs(Sharp.height() - Plain.height() * 1.75) <= 3,
           qPrintable(QStringLiteral("%1 %2").arg(Plain.height()).arg(Sharp.height())));
}

void TGlyphPageTest::PlaceKeptAcrossReload()
{
  auto *List = Find<QListView>("lvGlyphs");
  QSignalSpy Chosen(FPage.get(), &TGlyphPage::GlyphChosen);
  // Far down the list, in sight; then scrolled a little past it.
  QVERIFY(FPage->SelectNumber(0x30A2));
  QCOMPARE(Chosen.count(), 1);
  QVERIFY(List->viewport()->rect().intersects(List->visualRect(List->currentIndex())));
  List->verticalScrollBar()->setValue(List->verticalScrollBar()->value() + 7);
  const TGlyphPage::TPlace Place = FPage->Place();
  QCOMPARE(Place.Number, 0x30A2);
  QVERIFY2(Place.Scroll > 1000, qPrintable(QString::number(Place.Scroll)));

  // The same font read again: the list starts over, then the place comes
  // back, quietly.
  FDocument->Adopt(Read(QStringLiteral("kst32b.shx")));
  QCOMPARE(FPage->SelectedRow(), -1);
  Chosen.clear();
  FPage->RestorePlace(Place);
  QCOMPARE(FPage->SelectedNumber(), 0x30A2);
  QCOMPARE(List->verticalScrollBar()->value(), Place.Scroll);
  QCOMPARE(Chosen.count(), 0);

  // A glyph the font lacks selects nothing; a place without a glyph keeps
  // the scroll alone.
  QVERIFY(!FPage->SelectNumber(0xFFFF));
  QCOMPARE(Chosen.count(), 0);
  QCOMPARE(FPage->SelectedNumber(), 0x30A2);
  FDocument->Adopt(Read(QStringLiteral("kst32b.shx")));
  FPage->RestorePlace({-1, 500});
  QCOMPARE(FPage->SelectedRow(), -1);
  QCOMPARE(List->verticalScrollBar()->value(), 500);
}

QTEST_MAIN(TGlyphPageTest)
#include "GlyphPage_test.moc"
