// SPDX-License-Identifier: MIT
// The viewer's main window: lays out the pages (the File page, the glyphs
// page, the parameter grid, the text page), the glyph view, the definition
// pane and the status bar around one font document, and connects them;
// decides what to read and when (the folder, live reload, the font brought
// back after a failed open) and holds the commands.
//
// Signals from Qt's widgets reach the handlers through queued connections,
// so a handler runs straight from the event loop. A handler that starts
// work that can fail (loading, drawing, export, saving) catches the font's
// EShxError there and shows it through Dialogs().ShowError; the
// application's notify() stays only as the last net for anything else.
#pragma once

#include "FontDocument.h"
#include "FontList.h"
#include "GlyphPage.h"
#include "GlyphView.h"
#include "ShxOptions.h"
#include "ViewerState.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QFrame;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class TDefinitionPane;
class TFileWatch;
class TFontInfoPage;
class TFontPasses;
class TGlyphStatus;
class TParamGrid;
class TParamsModel;
class TTextPage;

// What the glyph view shows, so that a repaint repeats it.
enum TLastDraw { ldNone, ldGlyph, ldText };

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
  const std::vector<TFinding> &Findings() const { return FDocument->Findings(); }
  bool Checked() const { return FDocument->Checked(); }
  // The font on show, and the document that holds it.
  TShxFont *Font() const { return FDocument->Font(); }
  TFontDocument &Document() const { return *FDocument; }
  // A pass (reading, measuring, checking) runs in the worker.
  bool Busy() const;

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
  // An error of the view's drawing, unless the glyph on show has already
  // said why it does not draw.
  void ShowViewError(const QString &AMessage);

  // Handlers.
  void acFileSelDirExecute();
  void acFileOpenFontExecute();
  void acViewFitExecute();
  void acViewZoomExecute(double AFactor);
  void imGlyphViewChanged();
  void acCopySourceLineExecute();
  void acFileExportAsShpExecute();
  void acRedrawExecute();
  void acDrawTextExecute();
  void acHelpContentsExecute();
  void acHelpAboutExecute();
  void lvGlyphsSelectItem();
  void pnlGlyphResize();
  void vSplitterMoved();
  void imGlyphMouseDown(Qt::MouseButton AButton, Qt::KeyboardModifiers AModifiers, QPoint APos);

  // Font folder and loading.
  void OpenFolder(QString ADir, const QString &AFontName = QString());
  // AReload: the same file again after a change on disk; the selected
  // glyph stays selected, and a file that does not read leaves everything
  // as it was (the status bar says why) rather than asking the user.
  // Any other read frees the font on show first (see FreeShownFont),
  // but that of the source on show, compiled again.
  void LoadSelectedFont(bool AReload = false);
  // The worker has read (or failed to read) a font: it goes on show, or
  // the reason is shown and the font shown before comes back.
  void FontRead(const std::shared_ptr<TFontRead> &ARead, bool AReload);
  // Frees the font on show with its pictures, so that it and the next font
  // are not held at once (the list keeps its rows, empty, meanwhile);
  // FFreed remembers it, to be read again should the next one fail.
  void FreeShownFont();
  void ShowSourceErrors(const QString &APath, const QStringList &AErrors);
  // The checker's findings for the font on show have come.
  void FontChecked(std::vector<TFinding> &AFindings, bool AStopped, unsigned ALoad);
  // The status bar's notes on the glyph at AIndex: its source line, the
  // source's errors, the checker's findings.
  void ShowGlyphNotes(int AIndex);
  void FillRecentMenu();

  // Glyph list and view.
  TGlyphViewStyle ViewStyle() const;
  // The font on show, or an empty one.
  TShxFont &ShownFont() const { return Font() ? *Font() : CurrentFont(); }
  // Shows AWhat in the view (ldNone: the axes only) with the current
  // settings, and on success the glyph's definition, codes and summary.
  // Raises the font's error; the view then keeps its picture and nothing
  // else changes.
  void PaintView(TLastDraw AWhat);
  void RedrawView();
  // Fits the view's new drawing in when none of it would show.
  void FitWhenOutOfView();
  void ClearGlyphDetails();
  // Position of the selected thumbnail, or -1.
  int SelectedGlyph() const;

  // Components.
  TDefinitionPane *memGlyphDef;
  TGlyphStatus *FGlyphStatus;
  QSplitter *vSplitter;
  QWidget *pnlLeft;
  QToolBar *tbMain;
  QTabWidget *pcInfo;
  TFontInfoPage *tsFile;
  TFontList *FFontList;
  TGlyphPage *tsGlyphs;
  QWidget *tsParams;
  TParamGrid *dgParams;
  TParamsModel *FParamsModel = nullptr;
  TTextPage *tsText;
  QFrame *pnlGlyph;
  TGlyphView *imGlyph;
  QToolButton *btnViewZoomToFit;
  QMenu *pmHelp;
  QMenu *pmRecent;
  TFileWatch *FWatch;

  // Actions.
  QAction *acFileSelDir;
  QAction *acFileOpenFont;
  QAction *acFileExportAsShp;
  QAction *acViewFit;
  QAction *acViewZoomIn;
  QAction *acViewZoomOut;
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
  // The glyph last chosen does not draw; the pane and status bar say why.
  bool FGlyphFailed = false;
  std::unique_ptr<TShxOptions> FOptions;
  TViewerState FState;
  // The font on show and its glyph list; the worker's passes.
  TFontDocument *FDocument;
  TFontPasses *FPasses;
  // The glyph number to select once the font being read is on show.
  int FPendingGlyph = -1;
  // The font freed for the one being read: its file, and the glyph
  // selected and where the list was scrolled. FRestoring: it is being read
  // again, the next one having failed.
  struct TFreedFont {
    QString Path;
    TGlyphPage::TPlace Place;
  };
  std::optional<TFreedFont> FFreed;
  bool FRestoring = false;
  // Counts loads, so that a check scheduled for an older one is dropped.
  unsigned FLoadCount = 0;
  bool FShown = false;
};
