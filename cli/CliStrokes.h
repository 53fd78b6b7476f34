// SPDX-License-Identifier: MIT
// The strokes of glyphs and texts as the font core draws them, collected by
// a recording canvas: the runs of the pen as polylines, for the formats of
// "convert" and for "glyphs --paths". No Qt here.
#pragma once

#include "ShxCadText.h"
#include "ShxFont.h"
#include "ShxTextLayout.h"

#include <string>
#include <utility>
#include <vector>

// A point in the recording's units (see TStrokeCanvas).
struct TStrokePoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TStrokePoint &) const = default;
};

// One run of the pen: two points or more. A dot (a line of length zero,
// which the fonts use) is its point twice.
using TStroke = std::vector<TStrokePoint>;

// A circular arc inside a stroke: the points First to First + Chords of
// stroke Stroke are its chords, turning through Sweep radians (positive:
// counter-clockwise, y up). Strokes keep their chords; a format with arcs
// writes the arc in their place.
struct TStrokeArc {
  std::size_t Stroke = 0;
  std::size_t First = 0;
  std::size_t Chords = 0;
  double Sweep = 0.0;
};

// A point of a stroke with the bulge of the segment from it to the next
// point (tan of a quarter of the arc's sweep, 0 for a line), as DXF and
// LibreCAD's fonts write arcs.
struct TBulgePoint {
  int X = 0;
  int Y = 0;
  double Bulge = 0.0;
};

// AStroke's points with its arcs (AArcs from AAt on, advanced past them)
// as bulges into AOut: an arc becomes one bulged segment, a whole turn
// two; an arc whose ends meet after rounding keeps its chords.
void BulgePoints(const TStroke &AStroke, std::size_t AIndex, const std::vector<TStrokeArc> &AArcs,
                 std::size_t &AAt, std::vector<TBulgePoint> &AOut);

// Records what the font core draws as polylines in logical units, y up,
// ignoring the mapping: every MoveTo ends the run under way unless it
// moves to where the pen already is (a sub-shape's start), and every LineTo
// adds a point. Single pixels and pen settings are ignored. Past
// AMaxPoints points in all it raises EShxError, so a font that draws
// without end cannot fill the memory. With AKeepArcs it also records which
// runs of chords are circular arcs.
class TStrokeCanvas : public TCanvas {
public:
  explicit TStrokeCanvas(int APixelsPerInch, long long AMaxPoints, bool AKeepArcs = false);
  void MoveTo(int X, int Y) override;
  void LineTo(int X, int Y) override;
  void SetPixel(int, int, TColor) override {}
  TColor PenColor() const override { return clBlack; }
  void SetPenColor(TColor) override {}
  int PenWidth() const override { return FPenWidth; }
  void SetPenWidth(int AWidth) override { FPenWidth = AWidth; }
  TPenStyle PenStyle() const override { return TPenStyle::psSolid; }
  void SetPenStyle(TPenStyle) override {}
  int PixelsPerInchX() const override { return FPixelsPerInch; }
  int SetMapMode(int AMode) override;
  void SetWindowExt(int, int) override {}
  void SetViewportExt(int, int) override {}
  void SetViewportOrg(int, int) override {}
  bool TakesArcs() const override { return FKeepArcs; }
  void Arc(const TCanvasArc &AArc) override;

  // The runs so far; TakeStrokes hands them over and starts afresh.
  const std::vector<TStroke> &Strokes() const { return FStrokes; }
  std::vector<TStroke> TakeStrokes();
  // The arcs of the runs so far, handed over with them.
  std::vector<TStrokeArc> TakeArcs() { return std::exchange(FArcs, {}); }
  long long PointCount() const { return FPoints; }

private:
  int FPixelsPerInch;
  long long FMaxPoints;
  long long FPoints = 0;
  int FPenWidth = 1;
  int FMapMode = MM_TEXT;
  TStrokePoint FPen;
  bool FRunOpen = false;
  std::vector<TStroke> FStrokes;
  bool FKeepArcs;
  std::vector<TStrokeArc> FArcs;
  // The arc whose chords are coming, and how many are still to come.
  TStrokeArc FArc;
  std::size_t FArcLeft = 0;
};

// Glyph strokes are recorded in thousandths of a font unit; text strokes in
// thousandths of a millimetre (micrometres).
constexpr int StrokeUnitsPerFontUnit = 1000;
constexpr int StrokeUnitsPerMillimetre = 1000;
// Points any one conversion may record: far more than the largest real
// font needs (kst32b at the highest arc smoothness), far less than memory.
constexpr long long MaxStrokePoints = 50000000;

// "12.5", "-0.001", "3": a value in thousandths as a short exact decimal.
std::string StrokeNumber(int AThousandths);

// One glyph run at scale 1 from (0, 0), no canvas settings applied but the
// font's slant, width factor, mirroring and arc smoothness; in
// thousandths of a font unit.
struct TGlyphStrokes {
  std::vector<TStroke> Strokes;
  std::vector<TStrokeArc> Arcs; // recorded by a canvas that keeps arcs
  double EndX = 0.0;            // the advance: where the pen ended, in font units
  double EndY = 0.0;
  double Bounds[4] = {}; // xmin, xmax, ymin, ymax in font units
  std::string Error;     // the run's message when it failed (no strokes then)
};

// Runs AShape with the recording canvas ACanvas (which keeps counting the
// points towards its limit). The position stack carries over from glyph to
// glyph as in the viewer; the caller clears it once per font.
TGlyphStrokes RecordGlyph(TShxFont &AFont, TShxShape &AShape, TStrokeCanvas &ACanvas);

// A text drawn with DrawCadText at the font's text height (millimetres) and
// settings, from (0, 0); strokes in micrometres, extents in millimetres.
// Fails with EShxError as the drawing does.
struct TTextStrokes {
  std::vector<TStroke> Strokes;
  std::vector<TStrokeArc> Arcs; // with AKeepArcs
  double Bounds[4] = {};
  bool Empty = true; // nothing was drawn
};
TTextStrokes RecordText(TShxFont &AFont, const TCadText &AText, bool AKeepArcs = false);
// A laid-out text drawn with DrawTextLayout, the same way; the extents are
// those of the leading font (AFont, else ABigFont).
TTextStrokes RecordLayout(TShxFont *AFont, TShxFont *ABigFont, const TTextLayout &ALayout,
                          bool AKeepArcs = false);

// The Unicode character a glyph number stands for, or 0 when none: a
// Unicode font's numbers are the characters themselves (controls and
// surrogates excepted); a big font's codes are characters of its code page
// (TShxFont::CodePage); a shapes file's numbers 32..255 are bytes in the
// fonts' 8-bit code page. The other numbers (controls, symbols of shapes
// files, numbers past 255, codes the code page lacks) are put in the
// Private Use Area at U+E000 + number, or U+F0000 + number past U+F8FF, so
// every glyph can be reached.
char32_t GlyphCharacter(const TShxFont &AFont, Word ANumber);

// UTF-8 of a character.
std::string Utf8Of(char32_t AChar);
