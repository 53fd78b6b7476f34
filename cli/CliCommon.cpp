// SPDX-License-Identifier: MIT
#include "CliCommon.h"
#include "CliJson.h"
#include "CliOutput.h"

#include "GlyphwellLanguage.h"
#include "GlyphwellPaths.h"

#include "ShxCompiler.h"
#include "ShxFileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The catalog of the user's language, read on first use only: a run that
// shows no translatable text reads none. Null for Russian, the texts' own
// language.
const TQmCatalog *UserCatalog()
{
  // The static local makes the lookup run once, at the first call; later calls reuse its answer, a
  // null one included.
  static const TQmCatalog *const Catalog = []() -> const TQmCatalog * {
    const std::string Path = ChooseCatalog(RequestedLanguages(), [](const std::string &AName) {
      return FindDataFile("translations/" + AName);
    });
    // Static as well, because the pointer returned from here is kept for the rest of the run. A
    // catalog that can't be loaded gives null like an empty path, so the texts then stay
    // untranslated.
    static TQmCatalog Loaded;
    return !Path.empty() && Loaded.Load(Path) ? &Loaded : nullptr;
  }();
  return Catalog;
}

} // namespace

std::string LocalMessage(const std::string &AMessage)
{
  const TQmCatalog *Catalog = UserCatalog();
  if (!Catalog)
    return AMessage;
  return TranslateFontMessage(AMessage, [Catalog](const char *AText) {
    return Catalog->Translate(FontMessageContext, AText);
  });
}

std::string LocalText(const char *AContext, const std::string &AText)
{
  const TQmCatalog *Catalog = UserCatalog();
  return Catalog ? Catalog->Translate(AContext, AText) : AText;
}

// Without a catalog the finding's text is built in its own language. With one, the lookup is
// handed to FindingMessageText, which passes a context with each text, unlike LocalMessage, whose
// context is fixed.
std::string LocalFindingMessage(const TFindingMessage &AMessage)
{
  const TQmCatalog *Catalog = UserCatalog();
  if (!Catalog)
    return FindingMessageText(AMessage);
  return FindingMessageText(AMessage, [Catalog](const char *AContext, const char *AText) {
    return Catalog->Translate(AContext, AText);
  });
}

// The message is translated before the file name is put in front, so the name takes no part in the
// lookup. Fail marks the run as failed but does not stop it, so callers can go on to the next
// file.
void TCliContext::ReportError(const std::string &AFile, const std::string &AMessage)
{
  Err << FileMessage(AFile, LocalMessage(AMessage)) << '\n';
  Fail();
}

std::string FileMessage(const std::string &AFile, const std::string &AMessage)
{
  // Some messages already begin with the file name: for "a.shp", the message "a.shp:4:1: ..." is
  // kept as it is instead of naming the file twice. A message shorter than the name simply
  // compares unequal.
  if (AMessage.compare(0, AFile.size() + 1, AFile + ":") == 0)
    return AMessage;
  return AFile + ": " + AMessage;
}

std::string ErrorText(const std::exception &AError)
{
  std::string Text = AError.what();
  // The system's reason is added only when there is one and the text lacks it, giving for example
  // "... [2]! (No such file or directory)".
  if (const auto *FileError = dynamic_cast<const EShxFileError *>(&AError))
    if (!FileError->Reason().empty() && Text.find(FileError->Reason()) == std::string::npos)
      Text += " (" + FileError->Reason() + ")";
  return Text;
}

// Returns false after reporting the failure. AError may be null; otherwise it gets the bare what()
// text, without the reason in parentheses and untranslated, while the reported line has both.
bool LoadFontReporting(TShxFont &AFont, const std::string &AFile, TCliContext &ACtx,
                       std::string *AError)
{
  try {
    AFont.LoadFromFile(AFile);
    return true;
  } catch (const std::exception &E) {
    ACtx.ReportError(AFile, ErrorText(E));
    if (AError)
      *AError = E.what();
    return false;
  }
}

// One file's failure is reported, passed to AFailed if that is set, and does not keep the later
// files from being handled.
void ForEachFile(const TCliArgs &AArgs, TCliContext &ACtx, const TFileFailed &AFailed,
                 const std::function<void(const std::string &AFile)> &AEach)
{
  for (const std::string &File : AArgs.Files()) {
    try {
      // Usage and option lookup errors concern the command line and not this file, so they leave
      // the loop at once. Their handlers must stay ahead of the general one.
      AEach(File);
    } catch (const EUsageError &) {
      throw;
    } catch (const EOptionLookupError &) {
      throw;
    } catch (const std::exception &E) {
      ACtx.ReportError(File, ErrorText(E));
      if (AFailed)
        AFailed(File, E.what());
    }
  }
}

std::int64_t MaxStepsOf(const TCliArgs &AArgs)
{
  return AArgs.Takes(OptMaxSteps) ? AArgs.Int(OptMaxSteps) : DefaultFontSteps;
}

// Moves on to the next file that loads, reporting those that don't. When none is left FFont stays
// empty, which is the sign that the batch has ended.
void TFontBatch::LoadNext()
{
  FFont.reset();
  while (FNext < FFiles.size()) {
    // FNext advances before the load, so a file that fails is not tried again.
    const std::string &File = FFiles[FNext++];
    try {
      FFont.emplace().LoadFromFile(File);
      // Each font starts with a full budget of its own. The font is given a pointer to FBudget, so
      // the old font is dropped before its budget is replaced.
      FBudget.emplace(FMaxSteps);
      FFont->SetStepBudget(&*FBudget);
      return;
    } catch (const std::exception &E) {
      FFont.reset();
      FCtx.ReportError(File, ErrorText(E));
      if (FFailed)
        FFailed(File, E.what());
    }
  }
}

bool IsShpSource(const std::string &AFile)
{
  // Keeps the subtraction below from wrapping around for names shorter than the extension.
  if (AFile.size() < 4)
    return false;
  std::string Tail = AFile.substr(AFile.size() - 4);
  // Only ASCII letters are lowered, whatever the locale, so "bad.SHP" counts as a source.
  for (char &C : Tail)
    if (C >= 'A' && C <= 'Z')
      C = char(C - 'A' + 'a');
  return Tail == ".shp";
}

std::string ReadSource(const std::string &AFile)
{
  // Opened as the compiler opens its sources: a FIFO or device is refused
  // before it can block.
  TInputFile File;
  if (!File.Open(AFile))
    throw EShxError(Format(ShxCompilerMessages::FileRead, AFile.c_str(), File.Reason().c_str()));
  // Checked before the buffer is allocated, so an oversized file costs no memory. A file of
  // exactly the limit is still read.
  if (File.Size() > MaxShpSourceSize)
    throw EShxError(Format(ShxCompilerMessages::SourceSize, (unsigned long long)MaxShpSourceSize));
  std::string Text(std::size_t(File.Size()), '\0');
  const long long Read = File.Read(Text.data(), Text.size());
  if (Read < 0)
    throw EShxError(Format(ShxCompilerMessages::FileRead, AFile.c_str(), File.Reason().c_str()));
  // The read may return fewer bytes than the size promised; the zero bytes left at the end must
  // not reach the compiler.
  Text.resize(std::size_t(Read));
  return Text;
}

bool ReadSourceReporting(const std::string &AFile, std::string &AText, TCliContext &ACtx,
                         std::string *AError)
{
  try {
    AText = ReadSource(AFile);
    return true;
  } catch (const std::exception &E) {
    // what() is enough here, since ReadSource has already put the reason into its message.
    ACtx.ReportError(AFile, E.what());
    if (AError)
      *AError = E.what();
    return false;
  }
}

// A source is compiled in memory and loaded from those bytes, so the caller gets a font either way
// and no file is written. Read, compile and load failures are all reported before false is
// returned.
bool LoadFontOrSourceReporting(TShxFont &AFont, const std::string &AFile, TCliContext &ACtx,
                               std::string *AError)
{
  if (!IsShpSource(AFile))
    return LoadFontReporting(AFont, AFile, ACtx, AError);
  std::string Source;
  if (!ReadSourceReporting(AFile, Source, ACtx, AError))
    return false;
  try {
    const std::vector<Byte> Bytes = CompileShp(Source, AFile);
    AFont.LoadFromBytes(Bytes.data(), Bytes.size(), AFile);
    return true;
  } catch (const std::exception &E) {
    ACtx.ReportError(AFile, ErrorText(E));
    if (AError)
      *AError = E.what();
    return false;
  }
}

// Writes pairs inside one array: the ranges 129 to 129 and 140 to 150 become
// [[129,129],[140,150]]. No ranges give an empty array.
void WriteEscapeRanges(TJsonWriter &AJson, const std::vector<TEscapeRange> &ARanges)
{
  AJson.Array();
  for (const TEscapeRange &Range : ARanges)
    AJson.Array().Integer(Range.First).Integer(Range.Last).End();
  AJson.End();
}

std::string FontKindIdentifier(TShxFontKind AKind)
{
  switch (AKind) {
  case fkShpFont:
    return "fkShpFont";
  case fkUniFont:
    return "fkUniFont";
  case fkBigFont:
    return "fkBigFont";
  default:
    return "fkUnknown";
  }
}

// AOutput wins over AOutDir, and with neither the output lands beside the input. With the
// extension ".shx", "fonts/a.shp" becomes "out/a.shx" for the folder "out" and "fonts/a.shx"
// without one.
std::string OutputPathFor(const std::string &AInput, const std::string &AExtension,
                          const std::string &AOutput, const std::string &AOutDir)
{
  if (!AOutput.empty())
    return AOutput;
  fs::path Input(AInput);
  if (!AOutDir.empty())
    return (fs::path(AOutDir) / Input.filename().replace_extension(AExtension)).string();
  return Input.replace_extension(AExtension).string();
}

void CheckOutputOptions(const TCliArgs &AArgs)
{
  if (AArgs.Files().empty())
    throw EUsageError("no input file given");
  if (AArgs.Has(OptOutput) && AArgs.Has(OptOutDir))
    throw EUsageError("give either -o or --out-dir, not both");
  if (AArgs.Has(OptOutput) && AArgs.Files().size() > 1)
    throw EUsageError("-o names one output file; use --out-dir for several inputs");
  // OutputPathFor takes an empty text for an option not given, so an empty name is refused here
  // instead of quietly choosing another place.
  if (AArgs.Has(OptOutput) && AArgs.Text(OptOutput).empty())
    throw EUsageError("-o needs a file name");
  if (AArgs.Has(OptOutDir) && AArgs.Text(OptOutDir).empty())
    throw EUsageError("--out-dir needs a folder name");
}

bool OutputNameDerivable(const std::string &AInput, TCliContext &ACtx)
{
  // /dev/stdin and /dev/fd/N name a stream, not a file with a folder:
  // "/dev/stdin.shx" is no place for an output.
  struct stat St;
  std::error_code Ec;
  // Made absolute first, so that a bare file name gets the current folder, then resolved through
  // links: on Linux /dev/fd leads into /proc.
  const fs::path Folder = fs::weakly_canonical(fs::absolute(AInput, Ec).parent_path(), Ec);
  const std::string F = Folder.string();
  const bool Special = F == "/dev" || F == "/proc" || F.rfind("/proc/", 0) == 0;
  // The file type alone is not enough: with input redirected from a file, /dev/stdin is a regular
  // file too, and only the folder test catches it.
  if (::stat(AInput.c_str(), &St) == 0 && S_ISREG(St.st_mode) && !Special)
    return true;
  ACtx.ReportError(AInput, "not a regular file in a folder, so no output name can be made from "
                           "it; name the output with -o");
  return false;
}

// With -o the input may be a stream, as no name has to be made from it. An empty result means the
// error is already reported.
std::optional<std::string> BatchOutputPath(const TCliArgs &AArgs, const std::string &AInput,
                                           const std::string &AExtension, TCliContext &ACtx)
{
  if (!AArgs.Has(OptOutput) && !OutputNameDerivable(AInput, ACtx))
    return std::nullopt;
  return OutputPathFor(AInput, AExtension, AArgs.Text(OptOutput), AArgs.Text(OptOutDir));
}

// The folder is not created. An empty name means that --out-dir plays no part, which is fine.
bool OutDirReady(const TCliArgs &AArgs, TCliContext &ACtx)
{
  const std::string Dir = AArgs.Text(OptOutDir);
  std::error_code Ec;
  if (Dir.empty() || fs::is_directory(Dir, Ec))
    return true;
  ACtx.ReportError(Dir, "no such folder");
  return false;
}

std::optional<std::string> PrepareFontOutput(const TCliArgs &AArgs, const std::string &AInput,
                                             const std::string &AExtension, const TShxFont &AFont,
                                             std::set<std::string> &AWritten, TCliContext &ACtx)
{
  std::optional<std::string> Path = BatchOutputPath(AArgs, AInput, AExtension, ACtx);
  if (!Path)
    return std::nullopt;
  if (AFont.Count() == 0) {
    // The font core's writers write nothing for a font without glyphs.
    ACtx.ReportError(AInput, "the font holds no glyphs; nothing written");
    return std::nullopt;
  }
  if (!MayWriteOutput(AInput, *Path, AArgs.Has(OptForce), AWritten, ACtx))
    return std::nullopt;
  return Path;
}

// A true result also claims the path in AWritten, so call this once per output, just before
// writing. AForce lifts only the check for an existing file, not the other two.
bool MayWriteOutput(const std::string &AInput, const std::string &AOutput, bool AForce,
                    std::set<std::string> &AWritten, TCliContext &ACtx)
{
  if (WouldReplaceInput(AInput, AOutput, ACtx))
    return false;
  std::error_code Ec;
  // Different spellings of one path, such as "out/a.shx" and "out/./a.shx", share a key. If the
  // path can't be resolved, the name as given serves.
  const std::string Key = fs::weakly_canonical(AOutput, Ec).string();
  if (AWritten.count(Key.empty() ? AOutput : Key)) {
    ACtx.ReportError(AOutput, "already written for an earlier file of this run; not overwritten");
    return false;
  }
  // symlink_status does not follow links, so a link whose target is gone still counts as existing.
  if (!AForce && fs::exists(fs::symlink_status(AOutput, Ec))) {
    ACtx.ReportError(AOutput, "already exists; not overwritten (use --force to replace it)");
    return false;
  }
  AWritten.insert(Key.empty() ? AOutput : Key);
  return true;
}

bool WouldReplaceInput(const std::string &AInput, const std::string &AOutput, TCliContext &ACtx)
{
  std::error_code Ec;
  // Compares the files themselves and not their names, so links to the input are caught. An output
  // that does not exist yet can't be the input and gives false.
  if (!fs::equivalent(AInput, AOutput, Ec))
    return false;
  ACtx.ReportError(AInput, "the output would replace the input itself; name another output");
  return true;
}

void ReportWriteError(const std::string &AInput, const std::string &AOutput,
                      const std::exception &AError, TCliContext &ACtx)
{
  // The limit and the write's own failures name the output.
  if (dynamic_cast<const EOutputLimit *>(&AError)) {
    ACtx.ReportError(AOutput, AError.what());
    return;
  }
  const auto *FileError = dynamic_cast<const EShxFileError *>(&AError);
  // The output may have appeared after MayWriteOutput looked, so the same message is given here.
  if (FileError && FileError->Errno() == EEXIST)
    ACtx.ReportError(AOutput, "already exists; not overwritten (use --force to replace it)");
  else
    ACtx.ReportError(AInput, ErrorText(AError));
}
