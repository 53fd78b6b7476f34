// SPDX-License-Identifier: MIT
// "check": the font checker's command, for compiled fonts and SHP sources.
#include "CliCommon.h"
#include "CliJson.h"

#include "ShxCheck.h"

namespace {

// Changes the exit status only; warnings are listed with or without it.
constexpr TOption OptStrict("strict", 0, nullptr, "exit with status 1 on warnings too");

// Writes one finding as an object into the array the caller has open. Keys whose value is not
// known are left out, not written as -1 or 0, so a reader must test for their presence.
void WriteFinding(TJsonWriter &AJson, const TFinding &F)
{
  AJson.Object().Key("kind").String(F.Kind).Key("severity").String(SeverityName(F.Severity));
  // Position also tells whether the finding belongs to a glyph at all: when it is negative, Number
  // is not written either. Positions and bytes count from 0, so 0 is a known value there, while a
  // line of 0 means none.
  if (F.Position >= 0)
    AJson.Key("glyph").Integer(F.Number).Key("position").Integer(F.Position);
  if (F.BytePosition >= 0)
    AJson.Key("byte").Integer(F.BytePosition);
  if (F.Line > 0)
    AJson.Key("line").Integer(F.Line).Key("column").Integer(F.Column);
  AJson.Key("message").String(LocalFindingMessage(F.Message)).End();
}

// "FILE:line:col: error: glyph 65 (0x41): message", the position left out
// where it is not known.
std::string FindingLine(const std::string &AFile, const TFinding &F)
{
  std::string Where = AFile;
  if (F.Line > 0)
    Where += ":" + std::to_string(F.Line) + ":" + std::to_string(F.Column);
  return Where + ": " + SeverityName(F.Severity) + ": " +
         (F.Position >= 0 ? "glyph " + GlyphLabel(F.Number) + ": " : std::string()) +
         LocalFindingMessage(F.Message);
}

void RunCheck(const TCliArgs &AArgs, TCliContext &ACtx)
{
  // Thrown before the JSON array is opened, so wrong usage leaves no half-written output.
  if (AArgs.Files().empty())
    throw EUsageError("no font file given");
  const bool Json = AArgs.Has(OptJson);
  const bool Strict = AArgs.Has(OptStrict);
  TJsonWriter Out(ACtx.Out);
  // One array spans all the files; it is opened here and closed after the loop, whatever becomes
  // of each file.
  if (Json)
    Out.Array(true);
  // In JSON mode a file that could not be handled still gets its entry, with "error" in place of
  // "findings". In line mode nothing is added here.
  const auto Failed = [&](const std::string &AFile, const std::string &AError) {
    if (Json)
      Out.Object().Key("file").String(AFile).Key("error").String(AError).End();
  };
  ForEachFile(AArgs, ACtx, Failed, [&](const std::string &AFile) {
    std::vector<TFinding> Findings;
    // A fresh budget for each file, so a font that uses up its steps takes none from the next one.
    // It is declared before the font, which keeps a pointer to it, and so outlives it.
    TStepBudget Budget(MaxStepsOf(AArgs));
    // A source is checked from its text, which is what gives findings a line and column; a
    // compiled font is loaded first and checked as a TShxFont. Both run their glyphs against the
    // same kind of budget.
    if (IsShpSource(AFile)) {
      Findings = CheckShpSource(ReadSource(AFile), AFile, &Budget);
    } else {
      TShxFont Font;
      Font.LoadFromFile(AFile);
      Font.SetStepBudget(&Budget);
      Findings = CheckFont(Font);
    }
    // Settles the exit status without stopping: the findings are still printed below and the
    // remaining files still checked. Without --strict, a file with nothing but warnings leaves the
    // status alone.
    for (const TFinding &F : Findings)
      if (F.Severity == TSeverity::Error || Strict)
        ACtx.Fail();
    // A file without findings gets an empty array in JSON, so it can be told from one that failed;
    // as lines it prints nothing.
    if (Json) {
      Out.Object().Key("file").String(AFile).Key("findings").Array(true);
      for (const TFinding &F : Findings)
        WriteFinding(Out, F);
      // The first End closes the findings array, the second the file's object.
      Out.End().End();
    } else {
      for (const TFinding &F : Findings)
        ACtx.Out << FindingLine(AFile, F) << '\n';
    }
  });
  if (Json) {
    Out.End();
    ACtx.Out << '\n';
  }
}

} // namespace

// The command is built on the first call and lives until the program ends, so callers may keep the
// reference. The help text restates the checker's rules and the exit statuses set in RunCheck; a
// change to either has to be made here too.
const TCommand &CheckCommand()
{
  static const TCommand Command{
      "check",
      "find what a font maker should fix, in fonts and SHP sources",
      "FILE...",
      {Optional({&OptJson}), Optional({&OptStrict})},
      "Checks each compiled font (.shx) or SHP source (.shp, in any case) and\n"
      "prints one line per finding:\n"
      "  FILE: error: glyph 65 (0x41): message       in a compiled font\n"
      "  FILE:12:5: warning: glyph 65 (0x41): message  in a source, at its line\n"
      "                                               and column\n"
      "and \"FILE: error: message\" for the whole font. An error is a fault that\n"
      "shows when the font is used; a warning, a convention or a limit some CAD\n"
      "programs keep.\n"
      "Errors: a definition that fails to run, print as SHP text or count its\n"
      "codes, or that does not end with 0; a code 7 call of a number the font\n"
      "lacks (a warning in a big font, which may find it in its primary font) or\n"
      "that the lookup by number misses; calls that lead back to their own glyph;\n"
      "code 6 pops of an empty stack; a stack deeper than 4; a scale divided by 0;\n"
      "a number repeated; a header whose above is 0; a name two shapes of a\n"
      "shapes file share (they are inserted by name); a definition of more than\n"
      "2000 bytes and a source line of more than 128 characters (CAD programs\n"
      "refuse both); every error the compiler finds in a source.\n"
      "Warnings: code 5 pushes left on the stack; a scale changed by codes 3/4\n"
      "and not restored (an error in a big font, whose callers go on at it);\n"
      "numbers out of ascending order; header values CAD programs do not define\n"
      "(above or below past 127, modes other than 0 and 2, a Unicode font's\n"
      "encoding or type past 2); no line-feed glyph 10; names an export and a\n"
      "compile would change; glyphs no text can show (unreachable: not typeable\n"
      "in the font's kind and called by no glyph that is); and, in a text font\n"
      "of at least 10 drawing glyphs, a glyph that leaves the pen where the next\n"
      "letter would overlap it: no advance (combining marks and the line feed\n"
      "excepted), an advance below a quarter or above four times the font's\n"
      "median, an end off the baseline, or a last stroke drawn up to the end.\n"
      "Exits with status 1 when an error is found (with --strict, a warning as\n"
      "well), 0 otherwise, 2 on wrong usage.\n"
      "With --json: a JSON array with one object per file and its findings\n"
      "(kind, severity, glyph, position, byte, line, column, message; those not\n"
      "known are left out). The messages are in the user's language, as the\n"
      "lines; tools go by the kind.\n",
      {&OptJson, &OptStrict, &OptMaxSteps},
      RunCheck};
  return Command;
}
