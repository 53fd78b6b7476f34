// SPDX-License-Identifier: MIT
// Outline glyphs (closed contours of lines and quadratic and cubic curves)
// turned into shape definition bytes: the curves flattened within a
// tolerance, runs of points that lie on a circle written as bulge arcs
// (codes 12 and 13), straight runs as vector bytes or codes 8 and 9, every
// point on the whole-unit grid of the shape. Standard C++ only.
#pragma once

#include <cstdint>
#include <vector>

struct TOutlinePoint {
  double X = 0.0;
  double Y = 0.0;
};

enum class TOutlineSegmentKind : std::uint8_t { Line, Conic, Cubic };

// A piece of a contour from the end of the piece before it (or the
// contour's start) to To; a conic has one control point (C1), a cubic two.
struct TOutlineSegment {
  TOutlineSegmentKind Kind = TOutlineSegmentKind::Line;
  TOutlinePoint C1;
  TOutlinePoint C2;
  TOutlinePoint To;
};

// A closed contour: the last segment leads back to Start (or a line does).
struct TOutlineContour {
  TOutlinePoint Start;
  std::vector<TOutlineSegment> Segments;
};

// One glyph in the outline font's units, y upwards from the baseline.
struct TOutlineGlyph {
  std::vector<TOutlineContour> Contours;
  double Advance = 0.0;
};

// How font units become shape units: x × Scale, (y − BaseY) × Scale.
struct TShapeMapping {
  double Scale = 1.0;
  double BaseY = 0.0;
};

// AGlyph's contours as closed polylines in shape units (each ends on its
// start), no point farther than ATolerance from the curves. A contour all
// at one point fills nothing and is left out, here and by EncodeOutline.
std::vector<std::vector<TOutlinePoint>>
FlattenOutline(const TOutlineGlyph &AGlyph, const TShapeMapping &AMapping, double ATolerance);

struct TShapeEncodeOptions {
  // Largest distance, in shape units, between the outline and the strokes.
  double Tolerance = 1.0;
  // Most definition bytes, the ending 0 included; a glyph that needs more
  // is tried again at a tolerance raised step by step, up to some 11 times
  // the tolerance asked for.
  int MaxBytes = 2000;
  // Whether runs on a circle may become arcs.
  bool Arcs = true;
  // Grid steps per shape unit: above 1 the definition divides the scale by
  // it at the start (code 3) and multiplies it back at the end (code 4).
  int Subdivision = 1;
};

struct TShapeCode {
  std::vector<std::uint8_t> Bytes; // the definition, ending in 0; empty when it does not fit
  double Tolerance = 0.0;          // the tolerance it was made with
  bool Fits = false;               // within MaxBytes at some tolerance tried
};

// The definition that draws AGlyph's contours and leaves the pen up at
// (advance, 0): it starts with the pen up, draws each contour with the pen
// down from its first point round to it, and ends on the baseline.
TShapeCode EncodeOutline(const TOutlineGlyph &AGlyph, const TShapeMapping &AMapping,
                         const TShapeEncodeOptions &AOptions);

// The least tolerance on a grid of ASubdivision steps per unit: a point
// rounded to the grid moves by up to half a diagonal step. A smaller
// tolerance asked for is raised to it.
double MinTolerance(int ASubdivision);

// The pen-up definition of a glyph that only advances (a space, a line
// feed): a move by (ADX, ADY) shape units, ending in 0.
std::vector<std::uint8_t> EncodeMove(int ADX, int ADY);
