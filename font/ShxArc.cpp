// SPDX-License-Identifier: MIT
// Arc geometry of codes 10 to 13: octant arcs, fractional arcs and bulge
// segments (what the commands make of their operands, ShxCommands.h), all
// drawn as runs of chords through PlotPoint, and announced as arcs to a
// canvas that takes them.
#include "ShxRun.h"

#include <cmath>

namespace {
constexpr double Pi = M_PI;
double Radians(double ADegrees)
{
  return ADegrees * Pi / 180.0;
}
} // namespace

void DecodeOctantByte(Byte AValue, Byte &AStartOctant, Byte &AOctantCount, bool &AClockwise)
{
  AClockwise = (AValue & 0x80) != 0;
  AStartOctant = Byte((AValue & 0x70) >> 4);
  AOctantCount = Byte(AValue & 7);
}

void CalcOctantArc(double AX, double AY, double ARadius, Byte AStartOctant, Byte AOctantCount,
                   bool AClockwise, double &ACenterX, double &ACenterY, int &AStartAngle,
                   int &ASweep)
{
  AStartAngle = AStartOctant * 45;
  // The angle is held in single precision, as the fonts' arcs were made.
  const float Theta = float(Radians(AStartOctant * 45.0));
  ACenterX = AX - ARadius * std::cos(double(Theta));
  ACenterY = AY - ARadius * std::sin(double(Theta));
  ASweep = AOctantCount == 0 ? 360 : AOctantCount * 45;
  if (AClockwise)
    AStartAngle = 360 - AStartAngle;
}

void CalcFractionalArc(double AX, double AY, double ARadius, Byte AStartOctant, Byte AOctantCount,
                       Byte AStartOffset, Byte AEndOffset, bool AClockwise, double &ACenterX,
                       double &ACenterY, double &AStartAngle, double &ASweep)
{
  const double So = AStartOffset * 45.0 / 256.0;
  const double Eo = AEndOffset * 45.0 / 256.0;
  const int A = AStartOctant;
  const int B = AOctantCount;
  double Start;
  double Sweep;
  if (!AClockwise) {
    Start = A * 45 + So;
    if (B != 0) {
      double End = AEndOffset == 0 ? (A + B) * 45 + Eo : (A + B - 1) * 45 + Eo;
      Sweep = End - Start;
    } else {
      Sweep = 315 + Eo - So;
    }
  } else {
    const int H = (8 - A) % 8;
    Start = H * 45 + So;
    double End;
    if (B == 0)
      End = (H - 1) * 45 + Eo;
    else if (AEndOffset == 0)
      End = (H + B) * 45 + Eo;
    else
      End = (H + B - 1) * 45 + Eo;
    if (End > 360)
      End -= 360;
    Sweep = End >= Start ? End - Start : 360 + End - Start;
  }
  if (Sweep > 360)
    Sweep = 360;
  const double Theta = Radians(AClockwise ? 360 - Start : Start);
  ACenterX = AX - ARadius * std::cos(Theta);
  ACenterY = AY - ARadius * std::sin(Theta);
  AStartAngle = Start;
  ASweep = Sweep;
}

void CalcBulgeArc(double AX, double AY, double ADX, double ADY, double ABulge, double ADivisor,
                  double &ACenterX, double &ACenterY, double &ARadius, double &AStartAngle,
                  double &ASweep, bool &AClockwise)
{
  AClockwise = ABulge < 0;
  const double X1 = AX, Y1 = AY;
  const double X2 = AX + ADX, Y2 = AY + ADY;
  const double C = std::sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1));
  const double H = C / 2;
  const double S = std::fabs(ABulge) * C / 2 / ADivisor;
  // A zero displacement gives 0/0 here and stops the run.
  const double R = CheckedDivide(H * H + S * S, S) / 2;
  const double Mx = (X1 + X2) / 2, My = (Y1 + Y2) / 2;
  const double Sweep = 4 * std::atan(std::fabs(ABulge / ADivisor));
  double Sigma;
  if (!AClockwise)
    Sigma = Sweep < Pi ? 1 : -1;
  else
    Sigma = Sweep < Pi ? -1 : 1;
  // For a half circle R² - h² is 0 but can round to a tiny negative value.
  const double D = std::sqrt(std::fmax(0.0, R * R - H * H));
  ACenterX = Sigma * D * (Y1 - Y2) / C + Mx;
  ACenterY = Sigma * D * (X2 - X1) / C + My;
  const double Phi = std::atan2(Y1 - ACenterY, X1 - ACenterX);
  double Start;
  if (!AClockwise)
    Start = Phi < 0 ? Phi + 2 * Pi : Phi;
  else
    Start = Phi < 0 ? -Phi : 2 * Pi - Phi;
  ARadius = R;
  AStartAngle = Start * 180 / Pi;
  ASweep = Sweep * 180 / Pi;
}

void TShxRun::DrawArc(TFrame &F, bool AClockwise, double ACenterX, double ACenterY, double ARadius,
                      double AStartAngle, double ASweep)
{
  double St = AStartAngle * Pi / 180;
  const double Sw = ASweep * Pi / 180;
  const double L = ARadius * Sw;
  double EndX = 0, EndY = 0;
  if (AClockwise) {
    St = 2 * Pi - St - Sw;
    EndX = ACenterX + ARadius * std::cos(St);
    EndY = ACenterY + ARadius * std::sin(St);
    F.X = EndX;
    F.Y = EndY;
    PlotPenUp(F);
  }
  const double K = FArcSmoothness * ASweep / 360;
  const double M = K > 3 ? K : 3;
  // The chord count is formed from the arc's length: an arc of length 0
  // leaves it undefined (0/0).
  if (L == 0 || L != L)
    throw EShxError(ShxMessages::InvalidOp);
  const int N = int(std::ceil(M));
  if (FArcs && F.PenDown)
    AnnounceArc(F, ACenterX, ACenterY, ARadius, St, Sw, N);
  for (int I = 1; I <= N; ++I) {
    const double Angle = St + I * Sw / N;
    F.X = ACenterX + ARadius * std::cos(Angle);
    F.Y = ACenterY + ARadius * std::sin(Angle);
    PlotPoint(F);
  }
  if (AClockwise) {
    F.X = EndX;
    F.Y = EndY;
    PlotPenUp(F);
  }
}

void TShxRun::AnnounceArc(const TFrame &F, double ACenterX, double ACenterY, double ARadius,
                          double AStart, double ASweep, int AChords)
{
  // A cell stretched unevenly makes the arc an ellipse.
  const double SX = F.Map.Mapped ? F.Map.SX : 1.0;
  const double SY = F.Map.Mapped ? F.Map.SY : 1.0;
  if (std::fabs(SX) != std::fabs(SY))
    return;
  double X = ACenterX, Y = ACenterY;
  if (F.Map.Mapped) {
    X = F.Map.OX + X * SX;
    Y = F.Map.OY + Y * SY;
  }
  TCanvasArc Arc;
  Transform(X, Y, FSlope, FXFactor, FYSign, Arc.CenterX, Arc.CenterY);
  // Each mirroring (backwards, upside down, a negative cell side) turns
  // the arc the other way.
  const double MX = std::copysign(1.0, SX * FXFactor);
  const double MY = std::copysign(1.0, SY * FYSign);
  Arc.Radius = ARadius * std::fabs(SX);
  Arc.StartAngle = std::atan2(std::sin(AStart) * MY, std::cos(AStart) * MX);
  Arc.Sweep = ASweep * MX * MY;
  Arc.Chords = AChords;
  // The points plotted so far reach the canvas first.
  Flush();
  FCanvas->Arc(Arc);
}
