// SPDX-License-Identifier: MIT
// "thumbnail": the preview a file manager shows for a font, as the desktop's
// thumbnailer convention asks for it (glyphwell.thumbnailer): a square PNG
// of the requested size with a few of the font's glyphs, each in a cell of
// its own, all at one scale on one baseline.
//
// It runs on every file that lands in a watched folder, so it is bounded on
// whatever it is given: the file's size is checked before it is read, at
// most 16 glyphs are drawn, each glyph run has a step limit far below the
// core's, the picture is at most 1024 pixels a side, and the process's CPU
// time is capped. It needs no QGuiApplication (no platform plugin, no
// fonts), which keeps it quick.
#include "CliCommon.h"

#include "QtCanvas.h"

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int DefaultSize = 128;
constexpr int MinSize = 16;
constexpr int MaxSize = 1024;
constexpr int MaxCols = 4;
constexpr TOption OptSize = TOption("size", 's', "PX", "side of the picture in pixels")
                                .Integer(DefaultSize, MinSize, MaxSize);
// Real fonts are below 1 MB; 64 MB is far beyond any of them.
constexpr long long MaxFileSize = 64ll << 20;
// Steps of one glyph run; real glyphs take hundreds.
constexpr int ThumbnailDrawSteps = 100000;
constexpr rlim_t MaxCpuSeconds = 10;
const TMapInfo NoMap{1, 1, 1, -1, 0, 0};

// Measures without drawing, and tells whether anything would be drawn: a
// glyph's extents also cover its pen-up moves.
class TInkCanvas : public TNullCanvas {
public:
  void LineTo(int, int) override { FInk = true; }
  void SetPixel(int, int, TColor) override { FInk = true; }
  bool Ink() const { return FInk; }
  void Reset() { FInk = false; }

private:
  bool FInk = false;
};

// The glyphs to show: from "A" on when the font has it (a text font's first
// glyphs are mostly punctuation), else from the start, in file order,
// skipping the header record, the line feed and glyphs that draw nothing or
// fail. Their extents at text height 10 are united into AMin/AMax.
std::vector<Word> PickGlyphs(TShxFont &AFont, std::size_t AWanted, double &AMinX, double &AMaxX,
                             double &AMinY, double &AMaxY)
{
  TInkCanvas Measure;
  AFont.SetTextHeight(10.0);
  int First = 0;
  for (int I = 0; I < AFont.Count(); ++I)
    if (AFont.Shapes(I).Number() == 'A') {
      First = I;
      break;
    }
  std::vector<Word> Picked;
  AMinX = AMinY = MaxDouble;
  AMaxX = AMaxY = -MaxDouble;
  for (int Pass = 0; Pass < 2 && Picked.size() < AWanted; ++Pass)
    for (int I = Pass == 0 ? First : 0;
         I < (Pass == 0 ? AFont.Count() : First) && Picked.size() < AWanted; ++I) {
      const Word Number = AFont.Shapes(I).Number();
      if (Number == 0 || Number == 10)
        continue;
      double Xmin, Xmax, Ymin, Ymax;
      Measure.Reset();
      try {
        AFont.DrawChar(&Measure, Number, 0, 0, NoMap);
      } catch (const std::exception &) {
        continue;
      }
      if (!Measure.Ink())
        continue;
      AFont.GetBounds(Xmin, Xmax, Ymin, Ymax);
      Picked.push_back(Number);
      AMinX = std::min(AMinX, Xmin), AMaxX = std::max(AMaxX, Xmax);
      AMinY = std::min(AMinY, Ymin), AMaxY = std::max(AMaxY, Ymax);
    }
  return Picked;
}

void RunThumbnail(const TCliArgs &AArgs, TCliContext &ACtx)
{
  if (AArgs.Files().size() != 2)
    throw EUsageError("thumbnail takes a font file and the PNG to write");
  const int Size = AArgs.Int(OptSize);
  const std::string &File = AArgs.Files()[0];
  const std::string &Output = AArgs.Files()[1];

  const rlimit Cpu{MaxCpuSeconds, MaxCpuSeconds + 1};
  ::setrlimit(RLIMIT_CPU, &Cpu);
  struct stat Info;
  if (::stat(File.c_str(), &Info) == 0 && S_ISREG(Info.st_mode) && Info.st_size > MaxFileSize) {
    ACtx.ReportError(File, "too large for a font (" + std::to_string(Info.st_size) + " bytes)");
    return;
  }
  TShxFont Font;
  if (!LoadFontReporting(Font, File, ACtx))
    return;
  Font.SetDrawStepLimit(ThumbnailDrawSteps);

  const int Cols = std::clamp(Size / 32, 1, MaxCols);
  double MinX, MaxX, MinY, MaxY;
  const std::vector<Word> Glyphs =
      PickGlyphs(Font, std::size_t(Cols * Cols), MinX, MaxX, MinY, MaxY);
  if (Glyphs.empty()) {
    ACtx.ReportError(File, "no glyph draws anything; no thumbnail");
    return;
  }
  const int Rows = (int(Glyphs.size()) + Cols - 1) / Cols;
  // One scale puts the union of the glyphs' extents into a cell, a tenth of
  // the cell free around it.
  const int Cell = Size / Cols;
  const int Pad = std::max(1, Cell / 10);
  const double Extent = std::max({MaxX - MinX, MaxY - MinY, 1e-9});
  const double K = (Cell - 2 * Pad) / Extent;
  Font.SetTextHeight(10.0 * K);
  Font.SetLineWeight(std::max(1, Size / 128) * 25.4 / 96.0);
  // The sheet is centred in the square picture.
  const int Left = (Size - Cols * Cell) / 2;
  const int Top = (Size - Rows * Cell) / 2;
  const int OriginX = Pad + int(std::lround(-MinX * K + (Cell - 2 * Pad - (MaxX - MinX) * K) / 2));
  const int OriginY =
      Cell - Pad - int(std::lround(-MinY * K + (Cell - 2 * Pad - (MaxY - MinY) * K) / 2));

  QImage Image(Size, Size, QImage::Format_RGB32);
  Image.fill(Qt::white);
  {
    QPainter Painter(&Image);
    TQtCanvas Canvas(&Painter, 96);
    Canvas.SetPenColor(clBlack);
    for (std::size_t I = 0; I < Glyphs.size(); ++I) {
      const int CellX = Left + int(I % std::size_t(Cols)) * Cell;
      const int CellY = Top + int(I / std::size_t(Cols)) * Cell;
      const TMapInfo Map{Size, Size, Size, -Size, CellX + OriginX, CellY + OriginY};
      try {
        Font.DrawChar(&Canvas, Glyphs[I], 0, 0, Map);
      } catch (const std::exception &) {
        // Measured fine a moment ago; a partial glyph is still a preview.
      }
    }
  }
  QSaveFile Save(QString::fromStdString(Output));
  if (!Save.open(QIODevice::WriteOnly) || !Image.save(&Save, "PNG") || !Save.commit())
    ACtx.ReportError(Output, "cannot write: " + Save.errorString().toStdString());
}

} // namespace

const TCommand &ThumbnailCommand()
{
  static const TCommand Command{
      "thumbnail",
      "draw a small PNG preview of a font's first glyphs (for file managers)",
      "FONT OUT.png",
      {Optional({&OptSize})},
      "Draws up to 16 glyphs of FONT (from \"A\" on when the font has it) into a\n"
      "square PNG picture of PX pixels a side, black on white, all at one scale.\n"
      "This is the command of the desktop's thumbnailer (glyphwell.thumbnailer).\n"
      "Bounded on any input: files over 64 MB are refused, each glyph run is\n"
      "limited, and the process stops after 10 seconds of CPU time.\n",
      {&OptSize},
      RunThumbnail};
  return Command;
}
