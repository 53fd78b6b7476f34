// SPDX-License-Identifier: MIT
#include "UfrmMain.h"

#include "DefinitionPane.h"
#include "Dialogs.h"
#include "FileWatch.h"
#include "FontInfoPage.h"
#include "FontPasses.h"
#include "GlyphInfo.h"
#include "GlyphListModel.h"
#include "GlyphPage.h"
#include "GlyphStatus.h"
#include "GlyphwellTranslation.h"
#include "ImportOutlineDialog.h"
#include "LoadErrorText.h"
#include "ParamGrid.h"
#include "PassProgress.h"
#include "QtCanvas.h"
#include "TextPage.h"
#include "UfrmAbout.h"
#include "WindowLook.h"

#include <QAction>
#include <QActionGroup>
#include <QMenuBar>
#include <QApplication>
#include <QCloseEvent>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr int LeftPanelWidth = 361;

QString FromUtf8Path(const std::string &APath)
{
  return QFile::decodeName(QByteArray::fromStdString(APath));
}

// Lays out AWidget's subtree now, as showing it would, so that a window
// that is not shown yet already has the sizes it will be shown with.
void LayOutNow(QWidget *AWidget)
{
  if (QLayout *Layout = AWidget->layout())
    Layout->activate();
  QResizeEvent Event(AWidget->size(), AWidget->size());
  QCoreApplication::sendEvent(AWidget, &Event);
  for (QWidget *Child : AWidget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (!Child->isWindow())
      LayOutNow(Child);
}

QVBoxLayout *NewColumn(QWidget *AParent, int AMargin)
{
  auto *Layout = new QVBoxLayout(AParent);
  Layout->setContentsMargins(AMargin, AMargin, AMargin, AMargin);
  Layout->setSpacing(0);
  return Layout;
}

} // namespace

TfrmMain::TfrmMain(const QString &AIniFileName, QWidget *AParent) : QMainWindow(AParent)
{
  setObjectName(QStringLiteral("frmMain"));
  QFont WindowFont(QStringLiteral("Tahoma"));
  WindowFont.setStyleHint(QFont::SansSerif);
  WindowFont.setPixelSize(11);
  setFont(WindowFont);

  setAcceptDrops(true);
  FState.Load(AIniFileName);

  CreateActions();
  CreateComponents();
  CreateMenus();
  // The designed size, or less on a small screen (a 1000-pixel screen at
  // a scale of 1.75 has 571 logical pixels): the first window fits.
  QSize Size(811, 583);
  if (const QScreen *Screen = screen()) {
    // Room for the title bar and borders the window manager adds.
    const QSize Room = Screen->availableGeometry().size() - QSize(16, 48);
    Size = Size.boundedTo(Room).expandedTo(minimumSizeHint());
    resize(Size);
    move(Screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  } else {
    resize(Size);
  }
  // Where the user left it; Qt keeps a restored window on a screen.
  if (!FState.Geometry.isEmpty())
    restoreGeometry(FState.Geometry);
  ensurePolished();
  LayOutNow(this);
  if (FState.SplitterState.isEmpty() || !vSplitter->restoreState(FState.SplitterState))
    vSplitter->setSizes({LeftPanelWidth, vSplitter->width() - LeftPanelWidth});
  LayOutNow(vSplitter);

  FormCreate(AIniFileName);
  ConnectHandlers();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::CreateActions()
{
  auto NewAction = [this](const char *AName, const QString &ACaption, const QString &AHint,
                          const QKeySequence &AShortcut, const QIcon &AIcon) {
    auto *Action = new QAction(AIcon, ACaption, this);
    Action->setObjectName(QString::fromLatin1(AName));
    Action->setToolTip(AHint);
    Action->setShortcut(AShortcut);
    // Shortcuts work wherever the window has focus, not only in the menu.
    addAction(Action);
    return Action;
  };
  acFileSelDir = NewAction("acFileSelDir", tr("Открыть..."), tr("Указать папку шрифтов..."),
                           QKeySequence(Qt::CTRL | Qt::Key_O),
                           ThemeIcon(QStringLiteral("document-open"), QStyle::SP_DirOpenIcon));
  acFileOpenFont = NewAction("acFileOpenFont", tr("Открыть файл шрифта..."),
                             tr("Открыть файл шрифта (*.shx, *.shp)..."),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
                             ThemeIcon(QStringLiteral("font-x-generic"), QStyle::SP_FileIcon));
  acFileExportAsShp =
      NewAction("acFileExportAsShp", tr("Экспорт как SHP..."), tr("Сохранить в shp-файл"),
                QKeySequence(Qt::CTRL | Qt::Key_S),
                ThemeIcon(QStringLiteral("document-save-as"), QStyle::SP_DialogSaveButton));
  acRedraw =
      NewAction("acRedraw", tr("Обновить"), tr("Обновить"), QKeySequence(Qt::CTRL | Qt::Key_R),
                ThemeIcon(QStringLiteral("view-refresh"), QStyle::SP_BrowserReload));
  acDrawText = NewAction("acDrawText", tr("Текст"), tr("Отобразить текст"),
                         QKeySequence(Qt::CTRL | Qt::Key_T), TextIcon());
  acViewFit = NewAction("acViewFit", tr("Вписать"), tr("Вписать рисунок в окно (F, Ctrl+0)"),
                        QKeySequence(Qt::CTRL | Qt::Key_0), ViewIcon(TViewIcon::Fit));
  acViewZoomIn = NewAction("acViewZoomIn", tr("Увеличить"), tr("Увеличить (Ctrl++, колесо мыши)"),
                           QKeySequence(QKeySequence::ZoomIn), ViewIcon(TViewIcon::ZoomIn));
  // Ctrl+= as well: on most keyboards "+" is Shift+=.
  acViewZoomIn->setShortcuts(
      {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  acViewZoomOut = NewAction("acViewZoomOut", tr("Уменьшить"), tr("Уменьшить (Ctrl+-, колесо мыши)"),
                            QKeySequence(QKeySequence::ZoomOut), ViewIcon(TViewIcon::ZoomOut));
  acCopySourceLine = NewAction("acCopySourceLine", tr("Копировать файл:строку"),
                               tr("Копировать «файл:строка» символа для редактора (Ctrl+L)"),
                               QKeySequence(Qt::CTRL | Qt::Key_L),
                               ThemeIcon(QStringLiteral("edit-copy"), QStyle::SP_FileIcon));
  acCopySourceLine->setEnabled(false);
  acHelpContents = NewAction("acHelpContents", tr("&Содержание..."), tr("Содержание..."),
                             QKeySequence(Qt::Key_F1), QIcon());
  acHelpAbout =
      NewAction("acHelpAbout", tr("&О программе..."), tr("О программе..."), QKeySequence(),
                ThemeIcon(QStringLiteral("help-about"), QStyle::SP_MessageBoxInformation));
  acFileQuit = NewAction(
      "acFileQuit", tr("В&ыход"), tr("Закрыть программу"), QKeySequence(Qt::CTRL | Qt::Key_Q),
      ThemeIcon(QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton));
  // A tool tip names the command's keys where its text does not yet.
  for (QAction *Action : actions()) {
    const QString Keys = Action->shortcut().toString(QKeySequence::NativeText);
    if (!Keys.isEmpty() && !Action->toolTip().contains(Keys))
      Action->setToolTip(QStringLiteral("%1 (%2)").arg(Action->toolTip(), Keys));
  }
}

void TfrmMain::CreateMenus()
{
  QMenu *File = menuBar()->addMenu(tr("&Файл"));
  File->setObjectName(QStringLiteral("mnFile"));
  File->addAction(acFileSelDir);
  File->addAction(acFileOpenFont);
  File->addAction(tr("Импорт контурного шрифта..."), this,
                  [this] {
                    const QString Source = ImportOutlineFontInteractively(this, FState.LastFolder);
                    if (!Source.isEmpty())
                      OpenPath(Source);
                  })
      ->setObjectName(QStringLiteral("acFileImportOutline"));
  QMenu *Recent = File->addMenu(tr("&Недавние папки"));
  Recent->setObjectName(QStringLiteral("mnRecent"));
  // The same list as the folder button's: filled when it opens.
  connect(Recent, &QMenu::aboutToShow, this, [this, Recent] {
    Recent->clear();
    FillRecentMenu();
    Recent->addActions(pmRecent->actions());
  });
  File->addSeparator();
  File->addAction(acFileExportAsShp);
  File->addSeparator();
  File->addAction(acFileQuit);

  QMenu *View = menuBar()->addMenu(tr("&Вид"));
  View->setObjectName(QStringLiteral("mnView"));
  View->addAction(acViewZoomIn);
  View->addAction(acViewZoomOut);
  View->addAction(acViewFit);
  View->addSeparator();
  View->addAction(acRedraw);
  View->addAction(acDrawText);
  View->addSeparator();
  QMenu *Sizes = View->addMenu(tr("&Размер миниатюр"));
  Sizes->setObjectName(QStringLiteral("mnThumbSize"));
  auto *SizeGroup = new QActionGroup(Sizes);
  for (const int Size : TViewerState::ThumbnailSizes) {
    QAction *Item = Sizes->addAction(QString::number(Size));
    Item->setCheckable(true);
    Item->setData(Size);
    SizeGroup->addAction(Item);
    connect(Item, &QAction::triggered, this, [this, Size] { tsGlyphs->ChooseThumbnailSize(Size); });
  }
  connect(Sizes, &QMenu::aboutToShow, this, [this, Sizes] {
    for (QAction *Item : Sizes->actions())
      Item->setChecked(Item->data().toInt() == FState.ThumbnailSize);
  });

  QMenu *Help = menuBar()->addMenu(tr("&Справка"));
  Help->setObjectName(QStringLiteral("mnHelp"));
  Help->addAction(acHelpContents);
  Help->addSeparator();
  Help->addAction(acHelpAbout);
}

void TfrmMain::CreateComponents()
{
  FDocument = new TFontDocument(this);
  FPasses = new TFontPasses(this);
  auto *Central = new QWidget(this);
  Central->setObjectName(QStringLiteral("pnlMain"));
  setCentralWidget(Central);
  QVBoxLayout *CentralLayout = NewColumn(Central, 0);

  // Left: tool bar and the four pages.
  vSplitter = new QSplitter(Qt::Horizontal, Central);
  vSplitter->setObjectName(QStringLiteral("vSplitter"));
  vSplitter->setHandleWidth(3);
  vSplitter->setChildrenCollapsible(false);
  CentralLayout->addWidget(vSplitter, 1);

  pnlLeft = new QWidget(vSplitter);
  pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
  pnlLeft->setMinimumWidth(LeftPanelWidth);
  QVBoxLayout *LeftLayout = NewColumn(pnlLeft, 2);

  tbMain = new QToolBar(pnlLeft);
  tbMain->setObjectName(QStringLiteral("tbMain"));
  tbMain->setIconSize(QSize(16, 16));
  tbMain->setMovable(false);
  tbMain->setFloatable(false);
  tbMain->addAction(acFileSelDir);
  // The folder button drops down the recent folders.
  pmRecent = new QMenu(this);
  pmRecent->setObjectName(QStringLiteral("pmRecent"));
  if (auto *FolderButton = qobject_cast<QToolButton *>(tbMain->widgetForAction(acFileSelDir))) {
    FolderButton->setMenu(pmRecent);
    FolderButton->setPopupMode(QToolButton::MenuButtonPopup);
  }
  tbMain->addAction(acFileOpenFont);
  tbMain->addSeparator();
  tbMain->addAction(acFileExportAsShp);
  tbMain->addSeparator();
  tbMain->addAction(acRedraw);
  tbMain->addAction(acDrawText);
  tbMain->addSeparator();
  tbMain->addAction(acViewFit);
  tbMain->addAction(acViewZoomIn);
  tbMain->addAction(acViewZoomOut);
  tbMain->addSeparator();
  pmHelp = new QMenu(this);
  pmHelp->setObjectName(QStringLiteral("pmHelp"));
  pmHelp->addAction(acHelpContents);
  pmHelp->addSeparator();
  pmHelp->addAction(acHelpAbout);
  btnViewZoomToFit = new QToolButton(tbMain);
  btnViewZoomToFit->setObjectName(QStringLiteral("btnViewZoomToFit"));
  btnViewZoomToFit->setDefaultAction(acHelpAbout);
  btnViewZoomToFit->setMenu(pmHelp);
  btnViewZoomToFit->setPopupMode(QToolButton::MenuButtonPopup);
  tbMain->addWidget(btnViewZoomToFit);
  LeftLayout->addWidget(tbMain);
  auto *ToolBarEdge = new QFrame(pnlLeft);
  ToolBarEdge->setFrameShape(QFrame::HLine);
  ToolBarEdge->setFrameShadow(QFrame::Sunken);
  LeftLayout->addWidget(ToolBarEdge);
  LeftLayout->addSpacing(4);

  pcInfo = new QTabWidget(pnlLeft);
  pcInfo->setObjectName(QStringLiteral("pcInfo"));
  LeftLayout->addWidget(pcInfo, 1);

  tsFile = new TFontInfoPage;
  tsFile->setObjectName(QStringLiteral("tsFile"));
  FFontList = tsFile->FontList();
  pcInfo->addTab(tsFile, tr("Фа&йл"));

  tsGlyphs = new TGlyphPage(*FDocument);
  tsGlyphs->setObjectName(QStringLiteral("tsGlyphs"));
  pcInfo->addTab(tsGlyphs, tr("&Символы"));

  tsParams = new QWidget;
  tsParams->setObjectName(QStringLiteral("tsParams"));
  QVBoxLayout *ParamsLayout = NewColumn(tsParams, 0);
  dgParams = new TParamGrid(tsParams);
  dgParams->setObjectName(QStringLiteral("dgParams"));
  ParamsLayout->addWidget(dgParams);
  pcInfo->addTab(tsParams, tr("&Параметры"));

  tsText = new TTextPage;
  tsText->setObjectName(QStringLiteral("tsText"));
  tsText->SetText(FState.Text);
  pcInfo->addTab(tsText, tr("&Текст"));
  pcInfo->setCurrentWidget(tsFile);

  // Right: the glyph view.
  pnlGlyph = new QFrame(vSplitter);
  pnlGlyph->setObjectName(QStringLiteral("pnlGlyph"));
  pnlGlyph->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  QVBoxLayout *GlyphLayout = NewColumn(pnlGlyph, 2);
  imGlyph = new TGlyphView(pnlGlyph);
  imGlyph->setObjectName(QStringLiteral("imGlyph"));
  imGlyph->SetFont(&CurrentFont());
  imGlyph->setToolTip(tr("Колесо — масштаб, средняя кнопка или Пробел+перетаскивание — сдвиг, "
                         "F — вписать, Ctrl+щелчок — начало координат, "
                         "Shift+щелчок — начало в центре"));
  GlyphLayout->addWidget(imGlyph);

  vSplitter->addWidget(pnlLeft);
  vSplitter->addWidget(pnlGlyph);
  // A wider window widens the view, not the pages.
  vSplitter->setStretchFactor(0, 0);
  vSplitter->setStretchFactor(1, 1);

  // Bottom: the definition text above the status bar.
  memGlyphDef = new TDefinitionPane(*FDocument, Central);
  memGlyphDef->setObjectName(QStringLiteral("memGlyphDef"));
  memGlyphDef->SetSourceLineAction(acCopySourceLine);
  CentralLayout->addWidget(memGlyphDef);

  // The glyph's and the font's words, then the worker's progress.
  FGlyphStatus = new TGlyphStatus(*FDocument, statusBar());
  // While the worker reads, measures or checks a font: how far, and a
  // button to stop it (Esc too).
  statusBar()->addPermanentWidget(new TPassProgress(*FPasses, this));

  FWatch = new TFileWatch(this);
}

void TfrmMain::ConnectHandlers()
{
  const auto Queued = Qt::QueuedConnection;
  connect(acFileSelDir, &QAction::triggered, this, &TfrmMain::acFileSelDirExecute, Queued);
  connect(acFileOpenFont, &QAction::triggered, this, &TfrmMain::acFileOpenFontExecute, Queued);
  connect(acViewFit, &QAction::triggered, this, &TfrmMain::acViewFitExecute, Queued);
  connect(
      acViewZoomIn, &QAction::triggered, this, [this] { acViewZoomExecute(TGlyphView::ZoomStep); },
      Queued);
  connect(
      acViewZoomOut, &QAction::triggered, this,
      [this] { acViewZoomExecute(1 / TGlyphView::ZoomStep); }, Queued);
  connect(acCopySourceLine, &QAction::triggered, this, &TfrmMain::acCopySourceLineExecute, Queued);
  // A save of the open file shows at once.
  connect(FWatch, &TFileWatch::Changed, this, [this](const QString &APath) {
    if (APath == FFontsDirPath + FFontFileName)
      LoadSelectedFont(true);
  });
  connect(tsGlyphs, &TGlyphPage::Message, statusBar(), &QStatusBar::showMessage);
  connect(tsGlyphs, &TGlyphPage::ThumbnailSizeChanged, this,
          [this](int ASize) { FState.ThumbnailSize = ASize; });
  connect(imGlyph, &TGlyphView::ViewChanged, this, &TfrmMain::imGlyphViewChanged);
  connect(imGlyph, &TGlyphView::DrawFailed, this, &TfrmMain::ShowViewError, Queued);
  connect(pmRecent, &QMenu::aboutToShow, this, &TfrmMain::FillRecentMenu);
  connect(acFileExportAsShp, &QAction::triggered, this, &TfrmMain::acFileExportAsShpExecute,
          Queued);
  connect(acRedraw, &QAction::triggered, this, &TfrmMain::acRedrawExecute, Queued);
  connect(acDrawText, &QAction::triggered, this, &TfrmMain::acDrawTextExecute, Queued);
  connect(acHelpContents, &QAction::triggered, this, &TfrmMain::acHelpContentsExecute, Queued);
  connect(acHelpAbout, &QAction::triggered, this, &TfrmMain::acHelpAboutExecute, Queued);
  connect(acFileQuit, &QAction::triggered, this, &QWidget::close, Queued);
  connect(
      FFontList, &TFontList::FontChosen, this,
      [this](const QString &AName) {
        FFontFileName = AName;
        RunGuarded([this] { LoadSelectedFont(); });
      },
      Queued);
  connect(FFontList, &TFontList::OrderChanged, this,
          [this](bool AByName) { FState.FontsByName = AByName; });
  connect(tsGlyphs, &TGlyphPage::GlyphChosen, this, &TfrmMain::lvGlyphsSelectItem, Queued);
  connect(imGlyph, &TGlyphView::Resized, this, &TfrmMain::pnlGlyphResize, Queued);
  connect(imGlyph, &TGlyphView::MouseDown, this, &TfrmMain::imGlyphMouseDown, Queued);
  connect(vSplitter, &QSplitter::splitterMoved, this, &TfrmMain::vSplitterMoved, Queued);
  connect(FPasses, &TFontPasses::Read, this, &TfrmMain::FontRead);
  connect(FPasses, &TFontPasses::Checked, this,
          [this](const std::shared_ptr<std::vector<TFinding>> &AFindings, bool AStopped,
                 unsigned ALoad) { FontChecked(*AFindings, AStopped, ALoad); });
  auto *StopKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(StopKey, &QShortcut::activated, FPasses, &TFontPasses::Stop);
  connect(FDocument, &TFontDocument::FontReplaced, this,
          [this](TShxFont *AFont) { imGlyph->SetFont(AFont ? AFont : &CurrentFont()); });
}

void TfrmMain::FormCreate(const QString &AIniFileName)
{
  setWindowTitle(QApplication::applicationName());
  const TColor WindowColor = ToTColor(palette().color(QPalette::Base));
  FFrameColor = DarkenColor(WindowColor, 20);
  FOddRowColor = DarkenColor(WindowColor, 4);
  tsFile->SetRowColor(FFrameColor);

  FOptions =
      std::make_unique<TShxOptions>(AIniFileName, imGlyph->width() / 2, imGlyph->height() / 2);
  tsText->Load(*FOptions, AIniFileName);
  // The text on show follows what is typed and chosen on its page.
  connect(
      tsText, &TTextPage::Changed, this,
      [this] {
        if (FLastDraw == ldText)
          RunGuarded([this] { RedrawView(); });
      },
      Qt::QueuedConnection);

  FParamsModel = new TParamsModel(*FOptions, this);
  FParamsModel->SetOddRowColor(ToQColor(FOddRowColor));
  dgParams->setModel(FParamsModel);
  // A changed parameter shows at once; "Обновить" stays for the rest.
  connect(
      dgParams, &TParamGrid::SettingChanged, this, [this] { RunGuarded([this] { RedrawView(); }); },
      Qt::QueuedConnection);
  dgParams->setCurrentIndex(FParamsModel->ValueIndex(prMaxStrLen));

  FFontList->SetByName(FState.FontsByName);
  FDocument->Model()->SetColors(FFrameColor, ToTColor(palette().color(QPalette::Text)));
  tsGlyphs->SetThumbnailSize(FState.ThumbnailSize);
  imGlyph->SetZoom(FState.Zoom);
  if (FState.Page < pcInfo->count())
    pcInfo->setCurrentIndex(FState.Page);
  FillRecentMenu();

  FLastDraw = ldNone;
  RunGuarded([this] { RedrawView(); });
}

void TfrmMain::RunGuarded(const std::function<void()> &AWork)
{
  try {
    AWork();
  } catch (const EShxError &E) {
    ShowError(LocalFontMessage(E.what()));
  }
}

void TfrmMain::ShowViewError(const QString &AMessage)
{
  // A glyph that fails has said so in the pane already.
  if (!(FLastDraw == ldGlyph && FGlyphFailed))
    ShowError(AMessage);
}

void TfrmMain::ShowError(const QString &AMessage)
{
  Dialogs().ShowError(this, AMessage);
}

void TfrmMain::Start(const QString &APath)
{
  if (!APath.isEmpty()) {
    OpenPath(APath);
    return;
  }
  if (FState.LastFolder.isEmpty() || !QFileInfo(FState.LastFolder).isDir())
    return;
  const QString Font = QDir(FState.LastFolder).filePath(FState.LastFont);
  const bool HasFont = !FState.LastFont.isEmpty() && QFileInfo(Font).isFile();
  // The glyph selected last time, once the font is in.
  FPendingGlyph = HasFont ? FState.Glyph : -1;
  OpenPath(HasFont ? Font : FState.LastFolder);
}

void TfrmMain::OpenPath(const QString &APath)
{
  // A desktop launcher may hand over a URL (file:///...) rather than a path.
  const QUrl Url(APath);
  const QFileInfo Info(Url.isLocalFile() ? Url.toLocalFile() : APath);
  if (Info.isDir())
    RunGuarded([&] { OpenFolder(Info.absoluteFilePath()); });
  else if (Info.isFile())
    RunGuarded([&] { OpenFolder(Info.absolutePath(), Info.fileName()); });
  else
    ShowError(tr("Нет такого файла или папки: %1").arg(QDir::toNativeSeparators(APath)));
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *AEvent)
{
  if (!DroppedPath(AEvent->mimeData()).isEmpty())
    AEvent->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *AEvent)
{
  const QString Path = DroppedPath(AEvent->mimeData());
  if (Path.isEmpty())
    return;
  AEvent->acceptProposedAction();
  // Opened after the drop has finished, not inside the drag's own loop.
  QMetaObject::invokeMethod(
      this, [this, Path] { OpenPath(Path); }, Qt::QueuedConnection);
}

void TfrmMain::showEvent(QShowEvent *AEvent)
{
  QMainWindow::showEvent(AEvent);
  if (!FShown) {
    FShown = true;
    // Pictures are drawn at the screen's pixel ratio: again on another screen.
    if (QWindow *Window = windowHandle())
      connect(Window, &QWindow::screenChanged, this, [this] {
        tsGlyphs->ApplyThumbnailSize();
        imGlyph->Refresh();
      });
    tsGlyphs->ApplyThumbnailSize();
  }
}

void TfrmMain::closeEvent(QCloseEvent *AEvent)
{
  // A pass still running stops within a glyph; nothing more comes of it.
  FPasses->Cancel();
  // Saved here, not only by the settings' destructor, so that a failure to
  // write the file reaches the user.
  RunGuarded([this] { FOptions->Save(); });
  FState.Geometry = saveGeometry();
  FState.SplitterState = vSplitter->saveState();
  FState.Zoom = imGlyph->Zoom();
  FState.LastFolder = FFontsDirPath;
  FState.LastFont = FFontFileName;
  FState.Text = tsText->Text();
  FState.Page = pcInfo->currentIndex();
  FState.Glyph = tsGlyphs->SelectedNumber();
  RunGuarded([this] { FState.Save(FOptions->FileName()); });
  tsText->Save(FOptions->FileName());
  QMainWindow::closeEvent(AEvent);
}

// Font folder and loading.

void TfrmMain::acFileSelDirExecute()
{
  // The folder of this run, or else the one of the last run.
  QString Start = FFontsDirPath.isEmpty() ? FState.LastFolder : FFontsDirPath;
  if (!Start.isEmpty() && !QDir(Start).exists())
    Start.clear();
  const QString Dir = Dialogs().GetExistingDirectory(this, tr("Выберите папку:"), Start);
  if (Dir.isEmpty())
    return;
  RunGuarded([&] { OpenFolder(Dir); });
}

void TfrmMain::acFileOpenFontExecute()
{
  QString Start = FFontsDirPath.isEmpty() ? FState.LastFolder : FFontsDirPath;
  if (!Start.isEmpty() && !QDir(Start).exists())
    Start.clear();
  const QString File = Dialogs().GetOpenFileName(
      this, tr("Открыть файл шрифта"), Start,
      tr("Шрифты и исходники AutoCAD (*.shx *.SHX *.shp *.SHP);;Все файлы (*)"));
  if (!File.isEmpty())
    OpenPath(File);
}

void TfrmMain::FillRecentMenu()
{
  pmRecent->clear();
  for (const QString &Folder : std::as_const(FState.RecentFolders)) {
    QAction *Item = pmRecent->addAction(QDir::toNativeSeparators(Folder));
    connect(
        Item, &QAction::triggered, this, [this, Folder] { OpenPath(Folder); },
        Qt::QueuedConnection);
  }
  if (FState.RecentFolders.isEmpty())
    pmRecent->addAction(tr("Недавних папок нет"))->setEnabled(false);
}

void TfrmMain::OpenFolder(QString ADir, const QString &AFontName)
{
  if (!ADir.endsWith(u'/'))
    ADir += u'/';
  FFontsDirPath = ADir;
  if (!AFontName.isEmpty())
    FFontFileName = AFontName;
  setWindowTitle(QStringLiteral("%1 - %2").arg(QApplication::applicationName(), FFontsDirPath));
  FState.AddRecentFolder(QDir::cleanPath(ADir));
  QStringList Names;
  ListFontFiles(FFontsDirPath, Names);
  FFontList->Fill(Names, FFontFileName);
  // The entry shown is the one loaded: its name as the folder spells it (the
  // remembered name may differ in letter case, which matters on this file
  // system), or the first entry when the remembered name is not there.
  // A folder without fonts loads nothing and keeps the remembered name.
  if (FFontList->Current().isEmpty()) {
    tsFile->Clear();
    return;
  }
  FFontFileName = FFontList->Current();
  LoadSelectedFont();
}

void TfrmMain::LoadSelectedFont(bool AReload)
{
  const QString Path = FFontsDirPath + FFontFileName;
  if (!AReload)
    tsFile->Clear();
  if (FFontFileName.isEmpty())
    return;
  FWatch->Watch(Path);
  // Read and measured in the worker. The font on show stays until the new
  // one is in for a reload (one that fails leaves it as it is) and for its
  // source compiled again (errors show above the last good state); for
  // any other read it goes first, and comes back should the read fail.
  if (FDocument->Path() != Path || !(AReload || IsShpSourceName(Path)))
    FreeShownFont();
  FRestoring = false;
  FPasses->StartRead(Path, AReload);
}

void TfrmMain::FreeShownFont()
{
  // Nothing on show: a font freed earlier stays the one to read again.
  if (!FDocument->Font())
    return;
  FFreed = TFreedFont{FDocument->Path(), tsGlyphs->Place()};
  FDocument->Release();
  tsGlyphs->RepaintThumbnails();
  FGlyphStatus->ShowDrawFailures();
  ClearGlyphDetails();
  imGlyph->ShowNothing();
}

void TfrmMain::FontRead(const std::shared_ptr<TFontRead> &ARead, bool AReload)
{
  const QString Path = ARead->Path;
  // The font freed for a read that failed, read again.
  const bool Restored = FRestoring;
  if (Restored) {
    if (!FFreed || Path != FFreed->Path)
      return;
    FRestoring = false;
    if (!ARead->Font) {
      // Gone or broken meanwhile: nothing stays on show.
      FFreed.reset();
      FDocument->Clear();
      return;
    }
  } else if (Path != FFontsDirPath + FFontFileName) {
    // Read for a font no longer chosen.
    return;
  }
  if (!ARead->SourceErrors.isEmpty()) {
    FFreed.reset();
    ShowSourceErrors(Path, ARead->SourceErrors);
    return;
  }
  if (!ARead->Font) {
    if (AReload)
      // A live reload asks nothing of the user: the status bar says it.
      statusBar()->showMessage(LocalFontMessage(ARead->Error), 8000);
    else
      // The designed message, with the file it is about and what it means.
      ShowError(FontLoadErrorText(FFontFileName, ARead->Error));
    // The font shown before comes back, unless it was this very file.
    if (FFreed && FFreed->Path != Path) {
      FRestoring = true;
      FPasses->StartRead(FFreed->Path, false);
    } else {
      FFreed.reset();
      if (!FDocument->Font())
        FDocument->Clear();
    }
    return;
  }
  // A reload keeps the glyph the user looks at, and where the list is; a
  // font read again after a failed open comes back as it was.
  const bool Keep = Restored || (AReload && FDocument->Path() == Path);
  const TGlyphPage::TPlace Place = Restored ? FFreed->Place : tsGlyphs->Place();
  const int Pending = std::exchange(FPendingGlyph, -1);
  FFreed.reset();
  tsFile->Clear();
  FDocument->Adopt(std::make_unique<TFontRead>(std::move(*ARead)));
  ++FLoadCount;
#ifdef __GLIBC__
  // The previous font and its pictures are freed now; hand the pages back,
  // so that opening font after font does not keep growing the process.
  malloc_trim(0);
#endif
  TShxFont &Font = *FDocument->Font();
  tsText->Refill(FFontsDirPath, Font);
  // The check runs the whole font, in the worker, on a font of its own
  // over the same bytes. A font whose thumbnails cannot be measured is
  // checked too; its findings say which glyphs fail.
  FPasses->StartCheck(Path, Font.FileBytes(), Font.FileBytesSize(),
                      FDocument->Source() ? *FDocument->Source() : TShpCompilation(), Font.Count(),
                      FLoadCount);
  // Nothing of the previous font stays on show.
  ClearGlyphDetails();
  FGlyphStatus->ShowDrawFailures();
  // Selected quietly: the view is drawn once, below.
  if (Keep)
    tsGlyphs->RestorePlace(Place);

  // After a failed open the information stays empty, as it was: it is
  // about the file chosen, which did not read.
  if (!Restored)
    tsFile->ShowFont(Font);
  // The view shows what it showed, now in this font (a glyph only when one
  // is selected, and the new list has none selected).
  RunGuarded([this] { RedrawView(); });
  // The glyph remembered from the last run, once its font is in.
  if (!Keep && Pending >= 0)
    tsGlyphs->SelectNumber(Pending);
}

bool TfrmMain::Busy() const
{
  return FPasses->Busy();
}

void TfrmMain::ClearGlyphDetails()
{
  memGlyphDef->clear();
  FGlyphStatus->Clear();
  acCopySourceLine->setEnabled(false);
}

void TfrmMain::ShowSourceErrors(const QString &APath, const QStringList &AErrors)
{
  if (FDocument->Path() != APath) {
    // Nothing good of this source yet: nothing of another font stays on
    // show under its name.
    FDocument->Clear();
    FGlyphStatus->ShowDrawFailures();
    imGlyph->ShowNothing();
    imGlyph->Redraw();
    ClearGlyphDetails();
    tsFile->Clear();
  }
  FDocument->SetSourceErrors(AErrors);
  tsFile->ShowSourceErrors(APath, int(AErrors.size()));
  // The last good state stays; the pane lists the errors above the
  // selected glyph's lines.
  memGlyphDef->ShowSourceErrors(SelectedGlyph());
  FGlyphStatus->ShowSourceErrors();
}

void TfrmMain::FontChecked(std::vector<TFinding> &AFindings, bool AStopped, unsigned ALoad)
{
  if (ALoad != FLoadCount || !FDocument->Font())
    return;
  FDocument->SetFindings(std::move(AFindings), AStopped);
  const int Row = SelectedGlyph();
  if (Row >= 0 && FLastDraw == ldGlyph) {
    ShowGlyphNotes(Row);
    return;
  }
  // No glyph shown: how many findings, and those of the whole font.
  FGlyphStatus->ShowFontFindings();
}

void TfrmMain::ShowGlyphNotes(int AIndex)
{
  acCopySourceLine->setEnabled(FDocument->SourceLine(AIndex) > 0);
  FGlyphStatus->ShowGlyphNotes(AIndex);
}

void TfrmMain::acCopySourceLineExecute()
{
  const int Line = FDocument->SourceLine(SelectedGlyph());
  if (Line > 0)
    QApplication::clipboard()->setText(
        QStringLiteral("%1:%2").arg(QDir::toNativeSeparators(FDocument->Path())).arg(Line));
}

// Commands.

void TfrmMain::acFileExportAsShpExecute()
{
  TShxFont &Font = ShownFont();
  if (Font.FontFileName().empty())
    return;
  const QFileInfo Loaded(FromUtf8Path(Font.FontFileName()));
  // Never the open source's own name as the proposal.
  const QString Proposed =
      Loaded.completeBaseName() +
      (IsShpSourceName(Loaded.fileName()) ? QStringLiteral("-export.shp") : QStringLiteral(".shp"));
  const QString FileName =
      Dialogs().GetSaveFileName(this, Loaded.absolutePath() + u'/', Proposed,
                                tr("Файлы описания форм AutoCAD (*.shp)"), QStringLiteral("shp"));
  if (FileName.isEmpty())
    return;
  Font.SetMaxStrLen(FOptions->MaxStrLen());
  RunGuarded([&] { Font.ExportToShpFile(ToUtf8Path(FileName)); });
}

void TfrmMain::acHelpContentsExecute()
{
  const QString Pdf = HelpDocumentPath();
  const QString Shown = QDir::toNativeSeparators(Pdf);
  if (!QFileInfo(Pdf).isFile())
    ShowError(tr("Файл справки не найден:\n%1").arg(Shown));
  else if (!Dialogs().OpenUrl(QUrl::fromLocalFile(Pdf)))
    ShowError(tr("Не удалось открыть справку: не найдена программа для просмотра PDF.\n"
                 "Файл справки: %1")
                  .arg(Shown));
}

void TfrmMain::acHelpAboutExecute()
{
  ShowAboutBox(this);
}

void TfrmMain::acRedrawExecute()
{
  RunGuarded([this] { RedrawView(); });
}

void TfrmMain::acDrawTextExecute()
{
  RunGuarded([this] { PaintView(ldText); });
}

// Zoom, fit and drag are view commands like an origin click: the view
// takes the settings edited since its last drawing.
void TfrmMain::acViewFitExecute()
{
  imGlyph->SetStyle(ViewStyle());
  try {
    imGlyph->FitToView();
  } catch (const EShxError &E) {
    ShowViewError(LocalFontMessage(E.what()));
  }
}

void TfrmMain::acViewZoomExecute(double AFactor)
{
  imGlyph->ZoomAt(AFactor, imGlyph->rect().center());
  imGlyphViewChanged();
}

void TfrmMain::imGlyphViewChanged()
{
  imGlyph->SetStyle(ViewStyle());
  FOptions->SetOrgX(imGlyph->Origin().x());
  FOptions->SetOrgY(imGlyph->Origin().y());
  FState.Zoom = imGlyph->Zoom();
}

// Glyph list and view.

int TfrmMain::SelectedGlyph() const
{
  return tsGlyphs->SelectedRow();
}

TGlyphViewStyle TfrmMain::ViewStyle() const
{
  TGlyphViewStyle Style;
  Style.TextHeight = FOptions->TextHeight();
  Style.WidthFactor = FOptions->WidthFactor();
  Style.ObliqueAngle = FOptions->ObliqueAngle();
  Style.LineWeight = FOptions->LineWeight();
  Style.Backwards = FOptions->Backwards();
  Style.UpsideDown = FOptions->UpsideDown();
  Style.ArcSmoothness = FOptions->ArcSmoothness();
  Style.ShowBounds = FOptions->ShowBounds();
  Style.AxesColor = FOptions->AxesColor();
  Style.BoundsColor = FOptions->BoundsColor();
  Style.InkColor = ToTColor(palette().color(QPalette::Text));
  return Style;
}

void TfrmMain::PaintView(TLastDraw AWhat)
{
  TShxFont &Font = ShownFont();
  imGlyph->SetStyle(ViewStyle());
  imGlyph->SetOrigin(QPoint(FOptions->OrgX(), FOptions->OrgY()));
  if (AWhat == ldGlyph) {
    const int I = SelectedGlyph();
    if (Font.Count() == 0 || I < 0 || I >= Font.Count()) {
      imGlyph->ShowNothing();
      imGlyph->Redraw();
      return;
    }
    const TShxShape &Shape = Font.Shapes(I);
    FLastDraw = ldGlyph;
    FGlyphFailed = false;
    // Everything that can fail comes before anything is shown. A glyph
    // that fails says why in the pane and the status bar, without a
    // dialog; the view keeps its last picture.
    try {
      const QString Definition = memGlyphDef->GlyphDefinition(I, FOptions->MaxStrLen());
      const QString Codes = IncludedCodesText(Shape);
      imGlyph->ShowGlyph(Shape.Number());
      FitWhenOutOfView();
      imGlyph->Redraw();
      memGlyphDef->setPlainText(Definition);
      FGlyphStatus->ShowGlyph(I, Codes);
    } catch (const EShxError &E) {
      FGlyphFailed = true;
      const QString Why = tr("Символ не рисуется: %1").arg(LocalFontMessage(E.what()));
      memGlyphDef->ShowFailure(Why, I, FOptions->MaxStrLen());
      FGlyphStatus->ShowGlyphFailure(I, Why);
    }
    ShowGlyphNotes(I);
  } else if (AWhat == ldText) {
    if (!tsText->ShowIn(*imGlyph, Font)) {
      imGlyph->ShowNothing();
      imGlyph->Redraw();
      return;
    }
    FitWhenOutOfView();
    imGlyph->Redraw();
    FGlyphStatus->ShowMissing(tsText->Missing());
    FLastDraw = ldText;
  } else {
    imGlyph->ShowNothing();
    imGlyph->Redraw();
  }
}

void TfrmMain::FitWhenOutOfView()
{
  try {
    if (!imGlyph->ContentShows())
      imGlyph->FitToView();
  } catch (const EShxError &) {
    // The drawing that follows meets the same error and reports it once.
  }
}

void TfrmMain::RedrawView()
{
  PaintView(FLastDraw);
}

void TfrmMain::lvGlyphsSelectItem()
{
  RunGuarded([this] { PaintView(ldGlyph); });
  // Also for a glyph that does not draw: the findings say why.
  if (const int Row = SelectedGlyph(); Row >= 0)
    ShowGlyphNotes(Row);
}

// The view draws the same thing again at its new size by itself; the
// settings edited since the last drawing come in now, as with "Обновить".
void TfrmMain::pnlGlyphResize()
{
  imGlyph->SetStyle(ViewStyle());
}

// The icons re-flow, the grid's columns and the view follow by themselves
// (icon view in adjusting mode, the grid's and the view's own resize).
void TfrmMain::vSplitterMoved() {}

void TfrmMain::imGlyphMouseDown(Qt::MouseButton, Qt::KeyboardModifiers AModifiers, QPoint APos)
{
  if (AModifiers & Qt::ShiftModifier) {
    FOptions->SetOrgX(imGlyph->width() / 2);
    FOptions->SetOrgY(imGlyph->height() / 2);
    RunGuarded([this] { RedrawView(); });
  } else if (AModifiers & Qt::ControlModifier) {
    FOptions->SetOrgX(APos.x());
    FOptions->SetOrgY(APos.y());
    RunGuarded([this] { RedrawView(); });
  }
}
