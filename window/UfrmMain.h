// SPDX-License-Identifier: MIT
// The viewer's main window: the font folder and its *.shx and *.shp list,
// font loading (a source compiled in memory) with live reload of the open
// file, the checker's findings, the information list, the glyph thumbnails, the glyph view
// with axes and extents, the parameter grid, and the commands.
//
// Signals from Qt's widgets reach the handlers through queued connections,
// so a handler runs straight from the event loop. A handler that starts
// work that can fail (loading, drawing, export, saving) catches the font's
// EShxError there and shows it through Dialogs().ShowError; the
// application's notify() stays only as the last net for anything else.
#pragma once

#include "GlyphThumbnails.h"
#include "GlyphView.h"
#include "ShxCheck.h"
#include "ShxCompiler.h"
#include "ShxFont.h"
#include "ShxOptions.h"
#include "ViewerState.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFileSystemWatcher;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QCheckBox;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QTimer;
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
// or "*.shp" (any letter case, hidden and system entries and folders
// included), in the order the directory gives them.
void ListFontFiles(const QString &ADir, QStringList &AStrings);

// A shape source (*.shp, any letter case), compiled when opened.
bool IsShpSourceName(const QString &AFileName);

// Role of the font list's items: true for a shape source.
inline constexpr int FontSourceRole = Qt::UserRole + 1;

// "1 ошибка", "2 ошибки", "5 ошибок", through tr().
QString ErrorCountText(int ACount);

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
  const TViewerState &ViewerState() const { return FState; }
  // The checker's findings for the font shown; empty until the check,
  // which runs just after a load, has run.
  const std::vector<TFinding> &Findings() const { return FFindings; }
  bool Checked() const { return FChecked; }

  // Opens what the user points at: a folder, or a font file (its folder,
  // with that font selected and loaded), given as a path or a file:// URL.
  // Errors are shown, not raised.
  void OpenPath(const QString &APath);
  // At program start: APath when given, otherwise the folder and font
  // open when the program last ended, if they are still there.
  void Start(const QString &APath = QString());

protected:
  void showEvent(QShowEvent *AEvent) override;
  void closeEvent(QCloseEvent *AEvent) override;
  void dragEnterEvent(QDragEnterEvent *AEvent) override;
  void dropEvent(QDropEvent *AEvent) override;

private:
  void CreateActions();
  void CreateComponents();
  // The menu bar, over the same actions as the tool bar.
  void CreateMenus();
  void ConnectHandlers();
  void FormCreate(const QString &AIniFileName);

  // Runs AWork; the font's error is shown, and the program goes on.
  void RunGuarded(const std::function<void()> &AWork);
  void ShowError(const QString &AMessage);

  // Handlers.
  void cbFontNamesChange();
  void acFileSelDirExecute();
  void acFileOpenFontExecute();
  void acViewFitExecute();
  void acViewZoomExecute(double AFactor);
  void edGlyphFindReturnPressed();
  void cbThumbSizeChange();
  void imGlyphViewChanged();
  void memGlyphDefContextMenu(QPoint APos);
  void acCopySourceLineExecute();
  void WatcherFileChanged();
  void WatcherDirectoryChanged();
  void ReloadTimerTimeout();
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
  void OpenFolder(QString ADir, const QString &AFontName = QString());
  void FillFontList();
  // AReload: the same file again after a change on disk; the selected
  // glyph stays selected, and a file that does not read leaves everything
  // as it was (the status bar says why) rather than asking the user.
  void LoadSelectedFont(bool AReload = false);
  // A source: compiled; true when it compiled, its compilation and lines
  // then in ACompiled and ALines. With errors they are shown instead, and
  // false. Raises when the file does not read.
  bool CompileSource(const QString &APath, TShpCompilation &ACompiled, QStringList &ALines);
  // Loads APath into AFont: a source from its compiled bytes in ACompiled,
  // a font from its file.
  static void LoadFontFrom(TShxFont &AFont, const QString &APath, const TShpCompilation &ACompiled);
  void ShowSourceErrors(const QString &APath, const std::vector<TShpDiagnostic> &AErrors);
  // Watches APath (and its folder, for a save by rename) for changes.
  void WatchFile(const QString &APath);
  // Runs the checker over the font shown and marks the thumbnails.
  void CheckLoadedFont();
  // The source lines of the glyph at AIndex, or an empty text when the
  // font is not a source's.
  QString SourceDefinition(int AIndex) const;
  // Line of the header of the glyph at AIndex in its source, or 0.
  int SourceLine(int AIndex) const;
  // The status bar's notes on the glyph at AIndex: its source line, the
  // source's errors, the checker's findings.
  void ShowGlyphNotes(int AIndex);
  // Names in the status bar the characters of the drawn text no font has.
  void ShowMissingCharacters();
  // After a failed load: the font the list shows, read again, so that the
  // list, the view and the font agree; or nothing at all.
  void RestoreLoadedFont();
  void FillRecentMenu();
  void AddFontInfoRow(const QString &AName, const QString &AValue, bool AIsCaption);

  // Glyph list and view.
  TGlyphViewStyle ViewStyle() const;
  // Shows AWhat in the view (ldNone: the axes only) with the current
  // settings, and on success the glyph's definition, codes and summary.
  // Raises the font's error; the view then keeps its picture and nothing
  // else changes.
  void PaintView(TLastDraw AWhat);
  void RedrawView();
  // Fits the view's new drawing in when none of it would show.
  void FitWhenOutOfView();
  void ClearGlyphDetails();
  // Lists the loaded font's glyphs; never raises: glyphs that fail to draw
  // are listed as empty frames and counted in the status bar.
  void FillGlyphList();
  void ShowDrawFailures(const std::vector<TGlyphFailure> &AFailures);
  void ApplyThumbnailSize();
  void ScrollToGlyph(const QModelIndex &AIndex);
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
  QLineEdit *edGlyphFind;
  QComboBox *cbThumbSize;
  QListView *lvGlyphs;
  TGlyphListModel *ilGlyphs;
  QWidget *tsParams;
  TParamGrid *dgParams;
  TParamsModel *FParamsModel = nullptr;
  QWidget *tsText;
  QPlainTextEdit *memText;
  QCheckBox *cbCadCodes;
  TBigFontTextPage *pnlBigFontText;
  QFrame *pnlGlyph;
  TGlyphView *imGlyph;
  QToolButton *btnViewZoomToFit;
  QMenu *pmHelp;
  QMenu *pmRecent;
  QLabel *sbGlyphInfo;
  QLabel *sbFindings;
  QLabel *sbSource;
  QLabel *sbDrawErrors;
  QFileSystemWatcher *FWatcher;
  QTimer *FReloadTimer;

  // Actions.
  QAction *acFileSelDir;
  QAction *acFileOpenFont;
  QAction *acFileExportAsShp;
  QAction *acViewFit;
  QAction *acViewZoomIn;
  QAction *acViewZoomOut;
  QAction *acCopyDefinition;
  QAction *acCopySourceLine;
  QAction *acRedraw;
  QAction *acDrawText;
  QAction *acHelpContents;
  QAction *acHelpAbout;
  QAction *acFileQuit;

  QString FFontsDirPath;
  QString FFontFileName;
  TColor FFrameColor = clBlack;
  TColor FOddRowColor = clBlack;
  TLastDraw FLastDraw = ldNone;
  std::unique_ptr<TShxOptions> FOptions;
  TViewerState FState;
  // The file the thumbnail list shows, as loaded.
  QString FLoadedPath;
  // For a source: its compilation (the bytes, to read the font back after
  // a failed load; where its shapes are) and its lines for the definition
  // pane. Empty for a compiled font.
  TShpCompilation FSource;
  QStringList FSourceLines;
  // The errors of the open source's last compile, shown while they last.
  QStringList FSourceErrors;
  // The file watched for changes.
  QString FWatchedPath;
  // Findings of the font shown, and per list position the indexes of its own.
  std::vector<TFinding> FFindings;
  std::vector<std::vector<int>> FGlyphFindings;
  bool FChecked = false;
  // Counts loads, so that a check scheduled for an older one is dropped.
  unsigned FLoadCount = 0;
  bool FShown = false;
};
