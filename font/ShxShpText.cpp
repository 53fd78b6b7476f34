// SPDX-License-Identifier: MIT
// SHP output: a shape's definition bytes as source text, the census of the
// special codes it uses, the whole font as an SHP file, and the safe file
// replacement that the export and the compiler share.
#include "ShxCodePage.h"
#include "ShxFont.h"
#include "ShxShpTextSupport.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void RaiseSpecialCodeAt(const std::vector<Byte> &AGlyph, int APosition)
{
  throw EShxError(Format(ShxMessages::SpecialCode, APosition,
                         int(AGlyph[std::size_t(APosition)]), int(AGlyph.size()) - 1));
}

// Walks the operand list of code 9 (pairs ended by the pair 0,0) or code 13
// (triples ended by the pair 0,0) whose code byte stands at ACodeIndex, and
// calls AItem(Q, AEnd) for each pair or triple starting at Q, AEnd telling
// the ending pair. Returns the position after the ending pair. A pair must
// end before the last byte; a triple may end on it, and so must the triple
// that the ending pair of code 13 starts. Otherwise the special-code error
// names the byte before the item: the code itself for the first item.
template <typename F> int WalkOperandList(const std::vector<Byte> &AGlyph, int ACodeIndex, F &&AItem)
{
  const int H = int(AGlyph.size()) - 1;
  const bool Pairs = AGlyph[std::size_t(ACodeIndex)] == 9;
  int Q = ACodeIndex + 1;
  for (;;) {
    if (Pairs ? Q + 1 >= H : Q + 2 > H)
      RaiseSpecialCodeAt(AGlyph, Q - 1);
    const bool End = AGlyph[std::size_t(Q)] == 0 && AGlyph[std::size_t(Q) + 1] == 0;
    AItem(Q, End);
    if (End)
      return Q + 2;
    Q += Pairs ? 2 : 3;
  }
}

int Clamp(int AValue, int AMin, int AMax) { return AValue < AMin ? AMin : AValue > AMax ? AMax : AValue; }

// Appends AValue in decimal. The text of a big font is tens of thousands
// of small numbers: formatting them by hand keeps the export fast.
void AppendInt(std::string &AText, int AValue)
{
  char Buffer[12];
  char *End = Buffer + sizeof Buffer;
  char *P = End;
  unsigned V = AValue < 0 ? 0u - unsigned(AValue) : unsigned(AValue);
  do {
    *--P = char('0' + V % 10);
    V /= 10;
  } while (V);
  if (AValue < 0)
    *--P = '-';
  AText.append(P, std::size_t(End - P));
}

// Appends the ADigits low hexadecimal digits of AValue, upper-case.
void AppendHex(std::string &AText, unsigned AValue, int ADigits)
{
  static constexpr char Digits[] = "0123456789ABCDEF";
  for (int K = ADigits - 1; K >= 0; --K)
    AText += Digits[(AValue >> (4 * K)) & 0xF];
}

// Appends "(A,B" ... as a parenthesised, comma-separated list, then "),".
void AppendGroup(std::string &AText, std::initializer_list<int> AValues)
{
  AText += '(';
  bool First = true;
  for (int V : AValues) {
    if (!First)
      AText += ',';
    AppendInt(AText, V);
    First = false;
  }
  AText += "),";
}

void AppendOctant(std::string &AText, Byte AValue)
{
  if (AValue & 0x80)
    AText += '-';
  AText += '0';
  AppendHex(AText, unsigned((AValue >> 4) & 7), 1);
  AppendHex(AText, unsigned(AValue & 7), 1);
}

} // namespace

std::string FormatOctantByte(Byte AValue)
{
  std::string Text;
  AppendOctant(Text, AValue);
  return Text;
}

std::string TShxShape::GetGlyphDefinition(Byte AMaxStrLen) const
{
  const int Limit = Clamp(AMaxStrLen, MaxStrLenMin, MaxStrLenMax);
  const bool Uni = FFont && FFont->FontKind() == fkUniFont;
  const int H = int(FGlyph.size()) - 1;
  auto U = [this](int I) { return int(FGlyph[std::size_t(I)]); };
  auto S = [this](int I) { return int(std::int8_t(FGlyph[std::size_t(I)])); };

  std::string Text;
  Text.reserve(16 + FName.size() + 5 * FGlyph.size());
  Text += '*';
  AppendInt(Text, FNumber);
  Text += ',';
  AppendInt(Text, GlyphLength());
  if (!FName.empty())
    Text += "," + FName;
  Text += "\r\n";

  int C = 0; // bytes on the current line
  auto Count = [&](int ABytes) {
    C += ABytes;
    if (C > Limit) {
      Text += "\r\n";
      C = 0;
    }
  };

  int I = 0;
  while (I <= H) {
    const Byte Code = FGlyph[std::size_t(I)];
    const int Operands = FixedOperandCount(Code, Uni);
    if (Operands > 0 && I + Operands >= H)
      RaiseSpecialCodeAt(FGlyph, I);
    switch (Code) {
    case 0:
      // A 0 inside the definition keeps its comma, or it would merge with
      // the next item ("0" then "010," would read back as "0010,").
      Text += I < H ? "0," : "0";
      break;
    case 1:
    case 2:
    case 5:
    case 6:
    case 14:
      AppendInt(Text, U(I));
      Text += ',';
      break;
    case 3:
    case 4:
      AppendInt(Text, U(I));
      Text += ',';
      AppendInt(Text, U(I + 1));
      Text += ',';
      break;
    case 7:
      Text += "7,";
      if (Uni) {
        Text += '0';
        AppendHex(Text, unsigned((U(I + 1) << 8) | U(I + 2)), 4);
      } else {
        AppendInt(Text, U(I + 1));
      }
      Text += ',';
      break;
    case 8:
      Text += "8,";
      AppendGroup(Text, {S(I + 1), S(I + 2)});
      break;
    case 10:
      Text += "10,(";
      AppendInt(Text, U(I + 1));
      Text += ',';
      AppendOctant(Text, FGlyph[std::size_t(I) + 2]);
      Text += "),";
      break;
    case 11:
      Text += "11,(";
      for (int K = 1; K <= 4; ++K) {
        AppendInt(Text, U(I + K));
        Text += ',';
      }
      AppendOctant(Text, FGlyph[std::size_t(I) + 5]);
      Text += "),";
      break;
    case 12:
      Text += "12,";
      AppendGroup(Text, {S(I + 1), S(I + 2), S(I + 3)});
      break;
    case 9:
      Text += "9,";
      C += 1;
      I = WalkOperandList(FGlyph, I, [&](int Q, bool AEnd) {
        AppendGroup(Text, {S(Q), S(Q + 1)});
        Count(2);
        if (AEnd)
          Count(1);
      });
      continue;
    case 13:
      Text += "13,";
      I = WalkOperandList(FGlyph, I, [&](int Q, bool AEnd) {
        if (AEnd) {
          Text += "(0,0),";
          Count(1);
        } else {
          // The check comes before the group's bytes are counted.
          AppendGroup(Text, {S(Q), S(Q + 1), S(Q + 2)});
          Count(0);
          C += 3;
        }
      });
      continue;
    default:
      Text += '0';
      AppendHex(Text, Code, 2);
      Text += ',';
      break;
    }
    Count(1 + Operands);
    I += 1 + Operands;
  }
  return Text;
}

void TShxShape::GetIncludedCodes(PCodeArray ACodes) const
{
  ACodes->fill(false);
  const bool Uni = FFont && FFont->FontKind() == fkUniFont;
  const int H = int(FGlyph.size()) - 1;
  int I = 0;
  while (I <= H) {
    const Byte Code = FGlyph[std::size_t(I)];
    if (Code >= 15) {
      (*ACodes)[15] = true;
      ++I;
      continue;
    }
    (*ACodes)[Code] = true;
    const int Operands = FixedOperandCount(Code, Uni);
    // Fixed-width operands are not bounds-checked here: running past the
    // end just ends the walk. The lists of codes 9 and 13 are checked.
    I = Operands < 0 ? WalkOperandList(FGlyph, I, [](int, bool) {}) : I + 1 + Operands;
  }
}

std::string TShxFont::GetShpText() const
{
  if (FShapes.empty())
    return std::string();
  std::string Text;
  if (FFontKind == fkShpFont)
    Text = "*0,4," + FFontName + "\r\n" +
           Format("%u,%u,%u,0\r\n", unsigned(FAbove), unsigned(FBelow), unsigned(FModes));
  else
    Text = "*UNIFONT,6," + FFontName + "\r\n" +
           Format("%u,%u,%u,%u,%u,0\r\n", unsigned(FAbove), unsigned(FBelow), unsigned(FModes),
                  unsigned(FUniEncoding), unsigned(FUniType));
  for (const auto &Shape : FShapes) {
    Text += Shape->GetGlyphDefinition(FMaxStrLen);
    Text += "\r\n";
  }
  Text += "\r\n";
  return Text;
}

void TShxFont::ExportToShpFile(const std::string &AFileName) const
{
  if (FShapes.empty())
    return;
  // Every text is built before the file is touched: a shape that fails
  // leaves any existing file as it was.
  std::string Text = GetShpText();
  Utf8ToAnsiInPlace(Text);
  WriteFileReplacing(AFileName, Text);
}

namespace {

// Closes the descriptor and removes the temporary file unless released.
class TTempFile {
public:
  explicit TTempFile(std::string AName) : FName(std::move(AName)) {}
  TTempFile(const TTempFile &) = delete;
  TTempFile &operator=(const TTempFile &) = delete;
  ~TTempFile()
  {
    if (FFd >= 0)
      ::close(FFd);
    if (!FName.empty())
      ::unlink(FName.c_str());
  }
  int Open()
  {
    FFd = ::mkstemp(FName.data());
    return FFd;
  }
  int Close()
  {
    int Fd = FFd;
    FFd = -1;
    return ::close(Fd);
  }
  void Release() { FName.clear(); }
  const std::string &Name() const { return FName; }
  int Fd() const { return FFd; }

private:
  std::string FName;
  int FFd = -1;
};

mode_t NewFileMode()
{
  // umask can only be read by setting it; put it straight back.
  mode_t Mask = ::umask(0);
  ::umask(Mask);
  return 0666 & ~Mask;
}

[[noreturn]] void RaiseFileWrite(const std::string &AFileName, int AError)
{
  throw EShxError(Format(ShxMessages::FileWrite, AFileName.c_str(), std::strerror(AError)));
}

} // namespace

void WriteFileReplacing(const std::string &AFileName, std::string_view AData)
{
  struct stat Existing;
  const mode_t Mode =
      ::stat(AFileName.c_str(), &Existing) == 0 ? (Existing.st_mode & 07777) : NewFileMode();

  TTempFile Temp(AFileName + ".XXXXXX");
  if (Temp.Open() < 0)
    RaiseFileWrite(AFileName, errno);
  if (::fchmod(Temp.Fd(), Mode) != 0)
    RaiseFileWrite(AFileName, errno);
  std::size_t Done = 0;
  while (Done < AData.size()) {
    ssize_t Written = ::write(Temp.Fd(), AData.data() + Done, AData.size() - Done);
    if (Written < 0) {
      if (errno == EINTR)
        continue;
      RaiseFileWrite(AFileName, errno);
    }
    Done += std::size_t(Written);
  }
  if (::fsync(Temp.Fd()) != 0 || Temp.Close() != 0)
    RaiseFileWrite(AFileName, errno);
  if (::rename(Temp.Name().c_str(), AFileName.c_str()) != 0)
    RaiseFileWrite(AFileName, errno);
  Temp.Release();
}
