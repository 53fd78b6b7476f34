// SPDX-License-Identifier: MIT
// The options several commands of glyphwell-cli take, each declared once.
// A command's own options are declared beside it.
#pragma once

#include "CliOptions.h"

#include "ShxFont.h"
#include "ShxLimits.h"

inline constexpr TOption OptJson("json", 0, nullptr, "write JSON instead of text lines");

// The batch commands' outputs (CheckOutputOptions, BatchOutputPath and
// WriteBatchOutput read them).
inline constexpr TOption OptOutput("output", 'o', "OUT", "the output file (one input only)");
inline constexpr TOption OptOutDir("out-dir", 0, "DIR",
                                   "write the outputs into DIR, named after the inputs");
inline constexpr TOption OptForce("force", 0, nullptr, "replace existing output files");

// The steps all glyph runs of a font may take in one command (TStepBudget).
inline constexpr TOption OptMaxSteps =
    TOption("max-steps", 0, "N", "stop a font's drawing past N steps of all its glyphs")
        .Integer(double(DefaultFontSteps), 1000, 2000000000);

inline constexpr TOption OptMaxStrLen = TOption("max-str-len", 0, "N", "definition bytes per line")
                                            .Integer(20, MaxStrLenMin, MaxStrLenMax);
inline constexpr TOption OptArcSmoothness =
    TOption("arc-smoothness", 0, "N", "chords per full circle")
        .Integer(20, ArcSmoothnessMin, ArcSmoothnessMax);

// A text to draw or to check, and how it is drawn.
inline constexpr TOption OptText("text", 0, "TEXT", "the text (UTF-8)");
inline constexpr TOption OptNoCadCodes("no-cad-codes", 0, nullptr,
                                       "take the text as typed, %% codes included");
inline constexpr TOption OptOblique =
    TOption("oblique", 0, "DEG", "oblique angle of the text in degrees")
        .Number(0, ObliqueAngleMin, ObliqueAngleMax);
inline constexpr TOption OptWidthFactor =
    TOption("width-factor", 0, "F", "width factor of the text")
        .Number(1, WidthFactorMin, WidthFactorMax);
inline constexpr TOption OptBackwards("backwards", 0, nullptr, "mirror the text left to right");
inline constexpr TOption OptUpsideDown("upside-down", 0, nullptr, "mirror the text top to bottom");
inline constexpr TOption
    OptBigFont("big-font", 0, "FILE",
               "draw the text's double-byte characters from the big font FILE");
inline constexpr TOption OptCodePage =
    TOption("codepage", 0, "NAME",
            "code page of a big font's text: gbk, big5, shift-jis, ks, arabic, arabic-dos, raw")
        .WithDefaultText("guessed from what the big font draws");
// What becomes of a character no font in play has; either way it is named
// on standard error.
inline constexpr const char *MissingModes[] = {"skip", "box"};
inline constexpr TOption OptMissing =
    TOption("missing", 0, "MODE", "characters no font has: left out, or drawn as a small box")
        .Choice(MissingModes, "skip");
