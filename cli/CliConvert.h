// SPDX-License-Identifier: MIT
// Shared by the "convert" formats.
#pragma once

#include "CliStrokes.h"

#include <ostream>
#include <string>
#include <vector>

// A text on the sheet (a glyph's number), its left baseline point in
// thousandths as the strokes.
struct TDxfLabel {
  double X = 0, Y = 0;
  std::string Text;
};

// How the drawing is laid down: the units the reader is told ($INSUNITS:
// 0 unitless, 1 inches, 4 millimetres) and the thousandths in one of them; the strokes' layer with its colour (ACI) and line weight (hundredths
// of a millimetre, -3 the reader's default); the labels' height in
// thousandths.
struct TDxfSettings {
  int InsUnits = 4;
  double ThousandthsPerUnit = 1000;
  std::string Layer = "GLYPHS";
  int Color = 7;
  int LineWeight = -3;
  double LabelHeight = 0;
};

// The layer the labels go on, colour and weight as the strokes'.
inline constexpr const char *DxfLabelLayer = "LABELS";

// Polylines in thousandths (of a millimetre or of a font unit, as the
// caller chose) as a DXF document written to AOut, its tables and objects
// made with dxflib: one LWPOLYLINE per stroke on the settings' layer, its
// arcs (AArcs) as bulges, one TEXT per label on DxfLabelLayer in the
// Standard style, every object owned and $HANDSEED above every handle.
// Fails with EShxError when the document cannot be made; AOut's own limit
// (CliOutput.h) bounds its size.
void WriteDxfDocument(std::ostream &AOut, const std::vector<TStroke> &AStrokes,
                      const std::vector<TStrokeArc> &AArcs, const std::vector<TDxfLabel> &ALabels,
                      const TDxfSettings &ASettings);

// Every glyph's strokes, in list order (glyphs that fail to draw are left
// out).
struct TFontStrokes {
  std::vector<const TShxShape *> Shapes;
  std::vector<TGlyphStrokes> Glyphs;
};

// A font and its recorded glyphs, for OtfFont.
struct TOtfSource {
  const TShxFont *Font = nullptr;
  const TFontStrokes *Strokes = nullptr;
};

// The OpenType font's flavour and names. Pen is the outline's pen width in
// the leading font's units (0: a tenth of its Above); Title the family
// name; Source and BigSource the converted files' names.
struct TOtfSettings {
  bool Outline = false;
  double Pen = 0;
  std::string Title;
  std::string Source;
  std::string BigSource;
};

// The bytes of an OpenType font (CFF outlines) of AMain's glyphs and, with
// ABig, a big font's beside them, written by the glyphwell-otf.py helper
// with fontTools. The em is the leading font's Above; each glyph's advance
// is where its pen ended; characters as GlyphCharacter gives them, the
// first glyph of a character winning. Fails with EShxError, naming the
// package to install when Python or fontTools is missing.
std::string OtfFont(const TOtfSource &AMain, const TOtfSource *ABig, const TOtfSettings &ASettings);

// The outlines of AStrokes drawn with a round pen AWidth wide (round caps
// and joins, overlaps merged), as closed contours, outer ones
// counter-clockwise (y up), holes clockwise; all in thousandths, arcs within
// ATolerance. Null in the Qt-free glyphwell-cli, which hands outline
// conversions to glyphwell-cli-render (Clipper needs the shared C++ run-time
// that the helper loads anyway).
extern std::vector<TStroke> (*const ExpandStrokes)(const std::vector<TStroke> &AStrokes,
                                                   double AWidth, double ATolerance);
