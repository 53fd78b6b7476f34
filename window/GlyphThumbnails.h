// SPDX-License-Identifier: MIT
// The thumbnails of the glyph list: shapes of a font drawn into square
// pictures (64 x 64 by design) at one shared scale and origin, framed, with
// white made transparent. Needs no widget, so it can be timed and tested on
// its own.
#pragma once

#include "QtColor.h"
#include "ShxFont.h"

#include <QColor>
#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr int ThumbnailSize = 64;
// Largest picture side in pixels (a 128-pixel thumbnail at a ratio of 4).
constexpr int ThumbnailMaxPixels = 512;
// Pixels kept free of glyph extents, half of them on each side.
constexpr int ThumbnailMargin = 4;

// The union of every shape's extents (the line feed left out) at the
// measuring height 10; empty (minimums above maximums) for a font without
// shapes.
struct TThumbnailBox {
  double MinX = MaxDouble, MaxX = -MaxDouble, MinY = MaxDouble, MaxY = -MaxDouble;
  // The font's arc smoothness when measured: pictures drawn later use it
  // too, so that they are the pictures of that one pass.
  int ArcSmoothness = 20;
};

// The scale and origin all thumbnails of a font share, for pictures of
// Size x Size pixels.
struct TThumbnailMapping {
  // The font's measuring text height (10) times this is the drawing height.
  double K = 1.0;
  // Pixel of the glyphs' start point, from the top-left corner.
  int OX = ThumbnailMargin / 2;
  int OY = ThumbnailSize - ThumbnailMargin / 2;
  int Size = ThumbnailSize;
  // Arc smoothness of the measuring pass; 0 leaves the font's as it is.
  int ArcSmoothness = 0;
};

// A shape the measuring pass could not run: its list position and the
// font's message.
struct TGlyphFailure {
  int Index = -1;
  std::string Message;
};

// Puts AFont into the measuring state (text height 10, width factor 1, no
// slant, line weight 0, no mirroring; arc smoothness as it is) and measures
// every shape but the line feed (CalcBounds(true)). Without AFailures it
// raises what the measuring raises; with them a shape that fails is left
// out of the union and listed there, and the others are measured still.
TThumbnailBox MeasureGlyphExtents(TShxFont &AFont, std::vector<TGlyphFailure> *AFailures = nullptr);

// Shapes measured in one go between two questions of the stoppable pass.
constexpr int MeasurePart = 512;

// The same with AFailures, in parts of MeasurePart shapes, asking AGoOn
// with the count measured so far before each part (and before each shape
// of a part that has a failing shape). Once it says no the pass ends:
// AMeasured gets how many shapes, from the first, were measured, and the
// union covers those.
TThumbnailBox MeasureGlyphExtents(TShxFont &AFont, std::vector<TGlyphFailure> &AFailures,
                                  const std::function<bool(int)> &AGoOn, int &AMeasured);

// Scales ABox to fill ASize - AMargin pixels along its longer side, half the
// margin left free on each side. A box of zero size (or an empty one) keeps
// K = 1: the glyphs are drawn at the measuring height.
TThumbnailMapping MapThumbnails(const TThumbnailBox &ABox, int ASize = ThumbnailSize,
                                int AMargin = ThumbnailMargin);

// Both steps for 64 x 64 pictures; AFont's text height is left at the
// thumbnails' height.
TThumbnailMapping MeasureGlyphThumbnails(TShxFont &AFont);

// Draws single thumbnails, one working image and one painter for all: a
// rounded frame in AFrameColor, the glyph in AGlyphColor, 1 pixel wide,
// white pixels transparent. The pictures are 8-bit indexed (colour index 0
// transparent), 32-bit only should one hold more than 256 colours.
class TThumbnailPainter {
public:
  TThumbnailPainter(const TThumbnailMapping &AMapping, TColor AFrameColor, TColor AGlyphColor);
  ~TThumbnailPainter();

  // Puts AFont into the state the thumbnails are drawn in (the measuring
  // state at the thumbnails' height, the measuring pass's arc smoothness);
  // other drawing changes that state, so this comes before every run of
  // Draw calls.
  void PrepareFont(TShxFont &AFont) const;
  // The picture of the shape at position AIndex; raises what drawing raises.
  QImage Draw(TShxFont &AFont, int AIndex);
  // The empty framed picture, for a shape whose drawing failed.
  QImage Blank();

private:
  struct TData;
  std::unique_ptr<TData> FData;
};

// Draws every shape of AFont in list order, in the state AFont is in, and
// appends its picture to AThumbnails. On an error the pictures made so far
// stay in AThumbnails.
void DrawGlyphThumbnails(TShxFont &AFont, const TThumbnailMapping &AMapping, TColor AFrameColor,
                         TColor AGlyphColor, std::vector<QImage> &AThumbnails);

// Both steps: one picture per shape, in list order.
std::vector<QImage> MakeGlyphThumbnails(TShxFont &AFont, TColor AFrameColor,
                                        TColor AGlyphColor = clBlack);
