// SPDX-License-Identifier: MIT
// The main window as a font maker uses it: shape sources listed beside
// compiled fonts and compiled when opened, their errors in the definition
// pane, the open file reloaded when an editor saves it (in place or by
// rename), a source glyph's own lines, and the checker's findings.
#include "Dialogs.h"
#include "GlyphListModel.h"
#include "GlyphView.h"
#include "GlyphwellApplication.h"
#include "QtCanvas.h"
#include "ShxCompiler.h"
#include "ShxInfoRows.h"
#include "UfrmMain.h"
#include "ViewerTestSupport.h"
#include "zebPropView.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

// Generous: a reload waits for the watcher and a short quiet time.
constexpr int ReloadTimeoutMs = 10000;

void WriteFile(const QString &APath, const QByteArray &ABytes)
{
  QFile File(APath);
  QVERIFY(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(File.write(ABytes), ABytes.size());
}

// Writes a file beside APath and renames it over APath, as editors save.
void SaveByRename(const QString &APath, const QByteArray &ABytes)
{
  const QString Temp = APath + QStringLiteral(".tmp~");
  WriteFile(Temp, ABytes);
  QCOMPARE(std::rename(QFile::encodeName(Temp).constData(), QFile::encodeName(APath).constData()),
           0);
}

QByteArray Compiled(const QByteArray &ASource)
{
  const std::vector<Byte> Bytes = CompileShp(ASource.toStdString(), "test.shp");
  return QByteArray(reinterpret_cast<const char *>(Bytes.data()), qsizetype(Bytes.size()));
}

// A small font: A a corner with a comment inside its lines, B one stroke
// (the version argument turns it), C another stroke.
QByteArray SourceText(int AVersion = 0)
{
  return QByteArray("; test font\n"
                    "*0,4,test\n"
                    "10,2,0,0\n"
                    "*65,3,A\n"
                    "; a corner\n"
                    "084,  ; up\n"
                    "080,0\n"
                    "*66,2,B\n") +
         (AVersion == 0 ? "080,0\n" : "084,0\n") +
         "; C: a dash\n"
         "*67,2,C\n"
         "040,0\n";
}

// Two broken shapes (a byte count that does not match, a bad number)
// between good ones.
const QByteArray BrokenSource = "*0,4,test\n"
                                "10,2,0,0\n"
                                "*65,3,A\n"
                                "084,0\n"
                                "*66,2,B\n"
                                "08Z,0\n"
                                "*67,2,C\n"
                                "040,0\n";

} // namespace

class TfrmMainSourcesTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void ErrorCountRussianForms_data();
  void ErrorCountRussianForms();
  void SourcesListedBesideFontsAndShownAlike();
  void SourceErrorsListedKeepingTheLastGoodState();
  void SourceWithErrorsAtFirstOpen();
  void ReloadOnSaveKeepsGlyphOriginAndZoom_data();
  void ReloadOnSaveKeepsGlyphOriginAndZoom();
  void FailedReloadKeepsTheFontOnShow();
  void SourceLinesAndCopyOfFileLine();
  void SourceLinesWithAnyLineEndsAndCodePage_data();
  void SourceLinesWithAnyLineEndsAndCodePage();
  void FindingsMarkThumbnailsAndStatusBar();
  void RealFontAsSource();
  void OutlineFontImportedAsSource();

private:
  template <typename T> T *Find(const char *AName)
  {
    T *Child = FForm->findChild<T *>(QString::fromLatin1(AName));
    if (!Child)
      qFatal("no child %s", AName);
    return Child;
  }
  // Opens AName of the temporary folder as the user does: folder, then
  // the entry in the list.
  void Open(const QString &AName);
  void SelectRow(int ARow);
  int SelectedRow();
  QImage View() { return Find<TGlyphView>("imGlyph")->Picture().toImage(); }
  QString Path(const QString &AName) const { return FTemp->filePath(AName); }
  int Rows() { return Find<QListView>("lvGlyphs")->model()->rowCount(); }

  std::unique_ptr<QTemporaryDir> FTemp;
  std::unique_ptr<TfrmMain> FForm;
  QStringList FErrors;
  QString FProposed;
};

void TfrmMainSourcesTest::init()
{
  FTemp = std::make_unique<QTemporaryDir>();
  FErrors.clear();
  TDialogs &Hooks = Dialogs();
  Hooks.GetExistingDirectory = [this](QWidget *, const QString &, const QString &) {
    return FTemp->path();
  };
  Hooks.ShowError = [this](QWidget *, const QString &AMessage) { FErrors << AMessage; };
  Hooks.GetSaveFileName = [this](QWidget *, const QString &, const QString &AFileName,
                                 const QString &, const QString &) {
    FProposed = AFileName;
    return QString();
  };
  QVERIFY(QDir().mkpath(Path(QStringLiteral("ini"))));
  FForm = std::make_unique<TfrmMain>(Path(QStringLiteral("ini/glyphwell.ini")));
  FForm->show();
  QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
  Settle();
}

void TfrmMainSourcesTest::cleanup()
{
  FForm.reset();
}

void TfrmMainSourcesTest::Open(const QString &AName)
{
  if (FForm->FontsDirPath().isEmpty()) {
    Find<QAction>("acFileSelDir")->trigger();
    Settle();
  }
  auto *Names = Find<QComboBox>("cbFontNames");
  // The list as the folder holds it now.
  if (Names->findText(AName) < 0) {
    FForm->OpenPath(Path(AName));
    Settle();
  }
  const int Index = Names->findText(AName);
  QVERIFY(Index >= 0);
  if (Names->currentIndex() != Index) {
    Names->setCurrentIndex(Index);
    Settle();
  }
  QCOMPARE(FForm->FontFileName(), AName);
}

void TfrmMainSourcesTest::SelectRow(int ARow)
{
  Find<QTabWidget>("pcInfo")->setCurrentIndex(1);
  auto *List = Find<QListView>("lvGlyphs");
  const QModelIndex Index = List->model()->index(ARow, 0);
  List->scrollTo(Index);
  QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::NoModifier,
                    List->visualRect(Index).center());
  Settle();
}

int TfrmMainSourcesTest::SelectedRow()
{
  const QModelIndexList Selected = Find<QListView>("lvGlyphs")->selectionModel()->selectedIndexes();
  return Selected.isEmpty() ? -1 : Selected.constFirst().row();
}

void TfrmMainSourcesTest::ErrorCountRussianForms_data()
{
  QTest::addColumn<int>("Count");
  QTest::addColumn<QString>("Text");
  for (const auto &[Count, Word] : {std::pair{1, "ошибка"},
                                    {2, "ошибки"},
                                    {4, "ошибки"},
                                    {5, "ошибок"},
                                    {11, "ошибок"},
                                    {12, "ошибок"},
                                    {14, "ошибок"},
                                    {21, "ошибка"},
                                    {22, "ошибки"},
                                    {111, "ошибок"},
                                    {112, "ошибок"},
                                    {123, "ошибки"}})
    QTest::addRow("%d", Count) << Count
                               << QStringLiteral("%1 %2").arg(Count).arg(QString::fromUtf8(Word));
}

void TfrmMainSourcesTest::ErrorCountRussianForms()
{
  QFETCH(int, Count);
  QFETCH(QString, Text);
  QCOMPARE(ErrorCountText(Count), Text);
}

void TfrmMainSourcesTest::SourcesListedBesideFontsAndShownAlike()
{
  WriteFile(Path(QStringLiteral("a.shx")), Compiled(SourceText()));
  WriteFile(Path(QStringLiteral("b.SHP")), SourceText());
  WriteFile(Path(QStringLiteral("c.txt")), "x");
  Find<QAction>("acFileSelDir")->trigger();
  Settle();

  auto *Names = Find<QComboBox>("cbFontNames");
  QStringList Listed;
  for (int I = 0; I < Names->count(); ++I)
    Listed << Names->itemText(I);
  Listed.sort();
  QCOMPARE(Listed, QStringList({"a.shx", "b.SHP"}));
  QCOMPARE(Names->itemData(Names->findText(QStringLiteral("b.SHP")), FontSourceRole).toBool(),
           true);
  QCOMPARE(Names->itemData(Names->findText(QStringLiteral("a.shx")), FontSourceRole).toBool(),
           false);

  // The source shows what its compiled file shows: the same thumbnails,
  // the same glyph drawn, the same information but the file's name.
  struct TShown {
    QList<QImage> Thumbnails;
    QList<QImage> Views;
    QStringList Info;
  };
  auto Shown = [this](const QString &AName) {
    TShown Result;
    Open(AName);
    const QAbstractItemModel *Model = Find<QListView>("lvGlyphs")->model();
    for (int Row = 0; Row < Model->rowCount(); ++Row) {
      Result.Thumbnails << Model->index(Row, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
      SelectRow(Row);
      Result.Views << View();
    }
    const TProps &Props = Find<TzebPropView>("pvFontInfo")->Props();
    for (int I = 0; I < Props.Count(); ++I)
      if (Props[I].Name() != QCoreApplication::translate(InfoRowContext, "Имя файла"))
        Result.Info << Props[I].Name() + u'=' + Props[I].Value();
    return Result;
  };
  const TShown Font = Shown(QStringLiteral("a.shx"));
  const TShown Source = Shown(QStringLiteral("b.SHP"));
  QVERIFY(FErrors.isEmpty());
  QCOMPARE(Font.Thumbnails.size(), 3);
  QCOMPARE(Source.Thumbnails, Font.Thumbnails);
  QCOMPARE(Source.Views, Font.Views);
  QCOMPARE(Source.Info, Font.Info);
}

void TfrmMainSourcesTest::SourceErrorsListedKeepingTheLastGoodState()
{
  const QString File = Path(QStringLiteral("font.shp"));
  WriteFile(File, SourceText());
  Open(QStringLiteral("font.shp"));
  SelectRow(1);
  const QImage Good = View();

  // Every error, each as file:line:column: message, one a line.
  const TShpCompilation Expected =
      CompileShpReporting(BrokenSource.toStdString(), QDir::toNativeSeparators(File).toStdString());
  QCOMPARE(Expected.Errors.size(), std::size_t(2));
  WriteFile(File, BrokenSource);
  auto *Definition = Find<QPlainTextEdit>("memGlyphDef");
  QTRY_VERIFY_WITH_TIMEOUT(Definition->toPlainText().contains(u':'), ReloadTimeoutMs);
  const QStringList Lines = Definition->toPlainText().split(u'\n');
  const QRegularExpression Place(
      QStringLiteral("^%1:(\\d+):(\\d+): ").arg(QRegularExpression::escape(File)));
  for (int I = 0; I < 2; ++I) {
    QCOMPARE(Lines[I], QString::fromStdString(Expected.Errors[std::size_t(I)].Text));
    QVERIFY2(Place.match(Lines[I]).hasMatch(), qPrintable(Lines[I]));
  }
  QCOMPARE(Place.match(Lines[0]).captured(1), QStringLiteral("3"));
  QCOMPARE(Place.match(Lines[1]).captured(1), QStringLiteral("6"));
  QCOMPARE(Find<QLabel>("sbSource")->text(), QStringLiteral("2 ошибки"));
  // The last good state stays: its glyphs, the selected one, the picture.
  QCOMPARE(Rows(), 3);
  QCOMPARE(SelectedRow(), 1);
  QCOMPARE(View(), Good);
  QVERIFY(FErrors.isEmpty());

  // Fixed: the font shows again, without errors.
  WriteFile(File, SourceText(1));
  QTRY_VERIFY_WITH_TIMEOUT(!Find<QLabel>("sbSource")->text().contains(QStringLiteral("ошиб")),
                           ReloadTimeoutMs);
  QCOMPARE(Rows(), 3);
  QCOMPARE(SelectedRow(), 1);
  QVERIFY(!Definition->toPlainText().contains(File));
  QVERIFY(Definition->toPlainText().contains(QStringLiteral("084,0")));
  QVERIFY(View() != Good);
}

void TfrmMainSourcesTest::SourceWithErrorsAtFirstOpen()
{
  WriteFile(Path(QStringLiteral("a.shx")), Compiled(SourceText()));
  WriteFile(Path(QStringLiteral("z.shp")), BrokenSource);
  Open(QStringLiteral("a.shx"));
  QCOMPARE(Rows(), 3);

  // Nothing of the other font stays on show under the source's name, and
  // no dialog: the errors are in the pane.
  Open(QStringLiteral("z.shp"));
  QCOMPARE(Rows(), 0);
  QCOMPARE(Find<QPlainTextEdit>("memGlyphDef")->toPlainText().split(u'\n').size(), 2);
  QCOMPARE(Find<QLabel>("sbSource")->text(), QStringLiteral("2 ошибки"));
  QVERIFY(FErrors.isEmpty());
}

void TfrmMainSourcesTest::ReloadOnSaveKeepsGlyphOriginAndZoom_data()
{
  QTest::addColumn<QString>("Name");
  QTest::newRow("source") << QStringLiteral("font.shp");
  QTest::newRow("compiled") << QStringLiteral("font.shx");
}

void TfrmMainSourcesTest::ReloadOnSaveKeepsGlyphOriginAndZoom()
{
  QFETCH(QString, Name);
  const bool Source = IsShpSourceName(Name);
  auto Contents = [Source](int AVersion) {
    return Source ? SourceText(AVersion) : Compiled(SourceText(AVersion));
  };
  const QString File = Path(Name);
  WriteFile(File, Contents(0));
  Open(Name);
  SelectRow(1);
  auto *View = Find<TGlyphView>("imGlyph");
  Find<QAction>("acViewZoomIn")->trigger();
  Settle();
  QTest::mouseClick(View, Qt::LeftButton, Qt::ControlModifier, QPoint(100, 50));
  Settle();
  const double Zoom = View->Zoom();
  const QPoint Origin = View->Origin();
  QVERIFY(Zoom != 1.0);
  QCOMPARE(Origin, QPoint(100, 50));
  const QImage First = this->View();

  // Each save shows at once, the third after a rename too: the watch
  // follows the file that took the name.
  const QByteArray Saves[] = {Contents(1), Contents(0), Contents(1)};
  for (int Save = 0; Save < 3; ++Save) {
    const QImage Before = this->View();
    if (Save == 1)
      SaveByRename(File, Saves[Save]);
    else
      WriteFile(File, Saves[Save]);
    QTRY_VERIFY_WITH_TIMEOUT(this->View() != Before, ReloadTimeoutMs);
    QCOMPARE(SelectedRow(), 1);
    QCOMPARE(View->Zoom(), Zoom);
    QCOMPARE(View->Origin(), Origin);
    QCOMPARE(this->View() == First, Save == 1);
  }
  QVERIFY(FErrors.isEmpty());
}

// A save caught half written: unlike any other read, a reload keeps the
// font on show while it reads, so all of it stays as it was, and only the
// status bar says why.
void TfrmMainSourcesTest::FailedReloadKeepsTheFontOnShow()
{
  const QString File = Path(QStringLiteral("font.shx"));
  const QByteArray Whole = Compiled(SourceText());
  WriteFile(File, Whole);
  Open(QStringLiteral("font.shx"));
  SelectRow(1);
  const int Count = Rows();
  const QImage Before = View();
  FForm->statusBar()->clearMessage();

  WriteFile(File, Whole.left(Whole.size() / 2));
  QTRY_VERIFY_WITH_TIMEOUT(!FForm->statusBar()->currentMessage().isEmpty(), ReloadTimeoutMs);
  Settle();
  QVERIFY(FErrors.isEmpty());
  QVERIFY(FForm->Font());
  QCOMPARE(Rows(), Count);
  QCOMPARE(SelectedRow(), 1);
  QCOMPARE(View(), Before);
}

void TfrmMainSourcesTest::SourceLinesAndCopyOfFileLine()
{
  const QString File = Path(QStringLiteral("font.shp"));
  WriteFile(File, SourceText());
  Open(QStringLiteral("font.shp"));
  auto *Copy = Find<QAction>("acCopySourceLine");
  QVERIFY(!Copy->isEnabled());
  // Export never proposes to write over the source.
  Find<QAction>("acFileExportAsShp")->trigger();
  Settle();
  QCOMPARE(FProposed, QStringLiteral("font-export.shp"));

  // Glyph A: its header line to its last item, the comments with them.
  SelectRow(0);
  QCOMPARE(Find<QPlainTextEdit>("memGlyphDef")->toPlainText(),
           QStringLiteral("*65,3,A\n; a corner\n084,  ; up\n080,0"));
  QCOMPARE(Find<QLabel>("sbSource")->text(), QStringLiteral("строка 4"));
  QVERIFY(Copy->isEnabled());
  QApplication::clipboard()->clear();
  Copy->trigger();
  Settle();
  QCOMPARE(QApplication::clipboard()->text(),
           QDir::toNativeSeparators(File) + QStringLiteral(":4"));

  // Glyph C: the comment above its header line describes it.
  SelectRow(2);
  QCOMPARE(Find<QLabel>("sbSource")->text(), QStringLiteral("строка 11"));
  QCOMPARE(Find<QPlainTextEdit>("memGlyphDef")->toPlainText(),
           QStringLiteral("; C: a dash\n*67,2,C\n040,0"));

  // A compiled font has no lines to go to.
  WriteFile(Path(QStringLiteral("a.shx")), Compiled(SourceText()));
  Open(QStringLiteral("a.shx"));
  SelectRow(0);
  QVERIFY(!Copy->isEnabled());
  QVERIFY(Find<QLabel>("sbSource")->text().isEmpty());
  QVERIFY(
      !Find<QPlainTextEdit>("memGlyphDef")->toPlainText().contains(QStringLiteral("; a corner")));
}

void TfrmMainSourcesTest::SourceLinesWithAnyLineEndsAndCodePage_data()
{
  QTest::addColumn<QByteArray>("LineEnd");
  QTest::addColumn<QByteArray>("Comment");
  QTest::addColumn<QString>("Shown");
  const QByteArray Utf8 = QStringLiteral("; угол").toUtf8();
  const QByteArray Cp1251 = "; \xF3\xE3\xEE\xEB";
  QTest::newRow("LF, UTF-8") << QByteArray("\n") << Utf8 << QStringLiteral("; угол");
  QTest::newRow("CR LF, UTF-8") << QByteArray("\r\n") << Utf8 << QStringLiteral("; угол");
  QTest::newRow("CR, UTF-8") << QByteArray("\r") << Utf8 << QStringLiteral("; угол");
  QTest::newRow("CR LF, Windows-1251") << QByteArray("\r\n") << Cp1251 << QStringLiteral("; угол");
}

void TfrmMainSourcesTest::SourceLinesWithAnyLineEndsAndCodePage()
{
  QFETCH(QByteArray, LineEnd);
  QFETCH(QByteArray, Comment);
  QFETCH(QString, Shown);
  QByteArray Text = SourceText();
  Text.replace("; a corner", Comment);
  Text.replace("\n", LineEnd);
  WriteFile(Path(QStringLiteral("font.shp")), Text);
  Open(QStringLiteral("font.shp"));
  SelectRow(0);
  QCOMPARE(Find<QPlainTextEdit>("memGlyphDef")->toPlainText(),
           QStringLiteral("*65,3,A\n%1\n084,  ; up\n080,0").arg(Shown));
  QCOMPARE(Find<QLabel>("sbSource")->text(), QStringLiteral("строка 4"));
}

void TfrmMainSourcesTest::FindingsMarkThumbnailsAndStatusBar()
{
  // B calls the missing shape 99: drawing it fails.
  const QByteArray Text = "*0,4,test\n"
                          "10,2,0,0\n"
                          "*65,2,A\n"
                          "084,0\n"
                          "*66,3,B\n"
                          "7,99,0\n"
                          "*67,2,C\n"
                          "040,0\n";
  WriteFile(Path(QStringLiteral("font.shp")), Text);
  Open(QStringLiteral("font.shp"));
  QTRY_VERIFY_WITH_TIMEOUT(FForm->Checked(), ReloadTimeoutMs);
  const QAbstractItemModel *Model = Find<QListView>("lvGlyphs")->model();
  QCOMPARE(Model->rowCount(), 3);
  for (int Row = 0; Row < 3; ++Row)
    QCOMPARE(Model->index(Row, 0).data(TGlyphListModel::MarkRole).toInt(),
             int(Row == 1 ? TGlyphMark::Error : TGlyphMark::None));

  // The marker: red in the top right corner of B's thumbnail only.
  auto RedCorner = [Model](int ARow) {
    const QImage Picture =
        Model->index(ARow, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
    for (int Y = 0; Y < Picture.height() / 4; ++Y)
      for (int X = Picture.width() * 3 / 4; X < Picture.width(); ++X) {
        const QColor Pixel = Picture.pixelColor(X, Y);
        if (Pixel.alpha() == 255 && Pixel.red() > 180 && Pixel.green() < 80)
          return true;
      }
    return false;
  };
  QVERIFY(RedCorner(1));
  QVERIFY(!RedCorner(0));

  // Selected: its findings in the status bar, placed in the source.
  SelectRow(0);
  QVERIFY(Find<QLabel>("sbFindings")->text().isEmpty());
  SelectRow(1);
  // The first in full, all of them in its tool tip, one a line.
  auto *Label = Find<QLabel>("sbFindings");
  QVERIFY2(QRegularExpression(QStringLiteral("^✖ [56](:\\d+)?: ")).match(Label->text()).hasMatch(),
           qPrintable(Label->text()));
  const QStringList All = Label->toolTip().split(u'\n');
  qsizetype OfB = 0;
  for (const TFinding &Finding : FForm->Findings())
    OfB += Finding.Position == 1;
  QCOMPARE(All.size(), OfB);
  QVERIFY(Label->text().contains(All.first()));
  QVERIFY2(Label->toolTip().contains(QStringLiteral("99")), qPrintable(Label->toolTip()));
}

void TfrmMainSourcesTest::RealFontAsSource()
{
  // kst32b written out as its source (CR LF lines, names in the code page)
  // opens as the font itself, each glyph with its own lines.
  TShxFont Font;
  Font.LoadFromFile(QDir(QStringLiteral(GLYPHWELL_FONTS_DIR))
                        .filePath(QStringLiteral("kst32b.shx"))
                        .toStdString());
  WriteFile(Path(QStringLiteral("kst32b.shp")), QByteArray::fromStdString(Font.GetShpText()));
  Open(QStringLiteral("kst32b.shp"));
  QVERIFY(FErrors.isEmpty());
  QCOMPARE(Rows(), Font.Count());
  const int Row = Font.GetShapeIndex(0x416);
  QVERIFY(Row >= 0);
  auto *List = Find<QListView>("lvGlyphs");
  List->setCurrentIndex(List->model()->index(Row, 0));
  Settle();
  const QString Lines = Find<QPlainTextEdit>("memGlyphDef")->toPlainText();
  QVERIFY2(Lines.startsWith(QStringLiteral("*00416,")) ||
               Lines.startsWith(QStringLiteral("*1046,")),
           qPrintable(Lines.left(40)));
  QVERIFY(!Lines.contains(u'\r'));
  QVERIFY(Find<QLabel>("sbSource")->text().startsWith(QStringLiteral("строка ")));
  QTRY_VERIFY_WITH_TIMEOUT(FForm->Checked(), ReloadTimeoutMs);
}

// "Import outline font": the font picked is made into a source in a
// temporary folder of its own, which opens as any source does.
void TfrmMainSourcesTest::OutlineFontImportedAsSource()
{
  Dialogs().GetOpenFileName = [](QWidget *, const QString &, const QString &, const QString &) {
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  };
  Find<QAction>("acFileImportOutline")->trigger();
  Settle();
  const QFileInfo Folder(QDir(FForm->FontsDirPath()).absolutePath());
  // Only the import's own folder right under the temporary folder goes.
  const bool Imported = Folder.fileName().startsWith(QStringLiteral("glyphwell-import-")) &&
                        Folder.absolutePath() == QFileInfo(QDir::tempPath()).absoluteFilePath();
  const auto RemoveFolder = qScopeGuard([&] {
    if (Imported)
      QDir(Folder.absoluteFilePath()).removeRecursively();
  });
  QVERIFY(FErrors.isEmpty());
  QVERIFY2(Imported, qPrintable(Folder.absoluteFilePath()));
  QCOMPARE(FForm->FontFileName(), QStringLiteral("DejaVuSans.shp"));
  QVERIFY(Rows() > 5000);
  QTRY_VERIFY_WITH_TIMEOUT(FForm->Checked(), ReloadTimeoutMs);
}

int main(int argc, char *argv[])
{
  TGlyphwellApplication Application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Glyphwell"));
  InstallQtScratchCanvasFactory();
  TfrmMainSourcesTest Test;
  return QTest::qExec(&Test, argc, argv);
}

#include "UfrmMainSources_test.moc"
