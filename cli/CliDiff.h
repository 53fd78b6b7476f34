// SPDX-License-Identifier: MIT
// "diff": what differs between two fonts, header and glyphs, for the text
// and JSON output of the Qt-free tool and for the sheet glyphwell-cli-render
// draws of the glyphs that changed.
#pragma once

#include "CliCommon.h"

#include <string>
#include <vector>

// A header value that differs: its JSON field name ("above", "font_name"),
// and each font's value as text and as JSON.
struct THeaderDiff {
  std::string Field;
  std::string TextA, TextB;
  std::string JsonA, JsonB;
};

// One glyph's run with no canvas at scale 1 from (0, 0), on an empty
// position stack: its end point and extents, or why it fails.
struct TGlyphDrawing {
  bool Ok = false;
  std::string Error;
  double EndX = 0, EndY = 0;
  double Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0;
};

// A glyph that differs. Glyphs are matched by number; a number the fonts
// repeat is matched occurrence by occurrence, in list order.
struct TGlyphDiff {
  Word Number = 0;
  int PositionA = -1;      // list position in A, -1 when only in B
  int PositionB = -1;      // and in B, -1 when only in A
  bool Definition = false; // the definition bytes differ
  bool Name = false;
  bool Drawing = false; // the end point or the extents differ, or only one run fails
  int FirstByte = -1;   // the first definition byte that differs
  TGlyphDrawing A, B;
  bool OnlyInA() const { return PositionB < 0; }
  bool OnlyInB() const { return PositionA < 0; }
};

struct TFontDiff {
  std::vector<THeaderDiff> Header;
  std::vector<TGlyphDiff> Glyphs; // in ascending order of number
  bool Same() const { return Header.empty() && Glyphs.empty(); }
};

// Compares the fonts at their current settings; runs every glyph both
// fonts have (the position stack is cleared before each run).
TFontDiff CompareFonts(TShxFont &AFontA, TShxFont &AFontB);

// The sheet of the glyphs that differ in drawing or definition, and of
// those only one font has: each glyph of A beside the same glyph of B, both
// at one scale; nothing is written when there are none. Set only in
// glyphwell-cli-render (it draws with Qt); the Qt-free tool hands
// "diff --sheet" over to it.
// The options of "diff --sheet", which glyphwell-cli-render reads too.
inline constexpr TOption OptDiffSheet("sheet", 0, "OUT.png|OUT.svg",
                                      "draw the changed glyphs of A beside B into a picture");
inline constexpr TOption OptDiffCols = TOption("cols", 0, "N", "glyph pairs a row of the sheet")
                                           .Integer(4, 1, 1000)
                                           .WithDefaultText("4, more for many glyphs");
inline constexpr TOption OptDiffCell =
    TOption("cell", 0, "PX", "glyph box of a sheet cell in pixels").Integer(64, 16, 4096);

struct TDiffSheetJob {
  TShxFont &FontA;
  TShxFont &FontB;
  const TFontDiff &Diff;
  const TCliArgs &Args;
  std::string Output;
};
// Returns false, after reporting why, when the sheet could not be written.
extern bool (*const WriteDiffSheet)(const TDiffSheetJob &AJob, TCliContext &ACtx);
