// SPDX-License-Identifier: MIT
#include "GlyphwellLanguage.h"

#include "ShxError.h"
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
  TLocaleEnvironment(const char *ALanguage, const char *ALcAll, const char *ALcMessages,
                     const char *ALang)
  {
    const char *Values[] = {ALanguage, ALcAll, ALcMessages, ALang};
    for (int I = 0; I < 4; ++I) {
      const char *Old = std::getenv(Names[I]);
      FSaved[I] = Old ? std::optional<std::string>(Old) : std::nullopt;
      Values[I] ? setenv(Names[I], Values[I], 1) : unsetenv(Names[I]);
    }
  }
  ~TLocaleEnvironment()
  {
    for (int I = 0; I < 4; ++I)
      FSaved[I] ? setenv(Names[I], FSaved[I]->c_str(), 1) : unsetenv(Names[I]);
  }

private:
  static constexpr const char *Names[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> FSaved[4];
};

std::string FindOnlyEnglish(const std::string &AName)
{
  return AName == "glyphwell_en.qm" ? "/qm/" + AName : std::string();
}

} // namespace

TEST(GlyphwellLanguage, LanguageFromTheEnvironmentAndTheCatalogChosen)
{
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
    TLocaleEnvironment Environment(C.Language, C.LcAll, C.LcMessages, C.Lang);
    const std::vector<std::string> Requested = RequestedLanguages();
    EXPECT_EQ(Requested, C.Requested)
        << (C.Language ? C.Language : "-") << " / " << (C.Lang ? C.Lang : "-");
    EXPECT_EQ(ChooseCatalog(Requested, FindOnlyEnglish), C.Catalog);
  }
}

TEST(GlyphwellLanguage, FontMessagesTranslatedWithTheirValues)
{
  const auto English = [](const char *AText) -> std::string {
    if (std::string(AText) == ShxMessages::FileRead)
      return "File read error [%d, %d]!";
    if (std::string(AText) == ShxMessages::FileWrite)
      return "Cannot write \"%s\": %s";
    if (std::string(AText) == ShxMessages::SpecialCode)
      return "Unexpected special code: [%d, %d, %d]!";
    return AText;
  };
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

// The compiled English catalog holds a translation of every message of the
// font core; a new message in font/ShxError.h must be added to the list
// and to l10n/shxfont_en.ts, or this fails.
TEST(GlyphwellLanguage, EnglishCatalogCoversEveryCoreMessage)
{
  TQmCatalog Catalog;
  if (!Catalog.Load(GLYPHWELL_QM_EN))
    GTEST_SKIP() << "no compiled catalog (lrelease missing): " << GLYPHWELL_QM_EN;
  for (const char *Text : FontMessageTexts()) {
    const std::string English = Catalog.Translate(FontMessageContext, Text);
    EXPECT_NE(English, Text);
    EXPECT_EQ(std::count(English.begin(), English.end(), '%'),
              std::count(Text, Text + std::strlen(Text), '%'))
        << English;
  }
  EXPECT_EQ(Catalog.Translate("ShxFontKind", "Юникод"), "Unicode");
  EXPECT_EQ(Catalog.Translate("ShxFontKind", "no such text"), "no such text");

  const std::string Header = ReadFile(GLYPHWELL_SHXERROR_H);
  const std::regex Cyrillic("inline constexpr const char \\*\\w+ =\\s*\"[^\"]*[\\xD0\\xD1]");
  const auto Count = std::distance(std::sregex_iterator(Header.begin(), Header.end(), Cyrillic),
                                   std::sregex_iterator());
  EXPECT_EQ(std::size_t(Count), FontMessageTexts().size())
      << "font/ShxError.h has Russian messages not listed in FontMessageTexts()";
}

TEST(GlyphwellLanguage, DamagedCatalogIsRefused)
{
  const TTempDir Dir;
  const std::string Path = Dir / "damaged.qm";
  std::ifstream In(GLYPHWELL_QM_EN, std::ios::binary);
  std::string Data((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  if (Data.empty())
    GTEST_SKIP() << "no compiled catalog";
  TQmCatalog Catalog;
  for (std::size_t Cut : {std::size_t(3), std::size_t(20), Data.size() / 2, Data.size() - 1}) {
    WriteFile(Path, Data.substr(0, Cut));
    // Every block states its length, so a cut file is refused whole.
    EXPECT_FALSE(Catalog.Load(Path)) << Cut;
  }
  EXPECT_FALSE(Catalog.Load("/nonexistent/glyphwell_en.qm"));
  EXPECT_TRUE(Catalog.Empty());
}
