// SPDX-License-Identifier: MIT
#include "UfrmMain.h"

#include "Dialogs.h"
#include "GlyphListModel.h"
#include "GlyphThumbnails.h"
#include "GlyphwellTranslation.h"
#include "ParamGrid.h"
#include "QtCanvas.h"
#include "UfrmAbout.h"
#include "zebPropView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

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

// Extents that can be drawn: finite, not empty, and within pixel range.
bool DrawableExtents(double AXmin, double AXmax, double AYmin, double AYmax)
{
  const double Limit = INT_MAX / 2;
  return AXmin <= AXmax && AYmin <= AYmax && std::fabs(AXmin) < Limit && std::fabs(AXmax) < Limit &&
         std::fabs(AYmin) < Limit && std::fabs(AYmax) < Limit;
}

int RoundToPixel(double AValue)
{
  return int(std::nearbyint(AValue));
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
  const QDir Dir(ADir, QStringLiteral("*.shx"), QDir::Unsorted,
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  AStrings = Dir.entryList();
}

TGlyphImage::TGlyphImage(QWidget *AParent) : QWidget(AParent)
{
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  setMinimumSize(1, 1);
}

void TGlyphImage::SetPicture(const QPixmap &APicture)
{
  FPicture = APicture;
  update();
}

void TGlyphImage::paintEvent(QPaintEvent *)
{
  QPainter Painter(this);
  Painter.drawPixmap(0, 0, FPicture);
}

void TGlyphImage::mousePressEvent(QMouseEvent *AEvent)
{
  emit MouseDown(AEvent->button(), AEvent->modifiers(), AEvent->position().toPoint());
}

void TGlyphImage::resizeEvent(QResizeEvent *)
{
  emit Resized();
}

TfrmMain::TfrmMain(const QString &AIniFileName, QWidget *AParent) : QMainWindow(AParent)
{
  setObjectName(QStringLiteral("frmMain"));
  QFont WindowFont(QStringLiteral("Tahoma"));
  WindowFont.setStyleHint(QFont::SansSerif);
  WindowFont.setPixelSize(11);
  setFont(WindowFont);

  CreateActions();
  CreateComponents();
  resize(811, 583);
  if (const QScreen *Screen = screen())
    move(Screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  ensurePolished();
  LayOutNow(this);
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
  acFileSelDir =
      NewAction("acFileSelDir", tr("Открыть..."),
                tr("Указать папку шрифтов..."), QKeySequence(Qt::CTRL | Qt::Key_O),
                ThemeIcon(QStringLiteral("document-open"), QStyle::SP_DirOpenIcon));
  acFileExportAsShp =
      NewAction("acFileExportAsShp", tr("Экспорт как SHP..."),
                tr("Сохранить в shp-файл"), QKeySequence(Qt::CTRL | Qt::Key_S),
                ThemeIcon(QStringLiteral("document-save-as"), QStyle::SP_DialogSaveButton));
  acRedraw = NewAction("acRedraw", tr("Обновить"), tr("Обновить"),
                       QKeySequence(Qt::CTRL | Qt::Key_R),
                       ThemeIcon(QStringLiteral("view-refresh"), QStyle::SP_BrowserReload));
  acDrawText = NewAction("acDrawText", tr("Текст"), tr("Отобразить текст"),
                         QKeySequence(), TextIcon());
  acHelpContents = NewAction("acHelpContents", tr("&Содержание..."),
                             tr("Содержание..."), QKeySequence(Qt::Key_F1), QIcon());
  acHelpAbout = NewAction(
      "acHelpAbout", tr("&О программе..."), tr("О программе..."),
      QKeySequence(), ThemeIcon(QStringLiteral("help-about"), QStyle::SP_MessageBoxInformation));
}

void TfrmMain::CreateComponents()
{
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
  tbMain->addSeparator();
  tbMain->addAction(acFileExportAsShp);
  tbMain->addSeparator();
  tbMain->addAction(acRedraw);
  tbMain->addAction(acDrawText);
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
  cbFontNames = new QComboBox(tsFile);
  cbFontNames->setObjectName(QStringLiteral("cbFontNames"));
  cbFontNames->setEditable(false);
  FileLayout->addWidget(cbFontNames);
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
  lvGlyphs = new QListView(tsGlyphs);
  lvGlyphs->setObjectName(QStringLiteral("lvGlyphs"));
  ilGlyphs = new TGlyphListModel(this);
  lvGlyphs->setModel(ilGlyphs);
  lvGlyphs->setViewMode(QListView::IconMode);
  lvGlyphs->setIconSize(QSize(ThumbnailSize, ThumbnailSize));
  lvGlyphs->setUniformItemSizes(true);
  lvGlyphs->setMovement(QListView::Static);
  lvGlyphs->setResizeMode(QListView::Adjust);
  lvGlyphs->setWrapping(true);
  lvGlyphs->setWordWrap(true);
  lvGlyphs->setSelectionMode(QAbstractItemView::SingleSelection);
  // A cell is a little wider than a thumbnail; a caption too long for it,
  // such as "65535 (0xFFFF)", wraps to a second line at its space.
  const QFontMetrics Metrics(lvGlyphs->font());
  lvGlyphs->setGridSize(QSize(ThumbnailSize + 16, ThumbnailSize + 2 * Metrics.height() + 8));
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
  memText->setPlainText(QStringLiteral("[\n["));
  TextLayout->addWidget(memText);
  pcInfo->addTab(tsText, tr("&Текст"));
  pcInfo->setCurrentWidget(tsFile);

  // Right: the glyph view.
  pnlGlyph = new QFrame(vSplitter);
  pnlGlyph->setObjectName(QStringLiteral("pnlGlyph"));
  pnlGlyph->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  QVBoxLayout *GlyphLayout = NewColumn(pnlGlyph, 2);
  imGlyph = new TGlyphImage(pnlGlyph);
  imGlyph->setObjectName(QStringLiteral("imGlyph"));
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
  CentralLayout->addWidget(memGlyphDef);

  sBar = new QLabel(this);
  sBar->setObjectName(QStringLiteral("sBar"));
  statusBar()->addWidget(sBar, 1);
}

void TfrmMain::ConnectHandlers()
{
  const auto Queued = Qt::QueuedConnection;
  connect(acFileSelDir, &QAction::triggered, this, &TfrmMain::acFileSelDirExecute, Queued);
  connect(acFileExportAsShp, &QAction::triggered, this, &TfrmMain::acFileExportAsShpExecute,
          Queued);
  connect(acRedraw, &QAction::triggered, this, &TfrmMain::acRedrawExecute, Queued);
  connect(acDrawText, &QAction::triggered, this, &TfrmMain::acDrawTextExecute, Queued);
  connect(acHelpContents, &QAction::triggered, this, &TfrmMain::acHelpContentsExecute, Queued);
  connect(acHelpAbout, &QAction::triggered, this, &TfrmMain::acHelpAboutExecute, Queued);
  connect(cbFontNames, &QComboBox::currentIndexChanged, this, &TfrmMain::cbFontNamesChange, Queued);
  connect(lvGlyphs->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TfrmMain::lvGlyphsSelectItem, Queued);
  connect(imGlyph, &TGlyphImage::Resized, this, &TfrmMain::pnlGlyphResize, Queued);
  connect(imGlyph, &TGlyphImage::MouseDown, this, &TfrmMain::imGlyphMouseDown, Queued);
  connect(vSplitter, &QSplitter::splitterMoved, this, &TfrmMain::vSplitterMoved, Queued);
  connect(dgParams, &TParamGrid::ActionCellPressed, this, &TfrmMain::dgParamsSelectCell, Queued);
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

  FParamsModel = new TParamsModel(*FOptions, this);
  FParamsModel->SetOddRowColor(ToQColor(FOddRowColor));
  dgParams->setModel(FParamsModel);
  dgParams->setCurrentIndex(FParamsModel->ValueIndex(prMaxStrLen));

  FLastDraw = ldNone;
  RedrawView();
}

// The pages of a tab widget get their sizes only when it is shown, so the
// information list's divider is set to the middle then, once.
void TfrmMain::showEvent(QShowEvent *AEvent)
{
  QMainWindow::showEvent(AEvent);
  if (!FShown) {
    FShown = true;
    pvFontInfo->SetNameWidth(pvFontInfo->width() / 2);
  }
}

void TfrmMain::closeEvent(QCloseEvent *AEvent)
{
  // Saved here, not only by the settings' destructor, so that a failure to
  // write the file reaches the user.
  FOptions->Save();
  QMainWindow::closeEvent(AEvent);
}

// Font folder and loading.

void TfrmMain::acFileSelDirExecute()
{
  const QString Start =
      !FFontsDirPath.isEmpty() && QDir(FFontsDirPath).exists() ? FFontsDirPath : QString();
  QString Dir = Dialogs().GetExistingDirectory(this, tr("Выберите папку:"), Start);
  if (Dir.isEmpty())
    return;
  if (!Dir.endsWith(u'/'))
    Dir += u'/';
  FFontsDirPath = Dir;
  setWindowTitle(QStringLiteral("%1 - %2").arg(QApplication::applicationName(), FFontsDirPath));
  FillFontList();
  // The entry shown is the one loaded: its name as the folder spells it (the
  // remembered name may differ in letter case, which matters on this file
  // system), or the first entry when the remembered name is not there.
  // A folder without fonts loads nothing and keeps the remembered name.
  if (cbFontNames->currentIndex() < 0) {
    pvFontInfo->Props().Clear();
    return;
  }
  FFontFileName = cbFontNames->currentText();
  LoadSelectedFont();
}

void TfrmMain::FillFontList()
{
  QStringList Names;
  ListFontFiles(FFontsDirPath, Names);
  // Selecting from code is not the user's pick: no loading.
  const QSignalBlocker Blocker(cbFontNames);
  cbFontNames->clear();
  cbFontNames->addItems(Names);
  if (Names.isEmpty())
    return;
  int Index = 0;
  for (int I = 0; I < Names.size(); ++I)
    if (Names[I].compare(FFontFileName, Qt::CaseInsensitive) == 0) {
      Index = I;
      break;
    }
  cbFontNames->setCurrentIndex(Index);
}

void TfrmMain::cbFontNamesChange()
{
  FFontFileName = cbFontNames->currentIndex() >= 0 ? cbFontNames->currentText() : QString();
  LoadSelectedFont();
}

void TfrmMain::AddFontInfoRow(const QString &AName, const QString &AValue, bool AIsCaption)
{
  pvFontInfo->Props().Add(std::make_unique<TProp>(AName, AValue, AIsCaption));
}

void TfrmMain::LoadSelectedFont()
{
  pvFontInfo->Props().Clear();
  const QString Path = FFontsDirPath + FFontFileName;
  if (FFontFileName.isEmpty())
    return;
  TShxFont &Font = CurrentFont();
  Font.LoadFromFile(ToUtf8Path(Path));
  FillGlyphList();

  TProps &Props = pvFontInfo->Props();
  Props.BeginUpdate();
  const auto EndUpdate = qScopeGuard([&Props] { Props.EndUpdate(); });
  AddFontInfoRow(tr("Файл"), QString(), true);
  AddFontInfoRow(tr("Имя файла"),
                 QFileInfo(FromUtf8Path(Font.FontFileName())).fileName(), false);
  QString FontName = tr("[Файл форм]");
  if (Font.IsFont())
    FontName =
        Font.FontName().empty() ? QStringLiteral("?") : QString::fromStdString(Font.FontName());
  AddFontInfoRow(tr("Имя шрифта"), FontName, false);
  AddFontInfoRow(tr("Тип шрифта"),
                 LocalFontKindName(FontKindName(Font.FontKind())), false);
  AddFontInfoRow(tr("Количество символов"), QString::number(Font.Count()), false);
  AddFontInfoRow(QStringLiteral("Above"), QString::number(Font.Above()), false);
  AddFontInfoRow(QStringLiteral("Below"), QString::number(Font.Below()), false);
  AddFontInfoRow(QStringLiteral("Modes"), QString::number(Font.Modes()), false);
  if (Font.FontKind() == fkUniFont) {
    AddFontInfoRow(QStringLiteral("Encoding"), QString::number(Font.UniEncoding()), false);
    AddFontInfoRow(QStringLiteral("Type"), QString::number(Font.UniType()), false);
  }
}

// Commands.

void TfrmMain::acFileExportAsShpExecute()
{
  TShxFont &Font = CurrentFont();
  if (Font.FontFileName().empty())
    return;
  const QFileInfo Loaded(FromUtf8Path(Font.FontFileName()));
  const QString FileName = Dialogs().GetSaveFileName(
      this, Loaded.absolutePath() + u'/', Loaded.completeBaseName() + QStringLiteral(".shp"),
      tr("Файлы описания форм AutoCAD (*.shp)"), QStringLiteral("shp"));
  if (FileName.isEmpty())
    return;
  Font.SetMaxStrLen(FOptions->MaxStrLen());
  Font.ExportToShpFile(ToUtf8Path(FileName));
}

void TfrmMain::acHelpContentsExecute()
{
  // Whether a viewer opened it is not reported, as with any shell open.
  Dialogs().OpenUrl(
      QUrl::fromLocalFile(HelpDocumentPath()));
}

void TfrmMain::acHelpAboutExecute()
{
  ShowAboutBox(this);
}

void TfrmMain::acRedrawExecute()
{
  RedrawView();
}

void TfrmMain::acDrawTextExecute()
{
  PaintView(&TfrmMain::DrawSampleText);
}

// Glyph list and view.

int TfrmMain::SelectedGlyph() const
{
  const QModelIndexList Selected = lvGlyphs->selectionModel()->selectedIndexes();
  return Selected.isEmpty() ? -1 : Selected.constFirst().row();
}

void TfrmMain::FillGlyphList()
{
  TShxFont &Font = CurrentFont();
  // A failed measuring leaves the list as it was.
  const TThumbnailMapping Mapping = MeasureGlyphThumbnails(Font);

  std::vector<std::uint16_t> Numbers(std::size_t(Font.Count()));
  for (int I = 0; I < Font.Count(); ++I)
    Numbers[std::size_t(I)] = Font.Shapes(I).Number();
  std::vector<QImage> Thumbnails;
  // The list takes what was made, also the pictures before a failing one.
  const auto Assign = qScopeGuard([&] { ilGlyphs->Assign(Numbers, std::move(Thumbnails)); });
  DrawGlyphThumbnails(Font, Mapping, FFrameColor, ToTColor(palette().color(QPalette::Text)),
                      Thumbnails);
}

void TfrmMain::PaintView(TDrawRoutine ADraw)
{
  const int W = std::max(1, imGlyph->width());
  const int H = std::max(1, imGlyph->height());
  QImage Bitmap(W, H, QImage::Format_RGB32);
  Bitmap.fill(Qt::white);
  {
    TQtCanvas Canvas(&Bitmap);
    const int OrgX = FOptions->OrgX();
    const int OrgY = FOptions->OrgY();
    const TMapInfo Map{W, H, W, -H, OrgX, OrgY};
    const int OldMode = ApplyMapInfo(Canvas, Map);

    Canvas.SetPenWidth(1);
    Canvas.SetPenColor(FOptions->AxesColor());
    Canvas.SetPenStyle(TPenStyle::psDot);
    Canvas.MoveTo(-OrgX, 0);
    Canvas.LineTo(W - OrgX, 0);
    Canvas.MoveTo(0, OrgY);
    Canvas.LineTo(0, OrgY - H);

    Canvas.SetPenColor(ToTColor(palette().color(QPalette::Text)));
    Canvas.SetPenStyle(TPenStyle::psSolid);

    TShxFont &Font = CurrentFont();
    Font.SetTextHeight(FOptions->TextHeight());
    Font.SetWidthFactor(FOptions->WidthFactor());
    Font.SetObliqueAngle(FOptions->ObliqueAngle());
    Font.SetBackwards(FOptions->Backwards());
    Font.SetUpsideDown(FOptions->UpsideDown());
    Font.SetArcSmoothness(FOptions->ArcSmoothness());
    Font.SetLineWeight(FOptions->LineWeight());

    FPaintDrew = false;
    if (ADraw)
      (this->*ADraw)(&Canvas, Map);

    // Only this paint's own drawing has a rectangle: the font's extents may
    // otherwise be those of the last thumbnail, or empty.
    double Xmin, Xmax, Ymin, Ymax;
    Font.GetBounds(Xmin, Xmax, Ymin, Ymax);
    if (FOptions->ShowBounds() && FPaintDrew && DrawableExtents(Xmin, Xmax, Ymin, Ymax)) {
      ApplyMapInfo(Canvas, Map);
      Canvas.SetPenWidth(1);
      Canvas.SetPenColor(FOptions->BoundsColor());
      Canvas.SetPenStyle(TPenStyle::psDot);
      const int X0 = RoundToPixel(Xmin), X1 = RoundToPixel(Xmax);
      const int Y0 = RoundToPixel(Ymin), Y1 = RoundToPixel(Ymax);
      Canvas.MoveTo(X0, Y0);
      Canvas.LineTo(X0, Y1);
      Canvas.LineTo(X1, Y1);
      Canvas.LineTo(X1, Y0);
      Canvas.LineTo(X0, Y0);
      Canvas.SetPenStyle(TPenStyle::psSolid);
      Canvas.SetPenColor(clBlack);
    }
    Canvas.SetViewportOrg(0, 0);
    Canvas.SetMapMode(OldMode);
  }
  imGlyph->SetPicture(QPixmap::fromImage(std::move(Bitmap)));
}

void TfrmMain::DrawSelectedGlyph(TCanvas *ACanvas, const TMapInfo &AMapInfo)
{
  TShxFont &Font = CurrentFont();
  const int I = SelectedGlyph();
  if (Font.Count() == 0 || I < 0 || I >= Font.Count())
    return;
  const TShxShape &Shape = Font.Shapes(I);
  FPaintDrew = true;
  Font.DrawChar(ACanvas, Shape.Number(), 0, 0, AMapInfo);
  QString Definition = QString::fromStdString(Shape.GetGlyphDefinition(FOptions->MaxStrLen()));
  Definition.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  memGlyphDef->setPlainText(Definition);
  ShowIncludedCodes();
  FLastDraw = ldGlyph;
}

void TfrmMain::DrawSampleText(TCanvas *ACanvas, const TMapInfo &AMapInfo)
{
  TShxFont &Font = CurrentFont();
  if (Font.Count() == 0)
    return;
  QString Text = memText->toPlainText();
  Text.replace(u'\n', QStringLiteral("\r\n"));
  Text = TrimControls(Text);
  if (Text.isEmpty())
    return;
  FPaintDrew = true;
  Font.DrawText(ACanvas, Text.toStdU16String(), 0, 0, AMapInfo);
  FLastDraw = ldText;
}

void TfrmMain::RedrawView()
{
  switch (FLastDraw) {
  case ldGlyph:
    PaintView(&TfrmMain::DrawSelectedGlyph);
    break;
  case ldText:
    PaintView(&TfrmMain::DrawSampleText);
    break;
  case ldNone:
    PaintView();
    break;
  }
}

void TfrmMain::ShowIncludedCodes()
{
  const int I = SelectedGlyph();
  if (I < 0 || I >= CurrentFont().Count())
    return;
  TCodeArray Codes{};
  CurrentFont().Shapes(I).GetIncludedCodes(&Codes);
  QString Text;
  for (int Code = 0; Code < int(Codes.size()); ++Code)
    if (Codes[std::size_t(Code)])
      Text += (Text.isEmpty() ? QStringLiteral("0x") : QStringLiteral(", 0x")) +
              QString::number(Code, 16).toUpper();
  sBar->setText(Text);
}

void TfrmMain::lvGlyphsSelectItem()
{
  PaintView(&TfrmMain::DrawSelectedGlyph);
}

void TfrmMain::pnlGlyphResize()
{
  RedrawView();
}

// The icons re-flow and the grid's columns follow by themselves (icon view
// in adjusting mode, the grid's own resize): only the view is left.
void TfrmMain::vSplitterMoved()
{
  RedrawView();
}

void TfrmMain::imGlyphMouseDown(Qt::MouseButton, Qt::KeyboardModifiers AModifiers, QPoint APos)
{
  if (AModifiers & Qt::ShiftModifier) {
    FOptions->SetOrgX(imGlyph->width() / 2);
    FOptions->SetOrgY(imGlyph->height() / 2);
    RedrawView();
  } else if (AModifiers & Qt::ControlModifier) {
    FOptions->SetOrgX(APos.x());
    FOptions->SetOrgY(APos.y());
    RedrawView();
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
