// SPDX-License-Identifier: MIT
// "convert": fonts and texts into the formats other tools read — SVG fonts
// of single-line glyphs, LibreCAD fonts, DXF drawings, JSON stroke data and
// OpenType fonts (CliConvertOtf.cpp).
// The strokes come from the font core through a recording canvas; arcs are
// their chords at --arc-smoothness. The output rules are export's.
#include "CliCommon.h"
#include "CliConvert.h"
#include "CliJson.h"
#include "CliOutput.h"
#include "CliText.h"

#include "ShxCodePage.h"
#include "ShxShpTextSupport.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

namespace {

enum class TFormat { SvgFont, Lff, Dxf, Json, Otf };

struct TFormatInfo {
  const char *Name;
  TFormat Format;
  const char *Extension;
};

const TFormatInfo Formats[] = {{"svgfont", TFormat::SvgFont, ".svg"},
                               {"lff", TFormat::Lff, ".lff"},
                               {"dxf", TFormat::Dxf, ".dxf"},
                               {"json", TFormat::Json, ".json"},
                               {"otf", TFormat::Otf, ".otf"}};

constexpr double DefaultTextHeight = 10.0;
constexpr int DefaultCols = 16;

// The names of Formats.
constexpr const char *FormatNames[] = {"svgfont", "lff", "dxf", "json", "otf"};
constexpr TOption OptTo =
    TOption("to", 0, "FORMAT", "the output format").Choice(FormatNames, nullptr);
constexpr TOption OptConvertHeight =
    TOption("height", 0, "MM", "text or sheet height in millimetres")
        .Number(DefaultTextHeight, TextHeightMin, TextHeightMax);
constexpr TOption OptConvertCols =
    TOption("cols", 0, "N", "glyphs a row of a DXF sheet").Integer(DefaultCols, 1, 10000);
// The units a DXF reader is told, with their $INSUNITS code and size in
// millimetres ("unitless" keeps millimetre numbers).
constexpr const char *DxfUnitNames[] = {"mm", "inch", "unitless"};
constexpr TOption OptDxfUnits =
    TOption("units", 0, "UNITS", "the DXF drawing's units").Choice(DxfUnitNames, "mm");
constexpr TOption OptDxfLayer =
    TOption("layer", 0, "NAME", "the DXF layer of the strokes").WithDefaultText("GLYPHS");
constexpr TOption OptDxfLayerColor =
    TOption("layer-color", 0, "N", "the colour (AutoCAD colour index) of the DXF strokes' layer")
        .Integer(7, 1, 255);
// The line weights DXF has, in millimetres.
constexpr const char *DxfLineWeights[] = {"default", "0.00", "0.05", "0.09", "0.13", "0.15", "0.18",
                                          "0.20",    "0.25", "0.30", "0.35", "0.40", "0.50", "0.53",
                                          "0.60",    "0.70", "0.80", "0.90", "1.00", "1.06", "1.20",
                                          "1.40",    "1.58", "2.00", "2.11"};
constexpr TOption OptDxfLineWeight =
    TOption("line-weight", 0, "MM", "the line weight of the DXF strokes' layer")
        .Choice(DxfLineWeights, "default");
constexpr TOption OptSvgEm =
    TOption("em", 0, "UNITS", "units-per-em of the SVG font (the font size), in font units")
        .Number(std::nullopt, 0.001, 1e6)
        .WithDefaultText("the font's Above: a capital is the font size");
constexpr const char *LffScaleNames[] = {"cad", "cap"};
constexpr TOption OptLffScale =
    TOption("lff-scale", 0, "RULE",
            "what LibreCAD's 9-unit letter height is: the font's Above (cad) or "
            "its capital H (cap)")
        .Choice(LffScaleNames, "cad");
constexpr TOption OptLffAuthor("author", 0, "TEXT", "the LibreCAD font's Author line");
constexpr TOption OptLffLicense("license", 0, "TEXT", "the LibreCAD font's License line");
constexpr const char *OtfStyleNames[] = {"single-line", "outline"};
constexpr TOption OptOtfStyle =
    TOption("style", 0, "STYLE",
            "the OpenType font's glyphs: open single-line contours or outlines of the strokes")
        .Choice(OtfStyleNames, "outline");
constexpr TOption OptOtfPen = TOption("pen", 0, "WIDTH", "the pen width of outlines, in font units")
                                  .Number(std::nullopt, 0.001, 1e6)
                                  .WithDefaultText("a tenth of the font's Above");
// The capital height of LibreCAD's own fonts, in their units.
constexpr double LffCapHeight = 9.0;

// Text in an XML attribute or element: markup escaped, characters XML 1.0
// cannot hold dropped.
std::string XmlText(const std::string &AText)
{
  std::string Out;
  for (char C : AText) {
    const unsigned char U = static_cast<unsigned char>(C);
    switch (C) {
    case '&':
      Out += "&amp;";
      break;
    case '<':
      Out += "&lt;";
      break;
    case '>':
      Out += "&gt;";
      break;
    case '"':
      Out += "&quot;";
      break;
    default:
      if (U >= 0x20 || C == '\t' || C == '\n')
        Out += C;
    }
  }
  return Out;
}

// A character as an XML attribute value: the character itself, or its
// reference where it is markup or white space.
std::string XmlChar(char32_t AChar)
{
  if (AChar <= 0x20 || AChar == '&' || AChar == '<' || AChar == '>' || AChar == '"' ||
      AChar == 0x7F) {
    char Buffer[16];
    std::snprintf(Buffer, sizeof Buffer, "&#x%X;", unsigned(AChar));
    return Buffer;
  }
  return Utf8Of(AChar);
}

// An XML name for the font's id: letters, digits, '_', '-' and '.' kept,
// anything else '_', never starting with a digit, '-' or '.'.
std::string XmlId(const std::string &AText)
{
  std::string Id;
  for (char C : AText) {
    const bool Keep = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') ||
                      C == '_' || C == '-' || C == '.';
    Id += Keep ? C : '_';
  }
  if (Id.empty() ||
      !((Id[0] >= 'a' && Id[0] <= 'z') || (Id[0] >= 'A' && Id[0] <= 'Z') || Id[0] == '_'))
    Id = "font_" + Id;
  return Id;
}

// A short decimal of AValue with at most ADigits places, no trailing zeros.
std::string Decimal(double AValue, int ADigits)
{
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%.*f", ADigits, AValue);
  std::string S(Buffer);
  if (S.find('.') != std::string::npos) {
    while (S.back() == '0')
      S.pop_back();
    if (S.back() == '.')
      S.pop_back();
  }
  if (S == "-0")
    S = "0";
  return S;
}

// SVG path data of strokes in thousandths, y kept as it is.
std::string PathData(const std::vector<TStroke> &AStrokes)
{
  std::string D;
  for (const TStroke &S : AStrokes) {
    D += D.empty() ? "M " : " M ";
    D += StrokeNumber(S[0].X) + " " + StrokeNumber(S[0].Y) + " L";
    for (std::size_t I = 1; I < S.size(); ++I)
      D += " " + StrokeNumber(S[I].X) + " " + StrokeNumber(S[I].Y);
  }
  return D;
}

// Every glyph's strokes, in list order, with their arcs when AKeepArcs;
// failures are reported and the glyph is left out. Every format writes a
// point in 4 bytes at least: more points than AMaxBytes / 4 stop the
// conversion before they fill the memory.
TFontStrokes RecordFont(TShxFont &AFont, const std::string &AFile, long long AMaxBytes,
                        TCliContext &ACtx, bool AKeepArcs = false)
{
  TFontStrokes R;
  long long Points = 0;
  TStrokeCanvas Canvas(96, MaxStrokePoints, AKeepArcs);
  PositionStack().Clear();
  for (int I = 0; I < AFont.Count(); ++I) {
    TShxShape &Shape = AFont.Shapes(I);
    TGlyphStrokes G = RecordGlyph(AFont, Shape, Canvas);
    if (!G.Error.empty()) {
      // The point limit ends the whole conversion; a glyph's own fault only
      // leaves that glyph out.
      if (Canvas.PointCount() > MaxStrokePoints)
        throw EShxError(G.Error);
      ACtx.ReportError(AFile,
                       "glyph " + GlyphLabel(Shape.Number()) + ": " + G.Error + "; left out");
      continue;
    }
    for (const TStroke &S : G.Strokes)
      Points += (long long)S.size();
    if (Points > AMaxBytes / 4)
      throw EOutputLimit(AMaxBytes);
    R.Shapes.push_back(&Shape);
    R.Glyphs.push_back(std::move(G));
  }
  return R;
}

std::string FontTitle(const TShxFont &AFont, const std::string &AFile)
{
  if (!AFont.FontName().empty())
    return AFont.FontName();
  return std::filesystem::path(AFile).stem().string();
}

// The advance a font gives a word space: its space glyph's, else half its
// height.
double SpaceAdvance(const TShxFont &AFont, const TFontStrokes &AStrokes)
{
  for (std::size_t I = 0; I < AStrokes.Shapes.size(); ++I)
    if (AStrokes.Shapes[I]->Number() == 32)
      return AStrokes.Glyphs[I].EndX;
  return AFont.Above() / 2.0;
}

// The mark of a character the font lacks: a box a capital tall and four
// fifths of the advance wide, in font units.
std::string MissingBoxPath(double AHeight, double AAdvance)
{
  const std::string W = Decimal(std::max(AAdvance, AHeight / 2) * 0.8, 3);
  const std::string H = Decimal(AHeight, 3);
  return "M 0 0 L 0 " + H + " " + W + " " + H + " " + W + " 0 0 0";
}

// AEm is units-per-em, in font units; 0 for the font's Above, so that a
// capital stands as tall as the font size, as a CAD text height has it.
void WriteSvgFont(std::ostream &Out, TShxFont &AFont, const std::string &AFile,
                  const TFontStrokes &AStrokes, const TTextStrokes *AText, double AEm)
{
  const std::string Title = FontTitle(AFont, AFile);
  // A big font may give Above as 0: its tallest glyph stands for it.
  const double Above = std::max(1.0, AFont.ScaleAbove());
  const double Em = AEm > 0 ? AEm : Above;
  const double Advance = SpaceAdvance(AFont, AStrokes);
  Out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
         "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
  if (AText && !AText->Empty) {
    // The text below the font, in millimetres, y down as SVG has it.
    const double Pad = 2.0;
    const double W = AText->Bounds[1] - AText->Bounds[0] + 2 * Pad;
    const double H = AText->Bounds[3] - AText->Bounds[2] + 2 * Pad;
    Out << " width=\"" << Decimal(W, 3) << "mm\" height=\"" << Decimal(H, 3) << "mm\" viewBox=\""
        << Decimal(AText->Bounds[0] - Pad, 3) << " " << Decimal(-AText->Bounds[3] - Pad, 3) << " "
        << Decimal(W, 3) << " " << Decimal(H, 3) << "\"";
  }
  Out << ">\n<metadata>\nFont name: " << XmlText(Title)
      << "\nConverted from: " << XmlText(std::filesystem::path(AFile).filename().string())
      << "\nSingle-line glyphs in font units; arcs as chords at arc smoothness "
      << AFont.ArcSmoothness() << ".\nConverted by: glyphwell-cli\n</metadata>\n<defs>\n";
  Out << "<font id=\"" << XmlId(Title) << "\" horiz-adv-x=\"" << Decimal(Advance, 3) << "\">\n"
      << "<font-face font-family=\"" << XmlText(Title) << "\" units-per-em=\"" << Decimal(Em, 3)
      << "\" ascent=\"" << Decimal(Above, 3) << "\" descent=\"" << -int(AFont.Below())
      << "\" cap-height=\"" << Decimal(Above, 3) << "\"/>\n"
      << "<missing-glyph horiz-adv-x=\"" << Decimal(Advance, 3) << "\" d=\""
      << MissingBoxPath(Above, Advance) << "\"/>\n";
  for (std::size_t I = 0; I < AStrokes.Shapes.size(); ++I) {
    const TShxShape &Shape = *AStrokes.Shapes[I];
    const TGlyphStrokes &G = AStrokes.Glyphs[I];
    const char32_t Char = GlyphCharacter(AFont, Shape.Number());
    Out << "<glyph";
    if (Char)
      Out << " unicode=\"" << XmlChar(Char) << "\"";
    Out << " glyph-name=\""
        << XmlText(Shape.Name().empty() ? "g" + std::to_string(Shape.Number())
                                        : CodePageNameText(AFont.CodePage(), Shape.Name()))
        << "\" horiz-adv-x=\"" << Decimal(G.EndX, 3) << "\"";
    if (!G.Strokes.empty())
      Out << " d=\"" << PathData(G.Strokes) << "\"";
    Out << "/>\n";
  }
  Out << "</font>\n</defs>\n";
  if (AText && !AText->Empty) {
    // Text strokes are in micrometres, y up: flipped into SVG's y down.
    Out << "<path fill=\"none\" stroke=\"black\" stroke-width=\"0.25\" stroke-linecap=\"round\" "
           "stroke-linejoin=\"round\" transform=\"scale(1,-1)\" d=\""
        << PathData(AText->Strokes) << "\"/>\n";
  }
  Out << "</svg>\n";
}

// The right edge of what a glyph draws (in thousandths), INT_MIN when it
// draws nothing; the extents also cover pen-up travel.
int RightEdge(const TGlyphStrokes &AGlyph)
{
  int Right = INT_MIN;
  for (const TStroke &S : AGlyph.Strokes)
    for (const TStrokePoint &P : S)
      Right = std::max(Right, P.X);
  return Right;
}

// LibreCAD lays a character out after the previous one's right edge plus
// the font's letter spacing, and has no advance of its own per character;
// the spacing taken is the font's most common gap between a glyph's right
// edge and its advance.
double LetterSpacing(const TFontStrokes &AStrokes)
{
  std::vector<double> Gaps;
  for (const TGlyphStrokes &G : AStrokes.Glyphs)
    if (const int Right = RightEdge(G); Right != INT_MIN)
      Gaps.push_back(G.EndX - Right / 1000.0);
  if (Gaps.empty())
    return 0.0;
  std::nth_element(Gaps.begin(), Gaps.begin() + long(Gaps.size() / 2), Gaps.end());
  return std::max(0.0, Gaps[Gaps.size() / 2]);
}

// The advance every character of a fixed-width font ends at (iso3098's
// 24), or 0 when the advances differ (or the pen ends off the baseline).
double FixedAdvance(const TShxFont &AFont, const TFontStrokes &AStrokes)
{
  double Advance = 0.0;
  int Count = 0;
  for (std::size_t I = 0; I < AStrokes.Shapes.size(); ++I) {
    const TGlyphStrokes &G = AStrokes.Glyphs[I];
    const char32_t Char = GlyphCharacter(AFont, AStrokes.Shapes[I]->Number());
    if (!Char || Char == U' ' || G.Strokes.empty())
      continue;
    if (std::fabs(G.EndY) > 1e-9 || (Count > 0 && std::fabs(G.EndX - Advance) > 1e-9))
      return 0.0;
    Advance = G.EndX;
    ++Count;
  }
  return Count > 1 && Advance > 0 ? Advance : 0.0;
}

// The advance of the font's own word space, 0 when it has none.
double WordSpace(const TFontStrokes &AStrokes)
{
  for (std::size_t I = 0; I < AStrokes.Shapes.size(); ++I)
    if (AStrokes.Shapes[I]->Number() == 32)
      return AStrokes.Glyphs[I].EndX;
  return 0.0;
}

// The height of the font's capital H, from its bottom (in font units),
// where it has one that draws; else the font's Above from 0.
void CapitalHeight(const TShxFont &AFont, const TFontStrokes &AStrokes, double &ABottom,
                   double &AHeight)
{
  ABottom = 0.0;
  AHeight = std::max(1, int(AFont.Above()));
  for (std::size_t I = 0; I < AStrokes.Shapes.size(); ++I) {
    if (GlyphCharacter(AFont, AStrokes.Shapes[I]->Number()) != U'H')
      continue;
    int Low = INT_MAX, High = INT_MIN;
    for (const TStroke &S : AStrokes.Glyphs[I].Strokes)
      for (const TStrokePoint &P : S) {
        Low = std::min(Low, P.Y);
        High = std::max(High, P.Y);
      }
    if (High > Low) {
      ABottom = Low / 1000.0;
      AHeight = (High - Low) / 1000.0;
    }
  }
}

void WriteLffFont(std::ostream &Out, TShxFont &AFont, const std::string &AFile,
                  const TFontStrokes &AStrokes, const TCliArgs &AArgs)
{
  // LibreCAD scales a text so that 9 units are the text height. By CAD's
  // rule the font's Above is the text height; by LibreCAD's own fonts the
  // capital H is. The baseline stays at y = 0 either way.
  double Bottom, CapHeight;
  CapitalHeight(AFont, AStrokes, Bottom, CapHeight);
  const bool ByCap = AArgs.Text(OptLffScale) == std::string("cap");
  const double Height = ByCap ? CapHeight : std::max(1.0, AFont.ScaleAbove());
  const double K = LffCapHeight / Height;
  const auto U = [&](int AThousandths) { return Decimal(AThousandths / 1000.0 * K, 4); };
  const std::string Source = std::filesystem::path(AFile).filename().string();
  // A fixed-width font stays fixed: each glyph reaches the font's widest
  // ink (at least the advance) with a stroke of length 0 on the baseline,
  // and the letter spacing takes LibreCAD from there back to the advance.
  const double Fixed = FixedAdvance(AFont, AStrokes);
  int Pad = int(std::lround(Fixed * 1000));
  for (std::size_t I = 0; Fixed > 0 && I < AStrokes.Shapes.size(); ++I)
    if (GlyphCharacter(AFont, AStrokes.Shapes[I]->Number()))
      Pad = std::max(Pad, RightEdge(AStrokes.Glyphs[I]));
  Out << "# Format:            LibreCAD Font 1\n"
      << "# Creator:           glyphwell-cli\n"
      << "# Name:              " << FontTitle(AFont, AFile) << "\n"
      << "# Encoding:          UTF-8\n"
      << "# LetterSpacing:     "
      << Decimal((Fixed > 0 ? Fixed - Pad / 1000.0 : LetterSpacing(AStrokes)) * K, 4) << "\n"
      << "# WordSpacing:       " << Decimal(WordSpace(AStrokes) * K, 4) << "\n"
      << "# LineSpacingFactor: 1\n"
      << "# Author:            "
      << (AArgs.Has(OptLffAuthor) ? AArgs.Text(OptLffAuthor) : "not stated in " + Source) << "\n"
      << "# License:           "
      << (AArgs.Has(OptLffLicense) ? AArgs.Text(OptLffLicense) : "not stated in " + Source) << "\n"
      << "# Notes:             converted from " << Source << "; arcs as bulges; scaled by 9/"
      << Decimal(Height, 3) << " so that " << (ByCap ? "the capital H" : "the font's Above")
      << " is 9 units, the baseline at y = 0"
      << (Fixed > 0 ? "; fixed width " + Decimal(Fixed * K, 4) + ": each glyph reaches " + U(Pad) +
                          " with a stroke of length 0 on the baseline"
                    : "")
      << "\n\n";
  std::set<char32_t> Written;
  std::vector<TBulgePoint> Line;
  for (std::size_t I = 0; I < AStrokes.Shapes.size(); ++I) {
    const char32_t Char = GlyphCharacter(AFont, AStrokes.Shapes[I]->Number());
    // One block per character; a space is LibreCAD's word spacing.
    if (!Char || Char == U' ' || !Written.insert(Char).second)
      continue;
    char Head[32];
    std::snprintf(Head, sizeof Head, "[%04x] ", unsigned(Char));
    Out << Head << Utf8Of(Char) << "\n";
    const TGlyphStrokes &G = AStrokes.Glyphs[I];
    std::size_t Arc = 0;
    for (std::size_t S = 0; S < G.Strokes.size(); ++S) {
      // LFF puts a bulge on the point its arc goes to.
      BulgePoints(G.Strokes[S], S, G.Arcs, Arc, Line);
      for (std::size_t P = 0; P < Line.size(); ++P) {
        Out << (P ? ";" : "") << U(Line[P].X) << "," << U(Line[P].Y);
        if (P > 0 && Line[P - 1].Bulge != 0.0)
          Out << ",A" << Decimal(Line[P - 1].Bulge, 6);
      }
      Out << "\n";
    }
    if (Fixed > 0 && !G.Strokes.empty() && RightEdge(G) < Pad)
      Out << U(Pad) << ",0;" << U(Pad) << ",0\n";
    Out << "\n";
  }
}

// Every glyph in a cell of its own, cols to a row, at the text height (the
// font's Above in millimetres), in micrometres, its number below it.
struct TSheet {
  std::vector<TStroke> Strokes;
  std::vector<TStrokeArc> Arcs;
  std::vector<TDxfLabel> Labels;
  double LabelHeight = 0;
};

TSheet SheetStrokes(TShxFont &AFont, const TFontStrokes &AStrokes, double AHeight, int ACols)
{
  double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
  for (std::size_t I = 0; I < AStrokes.Glyphs.size(); ++I) {
    const TGlyphStrokes &G = AStrokes.Glyphs[I];
    if (AStrokes.Shapes[I]->Number() == 10 || G.Strokes.empty())
      continue;
    MinX = std::min(MinX, G.Bounds[0]);
    MaxX = std::max(MaxX, G.Bounds[1]);
    MinY = std::min(MinY, G.Bounds[2]);
    MaxY = std::max(MaxY, G.Bounds[3]);
  }
  // The gap below a glyph holds its number at a fifth of the height.
  const double Gap = AFont.Above() / 2.0;
  const double CellW = MaxX - MinX + Gap, CellH = MaxY - MinY + Gap;
  // Font units to micrometres.
  const double K = AHeight / std::max(1, int(AFont.Above())) * 1000;
  TSheet Sheet;
  Sheet.LabelHeight = AHeight / 5 * 1000;
  for (std::size_t I = 0; I < AStrokes.Glyphs.size(); ++I) {
    const double Left = double(I % std::size_t(ACols)) * CellW;
    const double Top = -double(I / std::size_t(ACols)) * CellH;
    const double OX = Left - MinX, OY = Top - MaxY;
    // The sheet only moves and scales the strokes: their arcs stay arcs.
    for (TStrokeArc A : AStrokes.Glyphs[I].Arcs) {
      A.Stroke += Sheet.Strokes.size();
      Sheet.Arcs.push_back(A);
    }
    for (const TStroke &S : AStrokes.Glyphs[I].Strokes) {
      TStroke T;
      for (const TStrokePoint &P : S)
        T.push_back(
            {int(std::lround((P.X / 1000.0 + OX) * K)), int(std::lround((P.Y / 1000.0 + OY) * K))});
      Sheet.Strokes.push_back(std::move(T));
    }
    Sheet.Labels.push_back({Left * K, (Top - (MaxY - MinY)) * K - Gap * 0.7 * K,
                            GlyphLabel(AStrokes.Shapes[I]->Number())});
  }
  return Sheet;
}

// The DXF settings the options give.
TDxfSettings DxfSettingsOf(const TCliArgs &AArgs)
{
  TDxfSettings S;
  const std::string Units = AArgs.Text(OptDxfUnits);
  S.InsUnits = Units == "inch" ? 1 : Units == "unitless" ? 0 : 4;
  S.ThousandthsPerUnit = Units == "inch" ? 25400 : 1000;
  if (AArgs.Has(OptDxfLayer)) {
    S.Layer = AArgs.Text(OptDxfLayer);
    if (S.Layer.empty() || S.Layer.find_first_of("<>/\\\":;?*|=`,") != std::string::npos ||
        S.Layer == DxfLabelLayer)
      throw EUsageError("--layer needs a DXF layer name: not empty, not " +
                        std::string(DxfLabelLayer) + ", none of <>/\\\":;?*|=`,");
  }
  S.Color = AArgs.Int(OptDxfLayerColor);
  const std::string Weight = AArgs.Text(OptDxfLineWeight);
  if (Weight != "default")
    S.LineWeight = int(std::lround(std::stod(Weight) * 100));
  return S;
}

// A text's strokes for programs: the text, the code page, the characters no
// font has, the extents and the runs of the pen, in millimetres, y up.
void WriteTextJson(std::ostream &AOut, const std::string &AFile, const TCliArgs &AArgs,
                   const TTextLayout &ALayout, const TTextStrokes &AText)
{
  TJsonWriter W(AOut);
  W.Object().Key("file").String(AFile).Key("text").String(AArgs.Text(OptText));
  W.Key("big_font");
  if (AArgs.Has(OptBigFont))
    W.String(AArgs.Text(OptBigFont));
  else
    W.Null();
  W.Key("code_page");
  if (ALayout.CodePage.empty())
    W.Null();
  else
    W.String(ALayout.CodePage);
  W.Key("missing").Array();
  for (const TMissingChar &M : ALayout.Missing) {
    W.Object();
    if (M.RawCode >= 0)
      W.Key("raw").Integer(M.RawCode);
    else
      W.Key("code").Integer(M.Char).Key("char").String(Utf8Of(M.Char));
    W.End();
  }
  W.End().Key("bounds").Array();
  for (int I = 0; I < 4; ++I)
    W.Number(AText.Bounds[I]);
  W.End().Key("paths").Array(true);
  for (const TStroke &S : AText.Strokes) {
    W.Array();
    for (const TStrokePoint &P : S)
      W.Array().Json(StrokeNumber(P.X)).Json(StrokeNumber(P.Y)).End();
    W.End();
  }
  W.LineBreak().End().End();
  AOut << "\n";
}

const TFormatInfo &FormatOf(const TCliArgs &AArgs)
{
  if (!AArgs.Has(OptTo))
    throw EUsageError("no output format given (--to svgfont|lff|dxf|json|otf)");
  for (const TFormatInfo &F : Formats)
    if (AArgs.Text(OptTo) == F.Name)
      return F;
  throw EUsageError("unknown format '" + AArgs.Text(OptTo) + "' (svgfont, lff, dxf, json or otf)");
}

void RunConvert(const TCliArgs &AArgs, TCliContext &ACtx)
{
  const TFormatInfo &F = FormatOf(AArgs);
  CheckOutputOptions(AArgs);
  const bool HasText = AArgs.Has(OptText);
  if (HasText && (F.Format == TFormat::Lff || F.Format == TFormat::Otf))
    throw EUsageError("--text goes with --to dxf, --to svgfont or --to json");
  // An OpenType font holds a big font's glyphs beside the font's own:
  // --big-font goes without a text there.
  if (F.Format != TFormat::Otf) {
    CheckTextOptions(AArgs);
  } else {
    if (AArgs.Has(OptMissing))
      throw EUsageError("--missing applies to a text (--text)");
    if (AArgs.Has(OptCodePage) && !FindCodePage(AArgs.Text(OptCodePage)))
      throw EUsageError("unknown code page '" + AArgs.Text(OptCodePage) + "' (" + CodePageNames() +
                        ")");
  }
  const bool OtfOutline = AArgs.Text(OptOtfStyle) == std::string("outline");
  for (const TOption *Option : {&OptOtfStyle, &OptOtfPen})
    if (AArgs.Has(*Option) && F.Format != TFormat::Otf)
      throw EUsageError(std::string("--") + Option->Long + " applies to --to otf");
  if (AArgs.Has(OptOtfPen) && !OtfOutline)
    throw EUsageError("--pen applies to --style outline");
  if (HasText && AArgs.Text(OptText).empty())
    throw EUsageError("option '--text' needs a non-empty text");
  for (const TOption *Option :
       {&OptConvertHeight, &OptOblique, &OptWidthFactor, &OptBackwards, &OptUpsideDown})
    if (AArgs.Has(*Option) && !HasText &&
        !(F.Format == TFormat::Dxf && Option == &OptConvertHeight))
      throw EUsageError(std::string("--") + Option->Long + " applies to a text (--text)");
  if (AArgs.Has(OptNoCadCodes) && !HasText)
    throw EUsageError("--no-cad-codes applies to a text (--text)");
  if (AArgs.Has(OptConvertCols) && (F.Format != TFormat::Dxf || HasText))
    throw EUsageError("--cols applies to a DXF glyph sheet");
  const int ArcSmoothness = AArgs.Int(OptArcSmoothness);
  const double Height = AArgs.Double(OptConvertHeight);
  const double Oblique = AArgs.Double(OptOblique);
  const double WidthFactor = AArgs.Double(OptWidthFactor);
  const int Cols = AArgs.Int(OptConvertCols);
  for (const TOption *Option : {&OptLffScale, &OptLffAuthor, &OptLffLicense})
    if (AArgs.Has(*Option) && F.Format != TFormat::Lff)
      throw EUsageError(std::string("--") + Option->Long + " applies to --to lff");
  if (AArgs.Has(OptSvgEm) && F.Format != TFormat::SvgFont)
    throw EUsageError("--em applies to --to svgfont");
  for (const TOption *Option : {&OptDxfUnits, &OptDxfLayer, &OptDxfLayerColor, &OptDxfLineWeight})
    if (AArgs.Has(*Option) && F.Format != TFormat::Dxf)
      throw EUsageError(std::string("--") + Option->Long + " applies to --to dxf");
  const TDxfSettings Dxf = DxfSettingsOf(AArgs);
  if (!OutDirReady(AArgs, ACtx))
    return;
  // The Qt-free tool leaves outlines to the helper, which has Clipper.
  if (F.Format == TFormat::Otf && OtfOutline && !ExpandStrokes) {
    ACtx.SetExitStatus(HandOffToQtHelper(ACtx.Argc, ACtx.Argv, ACtx.Out, ACtx.Err));
    return;
  }

  std::set<std::string> Written;
  for (const auto &[File, Font] : TFontBatch(AArgs, ACtx)) {
    const std::optional<std::string> Path =
        PrepareFontOutput(AArgs, File, F.Extension, Font, Written, ACtx);
    if (!Path)
      continue;
    const std::string &Output = *Path;
    try {
      Font.SetArcSmoothness(ArcSmoothness);
      // A big font's glyphs map to characters through the code page given.
      if (Font.FontKind() == fkBigFont && AArgs.Has(OptCodePage))
        Font.SetCodePage(FindCodePage(AArgs.Text(OptCodePage))->Name);
      std::optional<TTextStrokes> Text;
      TTextLayout Layout;
      if (HasText) {
        Font.SetTextHeight(Height);
        Font.SetObliqueAngle(Oblique);
        Font.SetWidthFactor(WidthFactor);
        Font.SetBackwards(AArgs.Has(OptBackwards));
        Font.SetUpsideDown(AArgs.Has(OptUpsideDown));
        TTextFonts Fonts;
        TakeTextFonts(Font, AArgs, Fonts);
        Layout = LayoutCliText(AArgs, Fonts);
        ReportMissing(File, Layout, ACtx);
        Text = RecordLayout(Fonts.Font, Fonts.Big, Layout, F.Format == TFormat::Dxf);
        if (Text->Empty)
          throw EShxError(Fonts.Font && Fonts.Big ? "the fonts have none of the text's characters"
                                                  : "the font has none of the text's characters");
        // The font's own glyphs are recorded without the text's settings.
        Font.SetObliqueAngle(0);
        Font.SetWidthFactor(1);
        Font.SetBackwards(false);
        Font.SetUpsideDown(false);
      }
      // Each format written straight into the output file.
      const long long MaxBytes = MaxOutputSizeOf(AArgs);
      const auto Write = [&](std::ostream &Out) {
        switch (F.Format) {
        case TFormat::SvgFont:
          WriteSvgFont(Out, Font, File, RecordFont(Font, File, MaxBytes, ACtx),
                       Text ? &*Text : nullptr, AArgs.Has(OptSvgEm) ? AArgs.Double(OptSvgEm) : 0.0);
          break;
        case TFormat::Lff:
          WriteLffFont(Out, Font, File, RecordFont(Font, File, MaxBytes, ACtx, true), AArgs);
          break;
        case TFormat::Dxf:
          if (Text) {
            WriteDxfDocument(Out, Text->Strokes, Text->Arcs, {}, Dxf);
          } else {
            const TSheet Sheet =
                SheetStrokes(Font, RecordFont(Font, File, MaxBytes, ACtx, true), Height, Cols);
            TDxfSettings WithLabels = Dxf;
            WithLabels.LabelHeight = Sheet.LabelHeight;
            WriteDxfDocument(Out, Sheet.Strokes, Sheet.Arcs, Sheet.Labels, WithLabels);
          }
          break;
        case TFormat::Otf: {
          TTextFonts Fonts;
          TakeTextFonts(Font, AArgs, Fonts);
          // The leading font gives the em and the names: the font, else the
          // big font alone.
          TShxFont &Lead = Fonts.Font ? *Fonts.Font : *Fonts.Big;
          const TFontStrokes LeadStrokes = RecordFont(Lead, File, MaxBytes, ACtx);
          std::optional<TFontStrokes> BigStrokes;
          if (Fonts.Font && Fonts.Big) {
            Fonts.Big->SetArcSmoothness(ArcSmoothness);
            BigStrokes = RecordFont(*Fonts.Big, AArgs.Text(OptBigFont), MaxBytes, ACtx);
          }
          const TOtfSource Big{Fonts.Big, BigStrokes ? &*BigStrokes : nullptr};
          TOtfSettings Otf;
          Otf.Outline = OtfOutline;
          Otf.Pen = AArgs.Has(OptOtfPen) ? AArgs.Double(OptOtfPen) : 0.0;
          Otf.Title = FontTitle(Lead, File);
          Otf.Source = std::filesystem::path(File).filename().string();
          if (BigStrokes)
            Otf.BigSource = std::filesystem::path(AArgs.Text(OptBigFont)).filename().string();
          const std::string Bytes =
              OtfFont({&Lead, &LeadStrokes}, BigStrokes ? &Big : nullptr, Otf);
          Out.write(Bytes.data(), std::streamsize(Bytes.size()));
          break;
        }
        case TFormat::Json:
          if (Text)
            WriteTextJson(Out, File, AArgs, Layout, *Text);
          else
            WriteGlyphsJson(Out, Font, File, Byte(OptMaxStrLen.Default.value_or(20)), true);
          break;
        }
      };
      WriteBatchOutput(AArgs, File, Output, Write, ACtx);
    } catch (const std::exception &E) {
      ACtx.ReportError(File, E.what());
    }
  }
}

} // namespace

const TCommand &ConvertCommand()
{
  static const TCommand Command{
      "convert",
      "convert fonts to SVG fonts, LibreCAD fonts, DXF, JSON strokes or OpenType",
      "FONT...",
      {Required({&OptTo}), Optional({&OptOutput, &OptOutDir}), Optional({&OptForce})},
      "Writes each font's strokes in a format other tools read, beside the font\n"
      "with the format's extension, into DIR with --out-dir, or to OUT with -o (one\n"
      "font only). An existing file is not replaced unless --force is given.\n"
      "Arcs are written as their chords at --arc-smoothness.\n"
      "  svgfont  an SVG 1.1 font of single-line glyphs (as Inkscape's Hershey Text\n"
      "           extension reads them), in font units; a Unicode font's glyphs map\n"
      "           to their numbers, a big font's to its code page (--codepage, by\n"
      "           default the one guessed from what it draws), a shapes file's to\n"
      "           its 8-bit code page (other numbers to the Private Use Area, U+E000 +\n"
      "           number, or U+F0000 + number past U+F8FF). With --text the document\n"
      "           also shows the text drawn with the font. The em is the font's Above\n"
      "           (a capital stands as tall as the font size) or --em; a character\n"
      "           the font lacks shows as a box.\n"
      "  lff      a LibreCAD font on the font's own baseline, scaled so that the\n"
      "           font's Above is LibreCAD's 9-unit letter height (--lff-scale cad),\n"
      "           or its capital H (cap, as in LibreCAD's own fonts; Above where it\n"
      "           has no H); one letter spacing for all characters; --author and\n"
      "           --license fill those header lines.\n"
      "  dxf      the text given with --text, or else every glyph in a sheet (--cols\n"
      "           a row, each numbered), as polylines in millimetres at --height;\n"
      "           --units tells readers millimetres, inches (the drawing scaled to\n"
      "           them) or no unit; the strokes lie on --layer (GLYPHS) with\n"
      "           --layer-color and --line-weight, the numbers on LABELS.\n"
      "  json     the document of 'glyphs --json --paths'; with --text, the text's\n"
      "           strokes in millimetres with the characters no font has.\n"
      "  otf      an OpenType font (CFF): --style outline, the strokes drawn with a\n"
      "           round pen --pen font units wide (a tenth of Above by default),\n"
      "           overlaps merged; or --style single-line, each run of the pen an\n"
      "           open contour, as plotters and cutters read single-line fonts.\n"
      "           The em is the font's Above; characters map as for svgfont; with\n"
      "           --big-font FILE the big font's glyphs join the font's. Written by\n"
      "           glyphwell-otf.py with fontTools (package python3-fonttools).\n"
      "Texts take the CAD codes %%d, %%p, %%c, %%%, %%nnn, %%u and %%o unless\n"
      "--no-cad-codes is given, and \\M+XXXX for the big font's code XXXX. A text\n"
      "with a big font (the font, or --big-font FILE beside it) goes through\n"
      "--codepage as for 'render'. Characters no font has are named on standard\n"
      "error and left out, or drawn as boxes with --missing box.\n"
      "A glyph that fails to draw is reported and left out; the file is still\n"
      "written, and the exit status is 1.\n",
      {&OptTo,
       &OptOutput,
       &OptOutDir,
       &OptForce,
       &OptArcSmoothness,
       &OptMaxSteps,
       &OptMaxOutputSize,
       &OptText,
       &OptBigFont,
       &OptCodePage,
       &OptMissing,
       &OptNoCadCodes,
       &OptConvertHeight,
       &OptOblique,
       &OptWidthFactor,
       &OptBackwards,
       &OptUpsideDown,
       &OptConvertCols,
       &OptDxfUnits,
       &OptDxfLayer,
       &OptDxfLayerColor,
       &OptDxfLineWeight,
       &OptSvgEm,
       &OptLffScale,
       &OptLffAuthor,
       &OptLffLicense,
       &OptOtfStyle,
       &OptOtfPen},
      RunConvert};
  return Command;
}
