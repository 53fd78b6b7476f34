// SPDX-License-Identifier: MIT
// The byte code of shape definitions, one row per command: the operand
// bytes after its code and what each one is, how the lists of codes 9 and
// 13 are made, which commands code 14 skips, how the SHP text writes the
// operands and the mnemonic the tests write the command by. This is the
// only place an operand layout is written down: the decoder (and through
// it the interpreter, the SHP text, the census and the checker), the SHP
// compiler, the interpreter's fast loop and the tests' mnemonic encoder
// all read it here.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

using Byte = std::uint8_t;
using Word = std::uint16_t;

// How code 7 reads its operand: one byte in a shapes file, two (high byte
// first) in a Unicode font; in a big font one byte, or after a 0 an
// extended call (0, primitive high and low, x, y, width, height).
enum class TShxCodeForm { Shapes, Unicode, BigFont };

// What an operand byte (or pair of bytes) stands for.
enum class TShxOperandKind : std::uint8_t {
  ScaleFactor, // codes 3 and 4: what the scale is divided or multiplied by
  ShapeNumber, // code 7: the glyph called (one byte)
  WideNumber,  // code 7 of a Unicode font: the glyph called, 16 bits
  CallMark,    // code 7 of a big font: the 0 that makes the call extended
  Primitive,   // the extended call's primitive, 16 bits
  DX,          // a displacement along x, in shape units
  DY,          // a displacement along y, in shape units
  Radius,      // code 10: the arc's radius, in shape units
  Octant,      // codes 10, 11: bit 7 clockwise, bits 6..4 start octant, 2..0 count
  StartOffset, // code 11: where the arc starts past its octant, in 256ths
  EndOffset,   // code 11: where it ends, likewise
  RadiusHigh,  // code 11: the radius's high byte
  RadiusLow,   // code 11: and its low byte
  Bulge,       // codes 12, 13: the tangent of a quarter of the sweep, times 127
  CellWidth,   // the extended call's cell width
  CellHeight,  // and height
};

// Bytes (1, or 2 for a 16-bit number, high byte first) and signedness of
// each kind of operand.
constexpr std::uint8_t OperandSize(TShxOperandKind AKind)
{
  return AKind == TShxOperandKind::WideNumber || AKind == TShxOperandKind::Primitive ? 2 : 1;
}
constexpr bool OperandSigned(TShxOperandKind AKind)
{
  return AKind == TShxOperandKind::DX || AKind == TShxOperandKind::DY ||
         AKind == TShxOperandKind::Bulge;
}

struct TShxOperand {
  TShxOperandKind Kind{};
  // Where it lies: from the code byte for a command of fixed width, from
  // the item's first byte for an item of a list.
  std::uint8_t Offset = 0;
  std::uint8_t Size = 1;
  bool Signed = false;
};

// The operands' value: a two's-complement byte (-128..127), an unsigned
// byte (0..255) or a 16-bit number, as the operand says.
constexpr int OperandValue(const Byte *ACommand, const TShxOperand &AOperand)
{
  const Byte *P = ACommand + AOperand.Offset;
  if (AOperand.Size == 2)
    return (P[0] << 8) | P[1];
  return AOperand.Signed ? int(std::int8_t(P[0])) : int(P[0]);
}

// One command of the byte code.
struct TShxOp {
  std::string_view Mnemonic;
  // Operand bytes after the code; 0 for a list, whose items follow it.
  std::uint8_t Width = 0;
  // A list's bytes per item; 0 for a command of fixed width.
  std::uint8_t ItemSize = 0;
  // Whether a list's item may end on the definition's last byte (code
  // 13's triples may; code 9's pairs must end before it).
  bool ItemMayEndOnLast = false;
  // Whether code 14 skips the command (then clears); codes 0, 1 and 2 run
  // and leave the flag for the next command, code 14 sets it again.
  bool TakesFlag = true;
  // Whether the SHP text writes the operands in parentheses, "8,(-3,4),",
  // rather than each after a comma, "3,2,".
  bool Grouped = false;
  // The operands of the command, or of one item of a list.
  std::uint8_t OperandCount = 0;
  TShxOperand Operands[6]{};

  constexpr bool IsList() const { return ItemSize != 0; }
  // The command's bytes, code included (a list: the code alone).
  constexpr int Size() const { return 1 + Width; }
  // The value of the operand AIndex of the command (or item) at ACommand.
  constexpr int Operand(const Byte *ACommand, int AIndex) const
  {
    return OperandValue(ACommand, Operands[AIndex]);
  }
};

// A list ends with the pair 0,0 where the next item would start: its first
// two operand bytes both 0. Only those two bytes are consumed.
inline constexpr int ShxListEndSize = 2;

namespace ShxOpRows {
using K = TShxOperandKind;
enum TRowKind { Plain, Grouped, Flagless, List, BulgeList };

// A row from the kinds of its operands, in byte order; the widths and
// offsets follow from the kinds.
constexpr TShxOp Row(std::string_view AMnemonic, TRowKind ARow,
                     std::initializer_list<TShxOperandKind> AOperands = {})
{
  TShxOp Op;
  Op.Mnemonic = AMnemonic;
  Op.TakesFlag = ARow != Flagless;
  Op.Grouped = ARow != Plain && ARow != Flagless;
  const bool IsList = ARow == List || ARow == BulgeList;
  Op.ItemMayEndOnLast = ARow == BulgeList;
  int At = IsList ? 0 : 1;
  for (TShxOperandKind Kind : AOperands) {
    Op.Operands[Op.OperandCount++] = {Kind, std::uint8_t(At), OperandSize(Kind),
                                      OperandSigned(Kind)};
    At += OperandSize(Kind);
  }
  if (IsList)
    Op.ItemSize = std::uint8_t(At);
  else
    Op.Width = std::uint8_t(At - 1);
  return Op;
}

// Codes 0 to 14, then the row of the vector bytes 15..255 (the high nibble
// a length, the low nibble a direction); code 7 as a shapes file reads it.
inline constexpr TShxOp Ops[16] = {
    Row("end", Flagless),
    Row("down", Flagless),
    Row("up", Flagless),
    Row("scale-down", Plain, {K::ScaleFactor}),
    Row("scale-up", Plain, {K::ScaleFactor}),
    Row("push", Plain),
    Row("pop", Plain),
    Row("call", Plain, {K::ShapeNumber}),
    Row("move", Grouped, {K::DX, K::DY}),
    Row("moves", List, {K::DX, K::DY}),
    Row("arc", Grouped, {K::Radius, K::Octant}),
    Row("fraction-arc", Grouped,
        {K::StartOffset, K::EndOffset, K::RadiusHigh, K::RadiusLow, K::Octant}),
    Row("bulge", Grouped, {K::DX, K::DY, K::Bulge}),
    Row("bulges", BulgeList, {K::DX, K::DY, K::Bulge}),
    Row("vertical", Flagless),
    Row("vec", Plain),
};
// Code 7 of a Unicode font, and a big font's extended call (code 7 with a
// 0 after it).
inline constexpr TShxOp UnicodeCall = Row("call", Plain, {K::WideNumber});
inline constexpr TShxOp ExtendedCall =
    Row("call-cell", Plain, {K::CallMark, K::Primitive, K::DX, K::DY, K::CellWidth, K::CellHeight});
} // namespace ShxOpRows

inline constexpr const TShxOp (&ShxOps)[16] = ShxOpRows::Ops;
inline constexpr const TShxOp &ShxUnicodeCall = ShxOpRows::UnicodeCall;
inline constexpr const TShxOp &ShxExtendedCall = ShxOpRows::ExtendedCall;

// The first code that is a vector byte.
inline constexpr Byte ShxFirstVector = 15;

// The row of ACode as a shapes file reads it (vector bytes share a row).
constexpr const TShxOp &ShxOp(Byte ACode)
{
  return ShxOps[ACode < ShxFirstVector ? ACode : ShxFirstVector];
}

// The row of ACode in a definition of the form AForm; AExtended: for a big
// font's code 7, whether a 0 follows it.
constexpr const TShxOp &ShxOp(Byte ACode, TShxCodeForm AForm, bool AExtended)
{
  if (ACode != 7 || AForm == TShxCodeForm::Shapes)
    return ShxOp(ACode);
  if (AForm == TShxCodeForm::Unicode)
    return ShxUnicodeCall;
  return AExtended ? ShxExtendedCall : ShxOp(ACode);
}
