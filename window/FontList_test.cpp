// SPDX-License-Identifier: MIT
// The font list on its own: the order by name and the folder's, the
// filter, the selection kept through both, and what counts as a choice;
// which entries of a folder, and which dropped paths, are fonts.
#include "FontList.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

class TFontListTest : public QObject {
  Q_OBJECT

private slots:
  void SortsByNameWithNumbersAndCaseAside()
  {
    QCOMPARE(SortedFontNames({"b10.shx", "B2.shp", "a.shx", "b9.shx", "A.SHX"}),
             QStringList({"A.SHX", "a.shx", "B2.shp", "b9.shx", "b10.shx"}));
  }

  void FontEntriesOfAFolderAndDroppedPaths()
  {
    QTemporaryDir Temp;
    const QDir Dir(Temp.path());
    for (const char *Name : {"a.shx", "B.SHX", "c.Shp", ".hidden.shx", "notes.txt", "shx"}) {
      QFile File(Dir.filePath(QString::fromLatin1(Name)));
      QVERIFY(File.open(QIODevice::WriteOnly));
    }
    QVERIFY(Dir.mkdir(QStringLiteral("folder.shx")));
    QStringList Entries = {QStringLiteral("stale.shx")};
    ListFontFiles(Temp.path(), Entries);
    Entries.sort();
    QCOMPARE(Entries, QStringList({".hidden.shx", "B.SHX", "a.shx", "c.Shp", "folder.shx"}));

    // The first local font file or folder among the URLs.
    QMimeData Data;
    auto Dropped = [&](const QStringList &ANames) {
      QList<QUrl> Urls;
      for (const QString &Name : ANames)
        Urls << (Name.startsWith(u'h') ? QUrl(Name) : QUrl::fromLocalFile(Dir.filePath(Name)));
      Data.setUrls(Urls);
      return DroppedPath(&Data);
    };
    QCOMPARE(DroppedPath(nullptr), QString());
    QCOMPARE(Dropped({"https://example.org/a.shx", "notes.txt", "c.Shp", "a.shx"}),
             Dir.filePath(QStringLiteral("c.Shp")));
    QCOMPARE(Dropped({"missing.shx", "B.SHX"}), Dir.filePath(QStringLiteral("B.SHX")));
    QCOMPARE(Dropped({"notes.txt", "folder.shx"}), Dir.filePath(QStringLiteral("folder.shx")));
    QCOMPARE(Dropped({"notes.txt", "shx"}), QString());
  }

  void OrderFilterAndSelection()
  {
    TFontList List;
    QSignalSpy Chosen(&List, &TFontList::FontChosen);
    QSignalSpy Order(&List, &TFontList::OrderChanged);
    const QStringList Folder = {"z.shx", "b10.shx", "b9.shx", "src.shp"};
    // Filling chooses nothing; an unknown name selects the first listed.
    List.Fill(Folder, QStringLiteral("missing.shx"));
    QCOMPARE(List.Listed(), QStringList({"b9.shx", "b10.shx", "src.shp", "z.shx"}));
    QCOMPARE(List.Current(), QStringLiteral("b9.shx"));
    // A name that differs only in letter case is the folder's entry.
    List.Fill(Folder, QStringLiteral("Z.SHX"));
    QCOMPARE(List.Current(), QStringLiteral("z.shx"));
    QCOMPARE(Chosen.count(), 0);
    auto *Names = List.findChild<QComboBox *>(QStringLiteral("cbFontNames"));
    QVERIFY(Names->itemData(2, FontSourceRole).toBool());
    QVERIFY(!Names->itemData(0, FontSourceRole).toBool());

    // The folder's order, by the user: the selection stays, nothing loads.
    List.findChild<QToolButton *>(QStringLiteral("btnFontOrder"))->click();
    QCOMPARE(Order.count(), 1);
    QCOMPARE(Order.first().first().toBool(), false);
    QCOMPARE(List.Listed(), Folder);
    QCOMPARE(List.Current(), QStringLiteral("z.shx"));
    QCOMPARE(Chosen.count(), 0);

    // The filter keeps the matching entries and the selected one.
    List.findChild<QLineEdit *>(QStringLiteral("edFontFilter"))->setText(QStringLiteral("B1"));
    QCOMPARE(List.Listed(), QStringList({"z.shx", "b10.shx"}));
    QCOMPARE(List.Current(), QStringLiteral("z.shx"));
    // The user's pick is emitted.
    Names->setCurrentIndex(1);
    QCOMPARE(Chosen.count(), 1);
    QCOMPARE(Chosen.first().first().toString(), QStringLiteral("b10.shx"));
    List.findChild<QLineEdit *>(QStringLiteral("edFontFilter"))->clear();
    QCOMPARE(List.Listed().size(), Folder.size());
    QCOMPARE(List.Current(), QStringLiteral("b10.shx"));

    // Set from code (the remembered order): no signal.
    List.SetByName(true);
    QCOMPARE(Order.count(), 1);
    QCOMPARE(List.Listed(), QStringList({"b9.shx", "b10.shx", "src.shp", "z.shx"}));
    List.Fill({}, QString());
    QCOMPARE(List.Current(), QString());
    QCOMPARE(Chosen.count(), 1);
  }
};

QTEST_MAIN(TFontListTest)
#include "FontList_test.moc"
