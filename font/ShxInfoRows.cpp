// SPDX-License-Identifier: MIT
#include "ShxInfoRows.h"

#include "ShxTextLayout.h"

// Builds the ordered rows from a loaded font's getters, turning each number into text. The font
// kind decides which rows follow the common ones, so a tool must look a row up by its key and not
// by its position. Names pass through ShownFontName, while FontKindKey serves callers that need
// the kind untranslated.
std::vector<TInfoRow> FontInfoRows(const TShxFont &AFont)
{
  const std::string &Path = AFont.FontFileName();
  const std::size_t Slash = Path.find_last_of('/');
  std::vector<TInfoRow> Rows{
      {"file_name", "Имя файла", Slash == std::string::npos ? Path : Path.substr(Slash + 1)}};
  // Without a header record there is no name to show, so the row holds a fixed text and carries a
  // context for its translation. A real name or "?" carries none.
  if (AFont.IsFont())
    Rows.push_back(
        {"font_name", "Имя шрифта", AFont.FontName().empty() ? "?" : ShownFontName(AFont)});
  else
    Rows.push_back({"font_name", "Имя шрифта", "[Файл форм]", InfoRowContext});
  Rows.push_back({"kind", "Тип шрифта", FontKindName(AFont.FontKind()), FontKindContext});
  Rows.push_back({"count", "Количество символов", std::to_string(AFont.Count())});
  Rows.push_back({"above", "Выше базовой линии", std::to_string(AFont.Above())});
  Rows.push_back({"below", "Ниже базовой линии", std::to_string(AFont.Below())});
  Rows.push_back({"modes", "Режимы", std::to_string(AFont.Modes())});
  // A shapes file never sets these two values, so showing them there would mislead.
  if (AFont.FontKind() == fkUniFont) {
    Rows.push_back({"encoding", "Кодировка", std::to_string(AFont.UniEncoding())});
    Rows.push_back({"type", "Тип встраивания", std::to_string(AFont.UniType())});
  }
  if (AFont.FontKind() == fkBigFont) {
    Rows.push_back({"escape_ranges", "Диапазоны кодов", EscapeRangesText(AFont.EscapeRanges())});
    if (AFont.IsExtendedBigFont())
      Rows.push_back({"char_width", "Ширина символа", std::to_string(AFont.CharWidth())});
  }
  return Rows;
}

// The default also catches a value outside the enum.
const char *FontKindKey(TShxFontKind AKind)
{
  switch (AKind) {
  case fkShpFont:
    return "shapes";
  case fkUniFont:
    return "unifont";
  case fkBigFont:
    return "bigfont";
  default:
    return "unknown";
  }
}

std::string ShownFontName(const TShxFont &AFont)
{
  // A big font's name is in the bytes of its double-byte code page, not in
  // the 8-bit one the reader decodes every name with.
  return AFont.FontKind() == fkBigFont ? CodePageNameText(AFont.CodePage(), AFont.FontName())
                                       : AFont.FontName();
}
