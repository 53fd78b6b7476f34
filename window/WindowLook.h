// SPDX-License-Identifier: MIT
// The window's look where the desktop gives none: the commands' icons from
// the icon theme or drawn here, and the shades the window derives from its
// palette.
#pragma once

#include "ShxFont.h"

#include <QIcon>
#include <QString>
#include <QStyle>

// The theme's icon AName, or the style's AFallback.
QIcon ThemeIcon(const QString &AName, QStyle::StandardPixmap AFallback);

// A bold letter for the "Текст" command, where the icon theme has none.
QIcon TextIcon();

// Zoom and fit pictures where the icon theme has none: a magnifier with a
// plus or a minus, or four corners around a square.
enum class TViewIcon { ZoomIn, ZoomOut, Fit };
QIcon ViewIcon(TViewIcon AKind);

// AColor with each channel reduced by APercent per cent (above 100 counts
// as 100), rounded to nearest with halves up.
TColor DarkenColor(TColor AColor, Byte APercent);
