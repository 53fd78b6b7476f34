// SPDX-License-Identifier: MIT
// The control codes CAD programs put in texts drawn with shape fonts:
// %%d degree sign, %%p plus/minus, %%c diameter, %%% a percent sign, %%nnn
// the character of decimal code nnn, %%u and %%o underline and overline on
// and off. Codes are matched without regard to case; a "%%" followed by
// anything else stays in the text as typed.
#pragma once

#include "ShxFont.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A text with its codes resolved: the characters to draw, and for each the
// lines in force (bit 0 underline, bit 1 overline).
struct TCadText {
  enum : std::uint8_t { Underline = 1, Overline = 2 };
  std::u16string Chars;
  std::vector<std::uint8_t> Lines;
};

// Resolves the codes of AText for AFont. A Unicode font gets the symbols'
// own characters (U+00B0, U+00B1, and for the diameter U+2300, or U+2205
// where the font has only that); a shapes file gets the codes CAD uses
// there: 127 degree, 128 plus/minus, 129 diameter.
TCadText ResolveCadCodes(const TShxFont &AFont, std::u16string_view AText);

// The character or glyph number a symbol code ('d', 'p' or 'c') stands for
// in AFont, as ResolveCadCodes gives it.
char16_t CadSymbol(const TShxFont &AFont, char16_t ACode);

// The text as typed, no line on: what a run without code handling draws.
TCadText PlainCadText(std::u16string_view AText);

// Draws the characters as DrawText does (a character the font lacks is
// skipped), then the underlines and overlines: one straight line across
// each run of characters that carries it, from the pen position before the
// run's first character to the one after its last, on each line of the
// text, at the font's Below under the baseline and Above over it. The lines
// go through the font's slant, width factor and mirroring like the glyphs'
// points and are added to the font's extents.
void DrawCadText(TShxFont &AFont, TCanvas *ACanvas, const TCadText &AText, int AX, int AY,
                 const TMapInfo &AMapInfo);

// One run of an underline or overline: pen positions from X0 to X1 on the
// line at Y, before the font's slant, width factor and mirroring.
struct TTextLineSpan {
  double X0, X1, Y;
};

// Draws the underline (ASpans[0]) and overline (ASpans[1]) runs of a text
// drawn with AFont at its current scale, at its Below under the baseline and
// its Above over it, and adds them to its extents. ACanvas may be null.
void DrawTextLines(TShxFont &AFont, TCanvas *ACanvas, const std::vector<TTextLineSpan> (&ASpans)[2],
                   const TMapInfo &AMapInfo);

// The plotted point of the pen position (AX, AY) through AFont's slant,
// width factor and mirroring, as the interpreter plots: rounded (APX, APY)
// and exact (ADX, ADY).
void PlotPenPosition(const TShxFont &AFont, double AX, double AY, int &APX, int &APY, double &ADX,
                     double &ADY);
