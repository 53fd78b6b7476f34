// SPDX-License-Identifier: MIT
#include "GlyphwellLanguage.h"

#include "ShxCheck.h"
#include "ShxError.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Cuts the locale name at the first "_", "." or "@", so "de_AT.UTF-8" gives "de" and a name
// without any of them is kept whole. "C" and "POSIX", also in forms such as "C.UTF-8", give an
// empty string, which the caller takes as no language.
std::string LanguageOf(const std::string &ALocale)
{
  const std::size_t End = ALocale.find_first_of("_.@");
  const std::string Language = ALocale.substr(0, End);
  return Language == "C" || Language == "POSIX" ? std::string() : Language;
}

} // namespace

// LANGUAGE, a colon-separated list in order of preference, wins if it names at least one language.
// Otherwise a single locale variable decides, so the result then holds one language or none.
std::vector<std::string> RequestedLanguages()
{
  std::vector<std::string> Languages;
  const char *List = std::getenv("LANGUAGE");
  if (List && *List) {
    std::string Rest = List;
    // Colon is set in the body before the step reads it; npos there marks the last item and
    // empties Rest. Empty items are skipped: "de_DE::fr" gives "de", then "fr".
    for (std::size_t Colon; !Rest.empty();
         Rest = Colon == std::string::npos ? "" : Rest.substr(Colon + 1)) {
      Colon = Rest.find(':');
      const std::string Language = LanguageOf(Rest.substr(0, Colon));
      if (!Language.empty())
        Languages.push_back(Language);
    }
    if (!Languages.empty())
      return Languages;
  }
  for (const char *Name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char *Value = std::getenv(Name);
    if (Value && *Value) {
      const std::string Language = LanguageOf(Value);
      if (!Language.empty())
        Languages.push_back(Language);
      // The first variable that is set and not empty decides, even when it names no language:
      // LC_ALL=C with LANG=de_DE gives an empty list.
      break;
    }
  }
  return Languages;
}

// Tries the languages in order and returns the first catalog AFind has a path for. An empty result
// means that no catalog is to be loaded.
std::string ChooseCatalog(const std::vector<std::string> &ALanguages,
                          std::string (*AFind)(const std::string &AName))
{
  for (const std::string &Language : ALanguages) {
    // Russian needs no catalog and ends the search: for "ru", "de" the German one is never looked
    // up.
    if (Language == "ru")
      return {};
    const std::string Path = AFind("glyphwell_" + Language + ".qm");
    if (!Path.empty())
      return Path;
  }
  // The fallback for an empty list as well as for languages without a catalog; it may be empty
  // too.
  return AFind("glyphwell_en.qm");
}

// The compiled catalog: a 16-byte magic number, then blocks of a tag byte
// and a big-endian 32-bit length. The messages block holds per message a
// run of tagged fields ending in the end tag: translations in UTF-16
// big-endian, source text, context and comment in UTF-8.
bool TQmCatalog::Load(const std::string &APath)
{
  static const unsigned char Magic[16] = {0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95,
                                          0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD};
  enum {
    BlockMessages = 0x69,
    TagEnd = 1,
    TagTranslation = 3,
    TagSourceText = 6,
    TagContext = 7,
    TagComment = 8
  };
  // The old translations go before the file is read, so a failed load doesn't bring them back, and
  // messages stored before the failure stay.
  FTranslations.clear();
  std::ifstream In(APath, std::ios::binary);
  // A file that can't be opened gives empty data, which the size check below turns into a failure.
  const std::string Data((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  if (Data.size() < 16 || Data.compare(0, 16, reinterpret_cast<const char *>(Magic), 16) != 0)
    return false;
  // Each byte passes through uint8_t because a signed char of 0x80 or more would spread its sign
  // over the higher bits. The caller must make sure that four bytes are there.
  auto U32 = [&](std::size_t APos) {
    return std::uint32_t(std::uint8_t(Data[APos])) << 24 |
           std::uint32_t(std::uint8_t(Data[APos + 1])) << 16 |
           std::uint32_t(std::uint8_t(Data[APos + 2])) << 8 |
           std::uint32_t(std::uint8_t(Data[APos + 3]));
  };
  std::size_t Pos = 16;
  while (Pos + 5 <= Data.size()) {
    const int Block = std::uint8_t(Data[Pos]);
    const std::size_t Length = U32(Pos + 1);
    Pos += 5;
    // Compared with what is left rather than as Pos + Length, so a huge length can't wrap around;
    // the loop condition keeps Pos within the data.
    if (Length > Data.size() - Pos)
      return false;
    if (Block == BlockMessages) {
      std::size_t P = Pos;
      const std::size_t End = Pos + Length;
      std::string Translation, Source, Context;
      while (P < End) {
        const int Tag = std::uint8_t(Data[P++]);
        if (Tag == TagEnd) {
          // Only a message with both texts is stored, and only at its end tag. A later one with
          // the same context and source replaces the earlier.
          if (!Source.empty() && !Translation.empty())
            FTranslations[{Context, Source}] = Translation;
          // Cleared so that a field absent from the next message isn't taken over from this one.
          Translation.clear(), Source.clear(), Context.clear();
          continue;
        }
        if (P + 4 > End)
          return false;
        std::uint32_t FieldLength = U32(P);
        P += 4;
        // Qt writes this length for a null string; no bytes follow it, so it counts as empty.
        if (FieldLength == 0xFFFFFFFFu)
          FieldLength = 0;
        if (FieldLength > End - P)
          return false;
        const std::string Field = Data.substr(P, FieldLength);
        P += FieldLength;
        if (Tag == TagTranslation) {
          // UTF-16 big-endian to UTF-8.
          Translation.clear();
          for (std::size_t I = 0; I + 1 < Field.size(); I += 2) {
            std::uint32_t C = std::uint8_t(Field[I]) << 8 | std::uint8_t(Field[I + 1]);
            if (C >= 0xD800 && C < 0xDC00 && I + 3 < Field.size()) {
              const std::uint32_t Low =
                  std::uint8_t(Field[I + 2]) << 8 | std::uint8_t(Field[I + 3]);
              C = 0x10000 + ((C - 0xD800) << 10) + (Low - 0xDC00);
              I += 2;
            }
            if (C < 0x80) {
              Translation += char(C);
            } else if (C < 0x800) {
              // For example U+0416 becomes D0 96: the upper five bits, then the lower six.
              Translation += char(0xC0 | C >> 6), Translation += char(0x80 | (C & 0x3F));
            } else if (C < 0x10000) {
              Translation += char(0xE0 | C >> 12), Translation += char(0x80 | (C >> 6 & 0x3F));
              Translation += char(0x80 | (C & 0x3F));
            } else {
              Translation += char(0xF0 | C >> 18), Translation += char(0x80 | (C >> 12 & 0x3F));
              Translation += char(0x80 | (C >> 6 & 0x3F)), Translation += char(0x80 | (C & 0x3F));
            }
          }
        } else if (Tag == TagSourceText) {
          Source = Field;
        } else if (Tag == TagContext) {
          Context = Field;
        } else if (Tag != TagComment) {
          // A comment field is read past without being kept, but an unknown tag fails the load.
          return false;
        }
      }
    }
    // Blocks of other kinds are skipped by their length alone.
    Pos += Length;
  }
  // One to four stray bytes at the end are too few for a block header and fail the load.
  return Pos == Data.size();
}

// A text without a translation comes back unchanged, so an empty catalog shows the source texts.
std::string TQmCatalog::Translate(const std::string &AContext, const std::string &ASource) const
{
  const auto Found = FTranslations.find({AContext, ASource});
  return Found == FTranslations.end() ? ASource : Found->second;
}

const std::vector<const char *> &FontMessageTexts()
{
  using namespace ShxMessages;
  // Every text of the core that reaches the user; a test checks that each
  // one has an English translation.
  static const std::vector<const char *> Texts{
      FileOpen,      FileSeek,  FileRead,   FileSize,         FileType,    ShapeCountRead,
      ShapeHeadRead, ShapeRead, ShapeCount, HeaderShape,      SpecialCode, DefinitionEnd,
      SubShapeDepth, DrawSteps, FontSteps,  FontStepsStopped, FileWrite};
  return Texts;
}

namespace {

// Matches the pieces of AFormat from AFormatPos against AMessage from APos;
// a value's text goes to AValues. %s takes the shortest text that lets the
// rest match.
bool MatchFrom(const std::string &AMessage, std::size_t APos, const std::string &AFormat,
               std::size_t AFormatPos, std::vector<std::string> &AValues, std::size_t &AEnd)
{
  while (AFormatPos < AFormat.size()) {
    // A "%" that ends the format is compared as an ordinary character.
    if (AFormat[AFormatPos] == '%' && AFormatPos + 1 < AFormat.size()) {
      // Length modifiers (%llu) do not change the text's form.
      std::size_t Letter = AFormatPos + 1;
      while (Letter + 1 < AFormat.size() &&
             (AFormat[Letter] == 'l' || AFormat[Letter] == 'h' || AFormat[Letter] == 'z'))
        ++Letter;
      const char Conversion = AFormat[Letter];
      AFormatPos = Letter + 1;
      if (Conversion == '%') {
        if (APos >= AMessage.size() || AMessage[APos] != '%')
          return false;
        ++APos;
        continue;
      }
      if (Conversion == 's') {
        // A %s that ends the format takes the whole rest of the message, since the shortest match
        // would be empty. Elsewhere the end moves on until the rest fits: "%s: %d" on "a: b: 7"
        // fails after "a", then gives "a: b" and "7".
        for (std::size_t End = AFormatPos == AFormat.size() ? AMessage.size() : APos;
             End <= AMessage.size(); ++End) {
          // Each attempt collects into its own list, so a failed one leaves nothing in AValues.
          std::vector<std::string> Rest;
          if (MatchFrom(AMessage, End, AFormat, AFormatPos, Rest, AEnd)) {
            AValues.push_back(AMessage.substr(APos, End - APos));
            AValues.insert(AValues.end(), Rest.begin(), Rest.end());
            return true;
          }
        }
        return false;
      }
      // Every other conversion is read as decimal digits, at least one, with a minus sign allowed
      // for %d only.
      std::size_t End = APos;
      if (Conversion == 'd' && End < AMessage.size() && AMessage[End] == '-')
        ++End;
      const std::size_t Digits = End;
      while (End < AMessage.size() && AMessage[End] >= '0' && AMessage[End] <= '9')
        ++End;
      if (End == Digits)
        return false;
      AValues.push_back(AMessage.substr(APos, End - APos));
      APos = End;
      continue;
    }
    if (APos >= AMessage.size() || AMessage[APos] != AFormat[AFormatPos])
      return false;
    ++APos, ++AFormatPos;
  }
  // The message may go on after the format ends; AEnd tells the caller where the match stopped.
  AEnd = APos;
  return true;
}

} // namespace

// Finds AFormat anywhere inside AMessage. On success the match spans ABegin up to but not
// including AEnd, and AValues holds the values in format order.
bool MatchFormat(const std::string &AMessage, const char *AFormat,
                 std::vector<std::string> &AValues, std::size_t &ABegin, std::size_t &AEnd)
{
  const std::string Format = AFormat;
  // The fixed text before the first "%" picks the places worth trying; a format without "%" is its
  // own lead.
  const std::string Lead = Format.substr(0, Format.find('%'));
  for (std::size_t Begin = AMessage.find(Lead); Begin != std::string::npos;
       Begin = AMessage.find(Lead, Begin + 1)) {
    // A failed attempt may have left number values behind.
    AValues.clear();
    if (MatchFrom(AMessage, Begin, Format, 0, AValues, AEnd)) {
      ABegin = Begin;
      return true;
    }
    // An empty lead is found at every position, so a format that starts with "%" is tried at the
    // start of the message only.
    if (Lead.empty())
      break;
  }
  return false;
}

// Puts the values in by order alone, whatever the conversion letter, so a translation must keep
// the order of its source text. Missing values leave nothing behind and surplus ones are ignored.
// Inserted text isn't scanned again, so a "%" in a value stays as it is.
std::string FillFormat(const std::string &AFormat, const std::vector<std::string> &AValues)
{
  std::string Text;
  std::size_t Next = 0;
  for (std::size_t I = 0; I < AFormat.size(); ++I) {
    if (AFormat[I] == '%' && I + 1 < AFormat.size()) {
      // Stops while one more character remains, so the step to the conversion letter below stays
      // inside the format.
      while (I + 2 < AFormat.size() &&
             (AFormat[I + 1] == 'l' || AFormat[I + 1] == 'h' || AFormat[I + 1] == 'z'))
        ++I;
      const char Conversion = AFormat[++I];
      if (Conversion == '%')
        Text += '%';
      else if (Next < AValues.size())
        Text += AValues[Next++];
      continue;
    }
    Text += AFormat[I];
  }
  return Text;
}

// The values are translated before they are put into the translated sentence: phrases by lookup,
// core messages through TranslateFontMessage, and other kinds are taken as they are.
std::string FindingMessageText(const TFindingMessage &AMessage, const TTranslator &ATranslate)
{
  std::vector<std::string> Values;
  for (const TFindingValue &Value : AMessage.Values)
    switch (Value.Kind) {
    case TFindingValue::Phrase:
      Values.push_back(ATranslate(FindingContext, Value.Text.c_str()));
      break;
    case TFindingValue::CoreMessage:
      Values.push_back(TranslateFontMessage(Value.Text, [&ATranslate](const char *AText) {
        return ATranslate(FontMessageContext, AText);
      }));
      break;
    default:
      Values.push_back(Value.Text);
    }
  return FillFormat(ATranslate(FindingContext, AMessage.Text), Values);
}

// The translator here returns its text unchanged, which gives the message in the source language.
std::string FindingMessageText(const TFindingMessage &AMessage)
{
  return FindingMessageText(AMessage, [](const char *, const char *AText) { return AText; });
}
