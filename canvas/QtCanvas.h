// SPDX-License-Identifier: MIT
// The font core's drawing surface over a QPainter, so glyphs can be drawn on
// any paint device: a QImage for the viewer, a QSvgGenerator for vector
// output. Lines are drawn aliased, in the pen's colour and width; the
// GDI-style isotropic mapping is applied here, not through the painter's
// transform, so the points land on whole device pixels exactly as the font
// core rounded them. On a plain 32-bit QImage, single pixels and thin solid
// lines are stored directly when the painter would store just the colour
// (see StorePixel, StoreLine): a painter call per line costs more than the
// few pixels of a glyph's stroke. Everything else, vector devices included,
// goes through the painter.
#pragma once

#include "ShxCanvas.h"

#include <QPen>
#include <QPoint>

#include <memory>

class QImage;
class QPainter;
class QPaintDevice;

// Logical pixels per inch of the primary screen along x, or 96 when there
// is no QGuiApplication or no screen (a command-line run).
int ScreenPixelsPerInch();

class TQtCanvas : public TCanvas {
public:
  // Draws through APainter, which must be active and outlive the canvas.
  // Lines set the painter's pen and turn its antialiasing off.
  // APixelsPerInch > 0 fixes the resolution the font core scales by;
  // 0 takes it from the screen.
  explicit TQtCanvas(QPainter *APainter, int APixelsPerInch = 0);
  // Opens its own painter on ADevice for the canvas's lifetime.
  explicit TQtCanvas(QPaintDevice *ADevice, int APixelsPerInch = 0);
  ~TQtCanvas() override;
  TQtCanvas(const TQtCanvas &) = delete;
  TQtCanvas &operator=(const TQtCanvas &) = delete;

  QPainter *Painter() const { return FPainter; }

  void MoveTo(int X, int Y) override;
  void LineTo(int X, int Y) override;
  void SetPixel(int X, int Y, TColor AColor) override;

  TColor PenColor() const override { return FPenColor; }
  void SetPenColor(TColor AColor) override { FPenColor = AColor; }
  int PenWidth() const override { return FPenWidth; }
  void SetPenWidth(int AWidth) override { FPenWidth = AWidth; }
  TPenStyle PenStyle() const override { return FPenStyle; }
  void SetPenStyle(TPenStyle AStyle) override { FPenStyle = AStyle; }

  int PixelsPerInchX() const override { return FPixelsPerInch; }

  int SetMapMode(int AMode) override;
  int MapMode() const { return FMapMode; }
  void SetWindowExt(int X, int Y) override;
  void SetViewportExt(int X, int Y) override;
  void SetViewportOrg(int X, int Y) override;

  // Within a batch the painter's state is checked once, at its start.
  void BeginBatch() override;
  void EndBatch() override;

  // Device position of a logical point under the current mapping.
  QPoint LogicalToDevice(int X, int Y) const;

private:
  void TakeImage();
  void UpdateScales();
  void ApplyPen();
  // Stores the opaque AColor at device point P of the painter's image, or
  // leaves a point off the image alone, and returns true, when filling that
  // one pixel through the painter would store exactly AColor: the image is
  // 32-bit and is painted without transform, clipping, opacity or a
  // composition mode other than SourceOver and Source. Returns false
  // otherwise, and the caller draws through the painter. A painter call
  // per pixel costs more than the short lines of a glyph it ends.
  bool StorePixel(QPoint P, TColor AColor) const;
  // The same for a thin solid line from AFrom to ATo: the start pixel in,
  // the end pixel out (in too for a line drawn up or left, as through the
  // painter); the exact line rounded to the nearest pixel along the minor
  // axis; pixels off the image are skipped without walking them.
  bool StoreLine(QPoint AFrom, QPoint ATo, TColor AColor) const;
  // Whether the painter's state lets pixels be stored directly: checked
  // once per batch, or on every call outside one.
  bool StoresPixels() const;
  bool CheckStoresPixels() const;

  std::unique_ptr<QPainter> FOwnedPainter;
  QPainter *FPainter;
  // The painter's device when it was a 32-bit QImage at construction, else
  // null, and where the painter draws its pixels. An image being painted
  // keeps its size, format and buffer.
  QImage *FImage = nullptr;
  uchar *FImageBits = nullptr;
  qsizetype FImageBytesPerLine = 0;
  int FImageWidth = 0;
  int FImageHeight = 0;
  int FPixelsPerInch;
  TColor FPenColor = clBlack;
  int FPenWidth = 1;
  TPenStyle FPenStyle = TPenStyle::psSolid;
  int FMapMode = MM_TEXT;
  int FWinExtX = 1;
  int FWinExtY = 1;
  int FVptExtX = 1;
  int FVptExtY = 1;
  int FVptOrgX = 0;
  int FVptOrgY = 0;
  // Device units per logical unit, kept up to date by the mapping setters;
  // FUnitScale when both are 1 or -1, the mapping the viewer uses.
  double FSX = 1.0;
  double FSY = 1.0;
  bool FUnitScale = true;
  // The pen of the last line and the settings it was made from: lines come
  // by the thousand with the same pen, and a QPen costs an allocation.
  QPen FPen;
  bool FPenMade = false;
  TColor FPenMadeColor = clBlack;
  int FPenMadeWidth = 1;
  TPenStyle FPenMadeStyle = TPenStyle::psSolid;
  double FPenMadeScale = 1.0;
  int FBatchDepth = 0;
  bool FBatchStoresPixels = false;
  // Current position in logical units, mapped when a line is drawn.
  int FX = 0;
  int FY = 0;
};

// Makes CalcBounds measure at the screen's resolution (or at APixelsPerInch
// when > 0). The factory hands out a TNullCanvas: what CalcBounds draws is
// thrown away and the extents depend only on the resolution, never on the
// pixels, so a real bitmap would cost time for nothing. The screen's
// resolution is taken once, here: measuring passes run in worker threads
// too, which must not ask the screen.
void InstallQtScratchCanvasFactory(int APixelsPerInch = 0);
