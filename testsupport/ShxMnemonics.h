// SPDX-License-Identifier: MIT
// Shape definitions written in mnemonics, "down, move 3 -4, arc 2 -043,
// vec 1 0A, end", turned into their bytes, as OTS's tests build CFF
// charstrings from operator names. The mnemonics, the operands each
// command takes and what each operand is come from the font core's op
// table (ShxOpTable.h), so this encoder writes no layout of its own; the
// tests that pin bytes for a few lines check the table in turn.
//
// A definition is commands separated by commas; a command is a mnemonic
// and its operands separated by blanks:
//   end down up scale-down N scale-up N push pop call N call-cell 0 P X Y W H
//   move DX DY moves DX DY ... 0 0 arc R OCTANT
//   fraction-arc START END HIGH LOW OCTANT bulge DX DY BULGE
//   bulges DX DY BULGE ... 0 0 vertical
//   vec LENGTH DIRECTION    a vector byte (LENGTH × 16 + DIRECTION, 15 or more)
//   byte B ...              bytes as they are, for definitions the grammar
//                           does not make (a command cut short, a list
//                           without its end)
// The items of a list are written one after the other, its ending pair
// 0 0 too. Numbers are decimal, or hexadecimal when they start with 0 and
// have more digits, as in SHP text ("0A", "0FE01"); a minus sign negates.
// An octant operand is written as SHP text writes it: "043" counter-
// clockwise, "-043" clockwise. A number out of its operand's range, an
// unknown mnemonic or a missing operand throws std::invalid_argument.
#pragma once

#include "ShxOpTable.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ShxMnemonicsDetail {

inline std::vector<std::string_view> Split(std::string_view AText, char ASeparator)
{
  std::vector<std::string_view> Parts;
  std::size_t Start = 0;
  for (std::size_t I = 0; I <= AText.size(); ++I)
    if (I == AText.size() || AText[I] == ASeparator) {
      Parts.push_back(AText.substr(Start, I - Start));
      Start = I + 1;
    }
  return Parts;
}

// The words of a command, blanks between them.
inline std::vector<std::string_view> Words(std::string_view AText)
{
  std::vector<std::string_view> Result;
  std::size_t I = 0;
  while (I < AText.size()) {
    while (I < AText.size() && (AText[I] == ' ' || AText[I] == '\t' || AText[I] == '\n'))
      ++I;
    std::size_t End = I;
    while (End < AText.size() && AText[End] != ' ' && AText[End] != '\t' && AText[End] != '\n')
      ++End;
    if (End > I)
      Result.push_back(AText.substr(I, End - I));
    I = End;
  }
  return Result;
}

[[noreturn]] inline void Fail(const std::string &AWhat, std::string_view ACommand)
{
  throw std::invalid_argument(AWhat + " in \"" + std::string(ACommand) + "\"");
}

// A number as the mnemonics write it; ANegative tells whether it had a
// minus sign (an octant operand keeps the sign as its clockwise bit).
inline long Number(std::string_view AWord, bool &ANegative, std::string_view ACommand)
{
  ANegative = !AWord.empty() && AWord[0] == '-';
  const std::string Digits(AWord.substr(ANegative ? 1 : 0));
  const int Base = Digits.size() > 1 && Digits[0] == '0' ? 16 : 10;
  char *End = nullptr;
  const long Value = Digits.empty() ? 0 : std::strtol(Digits.c_str(), &End, Base);
  if (Digits.empty() || *End != '\0')
    Fail("\"" + std::string(AWord) + "\" is no number", ACommand);
  return ANegative ? -Value : Value;
}

// One operand of kind AOperand as its bytes.
inline void PutOperand(std::vector<Byte> &AOut, const TShxOperand &AOperand, std::string_view AWord,
                       std::string_view ACommand)
{
  bool Negative;
  const long Value = Number(AWord, Negative, ACommand);
  if (AOperand.Kind == TShxOperandKind::Octant) {
    if (-Value > 0x7F || Value > 0xFF)
      Fail("octant \"" + std::string(AWord) + "\" out of range", ACommand);
    AOut.push_back(Negative ? Byte(0x80 | -Value) : Byte(Value));
    return;
  }
  const long Low = AOperand.Signed ? -128 : 0;
  const long High = AOperand.Size == 2 ? 0xFFFF : AOperand.Signed ? 127 : 255;
  if (Value < Low || Value > High)
    Fail("operand \"" + std::string(AWord) + "\" out of range", ACommand);
  if (AOperand.Size == 2)
    AOut.push_back(Byte(Value >> 8));
  AOut.push_back(Byte(Value & 0xFF));
}

// The row whose mnemonic is AName in the form AForm, or null.
inline const TShxOp *FindOp(std::string_view AName, TShxCodeForm AForm, Byte &ACode)
{
  if (AName == ShxExtendedCall.Mnemonic) {
    ACode = 7;
    return AForm == TShxCodeForm::BigFont ? &ShxExtendedCall : nullptr;
  }
  for (int Code = 0; Code < ShxFirstVector; ++Code)
    if (ShxOps[Code].Mnemonic == AName) {
      ACode = Byte(Code);
      return &ShxOp(ACode, AForm, false);
    }
  return nullptr;
}

} // namespace ShxMnemonicsDetail

// The bytes of the definition AText, with code 7 read as in AForm.
inline std::vector<Byte> EncodeMnemonics(std::string_view AText,
                                         TShxCodeForm AForm = TShxCodeForm::Shapes)
{
  using namespace ShxMnemonicsDetail;
  std::vector<Byte> Out;
  for (std::string_view Command : Split(AText, ',')) {
    const std::vector<std::string_view> W = Words(Command);
    if (W.empty())
      Fail("empty command", Command);
    const std::size_t Operands = W.size() - 1;
    bool Negative;
    if (W[0] == "byte") {
      for (std::size_t I = 1; I < W.size(); ++I) {
        const long Value = Number(W[I], Negative, Command);
        if (Value < -128 || Value > 255)
          Fail("byte out of range", Command);
        Out.push_back(Byte(Value & 0xFF));
      }
      continue;
    }
    if (W[0] == ShxOps[ShxFirstVector].Mnemonic) {
      if (Operands != 2)
        Fail("a vector takes a length and a direction", Command);
      const long Length = Number(W[1], Negative, Command);
      const long Direction = Number(W[2], Negative, Command);
      const long Code = Length * 16 + Direction;
      if (Length < 0 || Length > 15 || Direction < 0 || Direction > 15 || Code < ShxFirstVector)
        Fail("no vector byte", Command);
      Out.push_back(Byte(Code));
      continue;
    }
    Byte Code = 0;
    const TShxOp *Op = FindOp(W[0], AForm, Code);
    if (!Op)
      Fail("unknown mnemonic", Command);
    Out.push_back(Code);
    if (Op->IsList()) {
      // Items one after the other, the ending pair as the first operands
      // of an item.
      for (std::size_t I = 0; I < Operands; ++I)
        PutOperand(Out, Op->Operands[I % Op->OperandCount], W[I + 1], Command);
    } else {
      if (Operands != Op->OperandCount)
        Fail("takes " + std::to_string(Op->OperandCount) + " operands", Command);
      for (std::size_t I = 0; I < Operands; ++I)
        PutOperand(Out, Op->Operands[I], W[I + 1], Command);
    }
  }
  return Out;
}
