// SPDX-License-Identifier: MIT
// The font core's 0x00BBGGRR colours and Qt's colours, one into the other.
#pragma once

#include "ShxCanvas.h"

#include <QColor>

#include <cstdint>

inline QColor ToQColor(TColor AColor)
{
  return QColor(ColorRed(AColor), ColorGreen(AColor), ColorBlue(AColor));
}

inline TColor ToTColor(const QColor &AColor)
{
  return RGBColor(std::uint8_t(AColor.red()), std::uint8_t(AColor.green()),
                  std::uint8_t(AColor.blue()));
}
