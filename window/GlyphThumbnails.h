// SPDX-License-Identifier: MIT
// The thumbnail pass of the glyph list: every shape of a font drawn into a
// 64 x 64 picture at one shared scale and origin, framed, with white made
// transparent. Needs no widget, so it can be timed and tested on its own.
#pragma once

#include "ShxFont.h"

#include <QColor>
#include <QImage>

#include <vector>

constexpr int ThumbnailSize = 64;
// Pixels kept free of glyph extents, half of them on each side.
constexpr int ThumbnailMargin = 4;

QColor ToQColor(TColor AColor);
TColor ToTColor(const QColor &AColor);

// The scale and origin all thumbnails of a font share.
struct TThumbnailMapping {
  // The font's measuring text height (10) times this is the drawing height.
  double K = 1.0;
  // Pixel of the glyphs' start point, from the top-left corner.
  int OX = ThumbnailMargin / 2;
  int OY = ThumbnailSize - ThumbnailMargin / 2;
};

// Puts AFont into the measuring state (text height 10, width factor 1, no
// slant, line weight 0, no mirroring; arc smoothness as it is), measures
// every shape but the line feed (CalcBounds(true)) and scales the union of
// the extents to fill 60 pixels along its longer side; AFont's text height
// is left at the thumbnails' height. A union of zero size (or a font without
// shapes) keeps K = 1: the glyphs are drawn at the measuring height.
// Raises what the measuring raises.
TThumbnailMapping MeasureGlyphThumbnails(TShxFont &AFont);

// Draws every shape of AFont in list order and appends its picture to
// AThumbnails: a rounded frame in AFrameColor, the glyph in AGlyphColor,
// 1 pixel wide, white pixels transparent. The pictures are 8-bit indexed
// (colour index 0 transparent), 32-bit only should one hold more than 256
// colours. One working image and one painter serve the whole pass. On an
// error the pictures made so far stay in AThumbnails.
void DrawGlyphThumbnails(TShxFont &AFont, const TThumbnailMapping &AMapping, TColor AFrameColor,
                         TColor AGlyphColor, std::vector<QImage> &AThumbnails);

// Both steps: one picture per shape, in list order.
std::vector<QImage> MakeGlyphThumbnails(TShxFont &AFont, TColor AFrameColor,
                                        TColor AGlyphColor = clBlack);
