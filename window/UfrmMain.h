// SPDX-License-Identifier: MIT
// The viewer's main window: the font folder and its *.shx list, font
// loading and the information list, the glyph thumbnails, the glyph view
// with axes and extents, the parameter grid, and the commands.
//
// Signals from Qt's widgets reach the handlers through queued connections,
// so a handler runs straight from the event loop: an exception it raises
// unwinds only through the event dispatch to the application's one error
// handler (TGlyphwellApplication::notify), never through widget code,
// which is built without exception support.
#pragma once

#include "ShxFont.h"
#include "ShxOptions.h"

#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QListView;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class TBigFontTextPage;
class TGlyphListModel;
class TParamGrid;
class TParamsModel;
class TzebPropView;

// What the glyph view shows, so that a repaint repeats it.
enum TLastDraw { ldNone, ldGlyph, ldText };

// AColor with each channel reduced by APercent per cent (above 100 counts
// as 100), rounded to nearest with halves up.
TColor DarkenColor(TColor AColor, Byte APercent);

// Replaces AStrings with the names of the entries of ADir matching "*.shx"
// (any letter case, hidden and system entries and folders included), in
// the order the directory gives them.
void ListFontFiles(const QString &ADir, QStringList &AStrings);

// The glyph view: shows its picture unscaled at the top-left corner and
// reports presses and size changes.
class TGlyphImage : public QWidget {
  Q_OBJECT

public:
  explicit TGlyphImage(QWidget *AParent = nullptr);

  const QPixmap &Picture() const { return FPicture; }
  void SetPicture(const QPixmap &APicture);

signals:
  void MouseDown(Qt::MouseButton AButton, Qt::KeyboardModifiers AModifiers, QPoint APos);
  void Resized();

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void resizeEvent(QResizeEvent *AEvent) override;

private:
  QPixmap FPicture;
};

class TfrmMain : public QMainWindow {
  Q_OBJECT

public:
  // Reads the settings from AIniFileName; they are written back there when
  // the window closes.
  explicit TfrmMain(const QString &AIniFileName = DefaultIniFileName(), QWidget *AParent = nullptr);
  ~TfrmMain() override;

  TShxOptions &Options() const { return *FOptions; }
  TLastDraw LastDraw() const { return FLastDraw; }
  const QString &FontsDirPath() const { return FFontsDirPath; }
  const QString &FontFileName() const { return FFontFileName; }
  TColor FrameColor() const { return FFrameColor; }
  TColor OddRowColor() const { return FOddRowColor; }

protected:
  void showEvent(QShowEvent *AEvent) override;
  void closeEvent(QCloseEvent *AEvent) override;

private:
  using TDrawRoutine = void (TfrmMain::*)(TCanvas *ACanvas, const TMapInfo &AMapInfo);

  void CreateActions();
  void CreateComponents();
  void ConnectHandlers();
  void FormCreate(const QString &AIniFileName);

  // Handlers.
  void cbFontNamesChange();
  void acFileSelDirExecute();
  void acFileExportAsShpExecute();
  void acRedrawExecute();
  void acDrawTextExecute();
  void acHelpContentsExecute();
  void acHelpAboutExecute();
  void lvGlyphsSelectItem();
  void pnlGlyphResize();
  void vSplitterMoved();
  void imGlyphMouseDown(Qt::MouseButton AButton, Qt::KeyboardModifiers AModifiers, QPoint APos);
  void dgParamsSelectCell(int AGridRow);

  // Font folder and loading.
  void FillFontList();
  void LoadSelectedFont();
  void AddFontInfoRow(const QString &AName, const QString &AValue, bool AIsCaption);

  // Glyph list and view.
  void PaintView(TDrawRoutine ADraw = nullptr);
  void DrawSelectedGlyph(TCanvas *ACanvas, const TMapInfo &AMapInfo);
  void DrawSampleText(TCanvas *ACanvas, const TMapInfo &AMapInfo);
  void RedrawView();
  void ShowIncludedCodes();
  void FillGlyphList();
  // Position of the selected thumbnail, or -1.
  int SelectedGlyph() const;

  // Components.
  QPlainTextEdit *memGlyphDef;
  QLabel *sBar;
  QSplitter *vSplitter;
  QWidget *pnlLeft;
  QToolBar *tbMain;
  QTabWidget *pcInfo;
  QWidget *tsFile;
  QComboBox *cbFontNames;
  QFrame *pnlFontInfo;
  TzebPropView *pvFontInfo;
  QWidget *tsGlyphs;
  QListView *lvGlyphs;
  TGlyphListModel *ilGlyphs;
  QWidget *tsParams;
  TParamGrid *dgParams;
  TParamsModel *FParamsModel = nullptr;
  QWidget *tsText;
  QPlainTextEdit *memText;
  TBigFontTextPage *pnlBigFontText;
  QFrame *pnlGlyph;
  TGlyphImage *imGlyph;
  QToolButton *btnViewZoomToFit;
  QMenu *pmHelp;

  // Actions.
  QAction *acFileSelDir;
  QAction *acFileExportAsShp;
  QAction *acRedraw;
  QAction *acDrawText;
  QAction *acHelpContents;
  QAction *acHelpAbout;

  QString FFontsDirPath;
  QString FFontFileName;
  TColor FFrameColor = clBlack;
  TColor FOddRowColor = clBlack;
  TLastDraw FLastDraw = ldNone;
  std::unique_ptr<TShxOptions> FOptions;
  // Whether the paint under way ran a drawing operation of the font, so
  // that the extents rectangle comes only from this paint's own drawing.
  bool FPaintDrew = false;
  bool FShown = false;
};
