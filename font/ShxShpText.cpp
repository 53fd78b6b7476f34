// SPDX-License-Identifier: MIT
// SHP output: a shape's definition bytes as source text, the census of the
// special codes it uses, the whole font as an SHP file, and the safe file
// replacement that the export and the compiler share.
#include "ShxCodePage.h"
#include "ShxFont.h"
#include "ShxShpTextSupport.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Appends to a string through a raw pointer into room reserved one item at
// a time. A definition's text is made of pieces of one to four characters;
// checking for room per character, as std::string's appends do, costs more
// than writing them.
class TShpTextWriter {
public:
  // Room for the longest item, "11,(255,255,255,255,-077)," (26 characters).
  static constexpr std::size_t MaxItem = 32;

  TShpTextWriter(std::string &AText, std::size_t ASizeHint) : FText(AText), FLength(AText.size())
  {
    FText.resize(FLength + ASizeHint);
  }
  ~TShpTextWriter() { FText.resize(FLength); }
  TShpTextWriter(const TShpTextWriter &) = delete;
  TShpTextWriter &operator=(const TShpTextWriter &) = delete;

  // Room for ACount characters at the end: write them from the pointer
  // returned, and hand the end of what was written to Commit.
  char *Room(std::size_t ACount)
  {
    if (FText.size() - FLength < ACount)
      FText.resize(std::max(2 * FText.size(), FLength + ACount));
    return FText.data() + FLength;
  }
  void Commit(char *AEnd) { FLength = std::size_t(AEnd - FText.data()); }
  void Append(std::string_view AText)
  {
    char *P = Room(AText.size());
    std::memcpy(P, AText.data(), AText.size());
    Commit(P + AText.size());
  }

private:
  std::string &FText;
  std::size_t FLength;
};

template <std::size_t N> char *PutText(char *P, const char (&AText)[N])
{
  std::memcpy(P, AText, N - 1);
  return P + N - 1;
}

// "00" to "99": two decimal digits at a time.
constexpr std::array<char, 200> DigitPairs = [] {
  std::array<char, 200> Pairs{};
  for (int I = 0; I < 100; ++I) {
    Pairs[2 * std::size_t(I)] = char('0' + I / 10);
    Pairs[2 * std::size_t(I) + 1] = char('0' + I % 10);
  }
  return Pairs;
}();

// Writes AValue in decimal. The text of a big font is tens of thousands of
// small numbers, nearly all below 1000 (signed and unsigned bytes):
// formatting them by hand keeps the export fast.
inline char *PutInt(char *P, int AValue)
{
  unsigned V = unsigned(AValue);
  if (AValue < 0) {
    *P++ = '-';
    V = 0u - V;
  }
  if (V < 10) {
    *P++ = char('0' + V);
    return P;
  }
  if (V >= 100 && V < 1000) {
    *P++ = char('0' + V / 100);
    V %= 100;
  } else if (V >= 1000) {
    int Digits = 2;
    for (unsigned Rest = V / 100; Rest; Rest /= 10)
      ++Digits;
    char *End = P + Digits;
    do {
      *--End = char('0' + V % 10);
      V /= 10;
    } while (V);
    return P + Digits;
  }
  std::memcpy(P, DigitPairs.data() + 2 * V, 2);
  return P + 2;
}

// Writes the ADigits low hexadecimal digits of AValue, upper-case.
char *PutHex(char *P, unsigned AValue, int ADigits)
{
  static constexpr char Digits[] = "0123456789ABCDEF";
  for (int K = ADigits - 1; K >= 0; --K)
    *P++ = Digits[(AValue >> (4 * K)) & 0xF];
  return P;
}

// Writes "(A,B" ... as a parenthesised, comma-separated list, then "),".
char *PutGroup(char *P, std::initializer_list<int> AValues)
{
  *P++ = '(';
  bool First = true;
  for (int V : AValues) {
    if (!First)
      *P++ = ',';
    P = PutInt(P, V);
    First = false;
  }
  return PutText(P, "),");
}

char *PutOctant(char *P, Byte AValue)
{
  if (AValue & 0x80)
    *P++ = '-';
  *P++ = '0';
  P = PutHex(P, unsigned((AValue >> 4) & 7), 1);
  return PutHex(P, unsigned(AValue & 7), 1);
}

// The octant byte of codes 10 and 11 as an operand: in its own notation,
// unless bit 3 is set, which that notation cannot hold (drawing ignores
// it); then as the plain number, so that the text compiles back to the
// same byte.
char *PutOctantOperand(char *P, Byte AValue)
{
  return AValue & 0x08 ? PutInt(P, AValue) : PutOctant(P, AValue);
}

// Appends the SHP source text of AShape's definition to AWriter.
void WriteGlyphDefinition(TShpTextWriter &AWriter, const TShxShape &AShape, Byte AMaxStrLen)
{
  const std::span<const Byte> Glyph = AShape.GlyphView();
  const int Limit = ClampLimit(int(AMaxStrLen), MaxStrLenMin, MaxStrLenMax);
  const TShxDecoder D(Glyph, AShape.Font() ? AShape.Font()->CodeForm() : TShxCodeForm::Shapes);
  const int H = D.Last();
  auto U = [&Glyph](int I) { return int(Glyph[std::size_t(I)]); };
  auto S = [&Glyph](int I) { return int(std::int8_t(Glyph[std::size_t(I)])); };

  char *P = AWriter.Room(TShpTextWriter::MaxItem);
  *P++ = '*';
  P = PutInt(P, AShape.Number());
  *P++ = ',';
  P = PutInt(P, AShape.GlyphLength());
  AWriter.Commit(P);
  if (!AShape.Name().empty()) {
    AWriter.Append(",");
    AWriter.Append(AShape.Name());
  }
  AWriter.Append("\r\n");

  int C = 0; // bytes on the current line
  auto Count = [&](int ABytes) {
    C += ABytes;
    if (C > Limit) {
      AWriter.Append("\r\n");
      C = 0;
    }
  };

  // Writes the items of the list of code 9 or 13 at AList; returns where
  // the command after it starts.
  auto WriteList = [&](const TShxCommand &AList, auto &&AItem) {
    int Q = AList.Next();
    for (;;) {
      const bool Item = D.ListItem(AList, Q);
      AItem(Q, !Item);
      if (!Item)
        return Q + 2;
      Q += AList.ItemSize();
    }
  };

  int I = 0;
  while (I <= H) {
    const TShxCommand Command = D.Read(I);
    const Byte Code = Command.Code;
    const int Operands = Command.Width;
    P = AWriter.Room(TShpTextWriter::MaxItem);
    switch (Code) {
    case 0:
      // A 0 inside the definition keeps its comma, or it would merge with
      // the next item ("0" then "010," would read back as "0010,").
      P = I < H ? PutText(P, "0,") : PutText(P, "0");
      break;
    case 1:
    case 2:
    case 5:
    case 6:
    case 14:
      P = PutInt(P, U(I));
      *P++ = ',';
      break;
    case 3:
    case 4:
      P = PutInt(P, U(I));
      *P++ = ',';
      P = PutInt(P, U(I + 1));
      *P++ = ',';
      break;
    case 7:
      P = PutText(P, "7,");
      if (Command.IsExtendedCall()) {
        // 7,0,0HHLL,x,y,w,h: the primitive as one hexadecimal item.
        P = PutText(P, "0,0");
        P = PutHex(P, D.Primitive(Command), 4);
        for (int K = 4; K <= 7; ++K) {
          *P++ = ',';
          P = PutInt(P, K <= 5 ? S(I + K) : U(I + K));
        }
      } else if (D.Form() == TShxCodeForm::Unicode) {
        *P++ = '0';
        P = PutHex(P, D.SubShape(Command), 4);
      } else {
        P = PutInt(P, U(I + 1));
      }
      *P++ = ',';
      break;
    case 8:
      P = PutText(P, "8,");
      P = PutGroup(P, {S(I + 1), S(I + 2)});
      break;
    case 10:
      P = PutText(P, "10,(");
      P = PutInt(P, U(I + 1));
      *P++ = ',';
      P = PutOctantOperand(P, Glyph[std::size_t(I) + 2]);
      P = PutText(P, "),");
      break;
    case 11:
      P = PutText(P, "11,(");
      for (int K = 1; K <= 4; ++K) {
        P = PutInt(P, U(I + K));
        *P++ = ',';
      }
      P = PutOctantOperand(P, Glyph[std::size_t(I) + 5]);
      P = PutText(P, "),");
      break;
    case 12:
      P = PutText(P, "12,");
      P = PutGroup(P, {S(I + 1), S(I + 2), S(I + 3)});
      break;
    case 9:
      AWriter.Commit(PutText(P, "9,"));
      C += 1;
      I = WriteList(Command, [&](int Q, bool AEnd) {
        AWriter.Commit(PutGroup(AWriter.Room(TShpTextWriter::MaxItem), {S(Q), S(Q + 1)}));
        Count(2);
        if (AEnd)
          Count(1);
      });
      continue;
    case 13:
      AWriter.Commit(PutText(P, "13,"));
      I = WriteList(Command, [&](int Q, bool AEnd) {
        if (AEnd) {
          AWriter.Append("(0,0),");
          Count(1);
        } else {
          // The check comes before the group's bytes are counted.
          AWriter.Commit(
              PutGroup(AWriter.Room(TShpTextWriter::MaxItem), {S(Q), S(Q + 1), S(Q + 2)}));
          Count(0);
          C += 3;
        }
      });
      continue;
    default:
      *P++ = '0';
      P = PutHex(P, Code, 2);
      *P++ = ',';
      break;
    }
    AWriter.Commit(P);
    Count(1 + Operands);
    I += 1 + Operands;
  }
}

} // namespace

std::string FormatOctantByte(Byte AValue)
{
  char Buffer[8];
  return std::string(Buffer, PutOctant(Buffer, AValue));
}

std::string TShxShape::GetGlyphDefinition(Byte AMaxStrLen) const
{
  std::string Text;
  {
    // The writer sets the text's final length when it goes.
    TShpTextWriter Writer(Text, 16 + Name().size() + 5 * FGlyph.Size());
    WriteGlyphDefinition(Writer, *this, AMaxStrLen);
  }
  return Text;
}

void TShxShape::GetIncludedCodes(PCodeArray ACodes) const
{
  ACodes->fill(false);
  const TShxDecoder D(GlyphView(), FFont ? FFont->CodeForm() : TShxCodeForm::Shapes);
  int I = 0;
  while (I <= D.Last()) {
    const Byte Code = D.U(I);
    (*ACodes)[Code >= 15 ? 15 : Code] = true;
    // Fixed-width operands are not bounds-checked here: running past the
    // end just ends the walk. The lists of codes 9 and 13 are checked.
    I = D.NextUnchecked(I);
  }
}

std::string TShxFont::GetShpText() const
{
  if (FShapes.empty())
    return std::string();
  std::string Text;
  if (FFontKind == fkBigFont)
    Text = BigFontShpHeader();
  else if (FFontKind == fkShpFont)
    Text = "*0,4," + FFontName + "\r\n" +
           Format("%u,%u,%u,0\r\n", unsigned(FAbove), unsigned(FBelow), unsigned(FModes));
  else
    Text = "*UNIFONT,6," + FFontName + "\r\n" +
           Format("%u,%u,%u,%u,%u,0\r\n", unsigned(FAbove), unsigned(FBelow), unsigned(FModes),
                  unsigned(FUniEncoding), unsigned(FUniType));
  std::size_t SizeHint = 2;
  for (const auto &Shape : FShapes)
    SizeHint += 18 + Shape->Name().size() + 5 * Shape->FGlyph.Size();
  {
    TShpTextWriter Writer(Text, SizeHint);
    for (const TShxShape *Shape : ExportOrder()) {
      WriteGlyphDefinition(Writer, *Shape, FMaxStrLen);
      Writer.Append("\r\n");
    }
    Writer.Append("\r\n");
  }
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
