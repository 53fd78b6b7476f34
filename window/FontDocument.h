// SPDX-License-Identifier: MIT
// The font the viewer shows, apart from any window: reading a font file or
// compiling a source in memory, the measuring pass of its thumbnails, the
// checker's findings indexed per glyph, the source lines of each glyph,
// and the glyph list model over it.
//
// Reading, measuring and checking can take long on a large or hostile
// font, so they run on fonts of their own (TFontRead, with their own
// position stacks) that touch nothing shared; a finished read is then
// handed whole to the document, on the window's thread, which from then
// on alone uses that font. The checker runs on a second font loaded from
// the bytes the font on show was read from (shared, not copied: loaded
// bytes are never written), so that the font on show is never used by two
// threads and its bytes are not held twice.
#pragma once

#include "GlyphThumbnails.h"
#include "ShxCheck.h"
#include "ShxCompiler.h"
#include "ShxFont.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class TGlyphListModel;

// A shape source (*.shp, any letter case), compiled when opened.
bool IsShpSourceName(const QString &AFileName);

// A path as the font core takes it: in the file system's encoding.
std::string ToUtf8Path(const QString &APath);

// A source's text as lines, as the compiler counts them (LF, CR LF or a
// lone CR ends a line): UTF-8 when it reads as such, else the names' code
// page.
QStringList SourceLines(const QByteArray &ABytes);

// "1 ошибка", "2 ошибки", "5 ошибок", through tr().
QString ErrorCountText(int ACount);

// What a pass running in a worker thread shares with the window: the
// request to stop, and how far it has come.
struct TPassControl {
  std::atomic<bool> Stop{false};
  std::atomic<int> Done{0};
  std::atomic<int> Total{0};
};

// A font read and measured for the viewer. Made in any thread; used by one
// thread at a time.
struct TFontRead {
  QString Path;
  // The font's own stack while it is away from the window's thread.
  std::unique_ptr<TPositionStack> Positions;
  // Null when the file did not read or the source did not compile.
  std::unique_ptr<TShxFont> Font;
  // The font core's message when the file did not read.
  std::string Error;
  // A source: its compilation (where its shapes are), its errors, its lines.
  TShpCompilation Source;
  QStringList SourceErrors;
  QStringList SourceLines;
  // The measuring pass: the union of the extents (none when it could not
  // run), the shapes that failed, how many were measured, and whether it
  // was stopped before the end.
  std::optional<TThumbnailBox> Box;
  std::vector<TGlyphFailure> Failures;
  int Measured = 0;
  bool Stopped = false;
};

// Reads APath (a source is compiled in memory) and measures its shapes,
// counting in AControl and ending early when it asks to stop. Never
// raises; safe in any thread.
std::unique_ptr<TFontRead> ReadFontForViewer(const QString &APath, TPassControl &AControl);

// The checker's findings for the font on show from APath, loaded again
// into a font of its own from ABytes (ASize of them: the FileBytes of the
// font on show, shared), placed in ASource for a source. Ends early when
// AControl asks to stop, with AStopped set. AExpectedCount is the glyph
// count of the font on show: bytes that do not load into as many give no
// findings.
std::vector<TFinding> CheckFontForViewer(const QString &APath, std::shared_ptr<const Byte[]> ABytes,
                                         std::size_t ASize, const TShpCompilation &ASource,
                                         int AExpectedCount, TPassControl &AControl,
                                         bool &AStopped);

// The status bar's note on the glyphs that fail to draw: the count, and
// the tool tip listing the first ones (AFont names them).
struct TNote {
  QString Text;
  QString ToolTip;
};
TNote DrawFailuresNote(const TShxFont *AFont, const std::vector<TGlyphFailure> &AFailures);

// A finding as the viewer shows it: "line:column: " before it for a source.
QString FindingText(const TFinding &AFinding);

class TFontDocument : public QObject {
  Q_OBJECT

public:
  explicit TFontDocument(QObject *AParent = nullptr);
  ~TFontDocument() override;

  TGlyphListModel *Model() const { return FModel; }
  // The font on show, or null.
  TShxFont *Font() const { return FRead ? FRead->Font.get() : nullptr; }
  // The file on show, or an empty text.
  QString Path() const { return FRead ? FRead->Path : QString(); }
  // How the measuring pass of the font on show went.
  const std::vector<TGlyphFailure> &Failures() const;
  bool MeasuringStopped() const { return FRead && FRead->Stopped; }
  int Measured() const { return FRead ? FRead->Measured : 0; }
  const TShpCompilation *Source() const;

  // Shows ARead, a font that read: the model lists its glyphs, and the
  // previous font is freed after FontReplaced has been emitted.
  void Adopt(std::unique_ptr<TFontRead> ARead);
  // Nothing on show.
  void Clear();
  // Frees the font on show for one about to be read in its place; the
  // model keeps its rows, without the font, until Adopt or Clear.
  void Release();

  // The errors of the open source's last compile, shown while they last.
  const QStringList &SourceErrors() const { return FSourceErrors; }
  void SetSourceErrors(QStringList AErrors) { FSourceErrors = std::move(AErrors); }

  // The checker's findings for the font on show, indexed per glyph and
  // marked on the thumbnails.
  void SetFindings(std::vector<TFinding> AFindings, bool AStopped);
  const std::vector<TFinding> &Findings() const { return FFindings; }
  bool Checked() const { return FChecked; }
  bool CheckStopped() const { return FCheckStopped; }
  // The findings of the glyph at ARow as shown; AError when one is an error.
  QStringList GlyphNotes(int ARow, bool &AError) const;
  // The findings about the whole font.
  QStringList FontNotes() const;

  // The source lines of the glyph at ARow (with the comment lines right
  // above its header), or an empty text when the font is not a source's.
  QString SourceDefinition(int ARow) const;
  // Line of the header of the glyph at ARow in its source, or 0.
  int SourceLine(int ARow) const;

signals:
  // The font on show is now AFont (null: none); the previous one is still
  // there while this is emitted and freed right after.
  void FontReplaced(TShxFont *AFont);

private:
  TGlyphListModel *FModel;
  std::unique_ptr<TFontRead> FRead;
  QStringList FSourceErrors;
  std::vector<TFinding> FFindings;
  // Per list position the indexes of its own findings.
  std::vector<std::vector<int>> FGlyphFindings;
  bool FChecked = false;
  bool FCheckStopped = false;
};
