// SPDX-License-Identifier: MIT
// What each command of a shape definition does, written once against a
// target, as HarfBuzz's path_procs_t writes a charstring's path operators
// once against an environment and a sink. Two targets run them: the frame
// of a shape's run on the general path (TShxRun::ExecuteOne, every
// command), and the registers of the interpreter's fast loop
// (TShxRun::RunFast, the commands real fonts are made of). The loops only
// dispatch here and keep their own books: steps, bounds, buffers, the pen
// state their tables stand for. Operands are read where the op table
// (ShxOpTable.h) puts them.
//
// A target T offers, for the commands both paths run:
//   double X(), Y()            the current point
//   double Scale()             drawing units per shape unit
//   double Offset(Byte B)      the byte B read signed, times the scale,
//                              exactly as int8(B) * Scale() gives it
//   void MoveTo(double, double)  the point moves there and is plotted
//                              with the pen as it is
//   void SetPenDown(bool)
// and, for the commands only the general path runs:
//   void SetScale(double)
//   void MoveToPenUp(double, double)  the same with the pen up, which
//                              then is as it was
//   TPositionStack &Positions()
//   void DrawArc(bool AClockwise, double ACenterX, double ACenterY,
//                double ARadius, double AStartAngle, double ASweep)
//   void CallSubShape(Word ANumber)
//   void CallPrimitive(Word ANumber, int AX, int AY, int AWidth, int AHeight)
#pragma once

#include "ShxFont.h"
#include "ShxOpTable.h"

namespace ShxCommands {

using K = TShxOperandKind;

// The meanings below take their operands by position in these rows.
static_assert(ShxOps[3].Operands[0].Kind == K::ScaleFactor &&
              ShxOps[4].Size() == ShxOps[3].Size() &&
              ShxOps[4].Operands[0].Offset == ShxOps[3].Operands[0].Offset);
static_assert(ShxOps[8].Operands[0].Kind == K::DX && ShxOps[8].Operands[1].Kind == K::DY);
static_assert(ShxOps[9].Operands[0].Kind == K::DX && ShxOps[9].Operands[1].Kind == K::DY);
static_assert(ShxOps[10].Operands[0].Kind == K::Radius && ShxOps[10].Operands[1].Kind == K::Octant);
static_assert(ShxOps[11].Operands[0].Kind == K::StartOffset &&
              ShxOps[11].Operands[1].Kind == K::EndOffset &&
              ShxOps[11].Operands[2].Kind == K::RadiusHigh &&
              ShxOps[11].Operands[3].Kind == K::RadiusLow &&
              ShxOps[11].Operands[4].Kind == K::Octant);
static_assert(ShxOps[12].Operands[2].Kind == K::Bulge && ShxOps[13].Operands[2].Kind == K::Bulge);
static_assert(ShxExtendedCall.Operands[1].Kind == K::Primitive &&
              ShxExtendedCall.Operands[5].Kind == K::CellHeight);

inline constexpr Byte ScaleDownCode = 3;

// Unit steps of the sixteen vector directions.
inline constexpr double VectorDirections[16][2] = {
    {1, 0},  {1, 0.5},   {1, 1},   {0.5, 1},   {0, 1},  {-0.5, 1}, {-1, 1}, {-1, 0.5},
    {-1, 0}, {-1, -0.5}, {-1, -1}, {-0.5, -1}, {0, -1}, {0.5, -1}, {1, -1}, {1, -0.5},
};

// Code 1: the pen goes down; each point after it draws a line to itself.
template <class T> [[gnu::always_inline]] inline void PenDown(T &S)
{
  S.SetPenDown(true);
}

// Code 2: the pen goes up; points after it are moved to.
template <class T> [[gnu::always_inline]] inline void PenUp(T &S)
{
  S.SetPenDown(false);
}

// A move by the displacement operands dx, dy of the command or item at
// ABytes of row AOp, in shape units at the scale; the point is plotted.
template <class T>
[[gnu::always_inline]] inline void MoveBy(T &S, const Byte *ABytes, const TShxOp &AOp)
{
  const Byte DX = ABytes[AOp.Operands[0].Offset];
  const Byte DY = ABytes[AOp.Operands[1].Offset];
  S.MoveTo(S.X() + S.Offset(DX), S.Y() + S.Offset(DY));
}

// Code 8: a move by (dx, dy).
template <class T> [[gnu::always_inline]] inline void Move(T &S, const Byte *ACommand)
{
  MoveBy(S, ACommand, ShxOps[8]);
}

// Each item of code 9's list: a move by its (dx, dy).
template <class T> [[gnu::always_inline]] inline void MoveItem(T &S, const Byte *AItem)
{
  MoveBy(S, AItem, ShxOps[9]);
}

// A vector byte: its length (high nibble) in its direction (low nibble),
// at the scale; the point is plotted. A length of 0 plots the point again
// where it is (with the pen down, a dot).
template <class T> [[gnu::always_inline]] inline void Vector(T &S, Byte ACode)
{
  const Byte Length = ACode >> 4;
  const Byte Direction = ACode & 0x0F;
  S.MoveTo(S.X() + Length * VectorDirections[Direction][0] * S.Scale(),
           S.Y() + Length * VectorDirections[Direction][1] * S.Scale());
}

// Whether the scale change at ACommand (code 3 or 4) fails: code 3 with
// an operand of 0 divides by zero.
[[gnu::always_inline]] inline bool ScaleDividesByZero(const Byte *ACommand)
{
  return ACommand[0] == ScaleDownCode && ShxOps[ScaleDownCode].Operand(ACommand, 0) == 0;
}

[[noreturn, gnu::cold, gnu::noinline]] inline void RaiseScaleDivision(double AScale)
{
  CheckedDivide(AScale, 0.0);
  throw EShxError(ShxMessages::ZeroDivide);
}

// Codes 3 and 4: AScale divided, respectively multiplied, by the operand
// n; a division by 0 raises CheckedDivide's error.
[[gnu::always_inline]] inline double ScaleAfter(const Byte *ACommand, double AScale)
{
  // Codes 3 and 4 lay out their operand alike.
  const double N = ShxOps[ScaleDownCode].Operand(ACommand, 0);
  if (ACommand[0] != ScaleDownCode)
    return AScale * N;
  if (N == 0) [[unlikely]]
    RaiseScaleDivision(AScale);
  return AScale / N;
}

// Codes 3 and 4 on the general path. The new scale lasts to the end of
// this shape's run and is handed to the sub-shapes it calls.
template <class T> inline void Scale(T &S, const Byte *ACommand)
{
  S.SetScale(ScaleAfter(ACommand, S.Scale()));
}

// Code 5: the current point is pushed on the position stack.
template <class T> inline void Push(T &S)
{
  S.Positions().Push(TPosition(S.X(), S.Y()));
}

// Code 6: the point on top of the stack, taken off, becomes the current
// point, plotted with the pen up; an empty stack changes nothing.
template <class T> inline void Pop(T &S)
{
  if (S.Positions().Count() == 0)
    return;
  const TPosition Top = S.Positions().Pop();
  S.MoveToPenUp(Top.X(), Top.Y());
}

// Code 7: the glyph numbered by the operand of row AOp (one byte, or two
// in a Unicode font) is drawn from the current point at the current
// scale, and leaves its end point as the current point; the pen is up
// after it.
template <class T> inline void Call(T &S, const Byte *ACommand, const TShxOp &AOp)
{
  S.CallSubShape(Word(AOp.Operand(ACommand, 0)));
  S.SetPenDown(false);
}

// Code 7 of a big font with a 0 after it: the primitive drawn in a cell
// at the offset (x, y) from the current point, stretched to the width and
// height; the current point stays, plotted again with the pen up.
template <class T> inline void CallCell(T &S, const Byte *ACommand)
{
  const TShxOp &Op = ShxExtendedCall;
  S.CallPrimitive(Word(Op.Operand(ACommand, 1)), Op.Operand(ACommand, 2), Op.Operand(ACommand, 3),
                  Op.Operand(ACommand, 4), Op.Operand(ACommand, 5));
  S.SetPenDown(false);
  S.MoveTo(S.X(), S.Y());
}

// Code 10: an arc of whole octants (ShxArc.cpp) from the current point,
// whose radius is the operand at the scale.
template <class T> inline void OctantArc(T &S, const Byte *ACommand)
{
  const TShxOp &Op = ShxOps[10];
  Byte A, B;
  bool Clockwise;
  DecodeOctantByte(Byte(Op.Operand(ACommand, 1)), A, B, Clockwise);
  const double R = Op.Operand(ACommand, 0) * S.Scale();
  double Cx, Cy;
  int Start, Sweep;
  CalcOctantArc(S.X(), S.Y(), R, A, B, Clockwise, Cx, Cy, Start, Sweep);
  S.DrawArc(Clockwise, Cx, Cy, R, Start, Sweep);
}

// Code 11: an arc of octants with offsets at both ends (ShxArc.cpp), whose
// radius is the 16-bit number of its high and low bytes at the scale.
template <class T> inline void FractionalArc(T &S, const Byte *ACommand)
{
  const TShxOp &Op = ShxOps[11];
  Byte A, B;
  bool Clockwise;
  DecodeOctantByte(Byte(Op.Operand(ACommand, 4)), A, B, Clockwise);
  const double R = (Op.Operand(ACommand, 2) * 256 + Op.Operand(ACommand, 3)) * S.Scale();
  double Cx, Cy, Start, Sweep;
  CalcFractionalArc(S.X(), S.Y(), R, A, B, Byte(Op.Operand(ACommand, 0)),
                    Byte(Op.Operand(ACommand, 1)), Clockwise, Cx, Cy, Start, Sweep);
  S.DrawArc(Clockwise, Cx, Cy, R, Start, Sweep);
}

// Code 12, and each item of code 13's list: a segment to the current point
// moved by (dx, dy) at the scale, bent by the bulge (ShxArc.cpp); a bulge of
// 0 is a straight move.
template <class T> inline void BulgeBy(T &S, const Byte *ABytes, const TShxOp &AOp)
{
  const int Bulge = AOp.Operand(ABytes, 2);
  const double DX = AOp.Operand(ABytes, 0) * S.Scale();
  const double DY = AOp.Operand(ABytes, 1) * S.Scale();
  if (Bulge == 0) {
    S.MoveTo(S.X() + DX, S.Y() + DY);
    return;
  }
  double Cx, Cy, R, Start, Sweep;
  bool Clockwise;
  CalcBulgeArc(S.X(), S.Y(), DX, DY, Bulge, 127, Cx, Cy, R, Start, Sweep, Clockwise);
  S.DrawArc(Clockwise, Cx, Cy, R, Start, Sweep);
}

template <class T> inline void Bulge(T &S, const Byte *ACommand)
{
  BulgeBy(S, ACommand, ShxOps[12]);
}

template <class T> inline void BulgeItem(T &S, const Byte *AItem)
{
  BulgeBy(S, AItem, ShxOps[13]);
}

} // namespace ShxCommands
