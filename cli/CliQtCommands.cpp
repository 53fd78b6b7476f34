// SPDX-License-Identifier: MIT
// The Qt commands as the Qt-free glyphwell-cli sees them: name and summary
// for the command list, and no Run, so RunCli hands the whole command line
// to glyphwell-cli-render, which holds the real commands. A test compares
// the command list of both programs, so the summaries cannot drift apart.
#include "CliCommon.h"
#include "CliConvert.h"
#include "CliDiff.h"

const TCommand &RenderCommand()
{
  static const TCommand Command{
      "render", "draw a glyph, a text or all glyphs into a PNG or SVG picture", "", {}, "", {},
      nullptr};
  return Command;
}

const TCommand &ThumbnailCommand()
{
  static const TCommand Command{
      "thumbnail", "draw a small PNG preview of a font's first glyphs (for file managers)",
      "",          {},
      "",          {},
      nullptr};
  return Command;
}

// Null: "diff --sheet" goes to glyphwell-cli-render.
bool (*const WriteDiffSheet)(const TDiffSheetJob &, TCliContext &) = nullptr;

// Null: outline conversions go to glyphwell-cli-render.
std::vector<TStroke> (*const ExpandStrokes)(const std::vector<TStroke> &, double, double) = nullptr;
