// SPDX-License-Identifier: MIT
// "render": a glyph, a text, the font core's grid or a sheet of all glyphs,
// drawn by the font core onto the Qt canvas and saved as PNG or SVG. The
// drawing is measured first with a canvas that draws nothing, at the same
// resolution, and the picture is sized to its extents plus the margin.
#include "CliCommon.h"
#include "CliPicture.h"
#include "CliText.h"

#include "ShxFileIo.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>

namespace {

// The viewer's defaults for its glyph view.
constexpr double DefaultTextHeight = 50.0;
constexpr int DefaultDpi = 96;
constexpr int DefaultMargin = 8;
constexpr int DefaultCols = 16;
constexpr int DefaultCell = 64;
// Pen moves, lines and pixels of a whole render, both passes, all glyphs.
// Each glyph run is bounded in steps, but a font of thousands of glyphs
// each near that bound (arcs at the finest smoothness) would draw for
// hours; past this the render stops with an error. The largest real font's
// sheet at the finest arc smoothness takes under a million; a 6.5 MB font of
// nothing but full circles reaches the limit after about 20 s.
constexpr int DefaultMaxPoints = 50'000'000;

constexpr TOption OptRenderOutput("output", 'o', "OUT.png|OUT.svg",
                                  "the picture to write (replaced if it exists, unless it is "
                                  "the font)");
constexpr TOption OptGlyph = TOption("glyph", 0, "N", "draw the glyph numbered N")
                                 .Integer(std::nullopt, 0, 65535)
                                 .WithExpected("a glyph number 0..65535 (decimal or 0x hex)");
constexpr TOption OptSheet("sheet", 0, nullptr, "draw every glyph in a labelled cell");
constexpr TOption OptGrid("grid", 0, nullptr, "draw every glyph with the font core's grid drawing");
constexpr TOption OptCols = TOption("cols", 0, "N", "cells (--sheet) or glyphs (--grid) per row")
                                .Integer(DefaultCols, 1, 10000);
constexpr TOption OptCell = TOption("cell", 0, "PX", "glyph box of a --sheet cell in pixels")
                                .Integer(DefaultCell, 16, 4096)
                                .WithDefaultText("64, less past 32 megapixels");
constexpr TOption OptHeight = TOption("height", 0, "MM", "text height in millimetres")
                                  .Number(DefaultTextHeight, TextHeightMin, TextHeightMax);
constexpr TOption OptLineWeight = TOption("line-weight", 0, "MM", "pen width in millimetres")
                                      .Number(0.25, LineWeightMin, LineWeightMax);
constexpr TOption OptBounds("bounds", 0, nullptr, "draw the extents as a dotted red rectangle");
constexpr TOption OptDpi =
    TOption("dpi", 0, "N", "pixels per inch of the picture").Integer(DefaultDpi, 10, 4800);
constexpr TOption OptMargin =
    TOption("margin", 0, "PX", "free pixels around the drawing").Integer(DefaultMargin, 0, 10000);
constexpr TOption OptMaxPoints =
    TOption("max-points", 0, "N", "stop past N pen moves, lines and pixels")
        .Integer(DefaultMaxPoints, 1000, 2'000'000'000);

const TColor BoundsColor = RGBColor(255, 0, 0);
const QColor FrameColor(204, 204, 204);
const QColor FailedFrameColor(255, 0, 0);
const QColor LabelColor(80, 80, 80);

struct TPicture {
  int Width = 0;
  int Height = 0;
  TMapInfo Map;
};

// The render's budget ran out: ends the whole render, not just a glyph.
class ERenderBudget : public EShxError {
public:
  explicit ERenderBudget(long long ALimit)
      : EShxError(
            "the drawing takes more than " + std::to_string(ALimit) +
            " points; stopped (lower --arc-smoothness, draw fewer glyphs or raise --max-points)")
  {}
};

// The points a render has drawn, over all its canvases and passes.
struct TPointBudget {
  long long Limit = DefaultMaxPoints;
  long long Used = 0;
};

// Hands every call on to ATarget and counts the points against the budget
// shared by the render's canvases.
class TBudgetCanvas : public TCanvas {
public:
  TBudgetCanvas(TCanvas &ATarget, TPointBudget &ABudget) : FTarget(ATarget), FBudget(ABudget) {}
  void MoveTo(int X, int Y) override
  {
    Spend();
    FTarget.MoveTo(X, Y);
  }
  void LineTo(int X, int Y) override
  {
    Spend();
    FTarget.LineTo(X, Y);
  }
  void SetPixel(int X, int Y, TColor AColor) override
  {
    Spend();
    FTarget.SetPixel(X, Y, AColor);
  }
  TColor PenColor() const override { return FTarget.PenColor(); }
  void SetPenColor(TColor AColor) override { FTarget.SetPenColor(AColor); }
  int PenWidth() const override { return FTarget.PenWidth(); }
  void SetPenWidth(int AWidth) override { FTarget.SetPenWidth(AWidth); }
  TPenStyle PenStyle() const override { return FTarget.PenStyle(); }
  void SetPenStyle(TPenStyle AStyle) override { FTarget.SetPenStyle(AStyle); }
  int PixelsPerInchX() const override { return FTarget.PixelsPerInchX(); }
  int SetMapMode(int AMode) override { return FTarget.SetMapMode(AMode); }
  void SetWindowExt(int X, int Y) override { FTarget.SetWindowExt(X, Y); }
  void SetViewportExt(int X, int Y) override { FTarget.SetViewportExt(X, Y); }
  void SetViewportOrg(int X, int Y) override { FTarget.SetViewportOrg(X, Y); }
  void BeginBatch() override { FTarget.BeginBatch(); }
  void EndBatch() override { FTarget.EndBatch(); }

private:
  void Spend()
  {
    if (++FBudget.Used > FBudget.Limit)
      throw ERenderBudget(FBudget.Limit);
  }
  TCanvas &FTarget;
  TPointBudget &FBudget;
};

// A drawing step: draws onto the canvas under the mapping.
using TDrawFunc = std::function<void(TCanvas &, const TMapInfo &)>;

bool HasExtents(double AXmin, double AXmax, double AYmin, double AYmax)
{
  return AXmin <= AXmax && AYmin <= AYmax;
}

void CheckPictureSize(double AWidth, double AHeight)
{
  if (AWidth > MaxPictureSide || AHeight > MaxPictureSide || AWidth * AHeight > MaxPictureArea)
    throw EShxError("the picture would be " + std::to_string(std::llround(AWidth)) + " x " +
                    std::to_string(std::llround(AHeight)) +
                    " pixels, too large; lower --height, --cell or --dpi, or raise --cols");
}

// The picture for extents (in logical units = pixels, y up) with AMargin
// free pixels around them, plus room for half the pen width.
TPicture FitPicture(double AXmin, double AXmax, double AYmin, double AYmax, int AMargin,
                    int APenWidth)
{
  CheckPictureSize(AXmax - AXmin, AYmax - AYmin);
  const int Pad = AMargin + APenWidth / 2;
  const int Left = int(std::floor(AXmin));
  const int Right = int(std::ceil(AXmax));
  const int Bottom = int(std::floor(AYmin));
  const int Top = int(std::ceil(AYmax));
  TPicture P;
  P.Width = Right - Left + 1 + 2 * Pad;
  P.Height = Top - Bottom + 1 + 2 * Pad;
  CheckPictureSize(P.Width, P.Height);
  P.Map = {P.Width, P.Height, P.Width, -P.Height, Pad - Left, Pad + Top};
  return P;
}

struct TRenderSettings {
  int Dpi = DefaultDpi;
  int Margin = DefaultMargin;
  bool Bounds = false;
  int Cols = DefaultCols;
  int Cell = DefaultCell;
  // The cell size was asked for (--cell), not the default.
  bool CellGiven = false;
  int MaxPoints = DefaultMaxPoints;
};

// Glyph, text and grid: one drawing operation of the font core, measured,
// then drawn into a picture that fits it.
void RenderOne(TShxFont &AFont, const TRenderSettings &S, const TDrawFunc &ADraw,
               const std::string &AOutput, TOutputFormat AFormat, const std::string &ATitle,
               const std::string &ANothingMessage)
{
  // Both passes start from an empty position stack, so they agree.
  TPointBudget Points{S.MaxPoints};
  TNullCanvas Null(S.Dpi);
  TBudgetCanvas Measure(Null, Points);
  PositionStack().Clear();
  ADraw(Measure, TMapInfo{1, 1, 1, -1, 0, 0});
  double Xmin, Xmax, Ymin, Ymax;
  AFont.GetBounds(Xmin, Xmax, Ymin, Ymax);
  if (!HasExtents(Xmin, Xmax, Ymin, Ymax))
    throw EShxError(ANothingMessage);
  const TPicture Picture = FitPicture(Xmin, Xmax, Ymin, Ymax, S.Margin, AFont.PenWidth());

  WritePicture(AOutput, AFormat, Picture.Width, Picture.Height, S.Dpi, ATitle,
               [&](TPictureSurface &ASurface) {
                 TBudgetCanvas Canvas(ASurface.Canvas(), Points);
                 TMapInfo Map = Picture.Map;
                 Map.VptOrgY -= ASurface.Top();
                 Canvas.SetPenColor(clBlack);
                 PositionStack().Clear();
                 ADraw(Canvas, Map);
                 if (S.Bounds) {
                   AFont.GetBounds(Xmin, Xmax, Ymin, Ymax);
                   if (HasExtents(Xmin, Xmax, Ymin, Ymax))
                     DrawExtentsRect(Canvas, Map, Xmin, Xmax, Ymin, Ymax, BoundsColor);
                 }
               });
}

// The sheet: every glyph in a cell of its own, all at one scale and on one
// baseline as the viewer's thumbnails are, with its number under it. Each
// glyph is drawn by its own DrawChar, so a glyph that fails spoils only its
// cell (framed in red, reported) and the sheet is still written.
void RenderSheet(TShxFont &AFont, const std::string &AFile, const TRenderSettings &S,
                 const std::string &AOutput, TOutputFormat AFormat, TCliContext &ACtx)
{
  const int Count = AFont.Count();
  if (Count == 0)
    throw EShxError("the font holds no glyphs");
  const TMapInfo NoMap{1, 1, 1, -1, 0, 0};

  // Every glyph's own extents from (0, 0) at a text height of 10, as the
  // viewer's measuring pass takes them; the line feed moves down a line and
  // stays out of the union.
  TPointBudget Points{S.MaxPoints};
  TNullCanvas Null(S.Dpi);
  TBudgetCanvas Measure(Null, Points);
  AFont.SetTextHeight(10.0);
  double MinX = MaxDouble, MaxX = -MaxDouble, MinY = MaxDouble, MaxY = -MaxDouble;
  PositionStack().Clear();
  for (int I = 0; I < Count; ++I) {
    const Word Number = AFont.Shapes(I).Number();
    double Xmin, Xmax, Ymin, Ymax;
    try {
      AFont.DrawChar(&Measure, Number, 0, 0, NoMap);
    } catch (const ERenderBudget &) {
      throw;
    } catch (const EShxStepBudget &) {
      throw;
    } catch (const std::exception &) {
      continue; // reported when the cell is drawn
    }
    AFont.GetBounds(Xmin, Xmax, Ymin, Ymax);
    if (Number == 10 || !HasExtents(Xmin, Xmax, Ymin, Ymax))
      continue;
    MinX = std::min(MinX, Xmin);
    MaxX = std::max(MaxX, Xmax);
    MinY = std::min(MinY, Ymin);
    MaxY = std::max(MaxY, Ymax);
  }
  // Qt's image reader, and so the viewers built on it, refuse pictures of
  // more than 32 megapixels. Without --cell a sheet that would be larger
  // gets smaller cells (down to 24 pixels), so that it opens there too.
  constexpr double ReadablePixels = 32.0 * 1024 * 1024;
  const int Gap = 8;
  const int Cols = std::min(S.Cols, Count);
  const int Rows = (Count + Cols - 1) / Cols;
  int Cell = S.Cell;
  QFont LabelFont;
  int CellWidth = 0, CellHeight = 0;
  double Width = 0, Height = 0;
  for (;;) {
    LabelFont.setPixelSize(std::max(9, Cell / 7));
    const QFontMetrics Metrics(LabelFont);
    int LabelWidth = 0;
    for (int I = 0; I < Count; ++I)
      LabelWidth = std::max(LabelWidth, Metrics.horizontalAdvance(QString::fromStdString(
                                            GlyphLabel(AFont.Shapes(I).Number()))));
    CellWidth = std::max(Cell, LabelWidth) + Gap;
    CellHeight = Cell + Metrics.height() + Gap;
    Width = 2.0 * S.Margin + double(Cols) * CellWidth - Gap;
    Height = 2.0 * S.Margin + double(Rows) * CellHeight - Gap;
    if (S.CellGiven || Width * Height <= ReadablePixels || Cell <= 24)
      break;
    Cell = std::max(24, Cell - 4);
  }
  const QFontMetrics Metrics(LabelFont);

  // One scale puts the union into the cell less 2 pixels on each side.
  const double Size = HasExtents(MinX, MaxX, MinY, MaxY) ? std::max(MaxX - MinX, MaxY - MinY) : 0;
  const double K = Size > 0 ? (Cell - 4) / Size : 1.0;
  if (Size <= 0) {
    MinX = MinY = 0;
  }
  AFont.SetTextHeight(10.0 * K);
  const int OriginX = RoundToPixel(std::fabs(MinX * K)) + 2;
  const int OriginY = Cell - RoundToPixel(std::fabs(MinY * K)) - 2;
  CheckPictureSize(Width, Height);
  TPicture Picture;
  Picture.Width = int(Width);
  Picture.Height = int(Height);

  // A PNG is painted a strip at a time: each pass draws the cells that
  // reach into its rows; a glyph that fails is reported once.
  std::set<int> Reported;
  WritePicture(
      AOutput, AFormat, Picture.Width, Picture.Height, S.Dpi, AFont.FontName(),
      [&](TPictureSurface &ASurface) {
        TBudgetCanvas Canvas(ASurface.Canvas(), Points);
        PositionStack().Clear();
        for (int I = 0; I < Count; ++I) {
          const Word Number = AFont.Shapes(I).Number();
          const int CellX = S.Margin + (I % Cols) * CellWidth;
          const int CellY = S.Margin + (I / Cols) * CellHeight;
          if (CellY >= ASurface.Bottom() || CellY + CellHeight <= ASurface.Top())
            continue;
          const int BoxX = CellX + (CellWidth - Gap - Cell) / 2;
          const TMapInfo Map{Picture.Width,   Picture.Height, Picture.Width,
                             -Picture.Height, BoxX + OriginX, CellY + OriginY - ASurface.Top()};
          bool Failed = false;
          Canvas.SetPenColor(clBlack);
          try {
            AFont.DrawChar(&Canvas, Number, 0, 0, Map);
            double Xmin, Xmax, Ymin, Ymax;
            AFont.GetBounds(Xmin, Xmax, Ymin, Ymax);
            if (S.Bounds && HasExtents(Xmin, Xmax, Ymin, Ymax))
              DrawExtentsRect(Canvas, Map, Xmin, Xmax, Ymin, Ymax, BoundsColor);
          } catch (const ERenderBudget &) {
            throw;
          } catch (const EShxStepBudget &) {
            throw;
          } catch (const std::exception &E) {
            Failed = true;
            if (Reported.insert(I).second)
              ACtx.ReportError(AFile, "glyph " + GlyphLabel(Number) + ": " + E.what());
          }
          ASurface.Frame(QRectF(BoxX + 0.5, CellY + 0.5, Cell - 1, Cell - 1), 1.5,
                         Failed ? FailedFrameColor : FrameColor);
          ASurface.Label(QRect(CellX, CellY + Cell + 1, CellWidth - Gap, Metrics.height()),
                         QString::fromStdString(GlyphLabel(Number)), LabelFont, LabelColor);
        }
      });
}

TOutputFormat OutputFormat(const std::string &AFileName)
{
  QString Name = QString::fromStdString(AFileName).toLower();
  if (Name.endsWith(".png"))
    return TOutputFormat::Png;
  if (Name.endsWith(".svg"))
    return TOutputFormat::Svg;
  throw EUsageError("the output must be a .png or .svg file, not '" + AFileName + "'");
}

// A text: the font alone, a big font alone, or the font with --big-font,
// laid out through the code page; missing characters are reported.
void RenderText(TShxFont &AFont, const std::string &AFile, const TCliArgs &AArgs,
                const TRenderSettings &S, const std::string &AOutput, TOutputFormat AFormat,
                TCliContext &ACtx)
{
  TTextFonts Fonts;
  TakeTextFonts(AFont, AArgs, Fonts);
  const TTextLayout Layout = LayoutCliText(AArgs, Fonts);
  ReportMissing(AFile, Layout, ACtx);
  RenderOne(
      AFont, S,
      [&](TCanvas &ACanvas, const TMapInfo &AMap) {
        DrawTextLayout(&ACanvas, Fonts.Font, Fonts.Big, Layout, 0, 0, AMap);
      },
      AOutput, AFormat, AFont.FontName(),
      Fonts.Font && Fonts.Big ? "the fonts have none of the text's characters"
                              : "the font has none of the text's characters");
}

void RunRender(const TCliArgs &AArgs, TCliContext &ACtx)
{
  if (AArgs.Files().size() != 1)
    throw EUsageError(AArgs.Files().empty() ? "no font file given" : "render takes one font file");
  const int Modes = int(AArgs.Has(OptGlyph)) + int(AArgs.Has(OptText)) + int(AArgs.Has(OptSheet)) +
                    int(AArgs.Has(OptGrid));
  if (Modes != 1)
    throw EUsageError("give exactly one of --glyph, --text, --sheet and --grid");
  if (!AArgs.Has(OptRenderOutput) || AArgs.Text(OptRenderOutput).empty())
    throw EUsageError("no output file given (-o OUT.png or -o OUT.svg)");
  const std::string Output = AArgs.Text(OptRenderOutput);
  const TOutputFormat Format = OutputFormat(Output);

  const int Glyph = AArgs.Has(OptGlyph) ? AArgs.Int(OptGlyph) : 0;
  if (AArgs.Has(OptText) && AArgs.Text(OptText).empty())
    throw EUsageError("option '--text' needs a non-empty text");
  if ((AArgs.Has(OptBigFont) || AArgs.Has(OptCodePage)) && !AArgs.Has(OptText))
    throw EUsageError("options '--big-font' and '--codepage' go with '--text'");
  CheckTextOptions(AArgs);
  TRenderSettings S;
  S.Dpi = AArgs.Int(OptDpi);
  S.Margin = AArgs.Int(OptMargin);
  S.Bounds = AArgs.Has(OptBounds);
  S.Cols = AArgs.Int(OptCols);
  S.Cell = AArgs.Int(OptCell);
  S.CellGiven = AArgs.Has(OptCell);
  S.MaxPoints = AArgs.Int(OptMaxPoints);
  const double Height = AArgs.Double(OptHeight);
  const double Oblique = AArgs.Double(OptOblique);
  const double WidthFactor = AArgs.Double(OptWidthFactor);
  const double LineWeight = AArgs.Double(OptLineWeight);
  const int ArcSmoothness = AArgs.Int(OptArcSmoothness);

  const std::string &File = AArgs.Files().front();
  // The picture replaces an existing file, but never the font itself.
  if (WouldReplaceInput(File, Output, ACtx))
    return;
  const TQuietQtWarnings Quiet;
  const std::unique_ptr<QGuiApplication> App = EnsureGuiApplication();
  TShxFont Font;
  if (!LoadFontReporting(Font, File, ACtx))
    return;
  // The font and the big font beside it draw within one budget.
  TStepBudget Budget(MaxStepsOf(AArgs));
  Font.SetStepBudget(&Budget);
  Font.SetTextHeight(Height);
  Font.SetObliqueAngle(Oblique);
  Font.SetWidthFactor(WidthFactor);
  Font.SetLineWeight(LineWeight);
  Font.SetBackwards(AArgs.Has(OptBackwards));
  Font.SetUpsideDown(AArgs.Has(OptUpsideDown));
  Font.SetArcSmoothness(ArcSmoothness);

  try {
    if (AArgs.Has(OptSheet)) {
      RenderSheet(Font, File, S, Output, Format, ACtx);
    } else if (AArgs.Has(OptGlyph)) {
      const Word Number = Word(Glyph);
      if (Font.GetShapeIndex(Number) < 0) {
        bool Held = false;
        for (int I = 0; I < Font.Count() && !Held; ++I)
          Held = Font.Shapes(I).Number() == Number;
        throw EShxError("no glyph " + GlyphLabel(Number) +
                        (Held ? " found: the font holds it, but its numbers are out of order, so "
                                "the lookup by number misses it"
                              : " in the font"));
      }
      RenderOne(
          Font, S,
          [&](TCanvas &ACanvas, const TMapInfo &AMap) {
            Font.DrawChar(&ACanvas, Number, 0, 0, AMap);
          },
          Output, Format, Font.FontName() + " " + GlyphLabel(Number), "the glyph draws nothing");
    } else if (AArgs.Has(OptText)) {
      RenderText(Font, File, AArgs, S, Output, Format, ACtx);
    } else {
      RenderOne(
          Font, S,
          [&](TCanvas &ACanvas, const TMapInfo &AMap) {
            Font.DrawGridChars(&ACanvas, S.Cols, 0, 0, 0, 0, AMap);
          },
          Output, Format, Font.FontName(), "the font draws nothing");
    }
  } catch (const std::exception &E) {
    ACtx.ReportError(File, ErrorText(E));
  }
}

} // namespace

const TCommand &RenderCommand()
{
  static const TCommand Command{
      "render",
      "draw a glyph, a text or all glyphs into a PNG or SVG picture",
      "FONT",
      {Required({&OptGlyph, &OptText, &OptSheet, &OptGrid}), Required({&OptRenderOutput})},
      "Draws with the font core onto a picture sized to the drawing's extents plus\n"
      "the margin, y up, black on white (PNG, 8-bit indexed) or on a transparent\n"
      "ground (SVG, one path per run of the pen; at most 100 MB of path data).\n"
      "  --glyph N    one glyph by its number, decimal or 0x hex\n"
      "  --text TEXT  a text (UTF-8), one glyph per character; a newline in the\n"
      "               argument is code 10, drawn as the font's line-feed glyph;\n"
      "               the CAD codes %%d (degree), %%p (plus/minus), %%c (diameter),\n"
      "               %%% (percent), %%nnn (character nnn), %%u and %%o (underline\n"
      "               and overline on/off) are drawn as such unless --no-cad-codes\n"
      "  --sheet      every glyph in a cell of its own, all at one scale and on one\n"
      "               baseline, with its number under it; --cols cells a row\n"
      "  --grid       every glyph through the font core's grid drawing, --cols a row,\n"
      "               each one after the previous one's end at the text height\n"
      "A text in a big font (or with --big-font FILE beside a font of another kind)\n"
      "goes through a code page (--codepage; by default the one under which the big\n"
      "font draws the most of its script's frequent characters): each double-byte\n"
      "character comes from the big font, everything else from the other font, each\n"
      "scaled by its own Above (a big font with Above 0 by its tallest glyph).\n"
      "\\M+XXXX in the text is the big font's code XXXX (hexadecimal) as it stands.\n"
      "Characters no font has are named on standard error and left out, or drawn\n"
      "as small boxes with --missing box.\n"
      "--height does not apply to --sheet, whose glyphs are scaled to --cell.\n"
      "A glyph that fails to draw on a sheet is framed in red and reported; the\n"
      "sheet is still written, and the exit status is 1.\n"
      "A render that would draw more than --max-points points (over all glyphs and\n"
      "both the measuring and the drawing pass) stops with an error; nothing is\n"
      "written.\n",
      {&OptRenderOutput, &OptGlyph,      &OptText,          &OptNoCadCodes,  &OptBigFont,
       &OptCodePage,     &OptMissing,    &OptSheet,         &OptGrid,        &OptCols,
       &OptCell,         &OptHeight,     &OptOblique,       &OptWidthFactor, &OptLineWeight,
       &OptBackwards,    &OptUpsideDown, &OptArcSmoothness, &OptBounds,      &OptDpi,
       &OptMargin,       &OptMaxPoints,  &OptMaxSteps},
      RunRender};
  return Command;
}
