// SPDX-License-Identifier: MIT
// The font checker: what a font maker should fix, found by running every
// glyph through the font core (run, SHP text, code census) and by a small
// static walk over each definition. The command line's "check" and the
// viewer show its findings.
#pragma once

#include "ShxFont.h"

#include <string>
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
  int Line = 0;          // for a font compiled from source: where, counted from 1;
  int Column = 0;        // 0 when not known
};

// Deepest position stack a glyph may build with code 5.
constexpr int MaxGlyphStackDepth = 4;

// The static findings for one definition, walked with the operand widths of
// the font core: code 7 takes 2 operand bytes in a Unicode font and 1
// otherwise; 3 and 4 take 1; 8 and 10 take 2; 11 takes 5; 12 takes 3; 9 takes
// pairs up to the pair 0,0; 13 takes triples up to a triple that starts with
// 0,0, of which only the pair is consumed. The command after a code 14 is
// skipped by the interpreter and so does not count for the stack and scale
// checks. Sub-shape references are checked against AFont.
std::vector<TFinding> CheckDefinition(const TShxFont &AFont, int APosition);

// Names that an export and a compile of its output would not give back
// ("name-round-trip"): a line break or ';' (which starts a comment) in the
// name, blanks at its ends (trimmed), or a glyph named "noname" (read as no
// name). The font name (Position -1) first, then the glyphs in list order.
std::vector<TFinding> NameFindings(const TShxFont &AFont);

// Every finding for the font, glyph by glyph in list order, then those of
// the whole font, then NameFindings. Runs each glyph once (no canvas, scale 1, from (0, 0)) in
// list order on the shared position stack, which it clears first.
std::vector<TFinding> CheckFont(TShxFont &AFont);
