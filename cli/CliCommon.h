// SPDX-License-Identifier: MIT
// What the commands of glyphwell-cli share: the command table entry, the
// run context with its streams and exit status, font loading with error
// reporting, and the small text forms (glyph labels, the code census).
#pragma once

#include "CliOptions.h"
#include "CliSharedOptions.h"

#include "ShxFont.h"
#include "ShxLabels.h"

#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

struct TFindingMessage;

enum TExitStatus { esSuccess = 0, esFailure = 1, esUsage = 2 };

class TCliContext {
public:
  TCliContext(std::ostream &AOut, std::ostream &AErr) : Out(AOut), Err(AErr) {}

  // "FILE: message" on the error stream; the run will exit with status 1.
  void ReportError(const std::string &AFile, const std::string &AMessage);
  void Fail() { FExitStatus = esFailure; }
  // For the commands whose statuses say more than success or failure.
  void SetExitStatus(int AStatus) { FExitStatus = AStatus; }
  int ExitStatus() const { return FExitStatus; }

  std::ostream &Out;
  std::ostream &Err;
  // The command line as the program got it, for a command that hands
  // itself over to glyphwell-cli-render only for some of its options.
  int Argc = 0;
  char **Argv = nullptr;

private:
  int FExitStatus = esSuccess;
};

// A part of a command's usage line: one option, or alternatives of which
// one must be given (Required) or at most one may be.
struct TUsageTerm {
  TOptionList OneOf;
  bool Required = false;
};
inline TUsageTerm Optional(TOptionList AOneOf)
{
  return {std::move(AOneOf), false};
}
inline TUsageTerm Required(TOptionList AOneOf)
{
  return {std::move(AOneOf), true};
}

struct TCommand {
  const char *Name;
  const char *Summary;  // one line for the command list
  const char *Operands; // the files it takes: "FONT...", "FONT OUT.png"
  // The options the usage line names; the others it sums up as "[options]".
  std::vector<TUsageTerm> Synopsis;
  const char *Description; // paragraphs after the usage line
  TOptionList Options;
  // nullptr in the Qt-free glyphwell-cli for the commands that draw with Qt:
  // RunCli then hands the command line to glyphwell-cli-render.
  void (*Run)(const TCliArgs &AArgs, TCliContext &ACtx);
};

const TCommand &InfoCommand();
const TCommand &GlyphsCommand();
const TCommand &ExportCommand();
const TCommand &RenderCommand();
const TCommand &CheckCommand();
const TCommand &DiffCommand();
const TCommand &CompileCommand();
const TCommand &ConvertCommand();
const TCommand &CoverageCommand();
const TCommand &ThumbnailCommand();
const TCommand &MakeShxCommand();

// Replaces the process with glyphwell-cli-render, given the same arguments;
// returns only when that fails, with exit status 1 after saying why.
int HandOffToQtHelper(int argc, char **argv, std::ostream &AOut, std::ostream &AErr);

// AMessage in the user's language: a message of the font core (Russian)
// is translated when the locale asks for another language; everything else
// stays as it is.
std::string LocalMessage(const std::string &AMessage);
// AText of the viewer (the catalog's context AContext, e.g. "TfrmMain" for
// its information rows) in the user's language.
std::string LocalText(const char *AContext, const std::string &AText);
// A checker finding's message in the user's language.
std::string LocalFindingMessage(const TFindingMessage &AMessage);

// The "glyphs --json" document of a loaded font, one glyph a line; with
// APaths each glyph also carries its name as text, its character, its
// advance and its strokes in font units.
void WriteGlyphsJson(std::ostream &AOut, TShxFont &AFont, const std::string &AFile, Byte AMaxStrLen,
                     bool APaths);

// "FILE: message", or the message alone when it already starts with
// "FILE:" (the compiler names its source itself).
std::string FileMessage(const std::string &AFile, const std::string &AMessage);

// The error's message, followed by the system's reason in parentheses when
// the error carries one the message does not already give:
// "Ошибка открытия файла [13]! (Permission denied)".
std::string ErrorText(const std::exception &AError);

// Loads AFile into AFont; on failure reports "FILE: message" (the font
// core's message unchanged), stores the message in AError when given, and
// returns false.
bool LoadFontReporting(TShxFont &AFont, const std::string &AFile, TCliContext &ACtx,
                       std::string *AError = nullptr);

// The steps all glyph runs of one font may take in this command:
// --max-steps when the command takes it, else DefaultFontSteps.
std::int64_t MaxStepsOf(const TCliArgs &AArgs);

// What a command does with a file that failed: AError is the error's own
// message (the font core's, untranslated), for a JSON entry.
using TFileFailed = std::function<void(const std::string &AFile, const std::string &AError)>;

// The loop of the commands that take FONT...: the fonts of the command line,
// each loaded in turn, for a range-for:
//   for (const auto &[File, Font] : TFontBatch(AArgs, ACtx, Failed)) ...
// A file that does not load is reported as "FILE: message", handed to
// AFailed when given, and left out; the run goes on with the next file and
// ends with exit status 1.
class TFontBatch {
public:
  TFontBatch(const TCliArgs &AArgs, TCliContext &ACtx, TFileFailed AFailed = nullptr)
      : FFiles(AArgs.Files()), FCtx(ACtx), FFailed(std::move(AFailed)), FMaxSteps(MaxStepsOf(AArgs))
  {}

  struct TLoaded {
    const std::string &File;
    TShxFont &Font;
  };
  struct TEnd {};
  class TIterator {
  public:
    explicit TIterator(TFontBatch &ABatch) : FBatch(ABatch) {}
    TLoaded operator*() const { return {FBatch.FFiles[FBatch.FNext - 1], *FBatch.FFont}; }
    TIterator &operator++()
    {
      FBatch.LoadNext();
      return *this;
    }
    bool operator!=(TEnd) const { return FBatch.FFont.has_value(); }

  private:
    TFontBatch &FBatch;
  };
  TIterator begin()
  {
    LoadNext();
    return TIterator(*this);
  }
  TEnd end() const { return {}; }

private:
  // Loads the next file that loads; none is left when FFont is empty.
  void LoadNext();

  const std::vector<std::string> &FFiles;
  TCliContext &FCtx;
  TFileFailed FFailed;
  std::size_t FNext = 0;
  // Each font draws within a step budget of its own (MaxStepsOf).
  std::int64_t FMaxSteps;
  std::optional<TStepBudget> FBudget;
  std::optional<TShxFont> FFont;
};

// The same for files that are not all fonts (check takes SHP sources too):
// AEach runs for each file in turn, and a file whose step throws (a font or
// file error) is reported and handed to AFailed as in TFontBatch. A usage
// error or an option read that the command did not declare
// (EOptionLookupError) ends the run.
void ForEachFile(const TCliArgs &AArgs, TCliContext &ACtx, const TFileFailed &AFailed,
                 const std::function<void(const std::string &AFile)> &AEach);

// Whether AFile names an SHP source: it ends with ".shp", in any case.
bool IsShpSource(const std::string &AFile);

// The text of the SHP source AFile, a regular file of at most
// MaxShpSourceSize bytes; EShxError otherwise.
std::string ReadSource(const std::string &AFile);

// ReadSource into AText; on failure reports "FILE: message", stores the
// message in AError when given, and returns false.
bool ReadSourceReporting(const std::string &AFile, std::string &AText, TCliContext &ACtx,
                         std::string *AError = nullptr);

// LoadFontReporting for a compiled font; an SHP source (IsShpSource) is
// compiled in memory and loaded, its first error reported as
// "FILE:line:column: message".
bool LoadFontOrSourceReporting(TShxFont &AFont, const std::string &AFile, TCliContext &ACtx,
                               std::string *AError = nullptr);

class TJsonWriter;
// A big font's escape ranges as JSON: [[first, last], ...].
void WriteEscapeRanges(TJsonWriter &AJson, const std::vector<TEscapeRange> &ARanges);

// "fkShpFont", "fkUniFont", ...: the kind as the font core names it.
std::string FontKindIdentifier(TShxFontKind AKind);

// Where a batch command writes the output for AInput: AOutput when given
// (one input only), else DIR/<name>AExtension with --out-dir, else AInput
// with its extension replaced by AExtension.
std::string OutputPathFor(const std::string &AInput, const std::string &AExtension,
                          const std::string &AOutput, const std::string &AOutDir);

// The output options of the batch commands: -o (one input only) or
// --out-dir, not both, neither of them empty; a usage error otherwise.
void CheckOutputOptions(const TCliArgs &AArgs);

// Without -o, the output is named after the input, which must then be a
// regular file in a real folder (not /dev/stdin). Reports and returns false
// otherwise.
bool OutputNameDerivable(const std::string &AInput, TCliContext &ACtx);

// The output of a batch command for AInput (OutputPathFor with the -o and
// --out-dir options), or std::nullopt, reported, when no name can be made
// from the input.
std::optional<std::string> BatchOutputPath(const TCliArgs &AArgs, const std::string &AInput,
                                           const std::string &AExtension, TCliContext &ACtx);

// The --out-dir folder, when given, must exist: a mistyped name should not
// quietly make a new folder. Reports and returns false otherwise.
bool OutDirReady(const TCliArgs &AArgs, TCliContext &ACtx);

// Checks that AOutput may be written for AInput: it is not the input itself,
// not the output of an earlier input of this run, and, without AForce, not an
// existing file. Reports the reason and returns false otherwise. (Without
// AForce the write itself must still create the file exclusively: another
// process may make it in between.)
bool MayWriteOutput(const std::string &AInput, const std::string &AOutput, bool AForce,
                    std::set<std::string> &AWritten, TCliContext &ACtx);

// For a batch command that writes one file per font: the path of the output
// for AInput, loaded as AFont; std::nullopt, reported, when no output name
// can be made, the font holds no glyphs (nothing is written for it) or the
// output may not be written (MayWriteOutput).
std::optional<std::string> PrepareFontOutput(const TCliArgs &AArgs, const std::string &AInput,
                                             const std::string &AExtension, const TShxFont &AFont,
                                             std::set<std::string> &AWritten, TCliContext &ACtx);

// Whether AOutput would replace AInput itself (the same file through links
// or "../"); reports it and returns true if so.
bool WouldReplaceInput(const std::string &AInput, const std::string &AOutput, TCliContext &ACtx);

// Reports a failed write of AOutput for AInput: an existing file that an
// exclusive create met as the already-exists message, others as they are.
void ReportWriteError(const std::string &AInput, const std::string &AOutput,
                      const std::exception &AError, TCliContext &ACtx);
