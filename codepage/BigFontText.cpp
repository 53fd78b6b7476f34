// SPDX-License-Identifier: MIT
#include "BigFontText.h"

#include <cctype>
#include <cerrno>
#include <iconv.h>

namespace {

// Decodes UTF-8; a malformed byte stands for itself (Latin-1).
std::u32string DecodeUtf8(const std::string &AText)
{
  std::u32string Out;
  for (std::size_t I = 0; I < AText.size();) {
    const unsigned char C = static_cast<unsigned char>(AText[I]);
    // The high bits of the first byte give the length: E4 shifted right by 4 is 14, so three
    // bytes. A continuation byte (80-BF) or F8 and above gives 0, a malformed start.
    int Length = C < 0x80 ? 1 : (C >> 5) == 6 ? 2 : (C >> 4) == 14 ? 3 : (C >> 3) == 30 ? 4 : 0;
    char32_t Code = Length == 1 ? C : Length == 2 ? C & 0x1F : Length == 3 ? C & 0x0F : C & 0x07;
    // Checked before the loop below, so a sequence cut off by the end of the text is not read past
    // it.
    bool Good = Length > 0 && I + std::size_t(Length) <= AText.size();
    for (int K = 1; Good && K < Length; ++K) {
      const unsigned char Next = static_cast<unsigned char>(AText[I + std::size_t(K)]);
      Good = (Next & 0xC0) == 0x80;
      // Each continuation byte adds six bits: E4 B8 AD goes 4, 138, 4E2D (hex), which is 中.
      Code = Code << 6 | (Next & 0x3F);
    }
    // Only the first byte is used up; the bytes after it are tried again as starts of their own,
    // so E4 41 gives U+00E4 and "A".
    if (!Good) {
      Out += char32_t(C);
      ++I;
      continue;
    }
    Out += Code;
    I += std::size_t(Length);
  }
  return Out;
}

// Returns -1 for a character that is no hexadecimal digit, which RawCodeAt takes as "not a raw
// code".
int HexDigit(char32_t ACh)
{
  if (ACh >= '0' && ACh <= '9')
    return int(ACh - '0');
  if (ACh >= 'A' && ACh <= 'F')
    return int(ACh - 'A' + 10);
  if (ACh >= 'a' && ACh <= 'f')
    return int(ACh - 'a' + 10);
  return -1;
}

// "\M+XXXX" at AText[I]: the code, or -1.
int RawCodeAt(const std::u32string &AText, std::size_t I)
{
  // The length test must stay first: it keeps the indexes up to I + 6 inside the text.
  if (I + 7 > AText.size() || AText[I] != '\\' || (AText[I + 1] != 'M' && AText[I + 1] != 'm') ||
      AText[I + 2] != '+')
    return -1;
  int Code = 0;
  for (std::size_t K = 3; K < 7; ++K) {
    const int Digit = HexDigit(AText[I + K]);
    if (Digit < 0)
      return -1;
    // "8140" builds up as 8, 81, 814, 8140. Four digits give at most FFFF, so a valid code cannot
    // be mistaken for -1.
    Code = Code << 4 | Digit;
  }
  return Code;
}

// One iconv conversion from UTF-32 to a code page, closed when done.
class TConverter {
public:
  // The byte order is named, so it matches the bytes Convert lays out on any host and no byte
  // order mark is expected.
  explicit TConverter(const char *ATarget) : FHandle(iconv_open(ATarget, "UTF-32LE")) {}
  ~TConverter()
  {
    // iconv_open reports failure as -1, which is not a handle that may be closed.
    if (Good())
      iconv_close(FHandle);
  }
  // A copy would close the same handle a second time.
  TConverter(const TConverter &) = delete;
  TConverter &operator=(const TConverter &) = delete;
  bool Good() const { return FHandle != iconv_t(-1); }

  // The bytes of one character; empty when the code page lacks it.
  std::string Convert(char32_t ACode)
  {
    // Lowest byte first, as UTF-32LE wants: U+4E2D becomes 2D 4E 00 00.
    char In[4] = {char(ACode & 0xFF), char(ACode >> 8 & 0xFF), char(ACode >> 16 & 0xFF),
                  char(ACode >> 24 & 0xFF)};
    char Out[16];
    char *InPtr = In;
    char *OutPtr = Out;
    std::size_t InLeft = sizeof In;
    std::size_t OutLeft = sizeof Out;
    // Back to the initial state, so a character that failed before has no effect on this one.
    iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
    if (iconv(FHandle, &InPtr, &InLeft, &OutPtr, &OutLeft) == std::size_t(-1))
      return {};
    // iconv has moved OutPtr past the bytes it wrote, so the difference is their number.
    return std::string(Out, std::size_t(OutPtr - Out));
  }

private:
  iconv_t FHandle;
};

bool SameName(const std::string &A, const char *B)
{
  // The loop stops at the end of the shorter name; both must end there, so "gb" does not match
  // "gbk".
  std::size_t I = 0;
  for (; I < A.size() && B[I]; ++I)
    if (std::tolower(static_cast<unsigned char>(A[I])) !=
        std::tolower(static_cast<unsigned char>(B[I])))
      return false;
  return I == A.size() && !B[I];
}

} // namespace

const std::vector<TCodePageInfo> &BigFontCodePages()
{
  // Built once and kept until the program ends, so the pointers FindCodePage returns into it stay
  // valid.
  static const std::vector<TCodePageInfo> Pages = {
      {"gbk", "CP936", "GBK (936), китайский упрощённый"},
      {"big5", "CP950", "Big5 (950), китайский традиционный"},
      {"shift-jis", "CP932", "Shift-JIS (932), японский"},
      {"ks", "CP949", "KS (949), корейский"},
      {"arabic", "CP1256", "Windows-1256, арабский"},
      {"arabic-dos", "CP864", "DOS 864, арабский"},
      {"raw", "", "Коды как есть"},
  };
  return Pages;
}

const TCodePageInfo *FindCodePage(const std::string &AName)
{
  for (const TCodePageInfo &Page : BigFontCodePages())
    if (SameName(AName, Page.Name))
      return &Page;
  return nullptr;
}

std::string GuessCodePage(const TShxFont &ABigFont)
{
  bool Low = false;  // lead bytes 81-9F
  bool High = false; // lead bytes E0 and above
  // Starts false for a font without ranges; otherwise "each range is A1-F9" would hold for an
  // empty list.
  bool Big5 = !ABigFont.EscapeRanges().empty();
  for (const TEscapeRange &R : ABigFont.EscapeRanges()) {
    // The range must also end below A0: 81-9F counts, while the wide 81-FE does not and leads to
    // "gbk".
    Low = Low || (R.First <= 0x9F && R.Last >= 0x81 && R.Last < 0xA0);
    High = High || R.First >= 0xE0;
    Big5 = Big5 && R.First == 0xA1 && R.Last == 0xF9;
  }
  if (Low && High)
    return "shift-jis";
  if (Big5)
    return "big5";
  return "gbk";
}

std::vector<TTextChar> BigFontTextChars(const std::string &AText, const TShxFont &ABigFont,
                                        const std::string &ACodePage, bool AHasPrimary)
{
  const TCodePageInfo *Page = FindCodePage(ACodePage);
  if (!Page)
    throw EShxError(Format("Неизвестная кодовая страница \"%s\"", ACodePage.c_str()));
  const std::u32string Text = DecodeUtf8(AText);
  std::vector<TTextChar> Chars;
  const bool Raw = *Page->IconvName == 0;
  // The raw page has no converter name, so a stand-by target fills the constructor's argument; the
  // raw branch does not call Convert.
  TConverter Converter(Raw ? "UTF-8" : Page->IconvName);
  if (!Raw && !Converter.Good())
    throw EShxError(Format("Кодовая страница \"%s\" недоступна", ACodePage.c_str()));

  for (std::size_t I = 0; I < Text.size(); ++I) {
    // Tried before the code page is consulted, so "\M+XXXX" means the same under each of them.
    const int RawCode = RawCodeAt(Text, I);
    if (RawCode >= 0) {
      // Codes up to FF go to the companion when there is one: "\M+0041" is then its "A", without
      // one the big font's code 41.
      Chars.push_back({Word(RawCode), RawCode > 0xFF || !AHasPrimary});
      // Six here and one from the loop step over the seven characters of "\M+XXXX".
      I += 6;
      continue;
    }
    const char32_t Ch = Text[I];
    std::string Bytes;
    if (Raw) {
      // Bytes as typed: a lead byte joins the next byte through the font.
      if (Ch <= 0xFF && ABigFont.IsEscapeByte(Ch) && I + 1 < Text.size() && Text[I + 1] <= 0xFF &&
          RawCodeAt(Text, I + 1) < 0) {
        // Bytes 81 and 40 join into 8140. A following "\M+XXXX" is not joined, so its backslash is
        // not taken for a second byte.
        Chars.push_back({Word(Ch << 8 | Text[I + 1]), true});
        ++I;
        continue;
      }
      if (Ch <= 0xFF)
        Bytes = std::string(1, char(Ch));
    } else {
      Bytes = Converter.Convert(Ch);
    }
    const auto B0 = Bytes.empty() ? 0u : static_cast<unsigned char>(Bytes[0]);
    // Two bytes make a big font code only if the font lists the first as a lead byte; otherwise
    // the character goes on to the branches below.
    if (Bytes.size() == 2 && ABigFont.IsEscapeByte(B0)) {
      Chars.push_back({Word(B0 << 8 | static_cast<unsigned char>(Bytes[1])), true});
    } else if (AHasPrimary) {
      // The companion gets the Unicode value, not the code page bytes; a character above U+FFFF is
      // dropped.
      if (Ch <= 0xFFFF)
        Chars.push_back({Word(Ch), false});
    } else if (Bytes.size() == 1) {
      // Without a companion, a character with no bytes, or with two bytes the font does not join,
      // is dropped.
      Chars.push_back({Word(B0), true});
    }
  }
  return Chars;
}
