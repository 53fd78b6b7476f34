// SPDX-License-Identifier: MIT
// "make-shx": a shape font made from an outline font (TrueType, OpenType,
// a collection's face): a Unicode font, a big font of a double-byte code
// page, or a shapes file, with its SHP source when asked.
#include "CliCommon.h"

#include "MakeShx.h"
#include "OutlineFont.h"
#include "ShxCodePage.h"
#include "ShxFileIo.h"

#include <iostream>
#include <set>
#include <unistd.h>

namespace {

// Declares the options of the make-shx command, the function that runs it and the record that ties
// both to the command's name and help. A run goes from checking the arguments, through choosing
// the characters and output names, to the conversion and then the writing of the font and, on
// request, its source. Mistakes in the request are thrown as EUsageError, while failures with
// files or the conversion are reported through the context and end the run early. Both output
// names are cleared before the conversion starts, so a refused name costs no work.
constexpr const char *Kinds[] = {"unifont", "bigfont", "shapes"};
constexpr TOption OptKind =
    TOption("kind", 0, "KIND",
            "a Unicode font, a big font of a double-byte code page, or a shapes file of a "
            "single-byte one")
        .Choice(Kinds, "unifont");
// The default here is text for the help alone, since it depends on --kind; RunMakeShx picks the
// real one.
constexpr TOption OptMakeCodePage =
    TOption("codepage", 0, "NAME",
            "a big font's code page (gbk, big5, shift-jis, ks); a shapes file's, as iconv "
            "names it")
        .WithDefaultText("gbk for a big font, CP1252 for a shapes file");
constexpr TOption OptChars("chars", 0, "RANGES",
                           "only these characters: hexadecimal code points and ranges, "
                           "\"20-7E,4E00-9FFF\"");
constexpr TOption OptTextFile("text-file", 0, "FILE",
                              "only the characters of this UTF-8 text file");
constexpr TOption OptTolerance =
    TOption("tolerance", 0, "UNITS",
            "largest distance between outline and strokes, in units of the shape font")
        .Number(DefaultTolerance, 0.375, 50);
constexpr TOption OptAbove =
    TOption("above", 0, "N",
            "units of the capital height (of the em box for a big font); more is finer")
        .Integer(DefaultAbove, 8, 127);
constexpr TOption OptSource("source", 0, "OUT.shp", "also write the SHP source");
constexpr TOption OptFace =
    TOption("face", 0, "N", "the face of a font collection (.ttc), from 0").Integer(0, 0, 65535);
constexpr TOption OptMakeOutput("output", 'o', "OUT.shx", "the shape font to write");

// Above this many glyphs a terminal on standard error is shown the progress.
constexpr int ProgressGlyphs = 2000;

// Expects arguments whose values TCliArgs has already checked against the options above, so it
// tests just what involves several of them or the files.
void RunMakeShx(const TCliArgs &AArgs, TCliContext &ACtx)
{
  if (AArgs.Files().size() != 1)
    throw EUsageError("make-shx takes one outline font");
  if (AArgs.Has(OptChars) && AArgs.Has(OptTextFile))
    throw EUsageError("--chars and --text-file exclude each other");
  const std::string &Input = AArgs.Files().front();
  TMakeShxOptions Options;
  // An unknown word was refused during parsing, so the last branch below can stand for "unifont"
  // without a test.
  const std::string Kind = AArgs.Text(OptKind);
  Options.Kind = Kind == "bigfont"  ? TMakeShxKind::BigFont
                 : Kind == "shapes" ? TMakeShxKind::Shapes
                                    : TMakeShxKind::UniFont;
  // Has() decides, not the text: without the option Text() would give an empty string, as this
  // option has no choice default.
  Options.CodePage = AArgs.Has(OptMakeCodePage)             ? AArgs.Text(OptMakeCodePage)
                     : Options.Kind == TMakeShxKind::Shapes ? "CP1252"
                                                            : "gbk";
  Options.Tolerance = AArgs.Double(OptTolerance);
  Options.Above = AArgs.Int(OptAbove);
  Options.Face = AArgs.Int(OptFace);
  try {
    if (AArgs.Has(OptChars))
      Options.Chars = ParseCharRanges(AArgs.Text(OptChars));
  } catch (const std::exception &E) {
    // Rethrown as a usage error, so that a malformed range such as "41-" counts as a wrong command
    // line and not as a failed conversion.
    throw EUsageError(E.what());
  }
  if (AArgs.Has(OptTextFile)) {
    std::string Text;
    if (!ReadSourceReporting(AArgs.Text(OptTextFile), Text, ACtx))
      return;
    Options.Chars = CharsOfText(Text);
    // Reported against the text file, which is the cause, before the font is touched.
    if (Options.Chars.empty()) {
      ACtx.ReportError(AArgs.Text(OptTextFile), "the text holds no characters");
      return;
    }
  }

  const std::string Output =
      AArgs.Has(OptMakeOutput) ? AArgs.Text(OptMakeOutput) : OutputPathFor(Input, ".shx", "", "");
  if (!AArgs.Has(OptMakeOutput) && !OutputNameDerivable(Input, ACtx))
    return;
  // Shared by both checks below, so the source name is judged with the same record as the font
  // name.
  std::set<std::string> Written;
  if (!MayWriteOutput(Input, Output, AArgs.Has(OptForce), Written, ACtx))
    return;
  // Empty when --source is absent, which is why each use of it is guarded by Has().
  const std::string Source = AArgs.Text(OptSource);
  if (AArgs.Has(OptSource) && !MayWriteOutput(Input, Source, AArgs.Has(OptForce), Written, ACtx))
    return;

  // Both conditions matter: the process may have a terminal while ACtx.Err is another stream, and
  // carriage returns would only clutter that one.
  const bool Terminal = isatty(STDERR_FILENO) && &ACtx.Err == &std::cerr;
  // Set by the callback through its reference capture, so that a line break is written later just
  // when a progress line was really shown.
  bool Shown = false;
  if (Terminal)
    Options.Progress = [&](int ADone, int ATotal) {
      // With 1999 glyphs nothing is shown, with 2000 each call rewrites the same line after "\r".
      if (ATotal < ProgressGlyphs)
        return;
      ACtx.Err << "\rmake-shx: " << ADone << " of " << ATotal << " glyphs" << std::flush;
      Shown = true;
    };
  TMakeShxResult Result;
  try {
    Result = MakeShx(Input, Options);
  } catch (const std::exception &E) {
    // Ends the progress line first, or the error would be appended to it.
    if (Shown)
      ACtx.Err << '\n';
    ACtx.ReportError(Input, LocalMessage(E.what()));
    return;
  }
  if (Shown)
    ACtx.Err << '\n';
  for (const std::string &Note : Result.Notes)
    ACtx.Err << Input << ": " << Note << '\n';

  // Carries --force to the write itself, as a long conversion may lie between the earlier check
  // and this point.
  const TWriteMode Mode = AArgs.Has(OptForce) ? TWriteMode::wmReplace : TWriteMode::wmCreateNew;
  try {
    WriteFileAtomically(
        Output,
        std::string_view(reinterpret_cast<const char *>(Result.Shx.data()), Result.Shx.size()),
        Mode);
  } catch (const std::exception &E) {
    ReportWriteError(Input, Output, E, ACtx);
    return;
  }
  ACtx.Out << Input << " -> " << Output << " (" << Result.Glyphs << " glyphs)\n";
  if (AArgs.Has(OptSource)) {
    // Converted in a copy because the call changes its argument, and the source is written in the
    // ANSI form rather than as UTF-8.
    std::string Text = Result.Source;
    Utf8ToAnsiInPlace(Text);
    try {
      WriteFileAtomically(Source, Text, Mode);
    } catch (const std::exception &E) {
      // The font has been written and announced by now, and it stays when the source fails.
      ReportWriteError(Input, Source, E, ACtx);
      return;
    }
    ACtx.Out << Input << " -> " << Source << '\n';
  }
}

} // namespace

// Gives the one record of this command, built on the first call and valid until the program ends.
// The option lists hold addresses, and TCliArgs finds options by address, so each option
// RunMakeShx asks for has to be in the full list here.
const TCommand &MakeShxCommand()
{
  static const TCommand Command{
      "make-shx",
      "make a shape font from a TrueType or OpenType font",
      "FONT.ttf|otf|ttc",
      {Optional({&OptMakeOutput}), Optional({&OptKind}), Optional({&OptMakeCodePage}),
       Optional({&OptChars, &OptTextFile}), Optional({&OptSource})},
      "Makes a compiled shape font from an outline font: each character's\n"
      "contours become strokes, curves flattened within --tolerance and round\n"
      "runs written as arcs. A Unicode font holds the characters of the font's\n"
      "map (up to U+FFFF); a big font those of a double-byte code page, at their\n"
      "codes, with the page's escape ranges; a shapes file the characters of a\n"
      "single-byte code page at byte codes 1..255. The capital height (the em\n"
      "box in a big font) is --above units high. A glyph that would need more\n"
      "than 2000 bytes is made at a raised tolerance, and said so on standard\n"
      "error. The output goes beside the font with the extension .shx, or to\n"
      "-o; existing files are not replaced unless --force is given. --source\n"
      "also writes the SHP source, which compiles back to the same file.\n",
      {&OptMakeOutput, &OptKind, &OptMakeCodePage, &OptChars, &OptTextFile, &OptTolerance,
       &OptAbove, &OptFace, &OptSource, &OptForce},
      RunMakeShx};
  return Command;
}
