// SPDX-License-Identifier: MIT
#include "UfrmMain.h"
#include "BigFontTextPage.h"

#include "Dialogs.h"
#include "FileWatch.h"
#include "FontPasses.h"
#include "GlyphInfo.h"
#include "GlyphListModel.h"
#include "GlyphThumbnails.h"
#include "GlyphwellTranslation.h"
#include "ImportOutlineDialog.h"
#include "LoadErrorText.h"
#include "ParamGrid.h"
#include "QtCanvas.h"
#include "ShxCodePage.h"
#include "ShxCadText.h"
#include "ShxInfoRows.h"
#include "UfrmAbout.h"
#include "zebPropView.h"

#include <QAction>
#include <QActionGroup>
#include <QMenuBar>
#include <QCheckBox>
#include <QApplication>
#include <QCloseEvent>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QStringDecoder>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>


#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr int LeftPanelWidth = 361;

QString FromUtf8Path(const std::string &APath)
{
  return QFile::decodeName(QByteArray::fromStdString(APath));
}

std::string ToUtf8Path(const QString &APath)
{
  return QFile::encodeName(APath).toStdString();
}

// Strips leading and trailing spaces and control characters.
QString TrimControls(const QString &AText)
{
  qsizetype Start = 0, End = AText.size();
  while (Start < End && AText.at(Start).unicode() <= u' ')
    ++Start;
  while (End > Start && AText.at(End - 1).unicode() <= u' ')
    --End;
  return AText.mid(Start, End - Start);
}

QIcon ThemeIcon(const QString &AName, QStyle::StandardPixmap AFallback)
{
  return QIcon::fromTheme(AName, QApplication::style()->standardIcon(AFallback));
}

// A bold letter for the "Текст" command, where the icon theme has none.
QIcon TextIcon()
{
  QIcon Theme = QIcon::fromTheme(QStringLiteral("insert-text"));
  if (!Theme.isNull())
    return Theme;
  QPixmap Pixmap(16, 16);
  Pixmap.fill(Qt::transparent);
  QPainter Painter(&Pixmap);
  QFont Font = QApplication::font();
  Font.setPixelSize(15);
  Font.setBold(true);
  Painter.setFont(Font);
  Painter.setPen(QApplication::palette().color(QPalette::WindowText));
  Painter.drawText(Pixmap.rect(), Qt::AlignCenter, TfrmMain::tr("Т"));
  return QIcon(Pixmap);
}

// Zoom and fit pictures where the icon theme has none: a magnifier with a
// plus or a minus, or four corners around a square.
enum class TViewIcon { ZoomIn, ZoomOut, Fit };

QIcon ViewIcon(TViewIcon AKind)
{
  const char *const Names[] = {"zoom-in", "zoom-out", "zoom-fit-best"};
  QIcon Theme = QIcon::fromTheme(QString::fromLatin1(Names[int(AKind)]));
  if (!Theme.isNull())
    return Theme;
  QIcon Icon;
  for (const int Scale : {1, 2}) {
    QPixmap Pixmap(16 * Scale, 16 * Scale);
    Pixmap.setDevicePixelRatio(Scale);
    Pixmap.fill(Qt::transparent);
    QPainter Painter(&Pixmap);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(QPen(QApplication::palette().color(QPalette::WindowText), 1.6, Qt::SolidLine,
                        Qt::RoundCap));
    if (AKind == TViewIcon::Fit) {
      const QPointF Corners[4][3] = {{{1.5, 5.5}, {1.5, 1.5}, {5.5, 1.5}},
                                     {{10.5, 1.5}, {14.5, 1.5}, {14.5, 5.5}},
                                     {{14.5, 10.5}, {14.5, 14.5}, {10.5, 14.5}},
                                     {{5.5, 14.5}, {1.5, 14.5}, {1.5, 10.5}}};
      for (const auto &Corner : Corners)
        Painter.drawPolyline(Corner, 3);
      Painter.drawRect(QRectF(5.5, 5.5, 5, 5));
    } else {
      Painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
      Painter.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
      Painter.drawLine(QPointF(4, 6), QPointF(8, 6));
      if (AKind == TViewIcon::ZoomIn)
        Painter.drawLine(QPointF(6, 4), QPointF(6, 8));
    }
    Painter.end();
    Icon.addPixmap(Pixmap);
  }
  return Icon;
}

// The small marker drawn before every ordinary row of the information list.
QPixmap InfoRowGlyph(TColor AColor)
{
  QPixmap Pixmap(16, 16);
  Pixmap.fill(Qt::transparent);
  QPainter Painter(&Pixmap);
  Painter.setRenderHint(QPainter::Antialiasing);
  Painter.setPen(Qt::NoPen);
  Painter.setBrush(ToQColor(AColor));
  const QPointF Arrow[3] = {{6, 4.5}, {11, 8}, {6, 11.5}};
  Painter.drawPolygon(Arrow, 3);
  return Pixmap;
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

// The folder or *.shx or *.shp file among dropped or given URLs, or an empty text.
QString DroppedPath(const QMimeData *AData)
{
  if (!AData || !AData->hasUrls())
    return QString();
  for (const QUrl &Url : AData->urls()) {
    if (!Url.isLocalFile())
      continue;
    const QFileInfo Info(Url.toLocalFile());
    if (Info.isDir() ||
        (Info.isFile() && (Info.suffix().compare(QStringLiteral("shx"), Qt::CaseInsensitive) == 0 ||
                           IsShpSourceName(Info.fileName()))))
      return Info.absoluteFilePath();
  }
  return QString();
}

QVBoxLayout *NewColumn(QWidget *AParent, int AMargin)
{
  auto *Layout = new QVBoxLayout(AParent);
  Layout->setContentsMargins(AMargin, AMargin, AMargin, AMargin);
  Layout->setSpacing(0);
  return Layout;
}


} // namespace

TColor DarkenColor(TColor AColor, Byte APercent)
{
  const int Percent = std::min<int>(APercent, 100);
  // c - c * p / 100, the product rounded to nearest with halves up.
  auto Darken = [Percent](int C) { return std::uint8_t(C - (C * Percent * 2 + 100) / 200); };
  return RGBColor(Darken(ColorRed(AColor)), Darken(ColorGreen(AColor)), Darken(ColorBlue(AColor)));
}

void ListFontFiles(const QString &ADir, QStringList &AStrings)
{
  // Without QDir::CaseSensitive the pattern matches any letter case.
  const QDir Dir(ADir, QStringLiteral("*.shx;*.shp"), QDir::Unsorted,
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  AStrings = Dir.entryList();
}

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
  acCopyDefinition = new QAction(ThemeIcon(QStringLiteral("edit-copy"), QStyle::SP_FileIcon),
                                 tr("Копировать"), this);
  acCopyDefinition->setObjectName(QStringLiteral("acCopyDefinition"));
  acCopyDefinition->setToolTip(tr("Копировать описание символа"));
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
    connect(Item, &QAction::triggered, this,
            [this, Size] { cbThumbSize->setCurrentIndex(cbThumbSize->findData(Size)); });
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

  tsFile = new QWidget;
  tsFile->setObjectName(QStringLiteral("tsFile"));
  QVBoxLayout *FileLayout = NewColumn(tsFile, 4);
  FFontList = new TFontList(tsFile);
  FFontList->setObjectName(QStringLiteral("lstFonts"));
  FileLayout->addWidget(FFontList);
  FileLayout->addSpacing(4);
  pnlFontInfo = new QFrame(tsFile);
  pnlFontInfo->setObjectName(QStringLiteral("pnlFontInfo"));
  pnlFontInfo->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  QVBoxLayout *InfoLayout = NewColumn(pnlFontInfo, 1);
  pvFontInfo = new TzebPropView(pnlFontInfo);
  pvFontInfo->setObjectName(QStringLiteral("pvFontInfo"));
  InfoLayout->addWidget(pvFontInfo);
  FileLayout->addWidget(pnlFontInfo, 1);
  pcInfo->addTab(tsFile, tr("Фа&йл"));

  tsGlyphs = new QWidget;
  tsGlyphs->setObjectName(QStringLiteral("tsGlyphs"));
  QVBoxLayout *GlyphsLayout = NewColumn(tsGlyphs, 0);
  auto *FindRow = new QHBoxLayout;
  FindRow->setContentsMargins(2, 2, 2, 2);
  FindRow->setSpacing(4);
  edGlyphFind = new QLineEdit(tsGlyphs);
  edGlyphFind->setObjectName(QStringLiteral("edGlyphFind"));
  edGlyphFind->setPlaceholderText(tr("Найти: 65, 0x41, 41h, U+0416 или Ж"));
  edGlyphFind->setToolTip(
      tr("Номер символа (десятичный, 0x41, 41h, U+0416) или сам символ; Enter — найти"));
  edGlyphFind->setClearButtonEnabled(true);
  FindRow->addWidget(edGlyphFind, 1);
  cbThumbSize = new QComboBox(tsGlyphs);
  cbThumbSize->setObjectName(QStringLiteral("cbThumbSize"));
  cbThumbSize->setToolTip(tr("Размер миниатюр"));
  for (const int Size : TViewerState::ThumbnailSizes)
    cbThumbSize->addItem(QString::number(Size), Size);
  FindRow->addWidget(cbThumbSize);
  GlyphsLayout->addLayout(FindRow);
  lvGlyphs = new QListView(tsGlyphs);
  lvGlyphs->setObjectName(QStringLiteral("lvGlyphs"));
  ilGlyphs = FDocument->Model();
  lvGlyphs->setModel(ilGlyphs);
  lvGlyphs->setViewMode(QListView::IconMode);
  lvGlyphs->setUniformItemSizes(true);
  // Laid out in batches: a font of 65,534 glyphs shows its first rows
  // before the last ones have their places.
  lvGlyphs->setLayoutMode(QListView::Batched);
  lvGlyphs->setMovement(QListView::Static);
  lvGlyphs->setResizeMode(QListView::Adjust);
  lvGlyphs->setWrapping(true);
  lvGlyphs->setWordWrap(true);
  lvGlyphs->setSelectionMode(QAbstractItemView::SingleSelection);
  GlyphsLayout->addWidget(lvGlyphs);
  pcInfo->addTab(tsGlyphs, tr("&Символы"));

  tsParams = new QWidget;
  tsParams->setObjectName(QStringLiteral("tsParams"));
  QVBoxLayout *ParamsLayout = NewColumn(tsParams, 0);
  dgParams = new TParamGrid(tsParams);
  dgParams->setObjectName(QStringLiteral("dgParams"));
  ParamsLayout->addWidget(dgParams);
  pcInfo->addTab(tsParams, tr("&Параметры"));

  tsText = new QWidget;
  tsText->setObjectName(QStringLiteral("tsText"));
  QVBoxLayout *TextLayout = NewColumn(tsText, 2);
  memText = new QPlainTextEdit(tsText);
  memText->setObjectName(QStringLiteral("memText"));
  memText->setPlainText(FState.Text.isNull() ? QStringLiteral("[\n[") : FState.Text);
  TextLayout->addWidget(memText);
  cbCadCodes = new QCheckBox(tr("Коды CAD (%%d, %%p, %%c, %%u, %%o)"), tsText);
  cbCadCodes->setObjectName(QStringLiteral("cbCadCodes"));
  cbCadCodes->setToolTip(tr("%%d — градус, %%p — плюс-минус, %%c — диаметр, "
                            "%%% — знак процента, %%nnn — символ с кодом nnn, "
                            "%%u и %%o — подчёркивание и надчёркивание"));
  TextLayout->addWidget(cbCadCodes);
  pnlBigFontText = new TBigFontTextPage(tsText);
  pnlBigFontText->setObjectName(QStringLiteral("pnlBigFontText"));
  TextLayout->addWidget(pnlBigFontText);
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
  memGlyphDef = new QPlainTextEdit(Central);
  memGlyphDef->setObjectName(QStringLiteral("memGlyphDef"));
  QFont DefinitionFont(QStringLiteral("Courier New"));
  DefinitionFont.setStyleHint(QFont::TypeWriter);
  DefinitionFont.setPixelSize(11);
  memGlyphDef->setFont(DefinitionFont);
  memGlyphDef->setLineWrapMode(QPlainTextEdit::NoWrap);
  memGlyphDef->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memGlyphDef->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memGlyphDef->setFixedHeight(105);
  memGlyphDef->setReadOnly(true);
  // Read-only but selectable from the keyboard too, and copied whole when
  // nothing is selected.
  memGlyphDef->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  memGlyphDef->setContextMenuPolicy(Qt::CustomContextMenu);
  CentralLayout->addWidget(memGlyphDef);

  // The glyph's summary, then the special codes it uses.
  sbGlyphInfo = new QLabel(this);
  sbGlyphInfo->setObjectName(QStringLiteral("sbGlyphInfo"));
  statusBar()->addWidget(sbGlyphInfo);
  sBar = new QLabel(this);
  sBar->setObjectName(QStringLiteral("sBar"));
  statusBar()->addWidget(sBar, 1);
  // On the right: the checker's findings for the glyph, then the source's
  // line of the glyph or the count of the source's errors.
  sbFindings = new QLabel(this);
  sbFindings->setObjectName(QStringLiteral("sbFindings"));
  statusBar()->addPermanentWidget(sbFindings);
  sbSource = new QLabel(this);
  sbSource->setObjectName(QStringLiteral("sbSource"));
  statusBar()->addPermanentWidget(sbSource);
  // How many glyphs of the font fail to draw; which and why in its tool tip.
  sbDrawErrors = new QLabel(this);
  sbDrawErrors->setObjectName(QStringLiteral("sbDrawErrors"));
  statusBar()->addPermanentWidget(sbDrawErrors);
  // While the worker reads, measures or checks a font: how far, and a
  // button to stop it (Esc too).
  sbProgress = new QProgressBar(this);
  sbProgress->setObjectName(QStringLiteral("sbProgress"));
  sbProgress->setMinimumWidth(200);
  sbProgress->setMaximumWidth(260);
  sbProgress->setVisible(false);
  statusBar()->addPermanentWidget(sbProgress);
  btnStop = new QToolButton(this);
  btnStop->setObjectName(QStringLiteral("btnStop"));
  btnStop->setIcon(ThemeIcon(QStringLiteral("process-stop"), QStyle::SP_BrowserStop));
  btnStop->setToolTip(tr("Остановить (Esc)"));
  btnStop->setAutoRaise(true);
  btnStop->setVisible(false);
  statusBar()->addPermanentWidget(btnStop);
  FProgressTimer = new QTimer(this);
  FProgressTimer->setInterval(100);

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
  connect(
      acCopyDefinition, &QAction::triggered, this,
      [this] {
        QString Selected = memGlyphDef->textCursor().selectedText();
        QApplication::clipboard()->setText(
            Selected.isEmpty() ? memGlyphDef->toPlainText()
                               : Selected.replace(QChar::ParagraphSeparator, u'\n'));
      },
      Queued);
  connect(memGlyphDef, &QWidget::customContextMenuRequested, this,
          &TfrmMain::memGlyphDefContextMenu);
  connect(acCopySourceLine, &QAction::triggered, this, &TfrmMain::acCopySourceLineExecute, Queued);
  // A save of the open file shows at once.
  connect(FWatch, &TFileWatch::Changed, this, [this](const QString &APath) {
    if (APath == FFontsDirPath + FFontFileName)
      LoadSelectedFont(true);
  });
  connect(edGlyphFind, &QLineEdit::returnPressed, this, &TfrmMain::edGlyphFindReturnPressed,
          Queued);
  connect(cbThumbSize, &QComboBox::currentIndexChanged, this, &TfrmMain::cbThumbSizeChange, Queued);
  connect(imGlyph, &TGlyphView::ViewChanged, this, &TfrmMain::imGlyphViewChanged);
  connect(
      imGlyph, &TGlyphView::DrawFailed, this,
      [this](const QString &AMessage) {
        // A glyph that fails has said so in the pane already.
        if (!(FLastDraw == ldGlyph && FGlyphFailed))
          ShowError(AMessage);
      },
      Queued);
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
  connect(lvGlyphs->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TfrmMain::lvGlyphsSelectItem, Queued);
  connect(imGlyph, &TGlyphView::Resized, this, &TfrmMain::pnlGlyphResize, Queued);
  connect(imGlyph, &TGlyphView::MouseDown, this, &TfrmMain::imGlyphMouseDown, Queued);
  connect(vSplitter, &QSplitter::splitterMoved, this, &TfrmMain::vSplitterMoved, Queued);
  connect(dgParams, &TParamGrid::ActionCellPressed, this, &TfrmMain::dgParamsSelectCell, Queued);
  connect(FPasses, &TFontPasses::Read, this, &TfrmMain::FontRead);
  connect(FPasses, &TFontPasses::Checked, this,
          [this](const std::shared_ptr<std::vector<TFinding>> &AFindings, bool AStopped,
                 unsigned ALoad) { FontChecked(*AFindings, AStopped, ALoad); });
  connect(FPasses, &TFontPasses::StageChanged, this, &TfrmMain::ShowProgress);
  connect(FProgressTimer, &QTimer::timeout, this, &TfrmMain::ShowProgress);
  connect(btnStop, &QToolButton::clicked, FPasses, &TFontPasses::Stop);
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
  pvFontInfo->SetGlyph(InfoRowGlyph(FFrameColor));

  FOptions =
      std::make_unique<TShxOptions>(AIniFileName, imGlyph->width() / 2, imGlyph->height() / 2);
  pnlBigFontText->Load(AIniFileName);

  cbCadCodes->setChecked(FOptions->CadCodes());
  connect(cbCadCodes, &QCheckBox::toggled, this, [this](bool AChecked) {
    FOptions->SetCadCodes(AChecked);
    if (FLastDraw == ldText)
      RedrawView();
  });

  FParamsModel = new TParamsModel(*FOptions, this);
  FParamsModel->SetOddRowColor(ToQColor(FOddRowColor));
  dgParams->setModel(FParamsModel);
  // A changed parameter shows at once; "Обновить" stays for the rest.
  connect(
      FParamsModel, &QAbstractItemModel::dataChanged, this,
      [this] { RunGuarded([this] { RedrawView(); }); }, Qt::QueuedConnection);
  dgParams->setCurrentIndex(FParamsModel->ValueIndex(prMaxStrLen));

  FFontList->SetByName(FState.FontsByName);
  ilGlyphs->SetColors(FFrameColor, ToTColor(palette().color(QPalette::Text)));
  {
    const QSignalBlocker Blocker(cbThumbSize);
    cbThumbSize->setCurrentIndex(std::max(0, cbThumbSize->findData(FState.ThumbnailSize)));
  }
  ApplyThumbnailSize();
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

// The pages of a tab widget get their sizes only when it is shown, so the
// information list's divider is set to the middle then, once.
void TfrmMain::showEvent(QShowEvent *AEvent)
{
  QMainWindow::showEvent(AEvent);
  if (!FShown) {
    FShown = true;
    pvFontInfo->SetNameWidth(pvFontInfo->width() / 2);
    // Pictures are drawn at the screen's pixel ratio: again on another screen.
    if (QWindow *Window = windowHandle())
      connect(Window, &QWindow::screenChanged, this, [this] {
        ApplyThumbnailSize();
        imGlyph->Refresh();
      });
    ApplyThumbnailSize();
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
  FState.Text = memText->toPlainText();
  FState.Page = pcInfo->currentIndex();
  const int Row = SelectedGlyph();
  FState.Glyph = Row >= 0 ? ilGlyphs->index(Row).data(Qt::UserRole).toInt() : -1;
  RunGuarded([this] { FState.Save(FOptions->FileName()); });
  pnlBigFontText->Save(FOptions->FileName());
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
    pvFontInfo->Props().Clear();
    return;
  }
  FFontFileName = FFontList->Current();
  LoadSelectedFont();
}

void TfrmMain::AddFontInfoRow(const QString &AName, const QString &AValue, bool AIsCaption)
{
  pvFontInfo->Props().Add(std::make_unique<TProp>(AName, AValue, AIsCaption));
}

void TfrmMain::LoadSelectedFont(bool AReload)
{
  const QString Path = FFontsDirPath + FFontFileName;
  if (!AReload)
    pvFontInfo->Props().Clear();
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
  const int Row = SelectedGlyph();
  FFreed = TFreedFont{FDocument->Path(),
                      Row >= 0 ? ilGlyphs->index(Row).data(Qt::UserRole).toInt() : -1,
                      lvGlyphs->verticalScrollBar()->value()};
  FDocument->Release();
  lvGlyphs->viewport()->update();
  ShowDrawFailures();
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
  const int KeepRow = Keep && !Restored ? SelectedGlyph() : -1;
  const int KeepNumber = Restored      ? FFreed->Glyph
                         : KeepRow >= 0 ? ilGlyphs->index(KeepRow).data(Qt::UserRole).toInt()
                         : !Keep && FPendingGlyph >= 0 ? FPendingGlyph
                                                       : -1;
  FPendingGlyph = -1;
  const int KeepScroll = Restored ? FFreed->Scroll : lvGlyphs->verticalScrollBar()->value();
  FFreed.reset();
  pvFontInfo->Props().Clear();
  // The previous font's pictures go before the next font comes in.
  ilGlyphs->ReleaseThumbnails();
  FDocument->Adopt(std::make_unique<TFontRead>(std::move(*ARead)));
  ++FLoadCount;
#ifdef __GLIBC__
  // The previous font and its pictures are freed now; hand the pages back,
  // so that opening font after font does not keep growing the process.
  malloc_trim(0);
#endif
  TShxFont &Font = *FDocument->Font();
  pnlBigFontText->Refill(FFontsDirPath, Font);
  // The check runs the whole font, in the worker, on a font of its own
  // over the same bytes. A font whose thumbnails cannot be measured is
  // checked too; its findings say which glyphs fail.
  FPasses->StartCheck(Path, Font.FileBytes(), Font.FileBytesSize(),
                      FDocument->Source() ? *FDocument->Source() : TShpCompilation(),
                      Font.Count(), FLoadCount);
  // Nothing of the previous font stays on show.
  ClearGlyphDetails();
  ShowDrawFailures();
  const int Row = KeepNumber >= 0 ? ilGlyphs->RowOfNumber(Word(KeepNumber)) : -1;
  if (Keep) {
    // Selected quietly: the view is drawn once, below.
    if (Row >= 0) {
      const QSignalBlocker Blocker(lvGlyphs->selectionModel());
      lvGlyphs->setCurrentIndex(ilGlyphs->index(Row));
    }
    lvGlyphs->setLayoutMode(QListView::SinglePass);
    lvGlyphs->doItemsLayout();
    lvGlyphs->setLayoutMode(QListView::Batched);
    lvGlyphs->verticalScrollBar()->setValue(KeepScroll);
  }

  TProps &Props = pvFontInfo->Props();
  // After a failed open the information stays empty, as it was: it is
  // about the file chosen, which did not read.
  if (!Restored) {
    Props.BeginUpdate();
    const auto EndUpdate = qScopeGuard([&Props] { Props.EndUpdate(); });
    AddFontInfoRow(tr("Файл"), QString(), true);
    // The rows "glyphwell-cli info" prints too, translated as it does.
    for (const TInfoRow &Info : FontInfoRows(Font)) {
      const QString Value = Info.ValueContext
                                ? QCoreApplication::translate(Info.ValueContext, Info.Value.c_str())
                            : Info.Key == "file_name" ? FromUtf8Path(Info.Value)
                                                      : QString::fromStdString(Info.Value);
      AddFontInfoRow(QCoreApplication::translate(InfoRowContext, Info.Label.c_str()), Value, false);
    }
  }
  // The view shows what it showed, now in this font (a glyph only when one
  // is selected, and the new list has none selected).
  RunGuarded([this] { RedrawView(); });
  // The glyph remembered from the last run, once its font is in.
  if (!Keep && Row >= 0)
    lvGlyphs->setCurrentIndex(ilGlyphs->index(Row));
}

bool TfrmMain::Busy() const
{
  return FPasses->Busy();
}

void TfrmMain::ShowProgress()
{
  const bool Running = FPasses->Busy();
  sbProgress->setVisible(Running);
  btnStop->setVisible(Running);
  if (Running) {
    sbProgress->setMaximum(std::max(1, FPasses->Total()));
    sbProgress->setValue(FPasses->Done());
    sbProgress->setFormat(FPasses->Stage() == TFontPasses::TStage::Reading
                              ? tr("Измерение: %v из %m")
                              : tr("Проверка: %v из %m"));
    btnStop->setEnabled(!FPasses->StopAsked());
    if (!FProgressTimer->isActive())
      FProgressTimer->start();
  } else {
    FProgressTimer->stop();
  }
}

void TfrmMain::ClearGlyphDetails()
{
  memGlyphDef->clear();
  sBar->clear();
  sBar->setStyleSheet(QString());
  sbGlyphInfo->clear();
  sbFindings->clear();
  sbFindings->setToolTip(QString());
  sbSource->clear();
  acCopySourceLine->setEnabled(false);
}

void TfrmMain::ShowSourceErrors(const QString &APath, const QStringList &AErrors)
{
  if (FDocument->Path() != APath) {
    // Nothing good of this source yet: nothing of another font stays on
    // show under its name.
    FDocument->Clear();
    ShowDrawFailures();
    imGlyph->ShowNothing();
    imGlyph->Redraw();
    ClearGlyphDetails();
    pvFontInfo->Props().Clear();
  }
  FDocument->SetSourceErrors(AErrors);
  if (pvFontInfo->Props().Count() == 0) {
    AddFontInfoRow(tr("Файл"), QString(), true);
    AddFontInfoRow(tr("Имя файла"), QFileInfo(APath).fileName(), false);
    AddFontInfoRow(tr("Ошибки"), QString::number(AErrors.size()), false);
  }
  // The last good state stays; the pane lists the errors above the
  // selected glyph's lines.
  const int Row = SelectedGlyph();
  QString Text = AErrors.join(u'\n');
  if (Row >= 0 && FDocument->Font())
    Text += QStringLiteral("\n\n") + FDocument->SourceDefinition(Row);
  memGlyphDef->setPlainText(Text);
  sbSource->setText(ErrorCountText(int(AErrors.size())));
  sbSource->setStyleSheet(QStringLiteral("color: #c00000"));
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
  const std::vector<TFinding> &Findings = FDocument->Findings();
  if (AStopped) {
    sbFindings->setText(tr("Проверка остановлена"));
    sbFindings->setStyleSheet(QString());
    sbFindings->setToolTip(QString());
    return;
  }
  if (Findings.empty())
    return;
  sbFindings->setText(tr("Замечаний проверки: %1").arg(Findings.size()));
  sbFindings->setStyleSheet(QString());
  sbFindings->setToolTip(FDocument->FontNotes().join(u'\n'));
}

void TfrmMain::ShowGlyphNotes(int AIndex)
{
  const int Line = FDocument->SourceLine(AIndex);
  acCopySourceLine->setEnabled(Line > 0);
  const QStringList &SourceErrors = FDocument->SourceErrors();
  if (!SourceErrors.isEmpty()) {
    sbSource->setText(ErrorCountText(int(SourceErrors.size())));
    sbSource->setStyleSheet(QStringLiteral("color: #c00000"));
  } else {
    sbSource->setText(Line > 0 ? tr("строка %1").arg(Line) : QString());
    sbSource->setStyleSheet(QString());
  }
  bool Error = false;
  const QStringList Notes = FDocument->GlyphNotes(AIndex, Error);
  if (Notes.isEmpty()) {
    sbFindings->clear();
    sbFindings->setToolTip(QString());
    return;
  }
  // The first finding in full, the others in the tool tip.
  QString Text = (Error ? QStringLiteral("✖ ") : QStringLiteral("⚠ ")) + Notes.first();
  if (Notes.size() > 1)
    Text += tr(" (ещё %1)").arg(Notes.size() - 1);
  sbFindings->setText(Text);
  sbFindings->setStyleSheet(Error ? QStringLiteral("color: #c00000")
                                  : QStringLiteral("color: #a05000"));
  sbFindings->setToolTip(Notes.join(u'\n'));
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
  RunGuarded([this] { imGlyph->FitToView(); });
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

void TfrmMain::memGlyphDefContextMenu(QPoint APos)
{
  QMenu Menu(this);
  Menu.addAction(acCopyDefinition);
  if (acCopySourceLine->isEnabled())
    Menu.addAction(acCopySourceLine);
  Menu.addSeparator();
  Menu.addAction(tr("Выделить всё"), memGlyphDef, &QPlainTextEdit::selectAll);
  Menu.exec(memGlyphDef->viewport()->mapToGlobal(APos));
}

void TfrmMain::edGlyphFindReturnPressed()
{
  const QString Text = edGlyphFind->text().trimmed();
  if (Text.isEmpty())
    return;
  if (ilGlyphs->rowCount() == 0) {
    statusBar()->showMessage(tr("Шрифт не загружен"), 5000);
    return;
  }
  const std::optional<Word> Number = ParseGlyphQuery(ShownFont(), Text);
  if (!Number) {
    statusBar()->showMessage(
        tr("«%1» — не номер символа: введите 65, 0x41, 41h, U+0416 или сам символ").arg(Text),
        8000);
    return;
  }
  const int Row = ilGlyphs->RowOfNumber(*Number);
  if (Row < 0) {
    const QString Character = GlyphCharacter(ShownFont(), *Number);
    statusBar()->showMessage(
        tr("В шрифте нет символа %1%2")
            .arg(GlyphCaption(*Number),
                 Character.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(Character)),
        8000);
    return;
  }
  statusBar()->clearMessage();
  const QModelIndex Index = ilGlyphs->index(Row);
  ScrollToGlyph(Index);
  if (SelectedGlyph() == Row)
    RunGuarded([this] { PaintView(ldGlyph); });
  else
    lvGlyphs->setCurrentIndex(Index);
}

void TfrmMain::cbThumbSizeChange()
{
  const int Size = cbThumbSize->currentData().toInt();
  if (Size <= 0)
    return;
  FState.ThumbnailSize = Size;
  ApplyThumbnailSize();
}

void TfrmMain::ApplyThumbnailSize()
{
  const int Size = FState.ThumbnailSize;
  lvGlyphs->setIconSize(QSize(Size, Size));
  // A cell is a little wider than a thumbnail; a caption too long for it,
  // such as "65535 (0xFFFF)", wraps to a second line at its space.
  const QFontMetrics Metrics(lvGlyphs->font());
  lvGlyphs->setGridSize(QSize(Size + 16, Size + 2 * Metrics.height() + 8));
  ilGlyphs->SetThumbnailSize(Size, lvGlyphs->devicePixelRatioF());
  // The chosen glyph stays in sight.
  if (lvGlyphs->currentIndex().isValid())
    ScrollToGlyph(lvGlyphs->currentIndex());
}

void TfrmMain::ScrollToGlyph(const QModelIndex &AIndex)
{
  // The list lays out a big font in batches, so that the first rows show
  // at once; a row further on, and the scroll range, may not be there yet:
  // lay out all now.
  lvGlyphs->setLayoutMode(QListView::SinglePass);
  lvGlyphs->doItemsLayout();
  lvGlyphs->setLayoutMode(QListView::Batched);
  lvGlyphs->scrollTo(AIndex, QAbstractItemView::PositionAtCenter);
}

// Glyph list and view.

int TfrmMain::SelectedGlyph() const
{
  const QModelIndexList Selected = lvGlyphs->selectionModel()->selectedIndexes();
  return Selected.isEmpty() ? -1 : Selected.constFirst().row();
}

void TfrmMain::ShowDrawFailures()
{
  const TNote Note = DrawFailuresNote(FDocument->Font(), FDocument->Failures());
  QString Text = Note.Text;
  // A stopped measuring pass: the glyphs it did not reach are empty frames.
  if (FDocument->MeasuringStopped()) {
    const QString Stopped = tr("Измерение остановлено: измерено %1 из %2")
                                .arg(FDocument->Measured())
                                .arg(FDocument->Font()->Count());
    Text = Text.isEmpty() ? Stopped : Stopped + QStringLiteral("; ") + Text;
  }
  sbDrawErrors->setText(Text);
  sbDrawErrors->setStyleSheet(Text.isEmpty() ? QString() : QStringLiteral("color: #c00000"));
  sbDrawErrors->setToolTip(Note.ToolTip);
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
    sBar->setStyleSheet(QString());
    // Everything that can fail comes before anything is shown. A glyph
    // that fails says why in the pane and the status bar, without a
    // dialog; the view keeps its last picture.
    try {
      const QString Definition = GlyphDefinition(I);
      const QString Codes = IncludedCodesText(Shape);
      imGlyph->ShowGlyph(Shape.Number());
      FitWhenOutOfView();
      imGlyph->Redraw();
      memGlyphDef->setPlainText(Definition);
      sBar->setText(Codes);
    } catch (const EShxError &E) {
      FGlyphFailed = true;
      const QString Why = tr("Символ не рисуется: %1").arg(LocalFontMessage(E.what()));
      QString Definition;
      try {
        Definition = GlyphDefinition(I);
      } catch (const EShxError &) {}
      memGlyphDef->setPlainText(Definition.isEmpty() ? Why
                                                     : Why + QStringLiteral("\n\n") + Definition);
      sBar->setText(QStringLiteral("✖ ") + Why);
      sBar->setStyleSheet(QStringLiteral("color: #c00000"));
    }
    sbGlyphInfo->setText(GlyphSummary(Font, I) + (FGlyphFailed ? QString() : tr(" · спецкоды:")));
    ShowGlyphNotes(I);
  } else if (AWhat == ldText) {
    QString Text = memText->toPlainText();
    Text.replace(u'\n', QStringLiteral("\r\n"));
    Text = TrimControls(Text);
    if (Font.Count() == 0 || Text.isEmpty()) {
      imGlyph->ShowNothing();
      imGlyph->Redraw();
      return;
    }
    const std::string Utf8 = Text.toStdString();
    const bool CadCodes = FOptions->CadCodes();
    imGlyph->ShowText(
        Text.toStdU16String(), CadCodes,
        [this, Utf8, CadCodes](TCanvas &ACanvas, TShxFont &AFont, const TMapInfo &AMap) {
          pnlBigFontText->Draw(&ACanvas, AFont, Utf8, CadCodes, AMap);
          return true;
        });
    FitWhenOutOfView();
    imGlyph->Redraw();
    ShowMissingCharacters();
    FLastDraw = ldText;
  } else {
    imGlyph->ShowNothing();
    imGlyph->Redraw();
  }
}

QString TfrmMain::GlyphDefinition(int ARow) const
{
  // A source's glyph shows its own lines, comments and all.
  QString Definition = FDocument->SourceDefinition(ARow);
  if (Definition.isEmpty()) {
    Definition =
        QString::fromStdString(ShownFont().Shapes(ARow).GetGlyphDefinition(FOptions->MaxStrLen()));
    Definition.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  }
  if (!FDocument->SourceErrors().isEmpty())
    Definition = FDocument->SourceErrors().join(u'\n') + QStringLiteral("\n\n") + Definition;
  return Definition;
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

void TfrmMain::ShowMissingCharacters()
{
  QStringList Names;
  for (const TMissingChar &M : pnlBigFontText->Missing())
    Names << QString::fromStdString(MissingCharText(M));
  sbGlyphInfo->clear();
  sBar->setStyleSheet(QString());
  sBar->setText(Names.isEmpty()
                    ? QString()
                    : tr("Нет ни в одном шрифте: %1").arg(Names.join(QStringLiteral(", "))));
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

// Parameter grid: the yes/no rows flip, the colour rows ask for a colour.
void TfrmMain::dgParamsSelectCell(int AGridRow)
{
  TShxOptions &Options = *FOptions;
  switch (AGridRow) {
  case prBackwards:
    Options.SetBackwards(!Options.Backwards());
    break;
  case prUpsideDown:
    Options.SetUpsideDown(!Options.UpsideDown());
    break;
  case prShowBounds:
    Options.SetShowBounds(!Options.ShowBounds());
    break;
  case prAxesColor:
  case prBoundsColor: {
    TColor Color = AGridRow == prAxesColor ? Options.AxesColor() : Options.BoundsColor();
    if (!Dialogs().ChooseColor(this, Color))
      return;
    if (AGridRow == prAxesColor)
      Options.SetAxesColor(Color);
    else
      Options.SetBoundsColor(Color);
    break;
  }
  default:
    return;
  }
  FParamsModel->RefreshRow(AGridRow);
}
