// SPDX-License-Identifier: MIT
// A font's information rows, made in one place for every surface that
// shows them: the viewer's "Файл" page and "glyphwell-cli info".
#pragma once

#include "ShxFont.h"

#include <string>
#include <vector>

// The catalogs' context of the rows' labels and of the "[Файл форм]" value.
inline constexpr const char *InfoRowContext = "ShxInfoRows";
// The catalogs' context of FontKindName's texts.
inline constexpr const char *FontKindContext = "ShxFontKind";

struct TInfoRow {
  // A stable English identifier for tools: "file_name", "font_name",
  // "kind", "count", "above", "below", "modes", "encoding", "type",
  // "escape_ranges", "char_width".
  std::string Key;
  // The label in the system's own language; a surface translates it in
  // InfoRowContext.
  std::string Label;
  std::string Value;
  // The catalog context of a value that is a text of the system's own (the
  // kind's name, "[Файл форм]"), to be translated like the label; null for
  // a value that is data (numbers, names).
  const char *ValueContext = nullptr;
};

// The rows of AFont, in the order shown: file name (without the folder),
// font name ("[Файл форм]" for a file without a header record, "?" for an
// empty one), kind, number of glyphs, Above, Below, Modes; Encoding and
// Type for a Unicode font; the escape ranges, and the character width of
// an extended header, for a big font.
std::vector<TInfoRow> FontInfoRows(const TShxFont &AFont);

// The font's name as it is shown: a big font's through its code page (a
// GBK name reads as Chinese), any other's as the reader decoded it.
std::string ShownFontName(const TShxFont &AFont);

// The kind as an English identifier for tools: "shapes", "unifont",
// "bigfont" or "unknown".
const char *FontKindKey(TShxFontKind AKind);
