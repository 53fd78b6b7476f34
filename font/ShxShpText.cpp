// SPDX-License-Identifier: MIT
// SHP output: a shape's definition bytes as source text, written as the op
// table lays out each command's operands, the census of the special codes
// it uses, the whole font as an SHP file, and the safe file replacement
// that the export and the compiler share.
#include "ShxCodePage.h"
#include "ShxFont.h"
#include "ShxShpTextSupport.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// Writes one operand of the command or item at ABytes as the op table says
// what it is: an octant byte in its notation, a 16-bit number as 0 and
// four hexadecimal digits, any other a signed or unsigned decimal byte.
char *PutOperand(char *P, const Byte *ABytes, const TShxOperand &AOperand)
{
  if (AOperand.Kind == TShxOperandKind::Octant)
    return PutOctantOperand(P, ABytes[AOperand.Offset]);
  if (AOperand.Size == 2) {
    *P++ = '0';
    return PutHex(P, unsigned(OperandValue(ABytes, AOperand)), 4);
  }
  return PutInt(P, OperandValue(ABytes, AOperand));
}

// Writes the first ACount operands of AOp at ABytes: in parentheses,
// "(A,B),", for a grouped row, else each after a comma, "A,B,".
char *PutOperands(char *P, const TShxOp &AOp, const Byte *ABytes, int ACount)
{
  if (AOp.Grouped)
    *P++ = '(';
  for (int K = 0; K < ACount; ++K) {
    if (AOp.Grouped && K > 0)
      *P++ = ',';
    P = PutOperand(P, ABytes, AOp.Operands[K]);
    if (!AOp.Grouped)
      *P++ = ',';
  }
  return AOp.Grouped ? PutText(P, "),") : P;
}

// Appends the SHP source text of AShape's definition to AWriter.
void WriteGlyphDefinition(TShpTextWriter &AWriter, const TShxShape &AShape, Byte AMaxStrLen)
{
  const std::span<const Byte> Glyph = AShape.GlyphView();
  const int Limit = ClampLimit(int(AMaxStrLen), MaxStrLenMin, MaxStrLenMax);
  const TShxDecoder D(Glyph, AShape.Font() ? AShape.Font()->CodeForm() : TShxCodeForm::Shapes);
  const int H = D.Last();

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

  // Writes the items of the list of code 9 or 13 at AList, each in
  // parentheses, the ending pair 0,0 included; returns where the command
  // after it starts. The line count follows the original program: code 9
  // counts its code, each pair's two bytes after the pair and one more
  // after the ending pair; code 13 counts each triple's three bytes after
  // the check and one byte for the ending pair.
  auto WriteList = [&](const TShxCommand &AList) {
    const TShxOp &Op = *AList.Op;
    const bool Pairs = AList.Code == 9;
    if (Pairs)
      C += 1;
    int Q = AList.Next();
    for (;;) {
      const bool Item = D.ListItem(AList, Q);
      const int Operands = Item ? Op.OperandCount : ShxListEndSize;
      AWriter.Commit(
          PutOperands(AWriter.Room(TShpTextWriter::MaxItem), Op, D.Data() + Q, Operands));
      if (Pairs) {
        Count(Item ? Op.ItemSize : ShxListEndSize);
        if (!Item)
          Count(1);
      } else if (Item) {
        Count(0);
        C += Op.ItemSize;
      } else {
        Count(1);
      }
      if (!Item)
        return Q + ShxListEndSize;
      Q += Op.ItemSize;
    }
  };

  int I = 0;
  while (I <= H) {
    const TShxCommand Command = D.Read(I);
    const TShxOp &Op = *Command.Op;
    const Byte Code = Command.Code;
    P = AWriter.Room(TShpTextWriter::MaxItem);
    if (Code == 0) {
      // A 0 inside the definition keeps its comma, or it would merge with
      // the next item ("0" then "010," would read back as "0010,").
      P = I < H ? PutText(P, "0,") : PutText(P, "0");
    } else if (Code >= ShxFirstVector) {
      *P++ = '0';
      P = PutHex(P, Code, 2);
      *P++ = ',';
    } else {
      P = PutInt(P, Code);
      *P++ = ',';
      if (Op.IsList()) {
        AWriter.Commit(P);
        I = WriteList(Command);
        continue;
      }
      P = PutOperands(P, Op, D.Data() + I, Op.OperandCount);
    }
    AWriter.Commit(P);
    Count(Op.Size());
    I += Op.Size();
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
