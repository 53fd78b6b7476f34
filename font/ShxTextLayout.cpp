// SPDX-License-Identifier: MIT
#include "ShxTextLayout.h"

#include "ShxCadText.h"
#include "ShxCodePage.h"

#include <cctype>
#include <cstdio>
#include <iconv.h>
#include <map>
#include <memory>
#include <set>

namespace {

bool SameName(const std::string &A, const char *B)
{
  std::size_t I = 0;
  for (; I < A.size() && B[I]; ++I)
    if (std::tolower(static_cast<unsigned char>(A[I])) !=
        std::tolower(static_cast<unsigned char>(B[I])))
      return false;
  return I == A.size() && !B[I];
}

// One iconv conversion, closed when done.
class TConverter {
public:
  TConverter(const char *ATo, const char *AFrom) : FHandle(iconv_open(ATo, AFrom)) {}
  ~TConverter()
  {
    if (Good())
      iconv_close(FHandle);
  }
  TConverter(const TConverter &) = delete;
  TConverter &operator=(const TConverter &) = delete;
  // iconv_open's failure value is (iconv_t)-1, as the C library defines it.
  bool Good() const { return FHandle != iconv_t(-1); } // NOLINT(performance-no-int-to-ptr)

  // AIn converted whole; empty when any of it does not convert. Between
  // UTF-32 and the double-byte code pages no byte grows to more than four.
  std::string Convert(std::string_view AIn)
  {
    std::string In(AIn);
    std::string Out(4 * In.size() + 4, '\0');
    char *InPtr = In.data();
    char *OutPtr = Out.data();
    std::size_t InLeft = In.size();
    std::size_t OutLeft = Out.size();
    iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
    if (iconv(FHandle, &InPtr, &InLeft, &OutPtr, &OutLeft) == std::size_t(-1) || InLeft != 0)
      return {};
    Out.resize(Out.size() - OutLeft);
    return Out;
  }

private:
  iconv_t FHandle;
};

// The converters of a code page, opened once per thread on first use.
struct TPageConverters {
  std::unique_ptr<TConverter> Encode; // UTF-32LE to the code page
  std::unique_ptr<TConverter> Decode; // the code page to UTF-32LE
};

TPageConverters &ConvertersOf(const TCodePageInfo &APage)
{
  thread_local std::map<std::string, TPageConverters> Cache;
  TPageConverters &C = Cache[APage.Name];
  if (!C.Encode) {
    C.Encode = std::make_unique<TConverter>(APage.IconvName, "UTF-32LE");
    C.Decode = std::make_unique<TConverter>("UTF-32LE", APage.IconvName);
    if (!C.Encode->Good() || !C.Decode->Good())
      throw EShxError(Format("Кодовая страница \"%s\" недоступна", APage.Name));
  }
  return C;
}

// The character at AAt of a UTF-32LE text, as the decoders write it.
char32_t Utf32At(const std::string &AText, std::size_t AAt)
{
  const auto B = [&](std::size_t K) {
    return char32_t(static_cast<unsigned char>(AText[AAt + K]));
  };
  return B(0) | B(1) << 8 | B(2) << 16 | B(3) << 24;
}

const TCodePageInfo &PageOf(const std::string &AName)
{
  const TCodePageInfo *Page = FindCodePage(AName);
  if (!Page)
    throw EShxError(Format("Неизвестная кодовая страница \"%s\"", AName.c_str()));
  return *Page;
}

bool IsRaw(const TCodePageInfo &APage)
{
  return *APage.IconvName == 0;
}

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
  if (I + 7 > AText.size() || AText[I] != '\\' || (AText[I + 1] != 'M' && AText[I + 1] != 'm') ||
      AText[I + 2] != '+')
    return -1;
  int Code = 0;
  for (std::size_t K = 3; K < 7; ++K) {
    const int Digit = HexDigit(AText[I + K]);
    if (Digit < 0)
      return -1;
    Code = Code << 4 | Digit;
  }
  return Code;
}

bool Has(const TShxFont *AFont, long ACode)
{
  return AFont && ACode >= 0 && ACode <= 0xFFFF && AFont->GetShapeIndex(Word(ACode)) >= 0;
}

// A big font's code for a character under a code page: a double-byte code
// whose lead byte is the font's, or a one-byte code; -1 for none.
long BigCodeOf(const TShxFont &ABig, const std::string &APage, char32_t AChar)
{
  const int Code = CodePageCode(APage, AChar);
  if (Code > 0xFF && !ABig.IsEscapeByte(unsigned(Code) >> 8))
    return -1;
  return Code;
}

// Frequent characters of each code page's script, chosen where the scripts
// differ: simplified forms (GBK), their traditional forms (Big5), kana
// (Shift-JIS), Hangul (KS), Arabic letters.
struct TScriptSample {
  const char *Page;
  const char32_t *Chars;
};
const TScriptSample ScriptSamples[] = {
    {"gbk", U"这个们来为国说时会对发后过还经没问题学种实现进动开关长门东车书见与样马电点头无产应"},
    {"big5", U"這個們來為國說時會對發後過還經沒問題學種實現進動開關長門東車書見與樣馬電點頭無產應"},
    {"shift-jis", U"のにはをたがでてとしれさあるいうかもなすこルトンスクリアイ"},
    {"ks", U"이의다는에가고하을지한기사로서대수도자리어나보있그것"},
    {"arabic", U"البمنيوهرتعدسفكقحجشةأىإصط"},
    {"arabic-dos", U"البمنيوهرتعدسفكقحجشةأىإصط"},
};

// The code page the font's codes and escape ranges suggest: Shift-JIS for
// lead bytes 81-9F with E0-..; Big5 where trail bytes 40-7E occur under
// lead bytes from A1 on (GB2312 and KS X 1001 codes have trail bytes from
// A1) or the ranges are A1-F9; KS where lead bytes F8-FD occur (KS X 1001
// hanja; GB2312 ends at F7); GBK otherwise.
std::string StructureGuess(const TShxFont &ABigFont)
{
  bool Low = false;  // lead bytes 81-9F
  bool High = false; // lead bytes E0 and above
  bool Big5Ranges = !ABigFont.EscapeRanges().empty();
  for (const TEscapeRange &R : ABigFont.EscapeRanges()) {
    Low = Low || (R.First <= 0x9F && R.Last >= 0x81 && R.Last < 0xA0);
    High = High || R.First >= 0xE0;
    Big5Ranges = Big5Ranges && R.First == 0xA1 && R.Last == 0xF9;
  }
  if (Low && High)
    return "shift-jis";
  bool LowTrail = false, LowLead = false, KsLead = false;
  for (int I = 0; I < ABigFont.Count(); ++I) {
    const Word Code = ABigFont.Shapes(I).Number();
    if (Code <= 0xFF)
      continue;
    const unsigned Lead = Code >> 8, Trail = Code & 0xFF;
    LowLead = LowLead || Lead < 0xA1;
    LowTrail = LowTrail || (Trail >= 0x40 && Trail <= 0x7E);
    KsLead = KsLead || (Lead >= 0xF8 && Lead <= 0xFD && Trail >= 0xA1);
  }
  if (Big5Ranges || (LowTrail && !LowLead))
    return "big5";
  if (KsLead)
    return "ks";
  return "gbk";
}

} // namespace

const std::vector<TCodePageInfo> &BigFontCodePages()
{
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

std::string CodePageNames()
{
  std::string Names;
  for (const TCodePageInfo &Page : BigFontCodePages())
    Names += (Names.empty() ? "" : ", ") + std::string(Page.Name);
  return Names;
}

std::string GuessCodePage(const TShxFont &ABigFont)
{
  const std::string Structure = StructureGuess(ABigFont);
  std::string Best = Structure;
  int BestCount = 0;
  for (const TScriptSample &Sample : ScriptSamples) {
    int Count = 0;
    for (const char32_t *C = Sample.Chars; *C; ++C)
      Count += Has(&ABigFont, BigCodeOf(ABigFont, Sample.Page, *C));
    if (Count > BestCount || (Count == BestCount && Count > 0 && Sample.Page == Structure)) {
      Best = Sample.Page;
      BestCount = Count;
    }
  }
  return Best;
}

int CodePageCode(const std::string &ACodePage, char32_t AChar)
{
  const TCodePageInfo &Page = PageOf(ACodePage);
  if (IsRaw(Page))
    return AChar <= 0xFF ? int(AChar) : -1;
  const char In[4] = {char(AChar & 0xFF), char(AChar >> 8 & 0xFF), char(AChar >> 16 & 0xFF),
                      char(AChar >> 24 & 0xFF)};
  const std::string Bytes = ConvertersOf(Page).Encode->Convert(std::string_view(In, 4));
  if (Bytes.size() == 1)
    return static_cast<unsigned char>(Bytes[0]);
  if (Bytes.size() == 2)
    return static_cast<unsigned char>(Bytes[0]) << 8 | static_cast<unsigned char>(Bytes[1]);
  return -1;
}

char32_t CodePageCharacter(const std::string &ACodePage, Word ACode)
{
  const TCodePageInfo &Page = PageOf(ACodePage);
  if (IsRaw(Page))
    return ACode <= 0xFF ? char32_t(ACode) : 0;
  std::string In;
  if (ACode > 0xFF)
    In += char(ACode >> 8);
  In += char(ACode & 0xFF);
  const std::string Out = ConvertersOf(Page).Decode->Convert(In);
  return Out.size() == 4 ? Utf32At(Out, 0) : 0;
}

std::string CodePageNameText(const std::string &ACodePage, const std::string &AName)
{
  const TCodePageInfo *Page = FindCodePage(ACodePage);
  if (!Page || IsRaw(*Page) || AName.empty())
    return AName;
  const std::string Bytes = Utf8ToAnsi(AName);
  std::string Text;
  try {
    const std::string Wide = ConvertersOf(*Page).Decode->Convert(Bytes);
    if (Wide.empty())
      return AName;
    for (std::size_t I = 0; I + 4 <= Wide.size(); I += 4)
      AppendUtf8(Text, Utf32At(Wide, I));
  } catch (const EShxError &) {
    return AName;
  }
  return Text;
}

int GlyphOfCharacter(const TShxFont &AFont, char32_t AChar)
{
  long Code = AChar <= 0xFFFF ? long(AChar) : -1;
  if (AFont.FontKind() == fkBigFont && !AFont.CodePage().empty())
    Code = BigCodeOf(AFont, AFont.CodePage(), AChar);
  return Has(&AFont, Code) ? AFont.GetShapeIndex(Word(Code)) : -1;
}

std::u32string DecodeUtf8(std::string_view AText)
{
  std::u32string Out;
  std::size_t I = 0;
  const auto At = [&](std::size_t K) { return static_cast<unsigned char>(AText[K]); };
  while (I < AText.size()) {
    const unsigned char Lead = At(I);
    std::size_t Length = 0;
    char32_t Code = 0, Min = 0;
    if (Lead < 0x80) {
      Length = 1;
      Code = Lead;
    } else if (Lead >= 0xC2 && Lead <= 0xDF) {
      Length = 2;
      Code = Lead & 0x1F;
      Min = 0x80;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
      Length = 3;
      Code = Lead & 0x0F;
      Min = 0x800;
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
      Length = 4;
      Code = Lead & 0x07;
      Min = 0x10000;
    }
    bool Valid = Length > 0 && I + Length <= AText.size();
    for (std::size_t K = 1; Valid && K < Length; ++K) {
      Valid = (At(I + K) & 0xC0) == 0x80;
      Code = (Code << 6) | (At(I + K) & 0x3F);
    }
    Valid = Valid && Code >= Min && Code <= 0x10FFFF && !(Code >= 0xD800 && Code <= 0xDFFF);
    Out.push_back(Valid ? Code : U'\uFFFD');
    I += Valid ? Length : 1;
  }
  return Out;
}

std::string MissingCharText(const TMissingChar &AMissing)
{
  char Buffer[32];
  if (AMissing.RawCode >= 0) {
    std::snprintf(Buffer, sizeof Buffer, "\\M+%04X", unsigned(AMissing.RawCode));
    return Buffer;
  }
  std::snprintf(Buffer, sizeof Buffer, "U+%04X", unsigned(AMissing.Char));
  std::string Text = Buffer;
  const char32_t C = AMissing.Char;
  if (C > 0x20 && !(C >= 0x7F && C < 0xA0)) {
    Text += ' ';
    AppendUtf8(Text, C);
  }
  return Text;
}

namespace {

bool IsDigit(char32_t C)
{
  return C >= U'0' && C <= U'9';
}

char32_t Lower(char32_t C)
{
  return C >= U'A' && C <= U'Z' ? C - U'A' + U'a' : C;
}

// The layout's walk over the text: each character placed, each missing one
// noted once.
class TLayoutWalk {
public:
  TLayoutWalk(const TShxFont *AFont, const TShxFont *ABig, const TTextLayoutOptions &AOptions,
              TTextLayout &AOut)
      : FFont(AFont), FBig(ABig), FBoxes(AOptions.MissingBoxes), FOut(AOut)
  {}

  // A glyph code of one font, the other font's code tried where it lacks it.
  void Place(long AFirst, bool AFirstBig, long ASecond, const TMissingChar &AWho)
  {
    if (FAsked.insert({AWho.Char, AWho.RawCode}).second)
      ++FOut.Characters;
    const TShxFont *First = AFirstBig ? FBig : FFont;
    const TShxFont *Second = AFirstBig ? FFont : FBig;
    if (Has(First, AFirst))
      FOut.Chars.push_back({Word(AFirst), AFirstBig && FBig, Lines, false});
    else if (Has(Second, ASecond))
      FOut.Chars.push_back({Word(ASecond), !AFirstBig && FBig, Lines, false});
    else
      Miss(AWho);
  }

  void Miss(const TMissingChar &AWho)
  {
    if (FBoxes)
      FOut.Chars.push_back({0, false, Lines, true});
    if (FSeen.insert({AWho.Char, AWho.RawCode}).second)
      FOut.Missing.push_back(AWho);
  }

  // A line break: the leading font's code, where it has one; never missing.
  void LineBreak(char32_t AChar)
  {
    const TShxFont *Lead = FFont ? FFont : FBig;
    if (Has(Lead, long(AChar)))
      FOut.Chars.push_back({Word(AChar), !FFont, Lines, false});
  }

  std::uint8_t Lines = 0;

private:
  const TShxFont *FFont;
  const TShxFont *FBig;
  bool FBoxes;
  TTextLayout &FOut;
  std::set<std::pair<char32_t, int>> FSeen;
  std::set<std::pair<char32_t, int>> FAsked;
};

} // namespace

void ShareTextSettings(const TShxFont &AFrom, TShxFont &ATo)
{
  ATo.SetTextHeight(AFrom.TextHeight());
  ATo.SetObliqueAngle(AFrom.ObliqueAngle());
  ATo.SetWidthFactor(AFrom.WidthFactor());
  ATo.SetLineWeight(AFrom.LineWeight());
  ATo.SetBackwards(AFrom.Backwards());
  ATo.SetUpsideDown(AFrom.UpsideDown());
  ATo.SetArcSmoothness(AFrom.ArcSmoothness());
}

TTextLayout LayoutText(std::string_view AText, const TShxFont *AFont, const TShxFont *ABigFont,
                       const TTextLayoutOptions &AOptions)
{
  TTextLayout Out;
  if (!AFont && !ABigFont)
    return Out;
  if (ABigFont) {
    Out.CodePage = !AOptions.CodePage.empty()      ? AOptions.CodePage
                   : !ABigFont->CodePage().empty() ? ABigFont->CodePage()
                                                   : GuessCodePage(*ABigFont);
    PageOf(Out.CodePage);
  }
  const bool Raw = ABigFont && IsRaw(PageOf(Out.CodePage));
  // The font that CAD symbols and %%nnn codes number their glyphs in.
  const TShxFont &TextFont = AFont ? *AFont : *ABigFont;
  const std::u32string Text = DecodeUtf8(AText);
  TLayoutWalk Walk(AFont, ABigFont, AOptions, Out);
  for (std::size_t I = 0; I < Text.size();) {
    const char32_t C = Text[I];
    // A raw code of the big font: one byte goes to the companion where there
    // is one.
    if (const int Code = ABigFont ? RawCodeAt(Text, I) : -1; Code >= 0) {
      const bool ToBig = Code > 0xFF || !AFont;
      Walk.Place(Code, ToBig, Code, {0, Code});
      I += 7;
      continue;
    }
    if (AOptions.CadCodes && C == U'%' && I + 2 < Text.size() && Text[I + 1] == U'%') {
      const char32_t Code = Lower(Text[I + 2]);
      if (Code == U'd' || Code == U'p' || Code == U'c') {
        const char16_t Symbol = CadSymbol(TextFont, char16_t(Code));
        Walk.Place(Symbol, !AFont, -1, {char32_t(Symbol), -1});
        I += 3;
        continue;
      }
      if (Code == U'u' || Code == U'o') {
        Walk.Lines ^= Code == U'u' ? TCadText::Underline : TCadText::Overline;
        I += 3;
        continue;
      }
      if (I + 4 < Text.size() && IsDigit(Text[I + 2]) && IsDigit(Text[I + 3]) &&
          IsDigit(Text[I + 4])) {
        const long Number = long(Text[I + 2] - U'0') * 100 + long(Text[I + 3] - U'0') * 10 +
                            long(Text[I + 4] - U'0');
        Walk.Place(Number, !AFont, -1, {char32_t(Number), -1});
        I += 5;
        continue;
      }
      if (Code == U'%') {
        I += 2; // the third percent sign is drawn below
      }
    }
    if (C == U'\n' || C == U'\r') {
      Walk.LineBreak(C);
      ++I;
      continue;
    }
    const long Own = C <= 0xFFFF ? long(C) : -1;
    if (!ABigFont) {
      Walk.Place(Own, false, -1, {C, -1});
      ++I;
      continue;
    }
    long BigCode = -1;
    if (Raw) {
      // Bytes as typed: a lead byte joins the next byte through the font.
      const bool Joins = C <= 0xFF && ABigFont->IsEscapeByte(C) && I + 1 < Text.size() &&
                         Text[I + 1] <= 0xFF && RawCodeAt(Text, I + 1) < 0;
      if (Joins) {
        const long Code = long(C << 8 | Text[I + 1]);
        Walk.Place(Code, true, -1, {0, int(Code)});
        I += 2;
        continue;
      }
      BigCode = C <= 0xFF ? long(C) : -1;
    } else {
      BigCode = BigCodeOf(*ABigFont, Out.CodePage, C);
    }
    // A double-byte character is the big font's; any other the companion's
    // first.
    if (BigCode > 0xFF || !AFont)
      Walk.Place(BigCode, true, Own, {C, -1});
    else
      Walk.Place(Own, false, BigCode, {C, -1});
    ++I;
  }
  return Out;
}

void DrawTextLayout(TCanvas *ACanvas, TShxFont *AFont, TShxFont *ABigFont,
                    const TTextLayout &ALayout, int AX, int AY, const TMapInfo &AMapInfo)
{
  TShxFont::DrawPairedText(ACanvas, AFont, ABigFont, ALayout.Chars, AX, AY, AMapInfo);
}
