// SPDX-License-Identifier: MIT
// The text page on its own: the text it hands to the view, the remembered
// text and options and what it says when they change, and the drawing
// through the companion panel with the characters no font has.
#include "TextPage.h"

#include "GlyphView.h"
#include "QtCanvas.h"
#include "ShxIniFile.h"
#include "ShxOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TTextPageTest : public QObject {
  Q_OBJECT

private slots:
  void DrawnText_data()
  {
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<QString>("Drawn");
    QTest::newRow("lines end in CR LF") << "[\n["
                                        << "[\r\n[";
    QTest::newRow("blank") << "  \n \n"
                           << "";
    QTest::newRow("controls at the ends") << "\t\x01 A\x02\n"
                                          << "A";
    QTest::newRow("inner spaces and controls stay") << " a\tb \n c "
                                                    << "a\tb \r\n c";
  }

  void DrawnText()
  {
    QFETCH(QString, Typed);
    QFETCH(QString, Drawn);
    TTextPage Page;
    Page.SetText(Typed);
    QCOMPARE(Page.Text(), Typed);
    QCOMPARE(Page.DrawnText(), Drawn);
  }

  void RemembersAndSaysWhatChanged()
  {
    QTemporaryDir Temp;
    const QString Ini = Temp.filePath(QStringLiteral("glyphwell.ini"));
    TTextPage Page;
    // Nothing remembered: the two brackets; an empty text remembered stays.
    QCOMPARE(Page.Text(), TTextPage::DefaultText);
    Page.SetText(QString());
    QCOMPARE(Page.Text(), QStringLiteral("[\n["));
    Page.SetText(QStringLiteral(""));
    QCOMPARE(Page.Text(), QString());

    // The CAD codes box shows the settings' flag, quietly, and writes it.
    TShxOptions Options(Ini, 0, 0);
    Options.SetCadCodes(true);
    QSignalSpy Changed(&Page, &TTextPage::Changed);
    Page.Load(Options, Ini);
    auto *Cad = Page.findChild<QCheckBox *>(QStringLiteral("cbCadCodes"));
    QVERIFY(Cad->isChecked());
    QVERIFY(Cad->toolTip().contains(QStringLiteral("%%d — градус")));
    QCOMPARE(Changed.count(), 0);
    Cad->click();
    QVERIFY(!Options.CadCodes());
    QCOMPARE(Changed.count(), 1);

    // Typing, and the big font's choices, say so too; the choices are saved.
    QTest::keyClicks(Page.findChild<QPlainTextEdit *>(QStringLiteral("memText")),
                     QStringLiteral("ab"));
    QCOMPARE(Changed.count(), 3);
    QCOMPARE(Page.Text(), QStringLiteral("ab"));
    auto *CodePages = Page.findChild<QComboBox *>(QStringLiteral("cbCodePage"));
    CodePages->setCurrentIndex(CodePages->findData(QStringLiteral("raw")));
    QCOMPARE(Changed.count(), 4);
    Page.Save(Ini);
    QCOMPARE(TShxIniFile(Ini).ReadString(QStringLiteral("General"), QStringLiteral("CodePage"),
                                         QString()),
             QStringLiteral("raw"));
  }

  void DrawsAndNamesTheMissingCharacters()
  {
    TShxFont Iso;
    Iso.LoadFromFile(QDir(QStringLiteral(GLYPHWELL_FONTS_DIR))
                         .filePath(QStringLiteral("iso3098.shx"))
                         .toStdString());
    TGlyphView View;
    View.resize(300, 200);
    View.SetOrigin(QPoint(20, 150));
    View.SetFont(&Iso);
    TTextPage Page;

    // Nothing to draw: no glyphs, or no text; the view is left alone.
    const TShxFont Empty;
    QVERIFY(!Page.ShowIn(View, Empty));
    Page.SetText(QStringLiteral(" \n\t"));
    QVERIFY(!Page.ShowIn(View, Iso));
    QVERIFY(!View.ShowsSomething());

    // A character in no font is left out and named.
    Page.SetText(QStringLiteral("A😀"));
    QVERIFY(Page.ShowIn(View, Iso));
    QVERIFY(View.ShowsSomething());
    View.Redraw();
    QCOMPARE(Page.Missing(), (std::vector<TMissingChar>{{U'😀', -1}}));
    QCOMPARE(MissingCharText(Page.Missing().front()), std::string("U+1F600 😀"));
    const QImage Picture = View.Picture().toImage();
    int Ink = 0;
    for (int Y = 0; Y < Picture.height(); ++Y)
      for (int X = 0; X < Picture.width(); ++X)
        Ink += QColor(Picture.pixel(X, Y)) == Qt::black;
    QVERIFY(Ink > 10);

    Page.SetText(QStringLiteral("AB"));
    QVERIFY(Page.ShowIn(View, Iso));
    View.Redraw();
    QVERIFY(Page.Missing().empty());
  }
};

int main(int argc, char *argv[])
{
  QApplication Application(argc, argv);
  InstallQtScratchCanvasFactory();
  TTextPageTest Test;
  return QTest::qExec(&Test, argc, argv);
}

#include "TextPage_test.moc"
