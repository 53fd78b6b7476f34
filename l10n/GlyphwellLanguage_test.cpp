// SPDX-License-Identifier: MIT
#include "GlyphwellLanguage.h"

#include "ShxCheck.h"
#include "ShxError.h"
#include "ShxFileBuilder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <fstream>
#include <iterator>
#include <regex>

namespace {

// Sets the locale variables for one case and restores them after it.
class TLocaleEnvironment {
public:
  // A null argument unsets its variable while "" sets it to an empty value, so a case can tell the
  // two apart. The arguments must stay in the order of Names, because one index walks both arrays.
  TLocaleEnvironment(const char *ALanguage, const char *ALcAll, const char *ALcMessages,
                     const char *ALang)
  {
    const char *Values[] = {ALanguage, ALcAll, ALcMessages, ALang};
    for (int I = 0; I < 4; ++I) {
      const char *Old = std::getenv(Names[I]);
      // The old value is copied because the pointer from getenv may not survive the setenv below.
      // An empty optional keeps "was not set" distinct from "was set to nothing".
      FSaved[I] = Old ? std::optional<std::string>(Old) : std::nullopt;
      Values[I] ? setenv(Names[I], Values[I], 1) : unsetenv(Names[I]);
    }
  }
  ~TLocaleEnvironment()
  {
    // A variable that did not exist before is removed again rather than left behind empty.
    for (int I = 0; I < 4; ++I)
      FSaved[I] ? setenv(Names[I], FSaved[I]->c_str(), 1) : unsetenv(Names[I]);
  }

private:
  static constexpr const char *Names[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> FSaved[4];
};

// Stands in for the catalog folder, as a plain function because ChooseCatalog takes a function
// pointer. With only English on offer, "de" has no catalog of its own: "de:ru:en" goes on to ru
// and gives an empty path, while "de" alone ends at the English fallback.
std::string FindOnlyEnglish(const std::string &AName)
{
  return AName == "glyphwell_en.qm" ? "/qm/" + AName : std::string();
}

} // namespace

TEST(GlyphwellLanguage, LanguageFromTheEnvironmentAndTheCatalogChosen)
{
  // A null string means an unset variable. The rows pin the precedence: LC_ALL "ru_RU.UTF-8" beats
  // English in LC_MESSAGES and LANG, an empty LC_ALL is passed over in favour of LC_MESSAGES, and
  // LANGUAGE "ru" wins even over LC_ALL "C.UTF-8". An empty LANGUAGE counts as not given, so LANG
  // decides.
  struct TCase {
    const char *Language, *LcAll, *LcMessages, *Lang;
    std::vector<std::string> Requested;
    std::string Catalog;
  } Cases[] = {
      {nullptr, nullptr, nullptr, "ru_RU.UTF-8", {"ru"}, ""},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", {"en"}, "/qm/glyphwell_en.qm"},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", {"de"}, "/qm/glyphwell_en.qm"},
      {nullptr, nullptr, nullptr, "C", {}, "/qm/glyphwell_en.qm"},
      {nullptr, nullptr, nullptr, nullptr, {}, "/qm/glyphwell_en.qm"},
      {nullptr, "ru_RU.UTF-8", "en_US.UTF-8", "en_US.UTF-8", {"ru"}, ""},
      {nullptr, nullptr, "ru_RU.UTF-8", "en_US.UTF-8", {"ru"}, ""},
      {nullptr, "", "en_GB.UTF-8", "ru_RU.UTF-8", {"en"}, "/qm/glyphwell_en.qm"},
      {"ru", "C.UTF-8", nullptr, "en_US.UTF-8", {"ru"}, ""},
      {"de:ru:en", nullptr, nullptr, "en_US.UTF-8", {"de", "ru", "en"}, ""},
      {"en:ru", nullptr, nullptr, "ru_RU.UTF-8", {"en", "ru"}, "/qm/glyphwell_en.qm"},
      {"", nullptr, nullptr, "ru_RU.UTF-8@euro", {"ru"}, ""},
  };
  for (const TCase &C : Cases) {
    // Must stand before RequestedLanguages, which reads these variables. It is destroyed at the
    // end of each pass, so no case inherits the settings of the one before.
    TLocaleEnvironment Environment(C.Language, C.LcAll, C.LcMessages, C.Lang);
    const std::vector<std::string> Requested = RequestedLanguages();
    EXPECT_EQ(Requested, C.Requested)
        << (C.Language ? C.Language : "-") << " / " << (C.Lang ? C.Lang : "-");
    EXPECT_EQ(ChooseCatalog(Requested, FindOnlyEnglish), C.Catalog);
  }
}

TEST(GlyphwellLanguage, FontMessagesTranslatedWithTheirValues)
{
  // Plays the catalog with three translations. Handing AText back unchanged is how a missing
  // translation is told, and TranslateFontMessage then returns the whole message as it came.
  const auto English = [](const char *AText) -> std::string {
    if (std::string(AText) == ShxMessages::FileRead)
      return "File read error [%d, %d]!";
    if (std::string(AText) == ShxMessages::FileWrite)
      return "Cannot write \"%s\": %s";
    if (std::string(AText) == ShxMessages::SpecialCode)
      return "Unexpected special code: [%d, %d, %d]!";
    return AText;
  };
  // In the second row the prefix "glyph 65 (0x41): " lies before the matched range and is kept,
  // while 9, 3 and 0 are lifted out and put into the English text. The file name in the third row
  // contains a quote and a colon like those that close a name, and must still come through whole.
  struct TCase {
    std::string In, Out;
  } Cases[] = {
      {"Ошибка чтения файла [12, -28]!", "File read error [12, -28]!"},
      {"glyph 65 (0x41): Неожиданный спецкод (Special Code): [9, 3, 0]!",
       "glyph 65 (0x41): Unexpected special code: [9, 3, 0]!"},
      {"Ошибка записи файла \"a\": b.shp\": No space left",
       "Cannot write \"a\": b.shp\": No space left"},
      // Not the core's text, or not with numbers where it has them: unchanged.
      {"Ошибка чтения файла [x, 2]!", "Ошибка чтения файла [x, 2]!"},
      {"Ошибка чтения файла [1, 2]", "Ошибка чтения файла [1, 2]"},
      {"no such folder", "no such folder"},
      // A text without a translation stays as the core wrote it.
      {"Ошибка типа файла [3]!", "Ошибка типа файла [3]!"},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(TranslateFontMessage(C.In, English), C.Out) << C.In;
}

// The Russian texts a header of the core defines as constants.
std::ptrdiff_t RussianConstants(const char *APath)
{
  const std::string Header = ReadFile(APath);
  // The \s* lets the literal start on the line after the "=", and escaped quotes are stepped over
  // so that the match stays inside the first literal. D0 and D1 are the lead bytes of Russian
  // letters in UTF-8. Each match needs its own declaration, so a constant counts once however many
  // such letters it has.
  const std::regex Cyrillic(
      "inline constexpr const char \\*\\w+ =\\s*\"(?:[^\"\\\\]|\\\\.)*[\\xD0\\xD1]");
  return std::distance(std::sregex_iterator(Header.begin(), Header.end(), Cyrillic),
                       std::sregex_iterator());
}

// The compiled English catalog holds a translation of every message of the
// font core and of every text of the checker's findings; a new message in
// font/ShxError.h or font/ShxCheck.h must be added to its list and to
// l10n/shxfont_en.ts, or this fails.
TEST(GlyphwellLanguage, EnglishCatalogCoversEveryCoreMessage)
{
  TQmCatalog Catalog;
  if (!Catalog.Load(GLYPHWELL_QM_EN))
    GTEST_SKIP() << "no compiled catalog (lrelease missing): " << GLYPHWELL_QM_EN;
  // std::pair copies both vectors, and the two pairs must deduce to the same type for the braced
  // list to be iterable.
  for (const auto &[Context, Texts] : {std::pair(FontMessageContext, FontMessageTexts()),
                                       std::pair(FindingContext, FindingTexts())})
    for (const char *Text : Texts) {
      const std::string English = Catalog.Translate(Context, Text);
      // Translate returns the source text when it finds nothing, so equality here means a missing
      // entry.
      EXPECT_NE(English, Text);
      // FillFormat puts the values in by order, so a translation that lost or gained a conversion
      // would drop a value or lack one. Only the number of percent signs is compared, not the
      // kinds of the conversions.
      EXPECT_EQ(std::count(English.begin(), English.end(), '%'),
                std::count(Text, Text + std::strlen(Text), '%'))
          << English;
    }
  EXPECT_EQ(Catalog.Translate("ShxFontKind", "Юникод"), "Unicode");
  EXPECT_EQ(Catalog.Translate("ShxFontKind", "no such text"), "no such text");

  // The loop above sees listed texts only; comparing the counts catches a constant that was added
  // to the header but not to the list.
  EXPECT_EQ(std::size_t(RussianConstants(GLYPHWELL_SHXERROR_H)), FontMessageTexts().size())
      << "font/ShxError.h has Russian messages not listed in FontMessageTexts()";
  EXPECT_EQ(std::size_t(RussianConstants(GLYPHWELL_SHXCHECK_H)), FindingTexts().size())
      << "font/ShxCheck.h has Russian texts not listed in FindingTexts()";
}

// Findings as the surfaces show them, with their values: in Russian as the
// checker writes them, in English through the catalog, with a font core
// message among the values and the phrases translated too.
TEST(GlyphwellLanguage, FindingsInBothLanguages)
{
  TQmCatalog Catalog;
  if (!Catalog.Load(GLYPHWELL_QM_EN))
    GTEST_SKIP() << "no compiled catalog (lrelease missing): " << GLYPHWELL_QM_EN;
  const TRecord Header{0, "t", {8, 2, 0, 0, 0, 0}}, LineFeed{10, "", {2, 8, 0, -10, 0}};
  // Kind picks the finding, and the bytes of Font provoke it. In "stack-empty-pop" glyph 65 starts
  // with code 7 followed by 0, 66, which gives "code 7 at byte 0 calls glyph 66"; that glyph's two
  // codes 6 are the 2 positions popped. In "header" the third byte of record 0 is 1 instead of 0,
  // the value the message quotes.
  struct TCase {
    const char *Kind;
    std::string Font, Russian, English;
  } Cases[] = {
      {"fails", UniFontFile({Header, LineFeed, {100, "", {3, 2, 5, 9, 1, 1, 2}}}),
       "описание не удаётся выполнить, вывести текстом SHP и перечислить спецкоды: "
       "Неожиданный спецкод (Special Code): [5, 1, 6]!",
       "the definition fails to run, print and count: Unexpected special code: [5, 1, 6]!"},
      {"stack-empty-pop",
       UniFontFile({Header, LineFeed, {65, "", {7, 0, 66, 0}}, {66, "", {6, 6, 0x20, 0}}}),
       "код 7 в байте 0 вызывает символ 66 (0x42), а тот снимает со стека позиций, которых "
       "этот символ не сохранял: 2",
       "code 7 at byte 0 calls glyph 66 (0x42), which pops 2 positions this glyph never pushed"},
      {"header", UniFontFile({{0, "t", {8, 2, 1, 0, 0, 0}}, LineFeed}),
       "режимы в заголовке — 1; программы CAD знают 0 (горизонтально) и 2 (горизонтально и "
       "вертикально)",
       "the header's modes is 1; CAD programs know 0 (horizontal) and 2 (horizontal and "
       "vertical)"},
      {"name-round-trip", UniFontFile({{0, "t;x", {8, 2, 0, 0, 0, 0}}, LineFeed}),
       "имя шрифта содержит ';', которой в SHP начинается комментарий, и компиляция обрезает "
       "имя на ней",
       "the font name holds ';', which starts a comment in SHP, so a compile cuts the name there"},
      {"unreachable", ShapesFile({{0, "t", {8, 2, 0, 0}}, LineFeed, {1000, "", {0x20, 0}}}),
       "никакой текст не может его показать: текст однобайтового шрифта не доходит до номеров "
       "больше 999 (%%nnn), и его не вызывает ни один символ, который текст показывает",
       "no text can show it: a single-byte font's text reaches no number past 999 (%%nnn), and "
       "no glyph a text shows calls it"},
  };
  for (const TCase &C : Cases) {
    TShxFont Font;
    Font.LoadFromBytes(reinterpret_cast<const Byte *>(C.Font.data()), C.Font.size(), "t.shx");
    const std::vector<TFinding> Findings = CheckFont(Font);
    // A font may have other findings as well; the first one of the wanted kind is compared.
    const auto Found = std::find_if(Findings.begin(), Findings.end(),
                                    [&C](const TFinding &F) { return F.Kind == C.Kind; });
    // Has to be an ASSERT, since going on would dereference the end iterator.
    ASSERT_NE(Found, Findings.end()) << C.Kind;
    EXPECT_EQ(FindingMessageText(Found->Message), C.Russian);
    EXPECT_EQ(FindingMessageText(Found->Message,
                                 [&Catalog](const char *AContext, const char *AText) {
                                   return Catalog.Translate(AContext, AText);
                                 }),
              C.English);
  }
}

TEST(GlyphwellLanguage, DamagedCatalogIsRefused)
{
  const TTempDir Dir;
  const std::string Path = Dir / "damaged.qm";
  std::ifstream In(GLYPHWELL_QM_EN, std::ios::binary);
  std::string Data((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  // A file that could not be opened also reads as empty, so a build without the catalog skips
  // here.
  if (Data.empty())
    GTEST_SKIP() << "no compiled catalog";
  TQmCatalog Catalog;
  // The cuts run from a few bytes to a file short of just its last byte, the case easiest to
  // accept by mistake.
  for (std::size_t Cut : {std::size_t(3), std::size_t(20), Data.size() / 2, Data.size() - 1}) {
    WriteFile(Path, Data.substr(0, Cut));
    // Every block states its length, so a cut file is refused whole.
    EXPECT_FALSE(Catalog.Load(Path)) << Cut;
  }
  EXPECT_FALSE(Catalog.Load("/nonexistent/glyphwell_en.qm"));
  EXPECT_TRUE(Catalog.Empty());
}
