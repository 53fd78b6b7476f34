// SPDX-License-Identifier: MIT
// The main window driven as a user drives it: folder choice, font loading,
// thumbnails, the glyph view and its origin, the parameter grid, export,
// and errors reaching the application's handler. Dialogs are answered
// through the hooks; the settings live in a temporary INI file.
#include "BigFontTextPage.h"
#include "Dialogs.h"
#include "GlyphInfo.h"
#include "GlyphListModel.h"
#include "ShxBigFontSamples.h"
#include "ShxCompiler.h"
#include "ShxTextLayout.h"
#include "ViewerState.h"
#include "GlyphThumbnails.h"
#include "GlyphwellApplication.h"
#include "ParamGrid.h"
#include "QtCanvas.h"
#include "ShxFileBuilder.h"
#include "ShxIniFile.h"
#include "StepBombFont.h"
#include "UfrmMain.h"
#include "ViewerTestSupport.h"
#include "zebPropView.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QScrollBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <QFileDialog>

#include "ShxIniFile.h"

#include <memory>

namespace {

// Records moves and lines as "M x,y L x,y".
class TRecordingPathCanvas : public TNullCanvas {
public:
  TRecordingPathCanvas() : TNullCanvas(96) {}
  void MoveTo(int X, int Y) override { Path += QStringLiteral("M%1,%2 ").arg(X).arg(Y); }
  void LineTo(int X, int Y) override { Path += QStringLiteral("L%1,%2 ").arg(X).arg(Y); }
  QString Path;
};

} // namespace

namespace {

const QString FontsDir = QStringLiteral(GLYPHWELL_FONTS_DIR);

QString FontPath(const QString &AName)
{
  return QDir(FontsDir).filePath(AName);
}

// Copies real fonts into ADir under the given names.
void CopyFonts(const QString &ADir, const QList<QPair<QString, QString>> &AFromTo)
{
  for (const auto &[From, To] : AFromTo)
    QVERIFY(QFile::copy(FontPath(From), QDir(ADir).filePath(To)));
}

void WriteFile(const QString &APath, const QByteArray &ABytes)
{
  QFile File(APath);
  QVERIFY(File.open(QIODevice::WriteOnly));
  File.write(ABytes);
}

// The font the SHP source ASource compiles to.
QByteArray Compiled(const std::string &ASource, const std::string &AName)
{
  const std::vector<Byte> Bytes = CompileShp(ASource, AName);
  return QByteArray(reinterpret_cast<const char *>(Bytes.data()), qsizetype(Bytes.size()));
}

QColor Rgb(TColor AColor)
{
  return QColor(ColorRed(AColor), ColorGreen(AColor), ColorBlue(AColor));
}

bool IsWhite(QRgb APixel)
{
  return (APixel & 0xFFFFFF) == 0xFFFFFF;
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

// A small shapes file: A a line, B calls the missing shape 99 (drawing it
// fails), C a line.
QByteArray FontWithBadGlyph()
{
  return Compiled("*0,4,bad\n10,2,0,0\n*65,2,A\n084,0\n*66,3,B\n7,99,0\n*67,2,C\n040,0\n",
                  "bad.shp");
}

} // namespace

class TfrmMainTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanup();

  void FirstStart();
  void FolderListsShxEntriesAndLoadsFirst();
  void RememberedNameSelectedWithoutRegardToCase();
  void LoadsUnicodeFontAndShapesFile();
  void GlyphClickAndDeselect();
  void CtrlAndShiftClickMoveOrigin();
  void ExtentsRectangleOnlyFromThisPaint();
  void SampleText();
  void GridColourRowsRedrawTheViewAtOnce();
  void EditedParameterRedrawsAndNewDrawingShows();
  void ExportMatchesFontCoreExport();
  void FailedLoadShowsMessageAndKeepsThumbnails_data();
  void FailedLoadShowsMessageAndKeepsThumbnails();
  void FailedOpenBringsBackTheFontShownBefore_data();
  void FailedOpenBringsBackTheFontShownBefore();
  void HelpOpensPdfBesideExecutable();
  void SettingsSavedOnClose();
  void BigFontWithACompanion();
  void BigFontTextThroughTheLayout();

  // Daily use.
  void ThumbnailsDrawnOnlyWhenShown();
  void ThumbnailSizeChosenAndRemembered();
  void FindGlyph_data();
  void FindGlyph();
  void GlyphSummaryAndToolTip();
  void ZoomFitAndPan();
  void OpenPathFolderFontAndDrop();
  void RemembersWhereTheUserWas();
  void RememberedGlyphInSight();
  void NoStalePictures();
  void DrawErrorsShownWhereTheWorkStarts();
  void FailingGlyphsLeaveTheRestOfTheFont();
  void LongPassLeavesTheWindowFreeAndStops();
  void FontListSortedByNameAndItsOrderRemembered();
  void SaveDialogAsksAndFolderDialogMakesNoFolder();
  void HelpWithoutPdfViewerNamesTheFile();
  void DrawTextHasAShortcut();
  void FirstWindowFitsItsScreen();
  void MenuBarOverTheToolBarsActions();
  void QtDialogsSpeakTheUsersLanguage();

private:
  TfrmMain &Form() { return *FForm; }
  template <typename T> T *Find(const char *AName)
  {
    T *Child = FForm->findChild<T *>(QString::fromLatin1(AName));
    if (!Child)
      qFatal("no child %s", AName);
    return Child;
  }
  void NewForm();
  void ChooseFolder(const QString &ADir);
  void Trigger(const char *AAction);
  QImage View() { return Find<TGlyphView>("imGlyph")->Picture().toImage(); }
  // Row of the thumbnail of shape ANumber, or -1.
  int ThumbnailRow(Word ANumber);
  void SelectThumbnail(int ARow, Qt::KeyboardModifiers AModifiers = Qt::NoModifier);
  // Pixels of the view that are neither white nor the axes' colour.
  int DrawnPixels(const QImage &AView, TColor AColor) const;

  std::unique_ptr<QTemporaryDir> FTemp;
  std::unique_ptr<TfrmMain> FForm;
  QString FFolderAnswer;
  QString FSaveAnswer;
  QStringList FSaveArgs;
  bool FColorAnswer = false;
  TColor FColorChosen = clBlack;
  QStringList FErrors;
  QList<QUrl> FOpenedUrls;
  bool FOpenAnswer = true;
  QString FOpenFileAnswer;
  QString FFolderStart;
};

void TfrmMainTest::initTestCase()
{
  QVERIFY2(QFile::exists(FontPath(QStringLiteral("kst32b.shx"))), qPrintable(FontsDir));
}

void TfrmMainTest::init()
{
  FTemp = std::make_unique<QTemporaryDir>();
  FErrors.clear();
  FOpenedUrls.clear();
  FSaveArgs.clear();
  TDialogs &Hooks = Dialogs();
  Hooks.GetExistingDirectory = [this](QWidget *, const QString &, const QString &ADir) {
    FFolderStart = ADir;
    return FFolderAnswer;
  };
  Hooks.GetOpenFileName = [this](QWidget *, const QString &, const QString &, const QString &) {
    return FOpenFileAnswer;
  };
  FOpenAnswer = true;
  Hooks.GetSaveFileName = [this](QWidget *, const QString &ADir, const QString &AFileName,
                                 const QString &AFilter, const QString &ASuffix) {
    FSaveArgs = {ADir, AFileName, AFilter, ASuffix};
    return FSaveAnswer;
  };
  Hooks.ChooseColor = [this](QWidget *, TColor &AColor) {
    if (FColorAnswer)
      AColor = FColorChosen;
    return FColorAnswer;
  };
  Hooks.ShowError = [this](QWidget *, const QString &AMessage) { FErrors << AMessage; };
  Hooks.OpenUrl = [this](const QUrl &AUrl) {
    FOpenedUrls << AUrl;
    return FOpenAnswer;
  };
  NewForm();
}

void TfrmMainTest::cleanup()
{
  FForm.reset();
  QLocale::setDefault(QLocale::c());
}

void TfrmMainTest::NewForm()
{
  FForm = std::make_unique<TfrmMain>(FTemp->filePath(QStringLiteral("glyphwell.ini")));
  FForm->show();
  QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
  Settle();
}

void TfrmMainTest::ChooseFolder(const QString &ADir)
{
  FFolderAnswer = ADir;
  Trigger("acFileSelDir");
}

void TfrmMainTest::Trigger(const char *AAction)
{
  Find<QAction>(AAction)->trigger();
  Settle();
}

int TfrmMainTest::ThumbnailRow(Word ANumber)
{
  const QAbstractItemModel *Model = Find<QListView>("lvGlyphs")->model();
  const QModelIndexList Found =
      Model->match(Model->index(0, 0), Qt::DisplayRole, GlyphCaption(ANumber), 1, Qt::MatchExactly);
  return Found.isEmpty() ? -1 : Found.constFirst().row();
}

void TfrmMainTest::SelectThumbnail(int ARow, Qt::KeyboardModifiers AModifiers)
{
  Find<QTabWidget>("pcInfo")->setCurrentIndex(1);
  auto *List = Find<QListView>("lvGlyphs");
  const QModelIndex Index = List->model()->index(ARow, 0);
  List->scrollTo(Index);
  QTest::mouseClick(List->viewport(), Qt::LeftButton, AModifiers, List->visualRect(Index).center());
  Settle();
}

int TfrmMainTest::DrawnPixels(const QImage &AView, TColor AColor) const
{
  int Count = 0;
  for (int Y = 0; Y < AView.height(); ++Y)
    for (int X = 0; X < AView.width(); ++X)
      if (QColor(AView.pixel(X, Y)) == Rgb(AColor))
        ++Count;
  return Count;
}

void TfrmMainTest::FirstStart()
{
  QCOMPARE(Form().windowTitle(), QStringLiteral("Glyphwell"));
  QCOMPARE(Find<QComboBox>("cbFontNames")->count(), 0);
  QCOMPARE(Find<TzebPropView>("pvFontInfo")->Props().Count(), 0);
  QCOMPARE(Find<QListView>("lvGlyphs")->model()->rowCount(), 0);
  QCOMPARE(Find<QPlainTextEdit>("memText")->toPlainText(), QStringLiteral("[\n["));

  // The origin is the centre of the view as laid out at creation, which is
  // the view's size once shown.
  auto *View = Find<TGlyphView>("imGlyph");
  QCOMPARE(Form().Options().OrgX(), View->width() / 2);
  QCOMPARE(Form().Options().OrgY(), View->height() / 2);

  // Only the two dotted axes, crossing there.
  const QImage Picture = View->Picture().toImage();
  QCOMPARE(Picture.size(), View->size());
  const int OX = Form().Options().OrgX(), OY = Form().Options().OrgY();
  const QColor Axes = Rgb(Form().Options().AxesColor());
  int OnRow = 0, OnColumn = 0;
  for (int Y = 0; Y < Picture.height(); ++Y)
    for (int X = 0; X < Picture.width(); ++X) {
      const QRgb Pixel = Picture.pixel(X, Y);
      if (IsWhite(Pixel))
        continue;
      QVERIFY2(X == OX || Y == OY, qPrintable(QStringLiteral("stray pixel %1,%2").arg(X).arg(Y)));
      QCOMPARE(QColor(Pixel), Axes);
      OnRow += Y == OY;
      OnColumn += X == OX;
    }
  // Dotted: about every other pixel of each line.
  QVERIFY(qAbs(OnRow - Picture.width() / 2) <= 2);
  QVERIFY(qAbs(OnColumn - Picture.height() / 2) <= 2);

  // Export before any font was loaded does nothing, not even a dialog.
  Trigger("acFileExportAsShp");
  QVERIFY(FSaveArgs.isEmpty());
  QVERIFY(FErrors.isEmpty());
}

void TfrmMainTest::FolderListsShxEntriesAndLoadsFirst()
{
  const QString Dir = FTemp->filePath(QStringLiteral("fonts"));
  QVERIFY(QDir().mkpath(Dir + QStringLiteral("/folder.shx")));
  CopyFonts(Dir, {{"ltypeshp.shx", "b.shx"}, {"iso3098.shx", "A.SHX"}});
  WriteFile(Dir + QStringLiteral("/notes.txt"), "x");
  WriteFile(Dir + QStringLiteral("/.hidden.shx"), "x");

  ChooseFolder(Dir);
  QCOMPARE(Form().windowTitle(), QStringLiteral("Glyphwell - %1/").arg(Dir));
  QCOMPARE(Form().FontsDirPath(), Dir + u'/');

  auto *Names = Find<QComboBox>("cbFontNames");
  QStringList Listed;
  for (int I = 0; I < Names->count(); ++I)
    Listed << Names->itemText(I);
  // The directory's own order: compare as sets, and check the first is shown.
  QStringList Sorted = Listed;
  Sorted.sort();
  QCOMPARE(Sorted, QStringList({".hidden.shx", "A.SHX", "b.shx", "folder.shx"}));
  QCOMPARE(Names->currentIndex(), 0);
  // The entry shown is the one loaded (here a folder or a one-byte file may
  // come first: its error is shown and the program goes on).
  QCOMPARE(Form().FontFileName(), Listed.first());
  QVERIFY(FErrors.size() <= 1);

  // Cancelling the dialog changes nothing.
  const QString Title = Form().windowTitle();
  ChooseFolder(QString());
  QCOMPARE(Form().windowTitle(), Title);
  QCOMPARE(Names->count(), 4);
}

void TfrmMainTest::RememberedNameSelectedWithoutRegardToCase()
{
  const QString First = FTemp->filePath(QStringLiteral("one"));
  const QString Second = FTemp->filePath(QStringLiteral("two"));
  QVERIFY(QDir().mkpath(First) && QDir().mkpath(Second));
  CopyFonts(First, {{"ltypeshp.shx", "x.shx"}});
  CopyFonts(Second,
            {{"ltypeshp.shx", "a.shx"}, {"iso3098.shx", "X.SHX"}, {"ltypeshp.shx", "z.shx"}});

  ChooseFolder(First);
  QCOMPARE(Form().Font()->Count(), 5);
  ChooseFolder(Second);
  QVERIFY(FErrors.isEmpty());
  QCOMPARE(Find<QComboBox>("cbFontNames")->currentText(), QStringLiteral("X.SHX"));
  // Loaded from the new folder under the name the folder gives it.
  QCOMPARE(QString::fromStdString(Form().Font()->FontFileName()),
           Second + QStringLiteral("/X.SHX"));
  QCOMPARE(Form().Font()->Count(), 318);
}

void TfrmMainTest::LoadsUnicodeFontAndShapesFile()
{
  const QString Dir = FTemp->filePath(QStringLiteral("fonts"));
  QVERIFY(QDir().mkpath(Dir));
  CopyFonts(Dir, {{"kst32b.shx", "kst32b.shx"}, {"ltypeshp.shx", "ltypeshp.shx"}});
  FFolderAnswer = Dir;

  auto Rows = [this] {
    QStringList Result;
    const TProps &Props = Find<TzebPropView>("pvFontInfo")->Props();
    for (int I = 0; I < Props.Count(); ++I)
      Result << Props[I].Name() + u'=' + Props[I].Value() + (Props[I].IsCaption() ? "*" : "");
    return Result;
  };
  auto *Names = Find<QComboBox>("cbFontNames");
  auto *List = Find<QListView>("lvGlyphs");

  Trigger("acFileSelDir");
  // Pick each font as a user does.
  for (const QString &Name : {QStringLiteral("kst32b.shx"), QStringLiteral("ltypeshp.shx")}) {
    if (Names->currentText() != Name) {
      Names->setCurrentIndex(Names->findText(Name));
      Settle();
    }
    QVERIFY(FErrors.isEmpty());
    QCOMPARE(List->model()->rowCount(), Form().Font()->Count());
    if (Name == QStringLiteral("kst32b.shx")) {
      QCOMPARE(Rows(), QStringList({"Файл=*", "Имя файла=kst32b.shx", "Имя шрифта=kst32b",
                                    "Тип шрифта=" + QString::fromStdString(FontKindName(fkUniFont)),
                                    "Количество символов=6721", "Выше базовой линии=32",
                                    "Ниже базовой линии=0", "Режимы=2", "Кодировка=0",
                                    "Тип встраивания=0"}));
      QCOMPARE(List->model()->index(0, 0).data().toString(), QStringLiteral("10 (0xA)"));
      const int A = ThumbnailRow(65);
      QVERIFY(A >= 0);
      QCOMPARE(Form().Font()->Shapes(A).Number(), Word(65));
      QVERIFY(ThumbnailRow(0x30A2) >= 0); // a katakana: upper-case hexadecimal
      QCOMPARE(GlyphCaption(255), QStringLiteral("255 (0xFF)"));
    } else {
      QCOMPARE(Rows(), QStringList({"Файл=*", "Имя файла=ltypeshp.shx", "Имя шрифта=[Файл форм]",
                                    "Тип шрифта=" + QString::fromStdString(FontKindName(fkShpFont)),
                                    "Количество символов=5", "Выше базовой линии=10",
                                    "Ниже базовой линии=3", "Режимы=0"}));
    }
    const QVariant Icon = List->model()->index(0, 0).data(Qt::DecorationRole);
    QCOMPARE(Icon.value<QPixmap>().size(), QSize(64, 64));
  }
  // Loading does not repaint the view.
  QCOMPARE(Form().LastDraw(), ldNone);
}

void TfrmMainTest::GlyphClickAndDeselect()
{
  ChooseFolder(FontsDir);
  auto *Names = Find<QComboBox>("cbFontNames");
  Names->setCurrentIndex(Names->findText(QStringLiteral("kst32b.shx")));
  Settle();
  const int Row = ThumbnailRow(71); // "G"
  SelectThumbnail(Row);

  QCOMPARE(Form().LastDraw(), ldGlyph);
  QString Expected = QString::fromStdString(
      Form().Font()->Shapes(Row).GetGlyphDefinition(Form().Options().MaxStrLen()));
  Expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QCOMPARE(Find<QPlainTextEdit>("memGlyphDef")->toPlainText(), Expected);
  QVERIFY(Expected.startsWith(QStringLiteral("*71,")));
  QCOMPARE(Find<QLabel>("sBar")->text(), QStringLiteral("0x0, 0x1, 0x2, 0x8, 0x9, 0xE"));

  // The glyph lies right of and above the origin.
  const QImage Shown = View();
  const TColor Ink = ToTColor(Form().palette().color(QPalette::Text));
  int InkPixels = 0;
  for (int Y = 0; Y < Shown.height(); ++Y)
    for (int X = 0; X < Shown.width(); ++X)
      if (QColor(Shown.pixel(X, Y)) == Rgb(Ink)) {
        ++InkPixels;
        QVERIFY(X >= Form().Options().OrgX() && Y <= Form().Options().OrgY());
      }
  QVERIFY(InkPixels > 50);

  // Deselecting repaints without the glyph and keeps the rest.
  SelectThumbnail(Row, Qt::ControlModifier);
  QCOMPARE(Find<QListView>("lvGlyphs")->selectionModel()->selectedIndexes().size(), 0);
  QCOMPARE(DrawnPixels(View(), Ink), 0);
  QCOMPARE(Find<QPlainTextEdit>("memGlyphDef")->toPlainText(), Expected);
  QCOMPARE(Find<QLabel>("sBar")->text(), QStringLiteral("0x0, 0x1, 0x2, 0x8, 0x9, 0xE"));
  QCOMPARE(Form().LastDraw(), ldGlyph);
}

void TfrmMainTest::CtrlAndShiftClickMoveOrigin()
{
  auto *View = Find<TGlyphView>("imGlyph");
  const QColor Axes = Rgb(Form().Options().AxesColor());
  auto AxesCross = [&](int AX, int AY) {
    const QImage Picture = View->Picture().toImage();
    int OnRow = 0, OnColumn = 0;
    for (int X = 0; X < Picture.width(); ++X)
      OnRow += QColor(Picture.pixel(X, AY)) == Axes;
    for (int Y = 0; Y < Picture.height(); ++Y)
      OnColumn += QColor(Picture.pixel(AX, Y)) == Axes;
    return OnRow > Picture.width() / 3 && OnColumn > Picture.height() / 3;
  };

  QTest::mouseClick(View, Qt::LeftButton, Qt::ControlModifier, QPoint(100, 50));
  Settle();
  QCOMPARE(QPoint(Form().Options().OrgX(), Form().Options().OrgY()), QPoint(100, 50));
  QVERIFY(AxesCross(100, 50));

  // A plain click does nothing; any button with Ctrl moves it.
  QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  QTest::mouseClick(View, Qt::RightButton, Qt::ControlModifier, QPoint(120, 70));
  Settle();
  QCOMPARE(QPoint(Form().Options().OrgX(), Form().Options().OrgY()), QPoint(120, 70));

  // Shift, also with Ctrl, goes back to the centre of the view's current size.
  Form().resize(900, 600);
  Settle();
  QTest::mouseClick(View, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(5, 5));
  Settle();
  const QPoint Centre(View->width() / 2, View->height() / 2);
  QCOMPARE(QPoint(Form().Options().OrgX(), Form().Options().OrgY()), Centre);
  QVERIFY(AxesCross(Centre.x(), Centre.y()));
  QCOMPARE(View->Picture().size(), View->size());
}

void TfrmMainTest::ExtentsRectangleOnlyFromThisPaint()
{
  ChooseFolder(FontsDir);
  auto *Names = Find<QComboBox>("cbFontNames");
  Names->setCurrentIndex(Names->findText(QStringLiteral("iso3098.shx")));
  Settle();
  Form().Options().SetShowBounds(true);
  const TColor Bounds = Form().Options().BoundsColor();

  // Nothing drawn yet: the extents left by the thumbnails give no rectangle.
  Trigger("acRedraw");
  QCOMPARE(DrawnPixels(View(), Bounds), 0);

  SelectThumbnail(ThumbnailRow(65));
  QVERIFY(DrawnPixels(View(), Bounds) > 20);
  // The dotted rectangle runs along the glyph's extents, mapped with y up.
  double X0, X1, Y0, Y1;
  Form().Font()->GetBounds(X0, X1, Y0, Y1);
  const QRect Expected(QPoint(Form().Options().OrgX() + int(std::nearbyint(X0)),
                              Form().Options().OrgY() - int(std::nearbyint(Y1))),
                       QPoint(Form().Options().OrgX() + int(std::nearbyint(X1)),
                              Form().Options().OrgY() - int(std::nearbyint(Y0))));
  QRect Found;
  const QImage Shown = View();
  for (int Y = 0; Y < Shown.height(); ++Y)
    for (int X = 0; X < Shown.width(); ++X)
      if (QColor(Shown.pixel(X, Y)) == Rgb(Bounds))
        Found |= QRect(X, Y, 1, 1);
  QVERIFY2(qAbs(Found.left() - Expected.left()) <= 1 && qAbs(Found.top() - Expected.top()) <= 1 &&
               qAbs(Found.right() - Expected.right()) <= 1 &&
               qAbs(Found.bottom() - Expected.bottom()) <= 1,
           qPrintable(QStringLiteral("%1,%2 %3x%4")
                          .arg(Found.x())
                          .arg(Found.y())
                          .arg(Found.width())
                          .arg(Found.height())));
  QVERIFY(Expected.width() > 10 && Expected.height() > 10);

  // Deselected: the view has no glyph and no rectangle.
  SelectThumbnail(ThumbnailRow(65), Qt::ControlModifier);
  QCOMPARE(DrawnPixels(View(), Bounds), 0);
}

void TfrmMainTest::SampleText()
{
  ChooseFolder(FontsDir);
  auto *Names = Find<QComboBox>("cbFontNames");
  Names->setCurrentIndex(Names->findText(QStringLiteral("iso3098.shx")));
  Settle();
  const TColor Ink = ToTColor(Form().palette().color(QPalette::Text));
  auto *Text = Find<QPlainTextEdit>("memText");

  // Only spaces and line breaks: nothing is drawn, the state stays.
  Text->setPlainText(QStringLiteral("  \n \n"));
  Trigger("acDrawText");
  QCOMPARE(Form().LastDraw(), ldNone);
  QCOMPARE(DrawnPixels(View(), Ink), 0);

  // The two brackets, the second a line below the first.
  Text->setPlainText(QStringLiteral("[\n["));
  Trigger("acDrawText");
  QCOMPARE(Form().LastDraw(), ldText);
  const QImage Shown = View();
  const int OY = Form().Options().OrgY();
  int Above = 0, Below = 0;
  for (int Y = 0; Y < Shown.height(); ++Y)
    for (int X = 0; X < Shown.width(); ++X)
      if (QColor(Shown.pixel(X, Y)) == Rgb(Ink))
        (Y < OY ? Above : Below)++;
  QVERIFY(Above > 20 && Below > 20);

  // A redraw repeats the text.
  Form().Options().SetOrgX(Form().Options().OrgX() + 30);
  Trigger("acRedraw");
  QCOMPARE(DrawnPixels(View(), Ink), DrawnPixels(Shown, Ink));

  // CAD codes: off at first, "%%d" drawn as typed; ticked, the degree sign,
  // redrawn at once and kept in the settings.
  auto *Cad = Find<QCheckBox>("cbCadCodes");
  QVERIFY(!Cad->isChecked());
  Text->setPlainText(QStringLiteral("%%d"));
  Trigger("acDrawText");
  const int Typed = DrawnPixels(View(), Ink);
  Cad->setChecked(true);
  Settle();
  QVERIFY(Form().Options().CadCodes());
  const int Degree = DrawnPixels(View(), Ink);
  QVERIFY(Degree > 0 && Degree < Typed);
}

void TfrmMainTest::GridColourRowsRedrawTheViewAtOnce()
{
  Find<QTabWidget>("pcInfo")->setCurrentIndex(2);
  Settle();
  auto *Grid = Find<TParamGrid>("dgParams");
  auto *Model = qobject_cast<TParamsModel *>(Grid->model());
  TShxOptions &Options = Form().Options();
  const TColor Old = Options.AxesColor();
  const QImage Axes = View();

  // An edited number with nothing drawn leaves the axes as they were.
  const QModelIndex Height = Model->ValueIndex(prTextHeight);
  Grid->setCurrentIndex(Height);
  Grid->edit(Height);
  auto *Editor = Grid->viewport()->findChild<QLineEdit *>();
  QVERIFY(Editor);
  Editor->selectAll();
  QTest::keyClicks(Editor, QStringLiteral("7"));
  QTest::keyClick(Editor, Qt::Key_Return);
  Settle();
  QCOMPARE(Options.TextHeight(), 7.0);
  QCOMPARE(View(), Axes);

  // The window's colour dialog answers the grid; the view takes the new
  // axes at once.
  const QModelIndex Cell = Model->ValueIndex(prAxesColor);
  auto Click = [&] {
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      Grid->visualRect(Cell).center());
    Settle();
  };
  FColorAnswer = false;
  FColorChosen = RGBColor(0, 128, 0);
  Click();
  QCOMPARE(Options.AxesColor(), Old);
  QCOMPARE(View(), Axes);

  FColorAnswer = true;
  Click();
  QCOMPARE(Options.AxesColor(), RGBColor(0, 128, 0));
  QVERIFY(DrawnPixels(View(), RGBColor(0, 128, 0)) > View().width() / 3);
  QCOMPARE(DrawnPixels(View(), Old), 0);
}

void TfrmMainTest::EditedParameterRedrawsAndNewDrawingShows()
{
  ChooseFolder(FontsDir);
  auto *Names = Find<QComboBox>("cbFontNames");
  Names->setCurrentIndex(Names->findText(QStringLiteral("iso3098.shx")));
  Settle();
  SelectThumbnail(ThumbnailRow(72)); // "H"
  const TColor Ink = ToTColor(Form().palette().color(QPalette::Text));
  const QRect Before = ColorBox(View(), Rgb(Ink));
  QVERIFY(!Before.isEmpty());
  // A typed text height draws at once: half the height, a glyph half as
  // high.
  auto *Model = qobject_cast<TParamsModel *>(Find<TParamGrid>("dgParams")->model());
  const double Height = Form().Options().TextHeight();
  QVERIFY(Model->setData(Model->ValueIndex(prTextHeight), QString::number(Height / 2)));
  Settle();
  const QRect After = ColorBox(View(), Rgb(Ink));
  QVERIFY2(After.height() < Before.height() * 3 / 4,
           qPrintable(QStringLiteral("%1 -> %2").arg(Before.height()).arg(After.height())));

  // A glyph drawn where none of it would show is fitted into the view.
  auto *View = Find<TGlyphView>("imGlyph");
  View->SetOrigin(QPoint(-10 * View->width(), -10 * View->height()));
  Form().Options().SetOrgX(View->Origin().x());
  Form().Options().SetOrgY(View->Origin().y());
  SelectThumbnail(ThumbnailRow(65));
  QVERIFY(!ColorBox(this->View(), Rgb(Ink)).isEmpty());
  QVERIFY(QRect(QPoint(0, 0), View->size()).contains(View->Origin()));
}

void TfrmMainTest::ExportMatchesFontCoreExport()
{
  const QString Dir = FTemp->filePath(QStringLiteral("fonts"));
  QVERIFY(QDir().mkpath(Dir));
  CopyFonts(Dir, {{"iso3098.shx", "sample.font.shx"}});
  ChooseFolder(Dir);
  Form().Options().SetMaxStrLen(40);
  FSaveAnswer = FTemp->filePath(QStringLiteral("out.shp"));
  WriteFile(FSaveAnswer, "old content, replaced: the dialog asked");

  Trigger("acFileExportAsShp");
  QVERIFY(FErrors.isEmpty());
  QCOMPARE(FSaveArgs, QStringList({Dir + u'/', "sample.font.shp",
                                   "Файлы описания форм AutoCAD (*.shp)", "shp"}));
  QCOMPARE(int(Form().Font()->MaxStrLen()), 40);
  const QString Reference = FTemp->filePath(QStringLiteral("reference.shp"));
  Form().Font()->ExportToShpFile(Reference.toStdString());
  QFile Ours(FSaveAnswer), Theirs(Reference);
  QVERIFY(Ours.open(QIODevice::ReadOnly) && Theirs.open(QIODevice::ReadOnly));
  const QByteArray Written = Ours.readAll();
  QVERIFY(Written.size() > 1000);
  QCOMPARE(Written, Theirs.readAll());

  // Cancelling writes nothing.
  FSaveAnswer.clear();
  QVERIFY(QFile::remove(Reference));
  Trigger("acFileExportAsShp");
  QVERIFY(FErrors.isEmpty());
}

void TfrmMainTest::FailedLoadShowsMessageAndKeepsThumbnails_data()
{
  QTest::addColumn<QByteArray>("Bytes");
  // The designed message's start and the plain sentence's.
  QTest::addColumn<QString>("Message");
  QTest::addColumn<QString>("Sentence");
  QFile Real(FontPath(QStringLiteral("iso3098.shx")));
  QVERIFY(Real.open(QIODevice::ReadOnly));
  const QByteArray Font = Real.readAll();
  const QString Damaged = QStringLiteral("«b-bad.shx» повреждён");
  QTest::newRow("empty") << QByteArray() << QStringLiteral("Ошибка чтения файла [") << Damaged;
  QTest::newRow("not a shape file")
      << QByteArray("GIF89a this is not a font at all....") << QStringLiteral("Ошибка типа файла [")
      << QStringLiteral("«b-bad.shx» — не шрифт форм AutoCAD (SHX).");
  QTest::newRow("big font") << QByteArray("AutoCAD-86 bigfont 1.0\r\n\x1a\x00\x00\x00\x00", 30)
                            << QString() << QStringLiteral("b-bad.shx");
  QTest::newRow("cut short") << Font.left(Font.size() / 2) << QStringLiteral("Ошибка чтения")
                             << Damaged;
  QTest::newRow("header only") << Font.left(40) << QStringLiteral("Ошибка чтения") << Damaged;
}

void TfrmMainTest::FailedLoadShowsMessageAndKeepsThumbnails()
{
  QFETCH(QByteArray, Bytes);
  const QString Dir = FTemp->filePath(QStringLiteral("fonts"));
  QVERIFY(QDir().mkpath(Dir));
  CopyFonts(Dir, {{"ltypeshp.shx", "a-good.shx"}});
  WriteFile(Dir + QStringLiteral("/b-bad.shx"), Bytes);
  ChooseFolder(Dir);
  auto *Names = Find<QComboBox>("cbFontNames");
  Names->setCurrentIndex(Names->findText(QStringLiteral("a-good.shx")));
  Settle();
  // The folder's first entry, loaded on the folder choice, may be the bad one.
  FErrors.clear();
  auto *List = Find<QListView>("lvGlyphs");
  QCOMPARE(List->model()->rowCount(), 5);
  const QString FirstCaption = List->model()->index(0, 0).data().toString();

  Names->setCurrentIndex(Names->findText(QStringLiteral("b-bad.shx")));
  Settle();
  QFETCH(QString, Message);
  QFETCH(QString, Sentence);
  QCOMPARE(FErrors.size(), 1);
  QVERIFY2(FErrors.first().startsWith(Message), qPrintable(FErrors.first()));
  QVERIFY2(FErrors.first().contains(Sentence), qPrintable(FErrors.first()));
  QCOMPARE(Find<TzebPropView>("pvFontInfo")->Props().Count(), 0);
  QCOMPARE(List->model()->rowCount(), 5);
  QCOMPARE(List->model()->index(0, 0).data().toString(), FirstCaption);

  // The program goes on: a good font loads again.
  Names->setCurrentIndex(Names->findText(QStringLiteral("a-good.shx")));
  Settle();
  QCOMPARE(FErrors.size(), 1);
  QCOMPARE(Find<TzebPropView>("pvFontInfo")->Props().Count(), 8);
}

void TfrmMainTest::FailedOpenBringsBackTheFontShownBefore_data()
{
  // What happens to the file on show (kst32b, in memory no more while
  // the next one is read) before the failed open, and the rows then.
  QTest::addColumn<QString>("Meanwhile");
  QTest::addColumn<int>("Rows");
  QTest::newRow("unchanged") << QString() << 6721;
  QTest::newRow("changed") << QStringLiteral("ltypeshp.shx") << 5;
  QTest::newRow("deleted") << QStringLiteral("-") << 0;
}

void TfrmMainTest::FailedOpenBringsBackTheFontShownBefore()
{
  QFETCH(QString, Meanwhile);
  QFETCH(int, Rows);
  const QString Dir = FTemp->filePath(QStringLiteral("fonts"));
  QVERIFY(QDir().mkpath(Dir));
  CopyFonts(Dir, {{"kst32b.shx", "a.shx"}, {"iso3098.shx", "c.shx"}});
  WriteFile(Dir + QStringLiteral("/b-bad.shx"), QByteArray("not a font"));
  ChooseFolder(Dir);
  auto *Names = Find<QComboBox>("cbFontNames");
  Names->setCurrentIndex(Names->findText(QStringLiteral("a.shx")));
  Settle();
  FErrors.clear();
  auto *List = Find<QListView>("lvGlyphs");
  // A glyph far down the list, found as a user finds it.
  const Word Number = Form().Font()->Shapes(3000).Number();
  Find<QTabWidget>("pcInfo")->setCurrentIndex(1);
  Find<QLineEdit>("edGlyphFind")->setText(QString::number(Number));
  QTest::keyClick(Find<QLineEdit>("edGlyphFind"), Qt::Key_Return);
  Settle();
  const int Scroll = List->verticalScrollBar()->value();
  QVERIFY(Scroll > 0);
  const TColor Ink = ToTColor(Form().palette().color(QPalette::Text));
  const QImage Before = View();
  QVERIFY(DrawnPixels(Before, Ink) > 20);
  if (Meanwhile == QStringLiteral("-"))
    QVERIFY(QFile::remove(Dir + QStringLiteral("/a.shx")));
  else if (!Meanwhile.isEmpty())
    QVERIFY(QFile::remove(Dir + QStringLiteral("/a.shx")) &&
            QFile::copy(FontPath(Meanwhile), Dir + QStringLiteral("/a.shx")));

  Names->setCurrentIndex(Names->findText(QStringLiteral("b-bad.shx")));
  Settle();
  QCOMPARE(FErrors.size(), 1);
  QVERIFY2(FErrors.first().contains(QStringLiteral("b-bad.shx")), qPrintable(FErrors.first()));
  QCOMPARE(List->model()->rowCount(), Rows);
  QCOMPARE(Form().Font() ? Form().Font()->Count() : 0, Rows);
  const QModelIndexList Selected = List->selectionModel()->selectedIndexes();
  auto *Definition = Find<QPlainTextEdit>("memGlyphDef");
  if (Meanwhile.isEmpty()) {
    // As it was: the glyph selected and drawn, the list where it was.
    QCOMPARE(Selected.size(), 1);
    QCOMPARE(Form().Font()->Shapes(Selected.first().row()).Number(), Number);
    QCOMPARE(List->verticalScrollBar()->value(), Scroll);
    QCOMPARE(View(), Before);
    QVERIFY(!Definition->toPlainText().isEmpty());
  } else {
    // The glyph is not in what the file holds now, or the file is gone:
    // nothing selected, nothing of the freed font drawn or described.
    QVERIFY(Selected.isEmpty());
    QCOMPARE(DrawnPixels(View(), Ink), 0);
    QCOMPARE(Definition->toPlainText(), QString());
    QCOMPARE(Find<QLabel>("sbGlyphInfo")->text(), QString());
  }
  QCOMPARE(Find<TzebPropView>("pvFontInfo")->Props().Count(), 0);

  // The window goes on: another font opens.
  Names->setCurrentIndex(Names->findText(QStringLiteral("c.shx")));
  Settle();
  QCOMPARE(FErrors.size(), 1);
  QCOMPARE(Form().Font()->Count(), 318);
  QCOMPARE(List->model()->rowCount(), 318);
}

void TfrmMainTest::HelpOpensPdfBesideExecutable()
{
  Trigger("acHelpContents");
  QCOMPARE(FOpenedUrls.size(), 1);
  const QString Pdf = QDir(QCoreApplication::applicationDirPath()).filePath("help.pdf");
  QCOMPARE(FOpenedUrls.first(), QUrl::fromLocalFile(Pdf));
  QFile File(Pdf);
  QVERIFY2(File.open(QIODevice::ReadOnly), "help.pdf is built beside the executables");
  QVERIFY(File.read(5) == "%PDF-");
  QCOMPARE(Find<QAction>("acHelpContents")->shortcut(), QKeySequence(Qt::Key_F1));
  // The designed hint, and the command's keys after it.
  QCOMPARE(Find<QAction>("acFileSelDir")->toolTip(),
           QStringLiteral("Указать папку шрифтов... (Ctrl+O)"));
}

void TfrmMainTest::FontListSortedByNameAndItsOrderRemembered()
{
  const QString Dir = FTemp->filePath(QStringLiteral("sorted"));
  QVERIFY(QDir().mkpath(Dir));
  CopyFonts(Dir, {{"ltypeshp.shx", "b10.shx"}, {"ltypeshp.shx", "b9.shx"}});
  ChooseFolder(Dir);
  auto *Names = Find<QComboBox>("cbFontNames");
  QCOMPARE(Names->itemText(0), QStringLiteral("b9.shx"));
  // The first by name is the one loaded.
  QCOMPARE(Form().FontFileName(), QStringLiteral("b9.shx"));
  // The folder's order, chosen by the user, holds for the next run.
  Find<QToolButton>("btnFontOrder")->click();
  Settle();
  QCOMPARE(Form().FontFileName(), QStringLiteral("b9.shx"));
  QVERIFY(Form().close());
  NewForm();
  QVERIFY(!Find<QToolButton>("btnFontOrder")->isChecked());
  ChooseFolder(Dir);
  QStringList Folder;
  ListFontFiles(Dir, Folder);
  QStringList Listed;
  for (int I = 0; I < Find<QComboBox>("cbFontNames")->count(); ++I)
    Listed << Find<QComboBox>("cbFontNames")->itemText(I);
  QCOMPARE(Listed, Folder);
}

void TfrmMainTest::SettingsSavedOnClose()
{
  QTest::mouseClick(Find<TGlyphView>("imGlyph"), Qt::LeftButton, Qt::ControlModifier,
                    QPoint(100, 50));
  Settle();
  Form().Options().SetTextHeight(12.5);
  QVERIFY(Form().close());
  Settle();
  QVERIFY(FErrors.isEmpty());
  const TShxOptions Saved(FTemp->filePath(QStringLiteral("glyphwell.ini")), 0, 0);
  QCOMPARE(Saved.OrgX(), 100);
  QCOMPARE(Saved.OrgY(), 50);
  QCOMPARE(Saved.TextHeight(), 12.5);
}

void TfrmMainTest::ThumbnailsDrawnOnlyWhenShown()
{
  Find<QTabWidget>("pcInfo")->setCurrentIndex(1);
  ChooseFolder(FontsDir);
  auto *Names = Find<QComboBox>("cbFontNames");
  Names->setCurrentIndex(Names->findText(QStringLiteral("kst32b.shx")));
  Settle();
  auto *List = Find<QListView>("lvGlyphs");
  auto *Model = qobject_cast<TGlyphListModel *>(List->model());
  QVERIFY(Model);
  QCOMPARE(Model->rowCount(), 6721);
  // Only the rows on screen and a few ahead have pictures.
  const int Shown = Model->DrawnCount();
  QVERIFY2(Shown > 0 && Shown < 200, qPrintable(QString::number(Shown)));

  // Scrolled to the end, the last row gets its picture when shown, drawn
  // at the shared scale: the same picture as the whole-font pass makes.
  const QModelIndex Last = Model->index(Model->rowCount() - 1);
  List->scrollTo(Last);
  Settle();
  QTest::qWait(20);
  const QImage Lazy = Last.data(Qt::DecorationRole).value<QPixmap>().toImage();
  // (A fresh font: measuring a font again takes in the extents its line
  // feed got from drawings since.)
  TShxFont Fresh;
  Fresh.LoadFromFile(FontPath(QStringLiteral("kst32b.shx")).toStdString());
  Fresh.SetArcSmoothness(Form().Options().ArcSmoothness());
  const std::vector<QImage> Whole = MakeGlyphThumbnails(
      Fresh, Form().FrameColor(), ToTColor(Form().palette().color(QPalette::Text)));
  const QImage Expected = Whole.back().convertToFormat(QImage::Format_ARGB32);
  const QImage Actual = Lazy.convertToFormat(QImage::Format_ARGB32);
  QCOMPARE(Actual.size(), Expected.size());
  int Different = 0;
  for (int Y = 0; Y < Actual.height(); ++Y)
    for (int X = 0; X < Actual.width(); ++X)
      Different += Actual.pixel(X, Y) != Expected.pixel(X, Y);
  QCOMPARE(Different, 0);
  QVERIFY(Model->DrawnCount() < 2 * Shown + TGlyphListModel::DrawAhead + 100);

  // Another font: the previous pictures are gone first.
  Names->setCurrentIndex(Names->findText(QStringLiteral("iso3098.shx")));
  Settle();
  QCOMPARE(Model->rowCount(), 318);
  QVERIFY(Model->DrawnCount() <= Shown + TGlyphListModel::DrawAhead);
}

// The page's size box as the window keeps it: the remembered size at
// first, the user's choice applied and written on close.
void TfrmMainTest::ThumbnailSizeChosenAndRemembered()
{
  Find<QTabWidget>("pcInfo")->setCurrentIndex(1);
  ChooseFolder(FontsDir);
  auto *List = Find<QListView>("lvGlyphs");
  auto *Sizes = Find<QComboBox>("cbThumbSize");
  QCOMPARE(Sizes->currentText(), QStringLiteral("64"));
  for (const int Size : {128, 48}) {
    Sizes->setCurrentIndex(Sizes->findData(Size));
    Settle();
    QCOMPARE(List->iconSize(), QSize(Size, Size));
  }
  QVERIFY(Form().close());
  Settle();
  TViewerState Saved;
  Saved.Load(FTemp->filePath(QStringLiteral("glyphwell.ini")));
  QCOMPARE(Saved.ThumbnailSize, 48);
}

void TfrmMainTest::FindGlyph_data()
{
  QTest::addColumn<QString>("Typed");
  QTest::addColumn<int>("Number");
  QTest::addColumn<QString>("Message");
  // The page reads every form of query (GlyphPage_test); here the window
  // draws what it finds and shows what it says.
  QTest::newRow("decimal") << "71" << 71 << "";
  QTest::newRow("character") << "Ж" << 0x416 << "";
  QTest::newRow("missing") << "0xFFFF" << -1 << "В шрифте нет символа 65535 (0xFFFF)";
  QTest::newRow("not a number") << "zz" << -1 << "«zz» — не номер символа";
}

void TfrmMainTest::FindGlyph()
{
  QFETCH(QString, Typed);
  QFETCH(int, Number);
  QFETCH(QString, Message);
  Find<QTabWidget>("pcInfo")->setCurrentIndex(1);
  ChooseFolder(FontsDir);
  auto *Names = Find<QComboBox>("cbFontNames");
  Names->setCurrentIndex(Names->findText(QStringLiteral("kst32b.shx")));
  Settle();
  auto *Field = Find<QLineEdit>("edGlyphFind");
  Field->setText(Typed);
  QTest::keyClick(Field, Qt::Key_Return);
  Settle();
  auto *List = Find<QListView>("lvGlyphs");
  if (Number < 0) {
    QVERIFY2(Form().statusBar()->currentMessage().contains(Message),
             qPrintable(Form().statusBar()->currentMessage()));
    QVERIFY(List->selectionModel()->selectedIndexes().isEmpty());
    QCOMPARE(Form().LastDraw(), ldNone);
    return;
  }
  const QModelIndexList Selected = List->selectionModel()->selectedIndexes();
  QCOMPARE(Selected.size(), 1);
  QCOMPARE(Form().Font()->Shapes(Selected.first().row()).Number(), Word(Number));
  QCOMPARE(Form().LastDraw(), ldGlyph);
  QVERIFY(Find<QPlainTextEdit>("memGlyphDef")
              ->toPlainText()
              .startsWith(QStringLiteral("*%1,").arg(
                  QString::number(Number, 16).toUpper().rightJustified(5, u'0'))) ||
          Find<QPlainTextEdit>("memGlyphDef")
              ->toPlainText()
              .startsWith(QStringLiteral("*%1,").arg(Number)));
  // The found glyph is scrolled into view.
  QVERIFY(List->viewport()->rect().intersects(List->visualRect(Selected.first())));
}

void TfrmMainTest::GlyphSummaryAndToolTip()
{
  ChooseFolder(FontsDir);
  auto *Names = Find<QComboBox>("cbFontNames");
  Names->setCurrentIndex(Names->findText(QStringLiteral("kst32b.shx")));
  Settle();
  const int Row = ThumbnailRow(71);
  SelectThumbnail(Row);
  const QString Summary = Find<QLabel>("sbGlyphInfo")->text();
  const TShxShape &Shape = Form().Font()->Shapes(Row);
  QCOMPARE(Summary, GlyphSummary(*Form().Font(), Row) + QStringLiteral(" · спецкоды:"));
  QVERIFY2(Summary.startsWith(QStringLiteral("71 (0x47) · «G» U+0047 · ")), qPrintable(Summary));
  // The byte count is the definition's, as its header gives it (the
  // record's count adds the name and its ending zero).
  const QString Header = Find<QPlainTextEdit>("memGlyphDef")->toPlainText().section(u'\n', 0, 0);
  QCOMPARE(Header.section(u',', 1, 1), QString::number(Shape.GlyphLength()));
  QVERIFY(Shape.BytesCount() != Shape.GlyphLength());
  QVERIFY(Summary.endsWith(QStringLiteral("%1 байт · спецкоды:").arg(Shape.GlyphLength())));
  // The codes stay where they were, and the tool tip holds both.
  QCOMPARE(Find<QLabel>("sBar")->text(), QStringLiteral("0x0, 0x1, 0x2, 0x8, 0x9, 0xE"));
  const QString Tip =
      Find<QListView>("lvGlyphs")->model()->index(Row, 0).data(Qt::ToolTipRole).toString();
  QCOMPARE(Tip, GlyphSummary(*Form().Font(), Row) +
                    QStringLiteral("\nСпецкоды: 0x0, 0x1, 0x2, 0x8, 0x9, 0xE"));

  // A shapes file names the code page's character.
  TShxFont Shapes;
  Shapes.LoadFromFile(FontPath(QStringLiteral("ltypeshp.shx")).toStdString());
  QCOMPARE(GlyphCharacter(Shapes, 0xC6), QStringLiteral("Ж")); // Windows-1251
  QCOMPARE(GlyphCharacter(Shapes, 0x416), QString());
  QCOMPARE(GlyphCharacter(*Form().Font(), 10), QString()); // a control character
  QCOMPARE(ParseGlyphQuery(Shapes, QStringLiteral("Ж")), std::optional<Word>(0xC6));
  QCOMPARE(ParseGlyphQuery(Shapes, QStringLiteral("ツ")), std::nullopt);
}

void TfrmMainTest::ZoomFitAndPan()
{
  ChooseFolder(FontsDir);
  auto *Names = Find<QComboBox>("cbFontNames");
  Names->setCurrentIndex(Names->findText(QStringLiteral("iso3098.shx")));
  Settle();
  Form().Options().SetTextHeight(20);
  SelectThumbnail(ThumbnailRow(65));
  auto *ViewWidget = Find<TGlyphView>("imGlyph");
  const QColor Ink = Rgb(ToTColor(Form().palette().color(QPalette::Text)));
  const QRect Base = ColorBox(View(), Ink);
  QVERIFY(Base.width() > 20);

  // Ctrl+plus zooms about the middle of the view.
  Trigger("acViewZoomIn");
  const QRect Larger = ColorBox(View(), Ink);
  QVERIFY(qAbs(Larger.width() - Base.width() * 1.25) <= 3);
  QCOMPARE(ViewWidget->Zoom(), 1.25);
  // The parameter grid's height stays the base size; a redraw keeps the zoom.
  QCOMPARE(Form().Options().TextHeight(), 20.0);
  Trigger("acRedraw");
  QCOMPARE(ColorBox(View(), Ink), Larger);

  // Fit: the glyph's extents fill the view less the margin along one side,
  // centred.
  Form().Options().SetShowBounds(true);
  Trigger("acViewFit");
  const QRect Fitted = ColorBox(View(), Ink);
  const QRect Extents = ColorBox(View(), Rgb(Form().Options().BoundsColor()));
  const double Fill =
      std::max(double(Extents.width()) / (ViewWidget->width() - 2 * TGlyphView::FitMargin),
               double(Extents.height()) / (ViewWidget->height() - 2 * TGlyphView::FitMargin));
  QVERIFY2(Fill > 0.98 && Fill < 1.02, qPrintable(QString::number(Fill)));
  QVERIFY((Extents.center() - ViewWidget->rect().center()).manhattanLength() <= 4);
  QVERIFY(Extents.contains(Fitted));
  QCOMPARE(QPoint(Form().Options().OrgX(), Form().Options().OrgY()), ViewWidget->Origin());

  // The wheel zooms about the cursor: the point under it stays.
  const QPoint Cursor = Fitted.topLeft() + QPoint(5, 5);
  QWheelEvent Wheel(Cursor, ViewWidget->mapToGlobal(Cursor), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(ViewWidget, &Wheel);
  Settle();
  const QRect Smaller = ColorBox(View(), Ink);
  QVERIFY(qAbs(Smaller.left() - (Cursor.x() + (Fitted.left() - Cursor.x()) / 1.25)) <= 2);
  QVERIFY(qAbs(Smaller.top() - (Cursor.y() + (Fitted.top() - Cursor.y()) / 1.25)) <= 2);

  // The middle button drags the drawing, and so does the left with Space.
  const QPoint Before = ViewWidget->Origin();
  QTest::mousePress(ViewWidget, Qt::MiddleButton, Qt::NoModifier, QPoint(50, 50));
  QTest::mouseMove(ViewWidget, QPoint(80, 40));
  QTest::mouseRelease(ViewWidget, Qt::MiddleButton, Qt::NoModifier, QPoint(80, 40));
  Settle();
  QCOMPARE(ViewWidget->Origin(), Before + QPoint(30, -10));
  QCOMPARE(ColorBox(View(), Ink), Smaller.translated(30, -10));
  ViewWidget->setFocus();
  QTest::keyPress(ViewWidget, Qt::Key_Space);
  QTest::mousePress(ViewWidget, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
  QTest::mouseMove(ViewWidget, QPoint(40, 60));
  QTest::mouseRelease(ViewWidget, Qt::LeftButton, Qt::NoModifier, QPoint(40, 60));
  QTest::keyRelease(ViewWidget, Qt::Key_Space);
  Settle();
  QCOMPARE(ViewWidget->Origin(), Before + QPoint(20, 0));
  QCOMPARE(QPoint(Form().Options().OrgX(), Form().Options().OrgY()), ViewWidget->Origin());

  // Ctrl-click keeps its meaning, at the zoom in force; F fits again.
  const double Zoom = ViewWidget->Zoom();
  QTest::mouseClick(ViewWidget, Qt::LeftButton, Qt::ControlModifier, QPoint(100, 60));
  Settle();
  QCOMPARE(ViewWidget->Origin(), QPoint(100, 60));
  QCOMPARE(ViewWidget->Zoom(), Zoom);
  QTest::keyClick(ViewWidget, Qt::Key_F);
  Settle();
  QCOMPARE(ColorBox(View(), Ink), Fitted);

  // The zoom is remembered with the rest of the view.
  QVERIFY(Form().close());
  Settle();
  TViewerState Saved;
  Saved.Load(FTemp->filePath(QStringLiteral("glyphwell.ini")));
  QCOMPARE(Saved.Zoom, ViewWidget->Zoom());
}

void TfrmMainTest::OpenPathFolderFontAndDrop()
{
  const QString Dir = FTemp->filePath(QStringLiteral("fonts"));
  QVERIFY(QDir().mkpath(Dir));
  CopyFonts(Dir, {{"ltypeshp.shx", "a.shx"}, {"iso3098.shx", "b.shx"}, {"kst32b.shx", "c.SHX"}});

  // A font: its folder, with that font loaded.
  Form().OpenPath(Dir + QStringLiteral("/b.shx"));
  Settle();
  QCOMPARE(Form().FontsDirPath(), Dir + u'/');
  QCOMPARE(Find<QComboBox>("cbFontNames")->currentText(), QStringLiteral("b.shx"));
  QCOMPARE(Form().Font()->Count(), 318);
  QCOMPARE(Form().windowTitle(), QStringLiteral("Glyphwell - %1/").arg(Dir));

  // A folder (here as a launcher's URL): its remembered font, as when the
  // folder is chosen.
  Form().OpenPath(QUrl::fromLocalFile(Dir).toString());
  Settle();
  QCOMPARE(Form().FontFileName(), QStringLiteral("b.shx"));

  // Nothing there: said so, nothing changes.
  Form().OpenPath(Dir + QStringLiteral("/missing.shx"));
  Settle();
  QCOMPARE(FErrors.size(), 1);
  QVERIFY(FErrors.first().contains(QStringLiteral("missing.shx")));
  QCOMPARE(Form().Font()->Count(), 318);

  // "Открыть файл шрифта": the chosen file is opened the same way.
  FOpenFileAnswer = Dir + QStringLiteral("/a.shx");
  Trigger("acFileOpenFont");
  QCOMPARE(Form().FontFileName(), QStringLiteral("a.shx"));
  QCOMPARE(Form().Font()->Count(), 5);
  QCOMPARE(Find<QAction>("acFileOpenFont")->shortcut(),
           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));

  // Drag and drop: a .shx (any case) or a folder is taken, other files not.
  auto Drop = [&](const QString &APath) {
    QMimeData Data;
    Data.setUrls({QUrl::fromLocalFile(APath)});
    const QPoint At = Form().rect().center();
    QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Form(), &Enter);
    if (!Enter.isAccepted())
      return false;
    QDropEvent DropEvent(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Form(), &DropEvent);
    Settle();
    return true;
  };
  QVERIFY(Drop(Dir + QStringLiteral("/c.SHX")));
  QCOMPARE(Form().Font()->Count(), 6721);
  QVERIFY(!Drop(FontPath(QStringLiteral("LICENSE_KST32B_v2.txt"))));
  QVERIFY(Drop(FontsDir));
  QCOMPARE(Form().FontsDirPath(), QDir::cleanPath(FontsDir) + u'/');
  QCOMPARE(FErrors.size(), 1);
}

void TfrmMainTest::RemembersWhereTheUserWas()
{
  const QString First = FTemp->filePath(QStringLiteral("one"));
  const QString Second = FTemp->filePath(QStringLiteral("two"));
  QVERIFY(QDir().mkpath(First) && QDir().mkpath(Second));
  CopyFonts(First, {{"ltypeshp.shx", "x.shx"}});
  CopyFonts(Second, {{"ltypeshp.shx", "a.shx"}, {"iso3098.shx", "b.shx"}});
  ChooseFolder(First);
  ChooseFolder(Second);
  auto *Names = Find<QComboBox>("cbFontNames");
  Names->setCurrentIndex(Names->findText(QStringLiteral("b.shx")));
  Settle();
  Form().resize(700, 500);
  auto *Splitter = Find<QSplitter>("vSplitter");
  Splitter->setSizes({400, Splitter->width() - 400});
  Settle();
  const QList<int> Sizes = Splitter->sizes();
  const QSize Size = Form().size();
  // A text of several lines, with a backslash, and the page shown.
  const QString Typed = QStringLiteral("ABC \\M+8140\nвторая строка");
  Find<QPlainTextEdit>("memText")->setPlainText(Typed);
  Find<QTabWidget>("pcInfo")->setCurrentIndex(3);
  auto *Field = Find<QLineEdit>("edGlyphFind");
  Field->setText(QStringLiteral("65"));
  QTest::keyClick(Field, Qt::Key_Return);
  Settle();
  QVERIFY(Form().close());
  Settle();
  QVERIFY(FErrors.isEmpty());

  // The design's section keeps its thirteen keys; ours is apart.
  const QString Ini = FTemp->filePath(QStringLiteral("glyphwell.ini"));
  TShxIniFile File(Ini);
  QCOMPARE(File.ReadString(QStringLiteral("General"), QStringLiteral("LastFolder"), "none"),
           QStringLiteral("none"));
  QCOMPARE(File.ReadString(QStringLiteral("Viewer"), QStringLiteral("LastFont"), QString()),
           QStringLiteral("b.shx"));

  // The next start: the folder and font, the window and the splitter.
  FForm.reset();
  NewForm();
  QCOMPARE(Form().size(), Size);
  QCOMPARE(Find<QSplitter>("vSplitter")->sizes(), Sizes);
  QCOMPARE(Form().ViewerState().RecentFolders, QStringList({Second, First}));
  QCOMPARE(Find<QPlainTextEdit>("memText")->toPlainText(), Typed);
  QCOMPARE(Find<QTabWidget>("pcInfo")->currentIndex(), 3);
  QCOMPARE(Form().FontsDirPath(), QString()); // nothing before Start
  Form().Start();
  Settle();
  QCOMPARE(Form().FontsDirPath(), Second + u'/');
  QCOMPARE(Find<QComboBox>("cbFontNames")->currentText(), QStringLiteral("b.shx"));
  QCOMPARE(Form().Font()->Count(), 318);
  const QModelIndexList Selected = Find<QListView>("lvGlyphs")->selectionModel()->selectedIndexes();
  QCOMPARE(Selected.size(), 1);
  QCOMPARE(Form().Font()->Shapes(Selected.first().row()).Number(), Word(65));
  // The folder dialog starts where the user was.
  ChooseFolder(QString());
  QCOMPARE(FFolderStart, Second + u'/');

  // The recent folders menu opens a folder.
  auto *Recent = Form().findChild<QMenu *>(QStringLiteral("pmRecent"));
  QVERIFY(Recent);
  emit Recent->aboutToShow();
  QCOMPARE(Recent->actions().size(), 2);
  Recent->actions().at(1)->trigger();
  Settle();
  QCOMPARE(Form().FontsDirPath(), First + u'/');
  QCOMPARE(Form().ViewerState().RecentFolders, QStringList({First, Second}));

  // A remembered folder that is gone opens nothing, quietly.
  QVERIFY(Form().close());
  FForm.reset();
  QVERIFY(QDir(First).removeRecursively());
  NewForm();
  Form().Start();
  Settle();
  QCOMPARE(Form().FontsDirPath(), QString());
  QVERIFY(FErrors.isEmpty());
}

// The glyph remembered from the last run is selected and in sight once its
// font and its check are in, also far down a large font's list.
void TfrmMainTest::RememberedGlyphInSight()
{
  FForm.reset();
  {
    TShxIniFile Ini(FTemp->filePath(QStringLiteral("glyphwell.ini")));
    Ini.WriteString(QStringLiteral("Viewer"), QStringLiteral("LastFolder"), FontsDir);
    Ini.WriteString(QStringLiteral("Viewer"), QStringLiteral("LastFont"),
                    QStringLiteral("kst32b.shx"));
    Ini.WriteInteger(QStringLiteral("Viewer"), QStringLiteral("Page"), 1);
    Ini.WriteInteger(QStringLiteral("Viewer"), QStringLiteral("Glyph"), 0x416);
    Ini.UpdateFile();
  }
  NewForm();
  Form().Start();
  Settle();
  QVERIFY(Form().Checked());
  auto *List = Find<QListView>("lvGlyphs");
  const QModelIndexList Selected = List->selectionModel()->selectedIndexes();
  QCOMPARE(Selected.size(), 1);
  QCOMPARE(Form().Font()->Shapes(Selected.first().row()).Number(), Word(0x416));
  QVERIFY2(List->viewport()->rect().intersects(List->visualRect(Selected.first())),
           qPrintable(QStringLiteral("scrolled to %1").arg(List->verticalScrollBar()->value())));

  // A resize lays the rows out again: the glyph stays in sight, and after
  // the user has scrolled, the place the user scrolled to stays.
  Form().resize(Form().width() - 40, Form().height() - 30);
  Settle();
  QVERIFY(List->viewport()->rect().intersects(List->visualRect(Selected.first())));
  QScrollBar *Scroll = List->verticalScrollBar();
  Scroll->triggerAction(QAbstractSlider::SliderToMaximum);
  Scroll->triggerAction(QAbstractSlider::SliderPageStepSub);
  const int Scrolled = Scroll->value();
  QVERIFY(!List->viewport()->rect().intersects(List->visualRect(Selected.first())));
  Form().resize(Form().width() + 40, Form().height() + 30);
  Settle();
  QCOMPARE(Scroll->value(), Scrolled);
}

void TfrmMainTest::NoStalePictures()
{
  const QString Dir = FTemp->filePath(QStringLiteral("fonts"));
  QVERIFY(QDir().mkpath(Dir));
  CopyFonts(Dir, {{"iso3098.shx", "a.shx"}, {"ltypeshp.shx", "b.shx"}});
  WriteFile(Dir + QStringLiteral("/c-bad.shx"), FontWithBadGlyph());
  ChooseFolder(Dir);
  auto *Names = Find<QComboBox>("cbFontNames");
  Names->setCurrentIndex(Names->findText(QStringLiteral("a.shx")));
  Settle();
  SelectThumbnail(ThumbnailRow(65));
  const TColor Ink = ToTColor(Form().palette().color(QPalette::Text));
  QVERIFY(DrawnPixels(View(), Ink) > 20);
  QVERIFY(!Find<QPlainTextEdit>("memGlyphDef")->toPlainText().isEmpty());

  // Another font: nothing of the previous one stays on show.
  Names->setCurrentIndex(Names->findText(QStringLiteral("b.shx")));
  Settle();
  QCOMPARE(DrawnPixels(View(), Ink), 0);
  QCOMPARE(Find<QPlainTextEdit>("memGlyphDef")->toPlainText(), QString());
  QCOMPARE(Find<QLabel>("sBar")->text(), QString());
  QCOMPARE(Find<QLabel>("sbGlyphInfo")->text(), QString());

  // A font with a glyph that fails: its own glyphs are listed, the good
  // ones drawn, the bad one an empty frame, never the previous font's
  // pictures; nothing asks the user.
  Find<QTabWidget>("pcInfo")->setCurrentIndex(1);
  Names->setCurrentIndex(Names->findText(QStringLiteral("c-bad.shx")));
  Settle();
  QCOMPARE(FErrors, QStringList());
  auto *List = Find<QListView>("lvGlyphs");
  QCOMPARE(List->model()->rowCount(), 3);
  QCOMPARE(List->model()->index(0, 0).data().toString(), QStringLiteral("65 (0x41)"));
  auto Thumbnail = [List](int ARow) {
    return List->model()->index(ARow, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
  };
  QVERIFY(!ColorBox(Thumbnail(0), Rgb(Ink)).isEmpty());
  QCOMPARE(ColorBox(Thumbnail(1), Rgb(Ink)), QRect());
  // Its good glyphs draw in the view.
  SelectThumbnail(0);
  QVERIFY(DrawnPixels(View(), Ink) > 5);
  QCOMPARE(FErrors, QStringList());
}

// Paints seen by the watched widget.
class TPaintCount : public QObject {
public:
  int Paints = 0;

protected:
  bool eventFilter(QObject *AObject, QEvent *AEvent) override
  {
    if (AEvent->type() == QEvent::Paint)
      ++Paints;
    return QObject::eventFilter(AObject, AEvent);
  }
};

void TfrmMainTest::LongPassLeavesTheWindowFreeAndStops()
{
  // Every glyph runs to the step limit: measuring and checking all of
  // them would take long, and the window must not wait for that.
  constexpr int Glyphs = 1000;
  const QString Dir = FTemp->filePath(QStringLiteral("bomb"));
  QVERIFY(QDir().mkpath(Dir));
  WriteFile(Dir + QStringLiteral("/bomb.shx"),
            QByteArray::fromStdString(StepBombShapesFile(Glyphs)));
  Form().OpenPath(Dir + QStringLiteral("/bomb.shx"));
  QVERIFY(Form().Busy());
  auto *Progress = Find<QProgressBar>("sbProgress");
  QTRY_VERIFY(Progress->isVisible() && Progress->value() > 0);

  // Meanwhile the window takes events: a resize is laid out and painted.
  TPaintCount Count;
  auto *View = Find<TGlyphView>("imGlyph");
  View->installEventFilter(&Count);
  const QSize Before = View->size();
  Form().resize(Form().width() + 60, Form().height());
  QTRY_VERIFY(View->width() == Before.width() + 60 && Count.Paints > 0);
  QVERIFY(Form().Busy());

  // Esc stops the pass: the glyphs measured so far stay, and it says so.
  QTest::keyClick(&Form(), Qt::Key_Escape);
  auto *List = Find<QListView>("lvGlyphs");
  QTRY_COMPARE(List->model()->rowCount(), Glyphs + 3);
  QVERIFY(Form().Document().MeasuringStopped());
  const int Measured = Form().Document().Measured();
  QVERIFY(Measured > 0 && Measured < Glyphs + 3);
  QVERIFY2(Find<QLabel>("sbDrawErrors")->text().contains(QString::number(Measured)),
           qPrintable(Find<QLabel>("sbDrawErrors")->text()));
  // A glyph the pass did not reach is an empty frame that says why.
  QVERIFY(!qobject_cast<TGlyphListModel *>(List->model())->Failure(Glyphs + 2).isEmpty());

  // The check runs now, as long; closing the window stops it at once.
  QVERIFY(Form().Busy());
  QVERIFY(FErrors.isEmpty());
  QVERIFY(Form().close());
  QVERIFY(!Form().Busy());
  QVERIFY(!Form().isVisible());
}

void TfrmMainTest::FailingGlyphsLeaveTheRestOfTheFont()
{
  const QString Dir = FTemp->filePath(QStringLiteral("fonts"));
  QVERIFY(QDir().mkpath(Dir));
  WriteFile(Dir + QStringLiteral("/failing.shx"),
            QByteArray::fromStdString(FontWithFailingGlyphs()));
  ChooseFolder(Dir);
  Settle();
  QCOMPARE(FErrors, QStringList());
  // The File page has the font's rows.
  QVERIFY(Find<TzebPropView>("pvFontInfo")->Props().Count() > 5);
  // Every glyph that draws shows; a failing one is an empty frame whose
  // tool tip says why.
  Find<QTabWidget>("pcInfo")->setCurrentIndex(1);
  Settle();
  const TColor Ink = ToTColor(Form().palette().color(QPalette::Text));
  auto *Model = Find<QListView>("lvGlyphs")->model();
  QCOMPARE(Model->rowCount(), 6);
  const struct {
    bool Draws;
    const char *Error;
  } Rows[] = {{true, nullptr},      {false, "List index out of bounds (-1)"},
              {true, nullptr},      {false, "[2, 2]!"},
              {false, "[69, 64]!"}, {true, nullptr}};
  for (int Row = 0; Row < 6; ++Row) {
    const auto &Expected = Rows[Row];
    const QImage Picture = Model->index(Row, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
    QVERIFY2(ColorBox(Picture, Rgb(Ink)).isEmpty() != Expected.Draws,
             qPrintable(QString::number(Row)));
    const QString Tip = Model->index(Row, 0).data(Qt::ToolTipRole).toString();
    if (Expected.Error)
      QVERIFY2(Tip.contains(QString::fromLatin1(Expected.Error)), qPrintable(Tip));
  }
  // The status bar counts them and names them in its tool tip.
  auto *Count = Find<QLabel>("sbDrawErrors");
  QVERIFY2(Count->text().contains(u'3'), qPrintable(Count->text()));
  QVERIFY(Count->toolTip().contains(QStringLiteral("66 (0x42)")));
  QVERIFY(Count->toolTip().contains(QStringLiteral("69 (0x45)")));
  QVERIFY(!Count->toolTip().contains(QStringLiteral("65 (0x41)")));
  // A good glyph draws in the view.
  SelectThumbnail(5);
  QVERIFY(DrawnPixels(View(), Ink) > 5);
  QCOMPARE(FErrors, QStringList());
  // Another font clears the count.
  CopyFonts(Dir, {{"ltypeshp.shx", "a.shx"}});
  Form().OpenPath(Dir + QStringLiteral("/a.shx"));
  Settle();
  QCOMPARE(Count->text(), QString());
}

void TfrmMainTest::DrawErrorsShownWhereTheWorkStarts()
{
  const QString Dir = FTemp->filePath(QStringLiteral("fonts"));
  QVERIFY(QDir().mkpath(Dir));
  CopyFonts(Dir, {{"ltypeshp.shx", "a.shx"}});
  ChooseFolder(Dir);
  // Loaded as a user would not: the bad font straight into the list, so
  // that its thumbnails (drawn lazily) and the view meet the bad glyph.
  WriteFile(Dir + QStringLiteral("/bad.shx"), FontWithBadGlyph());
  Form().OpenPath(Dir + QStringLiteral("/bad.shx"));
  Settle();
  FErrors.clear();
  auto *List = Find<QListView>("lvGlyphs");
  SelectThumbnail(0);
  const QString Definition = Find<QPlainTextEdit>("memGlyphDef")->toPlainText();
  const QImage Good = View();

  // Glyph B fails: no dialog; the pane and the status line say why, the
  // view keeps what it showed.
  List->selectionModel()->select(List->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
  Settle();
  QVERIFY2(FErrors.isEmpty(), qPrintable(FErrors.join(u'\n')));
  QCOMPARE(View(), Good);
  const QString Failed = Find<QPlainTextEdit>("memGlyphDef")->toPlainText();
  QVERIFY2(Failed.startsWith(QStringLiteral("Символ не рисуется: ")) && Failed.contains(u'B') &&
               Failed != Definition,
           qPrintable(Failed));
  // The glyph's bytes below the reason: "7,99" calls the missing shape.
  QVERIFY2(Failed.contains(QStringLiteral("7,99")), qPrintable(Failed));
  QVERIFY(Find<QLabel>("sBar")->text().contains(QStringLiteral("Символ не рисуется")));
  // A resize repaints the failing state once more, still without a dialog;
  // so does Fit, from the key and from the command.
  Form().resize(Form().width() + 20, Form().height());
  Settle();
  QVERIFY(FErrors.isEmpty());
  QTest::keyClick(Find<TGlyphView>("imGlyph"), Qt::Key_F);
  Settle();
  Trigger("acViewFit");
  QVERIFY2(FErrors.isEmpty(), qPrintable(FErrors.join(u'\n')));
  // Back on a glyph that draws, nothing of the failure stays.
  SelectThumbnail(0);
  QCOMPARE(Find<QPlainTextEdit>("memGlyphDef")->toPlainText(), Definition);
  QVERIFY(!Find<QLabel>("sBar")->text().contains(QStringLiteral("Символ не рисуется")));

  // Export into a folder that is not there: said so, the program goes on.
  FErrors.clear();
  FSaveAnswer = FTemp->filePath(QStringLiteral("nowhere/out.shp"));
  Trigger("acFileExportAsShp");
  QCOMPARE(FErrors.size(), 1);
}

void TfrmMainTest::MenuBarOverTheToolBarsActions()
{
  // Each menu holds the commands by their object names; the tool bar keeps
  // its own.
  const struct {
    const char *Menu;
    QStringList Actions;
  } Menus[] = {{"mnFile", {"acFileSelDir", "acFileOpenFont", "acFileExportAsShp", "acFileQuit"}},
               {"mnView", {"acViewZoomIn", "acViewZoomOut", "acViewFit"}},
               {"mnHelp", {"acHelpContents", "acHelpAbout"}}};
  for (const auto &Menu : Menus) {
    QStringList Names;
    for (QAction *Action : Find<QMenu>(Menu.Menu)->actions())
      Names << Action->objectName();
    for (const QString &Name : Menu.Actions)
      QVERIFY2(Names.contains(Name), qPrintable(Name + u' ' + Names.join(u',')));
    QCOMPARE(Find<QMenu>(Menu.Menu)->parentWidget(), Form().menuBar());
  }
  QVERIFY(Find<QToolBar>("tbMain")->actions().contains(Find<QAction>("acFileSelDir")));
  // The tool tips name the keys.
  const struct {
    const char *Action;
    const char *Keys;
  } Keys[] = {{"acFileQuit", "Ctrl+Q"}, {"acFileSelDir", "Ctrl+O"}, {"acHelpContents", "F1"}};
  for (const auto &Key : Keys)
    QVERIFY2(Find<QAction>(Key.Action)->toolTip().contains(QString::fromLatin1(Key.Keys)),
             qPrintable(Find<QAction>(Key.Action)->toolTip()));
  // A thumbnail size from the menu is the combo's.
  QMenu *Sizes = Find<QMenu>("mnThumbSize");
  Sizes->actions().constLast()->trigger();
  Settle();
  QCOMPARE(Find<QComboBox>("cbThumbSize")->currentData().toInt(),
           Sizes->actions().constLast()->data().toInt());
  // Ctrl+Q closes the window.
  Form().show();
  QVERIFY(QTest::qWaitForWindowExposed(&Form()));
  QTest::keyClick(&Form(), Qt::Key_Q, Qt::ControlModifier);
  Settle();
  QVERIFY(!Form().isVisible());
}

void TfrmMainTest::SaveDialogAsksAndFolderDialogMakesNoFolder()
{
  // The save dialog asks before replacing a file; the folder dialog shows
  // folders only and makes none.
  const auto Save = NewSaveDialog(nullptr, FTemp->path(), QStringLiteral("a.shp"),
                                  QStringLiteral("x (*.shp)"), QStringLiteral("shp"));
  QVERIFY(!Save->testOption(QFileDialog::DontConfirmOverwrite));
  QCOMPARE(Save->acceptMode(), QFileDialog::AcceptSave);
  const auto Folder = NewFolderDialog(nullptr, QStringLiteral("Выберите папку:"), FTemp->path());
  QVERIFY(Folder->testOption(QFileDialog::ReadOnly));
  QVERIFY(Folder->testOption(QFileDialog::ShowDirsOnly));
  Folder->setOption(QFileDialog::DontUseNativeDialog);
  Folder->show();
  Settle();
  auto *NewFolder = Folder->findChild<QToolButton *>(QStringLiteral("newFolderButton"));
  QVERIFY(NewFolder);
  QVERIFY(!NewFolder->isVisible() && !NewFolder->isEnabled());
  Folder->hide();
}

void TfrmMainTest::HelpWithoutPdfViewerNamesTheFile()
{
  // F1 without a PDF viewer says so and names the file.
  FOpenAnswer = false;
  Trigger("acHelpContents");
  QCOMPARE(FErrors.size(), 1);
  QVERIFY(FErrors.first().contains(QStringLiteral("PDF")));
  QVERIFY(FErrors.first().contains(QStringLiteral("help.pdf")));
}

void TfrmMainTest::DrawTextHasAShortcut()
{
  QCOMPARE(Find<QAction>("acDrawText")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
}

void TfrmMainTest::FirstWindowFitsItsScreen()
{
  // The offscreen screen is 800 x 600.
  FForm.reset();
  NewForm();
  const QRect Available = Form().screen()->availableGeometry();
  QVERIFY2(Form().width() <= Available.width() && Form().height() <= Available.height(),
           qPrintable(QStringLiteral("%1x%2").arg(Form().width()).arg(Form().height())));
}

void TfrmMainTest::QtDialogsSpeakTheUsersLanguage()
{
  if (!TGlyphwellApplication::LoadQtTranslations(QLocale(QStringLiteral("ru_RU"))))
    QSKIP("Qt's translations are not installed (qt6-translations-l10n)");
  const QString LookIn = QCoreApplication::translate("QFileDialog", "Look in:");
  const QString Cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
  TGlyphwellApplication::LoadQtTranslations(QLocale::c());
  QVERIFY2(LookIn != QStringLiteral("Look in:"), qPrintable(LookIn));
  QCOMPARE(Cancel, QStringLiteral("Отмена"));
  QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

// A big font: its rows and hexadecimal captions; the text page pairs it
// with a font of another kind in the folder, and keeps the choices.
void TfrmMainTest::BigFontWithACompanion()
{
  const QString Dir = FTemp->filePath(QStringLiteral("fonts"));
  QVERIFY(QDir().mkpath(Dir));
  CopyFonts(Dir, {{"iso3098.shx", "iso3098.shx"}, {"ltypeshp.shx", "ltypeshp.shx"}});
  WriteFile(QDir(Dir).filePath(QStringLiteral("big.shx")),
            Compiled("*BIGFONT 4,1,081,09F\n*0,5,big\n10,0,2,10,0\n"
                     "*08140,9\n1,8,(0,10),2,8,(8,-10),0\n",
                     "big.shp"));
  FFolderAnswer = Dir;
  Trigger("acFileSelDir");
  auto *Names = Find<QComboBox>("cbFontNames");
  Names->setCurrentIndex(Names->findText(QStringLiteral("big.shx")));
  Settle();
  QVERIFY(FErrors.isEmpty());
  QCOMPARE(Form().Font()->FontKind(), fkBigFont);
  QStringList Rows;
  const TProps &Props = Find<TzebPropView>("pvFontInfo")->Props();
  for (int I = 0; I < Props.Count(); ++I)
    Rows << Props[I].Name() + u'=' + Props[I].Value();
  QVERIFY(Rows.contains(QStringLiteral("Тип шрифта=Большой")));
  QVERIFY(Rows.contains(QStringLiteral("Диапазоны кодов=81-9F")));
  QVERIFY(Rows.contains(QStringLiteral("Ширина символа=10")));
  QCOMPARE(Find<QListView>("lvGlyphs")->model()->index(0, 0).data().toString(),
           QStringLiteral("0x8140"));

  // The companions are the fonts of the other kinds; the text draws with
  // the one chosen.
  auto *Companions = Find<QComboBox>("cbCompanion");
  QCOMPARE(Companions->count(), 3);
  QCOMPARE(Companions->itemText(1), QStringLiteral("iso3098.shx"));
  Companions->setCurrentIndex(1);
  auto *CodePages = Find<QComboBox>("cbCodePage");
  CodePages->setCurrentIndex(CodePages->findData(QStringLiteral("raw")));
  Find<QPlainTextEdit>("memText")->setPlainText(QStringLiteral("A\\M+8140"));
  Trigger("acDrawText");
  QVERIFY(FErrors.isEmpty());
  QCOMPARE(Form().LastDraw(), ldText);
  QVERIFY(DrawnPixels(View(), clBlack) > 0);

  QVERIFY(Form().close());
  Settle();
  const TShxIniFile Ini(FTemp->filePath(QStringLiteral("glyphwell.ini")));
  QCOMPARE(Ini.ReadString(QStringLiteral("General"), QStringLiteral("CompanionFont"), QString()),
           QStringLiteral("iso3098.shx"));
  QCOMPARE(Ini.ReadString(QStringLiteral("General"), QStringLiteral("CodePage"), QString()),
           QStringLiteral("raw"));
}

// A GB2312 big font beside iso3098: the find field and the names read its
// code page, the text page draws the shared layout's points, characters no
// font has are named, and Fit keeps a text whose big font part is empty.
void TfrmMainTest::BigFontTextThroughTheLayout()
{
  const QString Dir = FTemp->filePath(QStringLiteral("gb"));
  QVERIFY(QDir().mkpath(Dir));
  CopyFonts(Dir, {{"iso3098.shx", "iso3098.shx"}});
  WriteFile(QDir(Dir).filePath(QStringLiteral("gb.shx")), Compiled(BigFontSample("gb"), "gb.shp"));
  FFolderAnswer = Dir;
  Trigger("acFileSelDir");
  auto *Names = Find<QComboBox>("cbFontNames");
  Names->setCurrentIndex(Names->findText(QStringLiteral("gb.shx")));
  Settle();
  QCOMPARE(Form().Font()->CodePage(), std::string("gbk"));

  // The find field takes the character; the summary names it and its name.
  Find<QTabWidget>("pcInfo")->setCurrentIndex(1);
  auto *Field = Find<QLineEdit>("edGlyphFind");
  Field->setText(QStringLiteral("中"));
  QTest::keyClick(Field, Qt::Key_Return);
  Settle();
  QCOMPARE(Form().LastDraw(), ldGlyph);
  const QString Summary = Find<QLabel>("sbGlyphInfo")->text();
  QVERIFY2(Summary.startsWith(QStringLiteral("54992 (0xD6D0) · «中» U+4E2D · «中» · ")),
           qPrintable(Summary));

  Find<QComboBox>("cbCompanion")->setCurrentIndex(1);
  auto *CodePages = Find<QComboBox>("cbCodePage");
  CodePages->setCurrentIndex(0);
  const struct {
    const char *Text;
    const char *Status;
  } Cases[] = {{"A中 文", "Нет ни в одном шрифте: U+0020"}, {"ABC", ""}, {"中😀", "U+1F600"}};
  for (const auto &C : Cases) {
    Find<QPlainTextEdit>("memText")->setPlainText(QString::fromUtf8(C.Text));
    Trigger("acDrawText");
    QVERIFY(FErrors.isEmpty());
    QCOMPARE(Form().LastDraw(), ldText);
    const QString Status = Find<QLabel>("sBar")->text();
    QVERIFY2(*C.Status ? Status.contains(QString::fromUtf8(C.Status)) : Status.isEmpty(),
             qPrintable(Status));
    // Fit puts the drawing in the view.
    Trigger("acViewFit");
    Settle();
    QVERIFY2(DrawnPixels(View(), clBlack) > 0, C.Text);
  }

  // The text page draws what the shared layout draws.
  TShxFont Iso;
  Iso.LoadFromFile(FontPath(QStringLiteral("iso3098.shx")).toStdString());
  Iso.SetTextHeight(Form().Font()->TextHeight());
  const TMapInfo Map{1, 1, 1, -1, 0, 0};
  TRecordingPathCanvas Page, Shared;
  auto *PagePanel = Form().findChild<TBigFontTextPage *>();
  QVERIFY(PagePanel);
  PagePanel->Draw(&Page, *Form().Font(), "AB中文", false, Map);
  DrawTextLayout(&Shared, &Iso, Form().Font(), LayoutText("AB中文", &Iso, Form().Font(), {}), 0, 0,
                 Map);
  QVERIFY(!Shared.Path.isEmpty());
  QCOMPARE(Page.Path, Shared.Path);
}

int main(int argc, char *argv[])
{
  TGlyphwellApplication Application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Glyphwell"));
  InstallQtScratchCanvasFactory();
  TfrmMainTest Test;
  return QTest::qExec(&Test, argc, argv);
}

#include "UfrmMain_test.moc"
