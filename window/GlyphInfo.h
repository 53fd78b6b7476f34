// SPDX-License-Identifier: MIT
// What the window says about a glyph, and how it reads a glyph the user
// asks for: texts only, no widgets.
#pragma once

#include "ShxFont.h"

#include <QString>

#include <optional>

// The special codes a shape uses, as the status bar shows them:
// "0x0, 0x1, 0x8"; empty when it uses none. Raises what the census raises.
QString IncludedCodesText(const TShxShape &AShape);

// The character a shape number stands for: the Unicode character of a
// Unicode font, the character of a big font's code page, the code page
// character of a shapes file (numbers up to 255), empty when there is none
// or it is not printable.
QString GlyphCharacter(const TShxFont &AFont, Word ANumber);

// One line about the shape at AIndex: number, hexadecimal, the character
// with its code point, the name and the byte count, for example
// 1046 (0x416) · «Ж» U+0416 · «CYRILLIC» · 24 байт.
QString GlyphSummary(const TShxFont &AFont, int AIndex);

// The summary with the special codes after it, for a tool tip; a census
// that fails gives its message in place of the codes.
QString GlyphToolTip(const TShxFont &AFont, int AIndex);

// Reads what the user typed into the glyph search: a decimal number (65),
// hexadecimal as 0x41, 41h or U+0416, or a single character (Ж), which is
// looked up as the font's character (Unicode for a Unicode font, its code
// page for a big font, the 8-bit code page for a shapes file). Blanks around the text are ignored. Digits are
// read as a number: the character "5" is found as 0x35. Nothing when the
// text is none of these or the number is beyond 0xFFFF.
std::optional<Word> ParseGlyphQuery(const TShxFont &AFont, const QString &AText);
