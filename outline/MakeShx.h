// SPDX-License-Identifier: MIT
// Makes a shape font from an outline font: a Unicode font of the outline
// font's characters, a big font of a double-byte code page's characters, or
// a shapes file of a single-byte code page's. The glyphs are written as SHP
// source, compiled by the font core's compiler, and the source given back
// is the core's export of the compiled font, so that it compiles back to
// the same bytes.
#pragma once

#include "ShxOpTable.h"

#include <functional>
#include <string>
#include <vector>

enum class TMakeShxKind { UniFont, BigFont, Shapes };

struct TMakeShxOptions {
  TMakeShxKind Kind = TMakeShxKind::UniFont;
  // A big font's code page (gbk, big5, shift-jis, ks); a shapes file's
  // single-byte code page as the C library's iconv names it (CP1252).
  std::string CodePage;
  // The characters wanted; empty for all the kind can hold.
  std::vector<char32_t> Chars;
  // Largest distance between outline and strokes, in shape units; 0 for
  // the default (DefaultTolerance).
  double Tolerance = 0.0;
  // The header's above: shape units of the capital height (of the em box
  // for a big font); 0 for DefaultAbove.
  int Above = 0;
  int Face = 0;
  // Called now and then with the glyphs done and the glyphs in all.
  std::function<void(int ADone, int ATotal)> Progress;
};

// A capital 100 units high, drawn on a grid of half units: an error within
// 0.4 units is 0.4 pixels at a capital height of 100 pixels. (A finer grid
// costs more bytes than it saves: each move spans fewer units.)
inline constexpr int DefaultAbove = 100;
inline constexpr int GridSubdivision = 2;
inline constexpr double DefaultTolerance = 0.4;

struct TMakeShxResult {
  std::vector<Byte> Shx;
  std::string Source; // the SHP source, UTF-8 (ExportShpSource writes it)
  int Glyphs = 0;     // glyph records, the header record left out
  int Above = 0;
  double Tolerance = 0.0;
  // What the user should know: glyphs made at a raised tolerance, glyphs
  // left out because no tolerance got them under the byte limit.
  std::vector<std::string> Notes;
};

// Makes the font; EOutlineFontError or EShxError on failure.
TMakeShxResult MakeShx(const std::string &AFontFile, const TMakeShxOptions &AOptions);

// The characters of ARanges: "0020-007E,00A0-00FF,4E00" (hexadecimal code
// points, single or ranges, comma-separated, an optional "U+" or "0x"); EShxError
// when malformed.
std::vector<char32_t> ParseCharRanges(const std::string &ARanges);
// The characters of a UTF-8 text, each once, ascending; line breaks left out.
std::vector<char32_t> CharsOfText(const std::string &AText);

// The escape ranges of a double-byte code page ("gbk" ...); empty when it
// is not one.
std::vector<std::pair<int, int>> CodePageEscapeRanges(const std::string &ACodePage);
