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
// 0 unitless, 1 inches, 4 millimetres) and the factor from thousandths to
// them; the strokes' layer with its colour (ACI) and line weight (hundredths
// of a millimetre, -3 the reader's default); the labels' height in
// thousandths.
struct TDxfSettings {
  int InsUnits = 4;
  double PerThousandth = 0.001;
  std::string Layer = "GLYPHS";
  int Color = 7;
  int LineWeight = -3;
  double LabelHeight = 0;
};

// The layer the labels go on, colour and weight as the strokes'.
inline constexpr const char *DxfLabelLayer = "LABELS";

// Polylines in thousandths (of a millimetre or of a font unit, as the
// caller chose) as a DXF document made with dxflib, written to AOut: one
// LWPOLYLINE per stroke on the settings' layer, one TEXT per label on
// DxfLabelLayer in the Standard style, every object owned and $HANDSEED
// above every handle. Fails with EShxError when the document cannot be
// made, and with EOutputLimit (CliOutput.h) when it would pass AMaxBytes.
void WriteDxfDocument(std::ostream &AOut, const std::vector<TStroke> &AStrokes,
                      const std::vector<TDxfLabel> &ALabels, const TDxfSettings &ASettings,
                      long long AMaxBytes);
