// SPDX-License-Identifier: MIT
// The one reader of a shape definition's byte code: which operand bytes
// each command takes, how the lists of codes 9 and 13 end, which bounds
// hold and what code 14 skips. The interpreter, the SHP text, the census
// and the font checker all walk definitions through it, so they cannot
// disagree on where a command ends.
#pragma once

#include "ShxError.h"

#include <cstdint>
#include <span>

using Byte = std::uint8_t;
using Word = std::uint16_t;

// How code 7 reads its operand: one byte in a shapes file, two (high byte
// first) in a Unicode font; in a big font one byte, or after a 0 an
// extended call of seven (0, primitive high and low, x, y, width, height).
enum class TShxCodeForm { Shapes, Unicode, BigFont };

// Operand bytes of the extended call after its code 7.
constexpr int ExtendedCallWidth = 7;

// One command: the code byte at At and its fixed operands.
struct TShxCommand {
  int At = 0;
  // 0..14 a special code; 15 and up a vector byte.
  Byte Code = 0;
  // Operand bytes after the code; -1 for the lists of codes 9 and 13,
  // whose items follow the code.
  int Width = 0;

  bool IsList() const { return Width < 0; }
  bool IsExtendedCall() const { return Code == 7 && Width == ExtendedCallWidth; }
  // Where the next command starts; for a list, where its first item starts.
  int Next() const { return At + 1 + (Width < 0 ? 0 : Width); }
  // Item size of a list: pairs for code 9, triples for code 13.
  int ItemSize() const { return Code == 9 ? 2 : 3; }
};

class TShxDecoder {
public:
  TShxDecoder(std::span<const Byte> AGlyph, TShxCodeForm AForm)
      : FData(AGlyph.data()), FLast(int(AGlyph.size()) - 1), FForm(AForm)
  {}

  // Index of the last byte (the ending 0 of a sound definition); -1 when
  // there are no bytes.
  int Last() const { return FLast; }
  TShxCodeForm Form() const { return FForm; }
  Byte U(int AIndex) const { return FData[AIndex]; }
  const Byte *Data() const { return FData; }
  int S(int AIndex) const { return std::int8_t(FData[AIndex]); }

  // The command at AAt with its operand width; the operands are not
  // checked against the end.
  TShxCommand Peek(int AAt) const
  {
    const Byte Code = FData[AAt];
    return {AAt, Code, Code < 15 ? Width(Code, AAt) : 0};
  }

  // The same, raising the special-code error when the fixed operands do
  // not all come before the last byte.
  TShxCommand Read(int AAt) const
  {
    TShxCommand C = Peek(AAt);
    if (C.Width > 0 && AAt + C.Width >= FLast)
      RaiseSpecialCode(AAt);
    return C;
  }

  // An item of the list of code 9 or 13 at AItem: true for an operand
  // pair or triple, false for the ending pair 0,0. A pair must end before
  // the last byte; a triple may end on it, and so must the triple the
  // ending pair of code 13 starts. A list that runs out raises the
  // special-code error at the byte before the item (the code itself for
  // the first item).
  bool ListItem(const TShxCommand &AList, int AItem) const
  {
    if (AList.Code == 9 ? AItem + 1 >= FLast : AItem + 2 > FLast)
      RaiseSpecialCode(AItem - 1);
    return FData[AItem] != 0 || FData[AItem + 1] != 0;
  }

  // Where the command after the list starts, walking its items (raises as
  // ListItem does).
  int ListEnd(const TShxCommand &AList) const
  {
    int Q = AList.Next();
    while (ListItem(AList, Q))
      Q += AList.ItemSize();
    return Q + 2;
  }

  // The same without raising: -1 when the list runs past the definition.
  int FindListEnd(const TShxCommand &AList) const
  {
    for (int Q = AList.Next(); Q + 1 <= FLast; Q += AList.ItemSize())
      if (FData[Q] == 0 && FData[Q + 1] == 0)
        return Q + 2;
    return -1;
  }

  // Where the command after AAt starts, without raising for operands that
  // run past the end (lists are walked and checked).
  int NextUnchecked(int AAt) const
  {
    const TShxCommand C = Peek(AAt);
    return C.IsList() ? ListEnd(C) : C.Next();
  }

  // The glyph number a code 7 calls (not an extended call).
  Word SubShape(const TShxCommand &ACall) const
  {
    return FForm == TShxCodeForm::Unicode ? Word((FData[ACall.At + 1] << 8) | FData[ACall.At + 2])
                                          : FData[ACall.At + 1];
  }
  // The primitive an extended call draws.
  Word Primitive(const TShxCommand &ACall) const
  {
    return Word((FData[ACall.At + 2] << 8) | FData[ACall.At + 3]);
  }

  [[noreturn]] void RaiseSpecialCode(int APosition) const
  {
    throw EShxError(Format(ShxMessages::SpecialCode, APosition, int(FData[APosition]), FLast));
  }

private:
  int Width(Byte ACode, int AAt) const
  {
    // Codes 0 to 14; code 7 as a shapes file reads it.
    static constexpr signed char Widths[15] = {0, 0, 0, 1, 1, 0, 0, 1, 2, -1, 2, 5, 3, -1, 0};
    if (ACode != 7 || FForm == TShxCodeForm::Shapes)
      return Widths[ACode];
    if (FForm == TShxCodeForm::Unicode)
      return 2;
    return AAt + 1 <= FLast && FData[AAt + 1] == 0 ? ExtendedCallWidth : 1;
  }

  const Byte *FData;
  int FLast;
  TShxCodeForm FForm;
};

// Code 14: the command after it is skipped (its operands still read),
// except codes 0, 1 and 2, which run and leave the flag set, and code 14,
// which sets it again.
class TVerticalFlag {
public:
  TVerticalFlag() = default;
  explicit TVerticalFlag(bool APending) : FSet(APending) {}
  // Whether the next command that takes the flag is skipped.
  bool Pending() const { return FSet; }
  // Whether the command with ACode runs; call once per command, in order.
  bool Runs(Byte ACode)
  {
    if (ACode <= 2)
      return true;
    if (ACode == 14) {
      FSet = true;
      return true;
    }
    const bool Skip = FSet;
    FSet = false;
    return !Skip;
  }

private:
  bool FSet = false;
};
