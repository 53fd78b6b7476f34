// SPDX-License-Identifier: MIT
// The File page on its own: the rows of a font and of a source that does
// not compile, the marker before the rows, and the divider set once.
#include "FontInfoPage.h"

#include "ShxFont.h"
#include "ShxInfoRows.h"
#include "zebPropView.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList Rows(const TzebPropView &AView)
{
  QStringList Result;
  for (int I = 0; I < AView.Props().Count(); ++I)
    Result << AView.Props()[I].AsString();
  return Result;
}

} // namespace

class TFontInfoPageTest : public QObject {
  Q_OBJECT

private slots:
  void RowsOfAFontAndOfASourceWithErrors()
  {
    QTemporaryDir Temp;
    // A name the file system spells in UTF-8.
    const QString Path = Temp.filePath(QStringLiteral("шрифт.shx"));
    QVERIFY(QFile::copy(QDir(QStringLiteral(GLYPHWELL_FONTS_DIR)).filePath("iso3098.shx"), Path));
    TShxFont Font;
    Font.LoadFromFile(QFile::encodeName(Path).toStdString());
    TFontInfoPage Page;
    const auto &View = *Page.findChild<TzebPropView *>(QStringLiteral("pvFontInfo"));

    // A caption, then the rows "glyphwell-cli info" prints; shown again,
    // they replace the rows listed.
    Page.ShowFont(Font);
    Page.ShowFont(Font);
    const QStringList Shown = Rows(View);
    QCOMPARE(Shown.size(), int(FontInfoRows(Font).size()) + 1);
    QCOMPARE(Shown.first(), QStringLiteral("[Файл]"));
    QVERIFY2(Shown.contains(QStringLiteral("Имяфайла=шрифт.shx")), qPrintable(Shown.join(u' ')));
    QVERIFY2(Shown.contains(QStringLiteral("Типшрифта=Юникод")), qPrintable(Shown.join(u' ')));

    // A source that stops compiling keeps its last good rows.
    const QString Source = Temp.filePath(QStringLiteral("src.shp"));
    Page.ShowSourceErrors(Source, 2);
    QCOMPARE(Rows(View), Shown);
    // With none listed: its name and how many errors.
    Page.Clear();
    QCOMPARE(View.Props().Count(), 0);
    Page.ShowSourceErrors(Source, 2);
    QCOMPARE(Rows(View), QStringList({"[Файл]", "Имяфайла=src.shp", "Ошибки=2"}));
  }

  void RowMarkerAndDividerSetOnce()
  {
    TFontInfoPage Page;
    auto *View = Page.findChild<TzebPropView *>(QStringLiteral("pvFontInfo"));
    Page.SetRowColor(RGBColor(200, 0, 0));
    QCOMPARE(View->Glyph().toImage().pixelColor(7, 8), QColor(200, 0, 0));
    QCOMPARE(View->Glyph().toImage().pixelColor(1, 1).alpha(), 0);

    Page.resize(300, 400);
    Page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Page));
    QCOMPARE(View->NameWidth(), View->width() / 2);
    // Shown again, the divider stays where the user put it.
    View->SetNameWidth(50);
    Page.hide();
    Page.show();
    QCOMPARE(View->NameWidth(), 50);
  }
};

QTEST_MAIN(TFontInfoPageTest)
#include "FontInfoPage_test.moc"
