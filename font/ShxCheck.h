// SPDX-License-Identifier: MIT
// The font checker: what a font maker should fix, found by running every
// glyph through the font core (run, SHP text, code census) and by a small
// static walk over each definition. The command line's "check" and the
// viewer show its findings.
#pragma once

#include "ShxCompiler.h"
#include "ShxFont.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// An error is a fault that shows in use; a warning, something that breaks a
// convention or a limit of some CAD programs and works elsewhere.
enum class TSeverity { Error, Warning };

struct TFinding {
  std::string Kind;      // a stable identifier for tools, e.g. "stack-left"
  int Position = -1;     // list position of the glyph; -1 for the whole font
  Word Number = 0;       // the glyph's number (when Position >= 0)
  int BytePosition = -1; // the definition byte the finding points at, or -1
  std::string Message;   // English, with the font core's message where one failed
  TSeverity Severity = TSeverity::Error;
  int Line = 0;   // for a font compiled from source: where, counted from 1;
  int Column = 0; // 0 when not known
};

// Deepest position stack a glyph may build with code 5.
constexpr int MaxGlyphStackDepth = 4;

// Limits CAD programs put on what they compile: definition bytes of one
// shape (the ending 0 included) and characters of one source line.
constexpr int MaxDefinitionBytes = 2000;
constexpr int MaxSourceLineLength = 128;

// The layout checks (where a glyph leaves the pen for the next letter)
// need this many glyphs that draw and advance, to know the font's usual
// advance; a smaller font is taken for a collection of symbols.
constexpr int MinLayoutGlyphs = 10;
// An advance below the usual one divided by this, or above it times this,
// is far from the usual one. The narrowest letters of proportional fonts
// ("i", ".") and the half-width ones of CJK fonts stay within.
constexpr double AdvanceFactor = 4.0;

// "error" or "warning".
const char *SeverityName(TSeverity ASeverity);

// What a glyph's run does to the position stack, the runs of the glyphs it
// calls with code 7 included (they share the stack), counted from the depth
// it starts at: a callee may pop what its caller pushed, and the caller
// what the callee left.
struct TStackEffect {
  int Need = 0;        // positions pushed before it starts that it pops
  int Net = 0;         // the depth it ends at (negative: it popped Need)
  int Peak = 0;        // the deepest it goes
  bool Called = false; // another glyph's run calls it
};

// The stack effect of every glyph, by list position. A call the lookup
// misses, and a call that leads back into a glyph still being followed (a
// loop, an error of its own), count as no effect.
std::vector<TStackEffect> StackEffects(const TShxFont &AFont);

// The static findings for one definition, walked with the operand layouts of
// the font core's op table (ShxOpTable.h). The command after a code 14 is
// skipped by the interpreter and so does not count for the stack and scale
// checks. Sub-shape references are checked against AFont.
//
// The stack is followed through the calls with AStackEffects (those of
// StackEffects; empty: calls leave the stack alone). A glyph that another
// glyph calls is a part of its callers, which pop what it leaves or push
// what it pops: its balance and depth are judged in the callers' runs, each
// at the call that unbalances it, and not on its own.
std::vector<TFinding> CheckDefinition(const TShxFont &AFont, int APosition,
                                      std::span<const TStackEffect> AStackEffects = {});

// Names that an export and a compile of its output would not give back
// ("name-round-trip"): a line break or ';' (which starts a comment) in the
// name, blanks at its ends (trimmed), or a glyph named "noname" (read as no
// name). The font name (Position -1) first, then the glyphs in list order.
std::vector<TFinding> NameFindings(const TShxFont &AFont);

// Every finding for the font, glyph by glyph in list order, then those of
// the whole font, then NameFindings. Runs each glyph once (no canvas, scale
// 1, from (0, 0)) in list order on the font's position stack, which it
// clears first.
//
// Besides what CheckDefinition finds, per glyph: a run that fails; a number
// out of order or repeated; a definition longer than MaxDefinitionBytes;
// for a text font (one with a header record), where the glyph leaves the
// pen (see LayoutFindings). Per font: the header values out of range, a
// missing line feed, duplicate names in a shapes file, and the sub-shape
// calls across the font (see CallFindings). The glyph runs share the
// font's step budget (a budget of DefaultFontSteps without one); past it
// the glyphs left are not run, and a font finding "steps" says from where.
std::vector<TFinding> CheckFont(TShxFont &AFont);
// The same, asking AStopped before each glyph: once it says yes, the
// findings of the glyphs run so far come back and AStopped is left true.
std::vector<TFinding> CheckFont(TShxFont &AFont, const std::function<bool()> &AStopped);

// Where one glyph's run (no canvas, scale 1, from (0, 0)) left the pen.
struct TGlyphEnd {
  bool Ran = false;       // the run completed
  bool Ink = false;       // it drew something
  bool EndsDrawn = false; // its last move was drawn, up to the end point
  double X = 0.0;         // the end point, where the next letter starts
  double Y = 0.0;
};

// Where the glyphs of a text font leave the pen for the next letter, from
// AEnds (one per glyph, in list order); all warnings, as the checker cannot
// know what a glyph means to do:
// - "no-advance": it draws and ends at or left of its start, so the next
//   letter is drawn over it (a combining mark of a Unicode font sits on
//   the letter before it by design and is left out);
// - "advance": it advances less than the usual advance / AdvanceFactor or
//   more than the usual advance * AdvanceFactor;
// - "off-baseline": it ends above or below its start;
// - "ends-drawn": it draws and its last stroke runs up to the end point,
//   so the next letter touches it.
// The usual advance is the median of the drawing glyphs' advances. The
// line feed 10 (it moves down a line by design) is left out. Only fonts
// with a header record are checked, and only with MinLayoutGlyphs glyphs to
// take the usual advance from.
std::vector<TFinding> LayoutFindings(const TShxFont &AFont, const std::vector<TGlyphEnd> &AEnds);

// The code 7 calls across the font, resolved as drawing resolves them (the
// lookup by number), calls skipped by code 14 included (a vertical text
// runs them):
// - "cycle" (error): a call that leads back to its own glyph, so that a
//   drawing of it never ends; reported at the call that closes the loop.
// - "unreachable" (warning): a glyph that no text can show, neither itself
//   nor through a glyph that calls it. What a text can show depends on the
//   kind: a Unicode font, every number but the surrogates D800..DFFF (no
//   character); a shapes file with a header record (a single-byte font),
//   1..999 (bytes, and %%nnn past them); a big font, the single bytes that
//   are not escape bytes and the two-byte codes that begin with one; a
//   shapes file without a header record, every shape (they are inserted by
//   name).
std::vector<TFinding> CallFindings(const TShxFont &AFont);

// The findings for an SHP source: every compile error ("compile", an
// error, at its line and column); for a source that compiles, CheckFont's
// findings for the compiled font, each placed at the source line and column
// of its byte (the glyph's header line for a finding about the whole glyph,
// the header record's for one about the font); and each line longer than
// MaxSourceLineLength ("long-line", an error: CAD programs refuse it).
// The compiled font's runs spend ABudget when given.
std::vector<TFinding> CheckShpSource(std::string_view ASource, const std::string &ASourceName,
                                     TStepBudget *ABudget = nullptr);

// Places the findings for AFont, compiled from ACompiled, in its source:
// at the line and column of the byte a finding points at, else at the
// glyph's header line (the header record's for a finding about the font).
void PlaceInSource(std::vector<TFinding> &AFindings, const TShxFont &AFont,
                   const TShpCompilation &ACompiled);
