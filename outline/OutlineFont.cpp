// SPDX-License-Identifier: MIT
// FreeType behind TOutlineFont: glyphs are loaded unscaled and unhinted,
// so their contours are the font's own, and decomposed into lines and
// curves with FT_Outline_Decompose.
#include "OutlineFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

// Owns the FreeType handles. The face goes first, because FT_Done_FreeType also destroys the faces
// still open in its library. Both are tested for null, since the constructor can throw before
// either is set.
struct TOutlineFont::TFace {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
  ~TFace()
  {
    if (Face)
      FT_Done_Face(Face);
    if (Library)
      FT_Done_FreeType(Library);
  }
};

namespace {

TOutlinePoint PointOf(const FT_Vector *V)
{
  return {double(V->x), double(V->y)};
}

struct TDecomposition {
  TOutlineGlyph *Glyph;
  TOutlinePoint Last;
};

// Adds a segment to the newest contour, so MoveTo must have run first; FT_Outline_Decompose starts
// each contour with it. The returned reference holds only until the next segment is added, so
// callers fill in control points at once.
TOutlineSegment &NewSegment(void *AUser, TOutlineSegmentKind AKind, const FT_Vector *ATo)
{
  auto *D = static_cast<TDecomposition *>(AUser);
  TOutlineSegment &S = D->Glyph->Contours.back().Segments.emplace_back();
  S.Kind = AKind;
  S.To = PointOf(ATo);
  D->Last = S.To;
  return S;
}

// Opens a new contour. Like the other callbacks it returns 0, as any other value would stop the
// decomposition.
int MoveTo(const FT_Vector *ATo, void *AUser)
{
  auto *D = static_cast<TDecomposition *>(AUser);
  D->Glyph->Contours.emplace_back().Start = PointOf(ATo);
  D->Last = PointOf(ATo);
  return 0;
}

int LineTo(const FT_Vector *ATo, void *AUser)
{
  NewSegment(AUser, TOutlineSegmentKind::Line, ATo);
  return 0;
}

int ConicTo(const FT_Vector *AControl, const FT_Vector *ATo, void *AUser)
{
  NewSegment(AUser, TOutlineSegmentKind::Conic, ATo).C1 = PointOf(AControl);
  return 0;
}

int CubicTo(const FT_Vector *AControl1, const FT_Vector *AControl2, const FT_Vector *ATo,
            void *AUser)
{
  TOutlineSegment &S = NewSegment(AUser, TOutlineSegmentKind::Cubic, ATo);
  S.C1 = PointOf(AControl1);
  S.C2 = PointOf(AControl2);
  return 0;
}

} // namespace

// FFace takes ownership before anything can fail: when the constructor throws, the class
// destructor does not run, but this member's does and releases the handles opened so far.
TOutlineFont::TOutlineFont(const std::string &AFileName, int AFace) : FFace(new TFace)
{
  if (FT_Init_FreeType(&FFace->Library))
    throw EOutlineFontError("the font library cannot start");
  if (FT_New_Face(FFace->Library, AFileName.c_str(), AFace, &FFace->Face) || !FFace->Face)
    throw EOutlineFontError("not an outline font this program reads, or no face " +
                            std::to_string(AFace) + " in it");
  FT_Face F = FFace->Face;
  if (!FT_IS_SCALABLE(F))
    throw EOutlineFontError("the font has no outlines (a bitmap font)");
  // FT_Get_Char_Index and the character walk use the selected map, so this choice is what lets the
  // other methods take Unicode code points.
  if (FT_Select_Charmap(F, FT_ENCODING_UNICODE))
    throw EOutlineFontError("the font has no Unicode character map");
  FMetrics.Name = std::string(F->family_name ? F->family_name : "") +
                  (F->style_name && *F->style_name ? std::string(" ") + F->style_name : "");
  FMetrics.UnitsPerEm = F->units_per_EM ? F->units_per_EM : 1000;
  FMetrics.FaceCount = int(F->num_faces);
  FMetrics.Ascender = F->ascender;
  FMetrics.Descender = F->descender;
  FMetrics.LineHeight = F->height;
  const double Em = FMetrics.UnitsPerEm;
  // A fallback that the OS/2 table may replace below. With an em of 1000 it is -120.
  FMetrics.EmBoxBottom = -0.12 * Em;
  if (const auto *Os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(F, FT_SFNT_OS2))) {
    // The table has the capital height field only from version 2 on.
    if (Os2->version >= 2 && Os2->sCapHeight > 0)
      FMetrics.CapHeight = Os2->sCapHeight;
    // The typographic values count as an em box only where they span the em exactly: 880 and -120
    // do for an em of 1000.
    if (Os2->sTypoAscender - Os2->sTypoDescender == FMetrics.UnitsPerEm && Os2->sTypoDescender < 0)
      FMetrics.EmBoxBottom = Os2->sTypoDescender;
  }
  // Whatever the font holds, CapHeight ends up positive, which MakeShx needs because it divides by
  // it. The 0.7 em stays where there is no H or it fails to load.
  if (FMetrics.CapHeight <= 0) {
    // The height of the capital H, where the font does not say.
    FMetrics.CapHeight = 0.7 * Em;
    const FT_UInt H = FT_Get_Char_Index(F, 'H');
    if (H && !FT_Load_Glyph(F, H, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) {
      FT_BBox Box;
      // The control box can exceed a curved shape, but it is exact for a letter of straight lines.
      FT_Outline_Get_CBox(&F->glyph->outline, &Box);
      if (Box.yMax > 0)
        FMetrics.CapHeight = double(Box.yMax);
    }
  }
  if (FMetrics.LineHeight <= 0)
    FMetrics.LineHeight = 1.2 * Em;
}

// Defined here because the unique_ptr can delete TFace only where that type is complete.
TOutlineFont::~TOutlineFont() = default;

std::vector<char32_t> TOutlineFont::Characters() const
{
  std::vector<char32_t> Chars;
  FT_UInt Index = 0;
  // FreeType sets Index to 0 past the last character, which ends the loop; an empty map gives an
  // empty list.
  for (FT_ULong C = FT_Get_First_Char(FFace->Face, &Index); Index;
       C = FT_Get_Next_Char(FFace->Face, C, &Index))
    Chars.push_back(char32_t(C));
  return Chars;
}

bool TOutlineFont::HasCharacter(char32_t AChar) const
{
  // Index 0 is the missing-glyph symbol, so it means the character is not in the font.
  return FT_Get_Char_Index(FFace->Face, AChar) != 0;
}

bool TOutlineFont::LoadCharacter(char32_t AChar, TOutlineGlyph &AGlyph)
{
  AGlyph = TOutlineGlyph();
  FT_Face F = FFace->Face;
  const FT_UInt Index = FT_Get_Char_Index(F, AChar);
  if (!Index || FT_Load_Glyph(F, Index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
    return false;
  // Unscaled loading leaves the advance in font units, like the contours.
  AGlyph.Advance = double(F->glyph->advance.x);
  // A glyph without an outline still succeeds, with its advance and no contours.
  if (F->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return true;
  // The zeroed shift and delta fields make FreeType pass the coordinates on unchanged.
  FT_Outline_Funcs Funcs{};
  Funcs.move_to = MoveTo;
  Funcs.line_to = LineTo;
  Funcs.conic_to = ConicTo;
  Funcs.cubic_to = CubicTo;
  TDecomposition D{&AGlyph, {}};
  if (FT_Outline_Decompose(&F->glyph->outline, &Funcs, &D))
    return false;
  return true;
}
