// SPDX-License-Identifier: MIT
// The user's language for Glyphwell's texts, without Qt, so the Qt-free
// command-line tool follows the same rule as the viewer. The program's own
// texts are Russian; every other language is a translation catalog
// (glyphwell_<lang>.qm, Qt's compiled form of a .ts file), English the
// fallback for languages without one.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

struct TFindingMessage;

// The languages asked for, best first, as Qt reads them on Unix: the
// entries of LANGUAGE ("de:ru"), else the first of LC_ALL, LC_MESSAGES,
// LANG that is set. Each entry is reduced to its language ("ru_RU.UTF-8"
// gives "ru"); "C" and "POSIX" are dropped.
std::vector<std::string> RequestedLanguages();

// The catalog to load for ALanguages: empty when Russian comes before any
// language that has a catalog (the texts stay as they are), else the
// first existing catalog, else the English one. AFind maps a catalog's file
// name ("glyphwell_en.qm") to its path, empty when it does not exist.
std::string ChooseCatalog(const std::vector<std::string> &ALanguages,
                          std::string (*AFind)(const std::string &AName));

// A compiled translation catalog read without Qt: (context, source text) to
// translation, all UTF-8.
class TQmCatalog {
public:
  // False when the file cannot be read or is not a catalog; the catalog is
  // then empty.
  bool Load(const std::string &APath);
  bool Empty() const { return FTranslations.empty(); }
  // The translation, or ASource itself when there is none.
  std::string Translate(const std::string &AContext, const std::string &ASource) const;

private:
  std::map<std::pair<std::string, std::string>, std::string> FTranslations;
};

// The font core's messages carry numbers and names formatted into a fixed
// text ("Ошибка чтения файла [12, 28]!"). Finds the core's text that
// AMessage holds (also after a prefix such as "glyph 65 (0x41): ") and
// returns AMessage with that part in the translation ATranslate gives for
// the text, the same values put in. Anything else comes back unchanged.
template <typename TTranslate>
std::string TranslateFontMessage(const std::string &AMessage, TTranslate ATranslate);

// The core's message texts, in the context "ShxMessages" of the catalogs.
const std::vector<const char *> &FontMessageTexts();
inline constexpr const char *FontMessageContext = "ShxMessages";

// Matches AMessage against the printf-style AFormat (%d, %u, %s) from
// position AFrom on; fills the values' texts and the matched range.
bool MatchFormat(const std::string &AMessage, const char *AFormat,
                 std::vector<std::string> &AValues, std::size_t &ABegin, std::size_t &AEnd);
// AFormat with its conversions replaced by AValues in order.
std::string FillFormat(const std::string &AFormat, const std::vector<std::string> &AValues);

// A translation of the catalogs: (context, source text) to the text in the
// user's language, the source text itself where there is none.
using TTranslator = std::function<std::string(const char *AContext, const char *AText)>;

// A checker finding's message (font/ShxCheck.h) in the language ATranslate
// gives: its text and phrases translated in FindingContext, a font core
// message among its values as TranslateFontMessage does, the data as it
// is, put in the translated text in order.
std::string FindingMessageText(const TFindingMessage &AMessage, const TTranslator &ATranslate);
// The same in the system's own language, as the checker wrote it.
std::string FindingMessageText(const TFindingMessage &AMessage);

template <typename TTranslate>
std::string TranslateFontMessage(const std::string &AMessage, TTranslate ATranslate)
{
  for (const char *Text : FontMessageTexts()) {
    std::vector<std::string> Values;
    std::size_t Begin = 0, End = 0;
    if (!MatchFormat(AMessage, Text, Values, Begin, End))
      continue;
    const std::string Translated = ATranslate(Text);
    if (Translated == Text)
      return AMessage;
    return AMessage.substr(0, Begin) + FillFormat(Translated, Values) + AMessage.substr(End);
  }
  return AMessage;
}
