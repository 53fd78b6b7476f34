// SPDX-License-Identifier: MIT
// An outline font (TrueType, OpenType with CFF outlines, a face of a
// collection) read through FreeType: its metrics, the characters its
// character map gives, and each character's contours in font units. No
// FreeType type shows here.
#pragma once

#include "OutlineGeometry.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class EOutlineFontError : public std::runtime_error {
public:
  explicit EOutlineFontError(const std::string &AMessage) : std::runtime_error(AMessage) {}
};

struct TOutlineFontMetrics {
  std::string Name; // family and style, "DejaVu Sans Book"
  int UnitsPerEm = 1000;
  int FaceCount = 1;
  // Heights in font units, upwards from the baseline.
  double CapHeight = 0.0;
  double Ascender = 0.0;
  double Descender = 0.0; // negative below the baseline
  double LineHeight = 0.0;
  // The bottom of the ideographic em box (negative): the typographic
  // descender where the typographic ascender and descender make up the em,
  // else the usual 12 % of the em below the baseline.
  double EmBoxBottom = 0.0;
};

class TOutlineFont {
public:
  // Opens face AFace of AFileName; EOutlineFontError when FreeType cannot
  // read it or the face has no outlines.
  explicit TOutlineFont(const std::string &AFileName, int AFace = 0);
  ~TOutlineFont();
  TOutlineFont(const TOutlineFont &) = delete;
  TOutlineFont &operator=(const TOutlineFont &) = delete;

  const TOutlineFontMetrics &Metrics() const { return FMetrics; }
  // Every character the Unicode character map gives, ascending.
  std::vector<char32_t> Characters() const;
  bool HasCharacter(char32_t AChar) const;
  // AChar's contours and advance, in font units; false when the font lacks
  // it or its glyph fails to load.
  bool LoadCharacter(char32_t AChar, TOutlineGlyph &AGlyph);

private:
  struct TFace;
  std::unique_ptr<TFace> FFace;
  TOutlineFontMetrics FMetrics;
};
