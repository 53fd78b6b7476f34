// SPDX-License-Identifier: MIT
// The definition pane over a font document, without a window: what it
// shows for a glyph of a compiled font and of a source, with the source's
// errors and for a glyph that does not draw; read-only, Copy and its
// context menu.
#include "DefinitionPane.h"

#include "FontDocument.h"
#include "QtCanvas.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// A corner with a comment among its lines, then a dash with one above.
const QByteArray Source = "*0,4,test\n"
                          "10,2,0,0\n"
                          "*65,3,A\n"
                          "; a corner\n"
                          "084,\n"
                          "080,0\n"
                          "; a dash\n"
                          "*66,2,B\n"
                          "040,0\n";

} // namespace

class TDefinitionPaneTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { InstallQtScratchCanvasFactory(); }
  void init() { FDocument = std::make_unique<TFontDocument>(); }
  void cleanup() { FDocument.reset(); }

  void GlyphTextOfAFontAndOfASource();
  void SourceErrorsAndFailureAboveTheGlyph();
  void ReadOnlyAndCopyTakesTheWholeTextOrTheSelection();
  void ContextMenu();

private:
  // The document shows AName (written with ABytes), as the viewer reads it.
  void Open(const QString &AName, const QByteArray &ABytes);

  QTemporaryDir FTemp;
  std::unique_ptr<TFontDocument> FDocument;
};

void TDefinitionPaneTest::Open(const QString &AName, const QByteArray &ABytes)
{
  const QString Path = FTemp.filePath(AName);
  QFile File(Path);
  QVERIFY(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
  File.write(ABytes);
  File.close();
  TPassControl Control;
  std::unique_ptr<TFontRead> Read = ReadFontForViewer(Path, Control);
  QVERIFY(Read->Font);
  FDocument->Adopt(std::move(Read));
}

void TDefinitionPaneTest::GlyphTextOfAFontAndOfASource()
{
  TDefinitionPane Pane(*FDocument);
  // A source's glyph: its own lines, the comment above its header too.
  Open(QStringLiteral("font.shp"), Source);
  QCOMPARE(Pane.GlyphDefinition(0, 20), QStringLiteral("*65,3,A\n; a corner\n084,\n080,0"));
  QCOMPARE(Pane.GlyphDefinition(1, 20), QStringLiteral("; a dash\n*66,2,B\n040,0"));

  // A compiled font: the glyph's SHP text, its lines cut at the count of
  // items given and ended with LF alone.
  const std::vector<Byte> Bytes = CompileShp(Source.toStdString(), "font.shp");
  Open(QStringLiteral("font.shx"),
       QByteArray(reinterpret_cast<const char *>(Bytes.data()), qsizetype(Bytes.size())));
  QString Expected = QString::fromStdString(FDocument->Font()->Shapes(0).GetGlyphDefinition(2));
  Expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QCOMPARE(Pane.GlyphDefinition(0, 2), Expected);
  QVERIFY(Expected.startsWith(QStringLiteral("*65,")));
  QVERIFY(!Expected.contains(u'\r'));
  QVERIFY(!Expected.contains(QStringLiteral("; a corner")));
}

void TDefinitionPaneTest::SourceErrorsAndFailureAboveTheGlyph()
{
  TDefinitionPane Pane(*FDocument);
  // No font yet: a source's errors alone.
  FDocument->SetSourceErrors(
      {QStringLiteral("font.shp:3:1: one"), QStringLiteral("font.shp:5:2: two")});
  Pane.ShowSourceErrors(-1);
  QCOMPARE(Pane.toPlainText(), QStringLiteral("font.shp:3:1: one\nfont.shp:5:2: two"));

  // The last good font stays: the errors above the selected glyph's lines.
  Open(QStringLiteral("font.shp"), Source);
  FDocument->SetSourceErrors({QStringLiteral("font.shp:3:1: one")});
  Pane.ShowSourceErrors(1);
  QCOMPARE(Pane.toPlainText(), QStringLiteral("font.shp:3:1: one\n\n; a dash\n*66,2,B\n040,0"));
  QCOMPARE(Pane.GlyphDefinition(1, 20), Pane.toPlainText());
  Pane.ShowSourceErrors(-1);
  QCOMPARE(Pane.toPlainText(), QStringLiteral("font.shp:3:1: one"));

  // A glyph that does not draw: why, then its text.
  FDocument->SetSourceErrors({});
  Pane.ShowFailure(QStringLiteral("Символ не рисуется: x"), 0, 20);
  QCOMPARE(Pane.toPlainText(),
           QStringLiteral("Символ не рисуется: x\n\n") + Pane.GlyphDefinition(0, 20));
}

void TDefinitionPaneTest::ReadOnlyAndCopyTakesTheWholeTextOrTheSelection()
{
  TDefinitionPane Pane(*FDocument);
  Open(QStringLiteral("font.shp"), Source);
  Pane.setPlainText(Pane.GlyphDefinition(0, 20));
  QVERIFY(Pane.isReadOnly());
  QVERIFY(Pane.textInteractionFlags() & Qt::TextSelectableByKeyboard);
  QVERIFY(!Pane.toPlainText().isEmpty());
  auto *Copy = Pane.findChild<QAction *>(QStringLiteral("acCopyDefinition"));
  QVERIFY(Copy);
  // Nothing selected: Copy takes the whole text.
  QApplication::clipboard()->clear();
  Copy->trigger();
  QCOMPARE(QApplication::clipboard()->text(), Pane.toPlainText());
  // A selection across lines: that part, with its line ends.
  QTextCursor Cursor = Pane.textCursor();
  Cursor.setPosition(4);
  Cursor.setPosition(12, QTextCursor::KeepAnchor);
  Pane.setTextCursor(Cursor);
  Copy->trigger();
  QCOMPARE(QApplication::clipboard()->text(), Pane.toPlainText().mid(4, 8));
  QVERIFY(QApplication::clipboard()->text().contains(u'\n'));
}

void TDefinitionPaneTest::ContextMenu()
{
  TDefinitionPane Pane(*FDocument);
  QAction SourceLine(QStringLiteral("file:line"));
  Pane.SetSourceLineAction(&SourceLine);
  auto Listed = [&Pane] {
    const std::unique_ptr<QMenu> Menu(Pane.CreateContextMenu());
    QStringList Names;
    for (const QAction *Action : Menu->actions())
      Names << (Action->isSeparator() ? QStringLiteral("-") : Action->text());
    return Names;
  };
  // The copy of the glyph's place only while it applies.
  SourceLine.setEnabled(false);
  QCOMPARE(Listed(), QStringList({"Копировать", "-", "Выделить всё"}));
  SourceLine.setEnabled(true);
  QCOMPARE(Listed(), QStringList({"Копировать", "file:line", "-", "Выделить всё"}));
  // A right click in the text shows that menu.
  Pane.show();
  QVERIFY(QTest::qWaitForWindowExposed(&Pane));
  QStringList Shown;
  QTimer::singleShot(0, &Pane, [&Shown] {
    if (auto *Popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
      for (const QAction *Action : Popup->actions())
        Shown << (Action->isSeparator() ? QStringLiteral("-") : Action->text());
      Popup->close();
    }
  });
  const QPoint At = Pane.viewport()->rect().center();
  QContextMenuEvent Click(QContextMenuEvent::Mouse, At, Pane.viewport()->mapToGlobal(At));
  QApplication::sendEvent(Pane.viewport(), &Click);
  QCOMPARE(Shown, Listed());
  // Select all selects the whole text.
  Pane.setPlainText(QStringLiteral("one\ntwo"));
  const std::unique_ptr<QMenu> Menu(Pane.CreateContextMenu());
  Menu->actions().constLast()->trigger();
  QCOMPARE(Pane.textCursor().selectedText(), QStringLiteral("one\u2029two"));
}

QTEST_MAIN(TDefinitionPaneTest)
#include "DefinitionPane_test.moc"
