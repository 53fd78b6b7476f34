// SPDX-License-Identifier: MIT
#include "FontDocument.h"

#include "GlyphListModel.h"
#include "GlyphwellTranslation.h"
#include "ShxCodePage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

// Turns a font path into a measured font with its findings, and holds the one on show for the
// window. ReadFontForViewer loads or compiles into a TFontRead and measures it; Adopt takes that
// object over and swaps it into the model. CheckFontForViewer then works on a second font built
// from the same bytes, and its result comes back through SetFindings. The two passes share a
// TPassControl with the window, for progress and the request to stop. The texts for notes, tool
// tips and source lines are built on demand from the held TFontRead and findings.
std::string ToUtf8Path(const QString &APath)
{
  return QFile::encodeName(APath).toStdString();
}

namespace {

// The window's texts: the same catalog context as the window's own.
QString Tr(const char *AText, const char *AComment = nullptr)
{
  return QCoreApplication::translate("TfrmMain", AText, AComment);
}


// A new font that uses its own position stack, held in ARead.
TShxFont &NewFont(TFontRead &ARead)
{
  // The font keeps a bare pointer to this stack, so ARead owns both, and the stack has to live as
  // long as the font uses it.
  ARead.Positions = std::make_unique<TPositionStack>();
  ARead.Font = std::make_unique<TShxFont>();
  ARead.Font->SetPositionStack(ARead.Positions.get());
  return *ARead.Font;
}

// Compiles the source at APath into ARead; false, with the errors in
// ARead, when it does not compile. Raises when the file does not read.
bool CompileSource(const QString &APath, TFontRead &ARead)
{
  QFile File(APath);
  if (!File.open(QIODevice::ReadOnly))
    throw EShxError(Format(ShxCompilerMessages::FileRead, ToUtf8Path(APath).c_str(),
                           File.errorString().toStdString().c_str()));
  // One byte past the limit is enough for the compiler to refuse it.
  const QByteArray Text = File.read(qint64(MaxShpSourceSize) + 1);
  ARead.Source = CompileShpReporting(std::string_view(Text.constData(), std::size_t(Text.size())),
                                     ToUtf8Path(QDir::toNativeSeparators(APath)));
  for (const TShpDiagnostic &Error : ARead.Source.Errors)
    ARead.SourceErrors << QString::fromStdString(Error.Text);
  // SourceLines stays empty on failure, and the caller returns with a null Font and an empty
  // Error: that is how a compile failure differs from a file that did not read.
  if (!ARead.SourceErrors.isEmpty())
    return false;
  ARead.SourceLines = SourceLines(Text);
  return true;
}

void LoadFontFrom(TShxFont &AFont, const QString &APath, const TShpCompilation &ASource)
{
  // A source has no font bytes on disk, so the compiled ones are loaded under the source's path.
  if (IsShpSourceName(APath))
    AFont.LoadFromBytes(ASource.Bytes.data(), ASource.Bytes.size(), ToUtf8Path(APath));
  else
    AFont.LoadFromFile(ToUtf8Path(APath));
}

} // namespace

bool IsShpSourceName(const QString &AFileName)
{
  return AFileName.endsWith(QStringLiteral(".shp"), Qt::CaseInsensitive);
}

QStringList SourceLines(const QByteArray &ABytes)
{
  QStringDecoder Utf8(QStringDecoder::Utf8);
  // The decoding happens on this conversion to QString, so hasError has to be asked after it.
  QString Text = Utf8(ABytes);
  if (Utf8.hasError())
    Text = QString::fromStdString(
        AnsiToUtf8(std::string_view(ABytes.constData(), std::size_t(ABytes.size()))));
  if (Text.startsWith(QChar(0xFEFF)))
    Text.remove(0, 1);
  // CR LF goes first: were a lone CR replaced before it, each CR LF would become two line ends and
  // the later line numbers would shift. A final line end leaves an empty last entry.
  Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Text.replace(u'\r', u'\n');
  return Text.split(u'\n');
}

QString ErrorCountText(int ACount)
{
  // Russian: 1, 21, 31 ... ошибка; 2-4, 22-24 ... ошибки; the rest ошибок.
  const int Tens = ACount % 100, Ones = ACount % 10;
  if (ACount == 1)
    return Tr("%1 ошибка").arg(ACount);
  // The same Russian word, a plural in other languages.
  if (Ones == 1 && Tens != 11)
    return Tr("%1 ошибка", "21, 31, 41...").arg(ACount);
  // 22 gives the 2-4 form, while 12 and 112 both have Tens 12 and fall through to the last form,
  // as does 11, which the test above excludes.
  if (Ones >= 2 && Ones <= 4 && (Tens < 12 || Tens > 14))
    return Tr("%1 ошибки").arg(ACount);
  return Tr("%1 ошибок").arg(ACount);
}

// The result is never null. A null Font tells the caller that nothing can be shown, and Error or
// SourceErrors then says why.
std::unique_ptr<TFontRead> ReadFontForViewer(const QString &APath, TPassControl &AControl)
{
  auto Read = std::make_unique<TFontRead>();
  Read->Path = APath;
  try {
    if (IsShpSourceName(APath) && !CompileSource(APath, *Read))
      return Read;
    LoadFontFrom(NewFont(*Read), APath, Read->Source);
  } catch (const EShxError &E) {
    // A load that raised may leave a half-filled font, and callers take a non-null Font as one
    // that read.
    Read->Font.reset();
    Read->Error = E.what();
    return Read;
  }
  TShxFont &Font = *Read->Font;
  AControl.Total = Font.Count();
  try {
    // The callback returns true to go on, so the stop request is inverted here; the checker's
    // callback below returns true to stop.
    Read->Box = MeasureGlyphExtents(
        Font, Read->Failures,
        [&AControl](int ADone) {
          AControl.Done = ADone;
          return !AControl.Stop;
        },
        Read->Measured);
  } catch (const EShxError &E) {
    // Not a shape's error: no box, every row an empty frame.
    Read->Failures.assign(1, {-1, E.what()});
    // Counting all shapes as measured keeps Stopped false below, so Adopt does not label the rows
    // as left out by a stop. Index -1 ties the message to no shape.
    Read->Measured = Font.Count();
  }
  // Stopped follows from the count and not from the request: a stop asked for after the last shape
  // still leaves a complete pass.
  Read->Stopped = Read->Measured < Font.Count();
  AControl.Done = Read->Measured;
  return Read;
}

std::vector<TFinding> CheckFontForViewer(const QString &APath, std::shared_ptr<const Byte[]> ABytes,
                                         std::size_t ASize, const TShpCompilation &ASource,
                                         int AExpectedCount, TPassControl &AControl, bool &AStopped)
{
  AStopped = false;
  TFontRead Copy;
  TShxFont &Font = NewFont(Copy);
  try {
    Font.LoadFromSharedBytes(std::move(ABytes), ASize, ToUtf8Path(APath));
  } catch (const EShxError &) {
    return {};
  }
  // Findings refer to glyphs by list position, so with another count they would land on the wrong
  // rows.
  if (Font.Count() != AExpectedCount)
    return {};
  AControl.Total = Font.Count();
  int Done = 0;
  std::vector<TFinding> Findings;
  try {
    Findings = CheckFont(Font, [&] {
      // Stores the number of earlier calls, so the first call reports 0.
      AControl.Done = Done++;
      AStopped = AControl.Stop;
      return AStopped;
    });
  } catch (const EShxError &) {
    return {};
  }
  // Findings gathered before a stop are placed in the source too.
  if (IsShpSourceName(APath))
    PlaceInSource(Findings, Font, ASource);
  return Findings;
}

TNote DrawFailuresNote(const TShxFont *AFont, const std::vector<TGlyphFailure> &AFailures)
{
  if (AFailures.empty())
    return {};
  QStringList Lines;
  for (const TGlyphFailure &Failure : AFailures) {
    const QString Message = LocalFontMessage(Failure.Message);
    // The two-argument arg fills both places in one pass, so a percent sign in the caption is not
    // taken for a place to fill. A failure without a valid index shows its message alone.
    Lines << (AFont && Failure.Index >= 0 && Failure.Index < AFont->Count()
                  ? QStringLiteral("%1: %2").arg(
                        GlyphCaption(AFont->Shapes(Failure.Index).Number()), Message)
                  : Message);
  }
  // A long list would not fit a tool tip: the first ones and how many more.
  constexpr int ShownLines = 20;
  // With 25 failures the tip has 20 lines and one saying 5 more, while the text returned below
  // still counts all 25.
  if (Lines.size() > ShownLines) {
    const qsizetype More = Lines.size() - ShownLines;
    Lines = Lines.mid(0, ShownLines);
    Lines << Tr("… и ещё %1").arg(More);
  }
  return {Tr("Не рисуются символов: %1").arg(AFailures.size()), Lines.join(u'\n')};
}

QString FindingText(const TFinding &AFinding)
{
  QString Note = LocalFindingMessage(AFinding.Message);
  if (AFinding.Line > 0)
    Note = (AFinding.Column > 0 ? QStringLiteral("%1:%2: ").arg(AFinding.Line).arg(AFinding.Column)
                                : QStringLiteral("%1: ").arg(AFinding.Line)) +
           Note;
  return Note;
}

TFontDocument::TFontDocument(QObject *AParent) : QObject(AParent), FModel(new TGlyphListModel(this))
{}

TFontDocument::~TFontDocument() = default;

const std::vector<TGlyphFailure> &TFontDocument::Failures() const
{
  // The function returns a reference, so the empty list has to outlive the call.
  static const std::vector<TGlyphFailure> None;
  return FRead ? FRead->Failures : None;
}

// Points into the read on show, so it must not be kept past the next Adopt or Release.
const TShpCompilation *TFontDocument::Source() const
{
  return FRead && IsShpSourceName(FRead->Path) ? &FRead->Source : nullptr;
}

// ARead must hold a font, as it is dereferenced without a test. The font lets go of its own stack
// before that stack is freed.
void TFontDocument::Adopt(std::unique_ptr<TFontRead> ARead)
{
  // From now on the window's thread draws it, on the shared stack as every
  // other drawing there.
  ARead->Font->SetPositionStack(nullptr);
  ARead->Positions.reset();
  // Previous keeps the old font alive to the end of the function, while the model switches over
  // and the listeners of FontReplaced drop their pointers.
  std::unique_ptr<TFontRead> Previous = std::move(FRead);
  FRead = std::move(ARead);
  FSourceErrors.clear();
  FFindings.clear();
  FGlyphFindings.clear();
  FChecked = false;
  FCheckStopped = false;
  TShxFont &Font = *FRead->Font;
  // The shapes the pass did not reach show as empty frames that say so: a
  // shape of a hostile font may take long to draw.
  std::vector<TGlyphFailure> Blank = FRead->Failures;
  // Blank is a copy, so Failures still lists just what the pass reported. With 400 of 1000
  // measured, rows 400 to 999 are added here.
  if (FRead->Stopped)
    for (int I = FRead->Measured; I < Font.Count(); ++I)
      Blank.push_back({I, Tr("не измерен: проход остановлен").toStdString()});
  FModel->SetFont(&Font, FRead->Box, Blank);
  emit FontReplaced(&Font);
}

void TFontDocument::Clear()
{
  // The model is emptied while the font still exists; Release then frees it and announces null.
  FModel->Clear();
  Release();
}

void TFontDocument::Release()
{
  FModel->ReleaseFont();
  // FRead is already null when the signal goes out, so Font returns null to listeners, though the
  // old font lives until the return. The source errors are kept, unlike in Adopt.
  std::unique_ptr<TFontRead> Previous = std::move(FRead);
  FFindings.clear();
  FGlyphFindings.clear();
  FChecked = false;
  FCheckStopped = false;
  emit FontReplaced(nullptr);
}

void TFontDocument::SetFindings(std::vector<TFinding> AFindings, bool AStopped)
{
  const TShxFont *Font = this->Font();
  if (!Font)
    return;
  FFindings = std::move(AFindings);
  FChecked = true;
  FCheckStopped = AStopped;
  const auto Count = std::size_t(Font->Count());
  // The lists hold indexes into FFindings, so the two must be replaced together.
  FGlyphFindings.assign(Count, {});
  std::vector<TGlyphMark> Marks(Count, TGlyphMark::None);
  std::vector<QString> Texts(Count);
  for (std::size_t I = 0; I < FFindings.size(); ++I) {
    const TFinding &Finding = FFindings[I];
    // Findings on the whole font have a negative position; FontNotes picks them up.
    if (Finding.Position < 0 || std::size_t(Finding.Position) >= Count)
      continue;
    const auto Row = std::size_t(Finding.Position);
    FGlyphFindings[Row].push_back(int(I));
    const TGlyphMark Mark =
        Finding.Severity == TSeverity::Error ? TGlyphMark::Error : TGlyphMark::Warning;
    // The larger mark wins, so a warning after an error leaves the row an error. This relies on
    // the order of the TGlyphMark values.
    Marks[Row] = std::max(Marks[Row], Mark);
    if (!Texts[Row].isEmpty())
      Texts[Row] += u'\n';
    Texts[Row] += LocalFindingMessage(Finding.Message);
  }
  FModel->SetMarks(std::move(Marks), std::move(Texts));
}

QStringList TFontDocument::GlyphNotes(int ARow, bool &AError) const
{
  AError = false;
  QStringList Notes;
  // Before SetFindings has run the index is empty, so any row gives no notes.
  if (ARow < 0 || std::size_t(ARow) >= FGlyphFindings.size())
    return Notes;
  for (const int I : FGlyphFindings[std::size_t(ARow)]) {
    const TFinding &Finding = FFindings[std::size_t(I)];
    AError = AError || Finding.Severity == TSeverity::Error;
    Notes << FindingText(Finding);
  }
  return Notes;
}

QStringList TFontDocument::FontNotes() const
{
  QStringList Notes;
  for (const TFinding &Finding : FFindings)
    if (Finding.Position < 0)
      Notes << LocalFindingMessage(Finding.Message);
  return Notes;
}

QString TFontDocument::SourceDefinition(int ARow) const
{
  const TShxFont *Font = this->Font();
  if (!Font || FRead->SourceLines.isEmpty() || ARow < 0 || ARow >= Font->Count())
    return QString();
  const QStringList &Lines = FRead->SourceLines;
  const TShpSourceShape *Shape = FRead->Source.Find(Font->Shapes(ARow).Number());
  if (!Shape || Shape->FirstLine < 1 || Shape->LastLine < Shape->FirstLine ||
      Shape->LastLine > Lines.size())
    return QString();
  // The comment lines right above the header belong to the shape too:
  // makers describe a shape there.
  int First = Shape->FirstLine;
  while (First > 1 && Lines.at(First - 2).trimmed().startsWith(u';'))
    --First;
  return Lines.mid(First - 1, Shape->LastLine - First + 1).join(u'\n');
}

// Gives the header itself, not the comment lines that SourceDefinition puts before it.
int TFontDocument::SourceLine(int ARow) const
{
  const TShxFont *Font = this->Font();
  if (!Font || FRead->SourceLines.isEmpty() || ARow < 0 || ARow >= Font->Count())
    return 0;
  const TShpSourceShape *Shape = FRead->Source.Find(Font->Shapes(ARow).Number());
  return Shape ? Shape->FirstLine : 0;
}
