// SPDX-License-Identifier: MIT
// The one reader of a shape definition's byte code, over the op table
// (ShxOpTable.h): where each command and each item of a list ends, which
// bounds hold, what its operands are and what code 14 skips. The
// interpreter's general path, the SHP text, the census and the font
// checker all walk definitions through it, so they cannot disagree on
// where a command ends.
#pragma once

#include "ShxError.h"
#include "ShxOpTable.h"

#include <cstdint>
#include <span>

// One command: the code byte at At and its row of the op table.
struct TShxCommand {
  int At = 0;
  // 0..14 a special code; 15 and up a vector byte.
  Byte Code = 0;
  const TShxOp *Op = &ShxOp(0);

  bool IsList() const { return Op->IsList(); }
  bool IsExtendedCall() const { return Op == &ShxExtendedCall; }
  // Operand bytes after the code; -1 for the lists of codes 9 and 13,
  // whose items follow the code.
  int Width() const { return IsList() ? -1 : Op->Width; }
  // Where the next command starts; for a list, where its first item starts.
  int Next() const { return At + Op->Size(); }
  // Bytes per item of a list.
  int ItemSize() const { return Op->ItemSize; }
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
    return {AAt, Code, &Row(Code, AAt)};
  }

  // The same, raising the special-code error when the fixed operands do
  // not all come before the last byte.
  TShxCommand Read(int AAt) const
  {
    TShxCommand C = Peek(AAt);
    if (C.Op->Width > 0 && AAt + C.Op->Width >= FLast)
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
    const int ItemLast = AItem + AList.ItemSize() - 1;
    if (AList.Op->ItemMayEndOnLast ? ItemLast > FLast : ItemLast >= FLast)
      RaiseSpecialCode(AItem - 1);
    return !IsListEnd(AItem);
  }

  // Where the command after the list starts, walking its items (raises as
  // ListItem does).
  int ListEnd(const TShxCommand &AList) const
  {
    int Q = AList.Next();
    while (ListItem(AList, Q))
      Q += AList.ItemSize();
    return Q + ShxListEndSize;
  }

  // The same without raising: -1 when the list runs past the definition.
  int FindListEnd(const TShxCommand &AList) const
  {
    for (int Q = AList.Next(); Q + ShxListEndSize - 1 <= FLast; Q += AList.ItemSize())
      if (IsListEnd(Q))
        return Q + ShxListEndSize;
    return -1;
  }

  // Where the command after AAt starts, without raising for operands that
  // run past the end (lists are walked and checked).
  int NextUnchecked(int AAt) const
  {
    const TShxCommand C = Peek(AAt);
    return C.IsList() ? ListEnd(C) : C.Next();
  }

  // The value of operand AIndex of the fixed-width command AC, as the op
  // table reads it; of the list item at AItem of the list AC.
  int Operand(const TShxCommand &AC, int AIndex) const
  {
    return AC.Op->Operand(FData + AC.At, AIndex);
  }
  int ItemOperand(const TShxCommand &AList, int AItem, int AIndex) const
  {
    return AList.Op->Operand(FData + AItem, AIndex);
  }
  // The glyph number a code 7 calls, or the primitive an extended call
  // draws.
  Word SubShape(const TShxCommand &ACall) const
  {
    return Word(Operand(ACall, ACall.IsExtendedCall() ? 1 : 0));
  }
  Word Primitive(const TShxCommand &ACall) const { return SubShape(ACall); }

  [[noreturn]] void RaiseSpecialCode(int APosition) const
  {
    throw EShxError(Format(ShxMessages::SpecialCode, APosition, int(FData[APosition]), FLast));
  }

private:
  // The row of the code at AAt; a big font's code 7 looks at the byte after
  // it.
  const TShxOp &Row(Byte ACode, int AAt) const
  {
    if (ACode != 7 || FForm != TShxCodeForm::BigFont)
      return ShxOp(ACode, FForm, false);
    const int Mark = AAt + ShxExtendedCall.Operands[0].Offset;
    return ShxOp(ACode, FForm, Mark <= FLast && FData[Mark] == 0);
  }
  // Whether the item at AItem is the pair 0,0 that ends a list.
  bool IsListEnd(int AItem) const
  {
    for (int K = 0; K < ShxListEndSize; ++K)
      if (FData[AItem + K] != 0)
        return false;
    return true;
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
    if (!ShxOp(ACode).TakesFlag) {
      FSet = FSet || ACode == VerticalCode;
      return true;
    }
    const bool Skip = FSet;
    FSet = false;
    return !Skip;
  }
  // The code that sets the flag.
  static constexpr Byte VerticalCode = 14;

private:
  bool FSet = false;
};
