// SPDX-License-Identifier: MIT
// The pictures "render" writes. PNG: painted in horizontal strips, each
// strip's pixels turned into palette indices and compressed at once, so a
// picture never lies whole in memory; written as an 8-bit indexed image
// (the colours a drawing uses fit a palette). SVG: written by hand, one
// <path> per run of the pen, with a cap on the path data.
#pragma once

#include "ShxCanvas.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <QGuiApplication>

#include <functional>
#include <memory>
#include <string>

enum class TOutputFormat { Png, Svg };

// Most bytes of SVG path data one picture may hold: past this a drawing is
// refused, as PNG pictures past MaxPictureArea are.
constexpr long long MaxSvgPathBytes = 100000000;
// Pixels of one PNG strip (16 MB of RGB32 at most in memory).
constexpr long long PngStripPixels = 4000000;

// The two limits above as in force; tests lower them to see their effect
// on small pictures. Zero or less puts the default back.
void SetPictureLimitsForTesting(long long AStripPixels, long long ASvgPathBytes);
// Largest picture side and area, for both formats.
constexpr double MaxPictureSide = 65535;
constexpr double MaxPictureArea = 1e9;

// What a paint pass draws on: the font core's canvas, and the sheet's
// frames and labels. Positions are picture pixels, y down; a PNG strip
// covers rows Top() to Bottom() - 1 only, and a pass may leave out what
// lies outside them. Glyph drawings must add -Top() to their mapping's
// vertical origin (the canvas draws in strip pixels).
class TPictureSurface {
public:
  virtual ~TPictureSurface() = default;
  virtual TCanvas &Canvas() = 0;
  virtual int Top() const = 0;
  virtual int Bottom() const = 0;
  virtual void Frame(const QRectF &ARect, double ARadius, const QColor &AColor) = 0;
  virtual void Label(const QRect &ARect, const QString &AText, const QFont &AFont,
                     const QColor &AColor) = 0;
};

using TPaintFunc = std::function<void(TPictureSurface &)>;

// Paints the picture with APaint (PNG: once per strip, on white; SVG: once,
// on a transparent ground) and writes it to AFileName, replacing it safely.
// Fails with EShxError.
void WritePicture(const std::string &AFileName, TOutputFormat AFormat, int AWidth, int AHeight,
                  int ADpi, const std::string &ATitle, const TPaintFunc &APaint);

// Encodes 8-bit indexed rows as PNG, a strip at a time.
class TIndexedPngWriter {
public:
  TIndexedPngWriter(int AWidth, int AHeight, int ADpi);
  ~TIndexedPngWriter();
  TIndexedPngWriter(const TIndexedPngWriter &) = delete;
  TIndexedPngWriter &operator=(const TIndexedPngWriter &) = delete;
  // Adds ACount rows of an RGB32 image from row AFirst as the next rows,
  // mapping each colour to a palette entry; past 256 colours, to the
  // nearest entry.
  void AddRows(const class QImage &ARows, int AFirst, int ACount);
  // The whole file; all rows must have been added.
  std::string Finish();
  int PaletteSize() const;

private:
  struct TState;
  TState *F;
};

// Qt's own warnings (no XDG_RUNTIME_DIR, font configuration) mean nothing
// to a user of the command line, and every failure that matters is reported
// by the tool itself; only Qt's critical and fatal messages pass while one
// of these lives.
class TQuietQtWarnings {
public:
  TQuietQtWarnings();
  ~TQuietQtWarnings();
  TQuietQtWarnings(const TQuietQtWarnings &) = delete;
  TQuietQtWarnings &operator=(const TQuietQtWarnings &) = delete;

private:
  QtMessageHandler FPrevious;
};

// The application object the drawing commands need for fonts and images,
// when there is none yet (then it is returned, to live as long as the
// command); without a display, on Qt's offscreen platform.
std::unique_ptr<QGuiApplication> EnsureGuiApplication();
