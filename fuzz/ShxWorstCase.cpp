// SPDX-License-Identifier: MIT
// Measures the slowest glyph runs we can construct from definitions of at
// most 65535 bytes, at the highest arc smoothness, and prints how long each
// took and how it ended. Every run must end at MaxDrawSteps or before.
// With the Qt canvas available it measures drawing onto an image too.
#include "ShxFont.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#ifdef GLYPHWELL_QT_CANVAS
#include "QtCanvas.h"
#include <QImage>
#include <QPainter>
#endif

namespace {

void AddShape(TShxFont &AFont, Word ANumber, std::vector<Byte> ABytes)
{
  auto Shape = std::make_unique<TShxShape>(&AFont, ANumber,
                                           Word(std::min<std::size_t>(ABytes.size() + 1, 65535)));
  Shape->SetGlyphBytes(std::move(ABytes));
  AFont.Add(std::move(Shape));
}

// ACommand repeated to fill a 65535-byte definition that ends with 0.
std::vector<Byte> Filled(std::vector<Byte> ACommand)
{
  std::vector<Byte> Bytes;
  while (Bytes.size() + ACommand.size() < 65535)
    Bytes.insert(Bytes.end(), ACommand.begin(), ACommand.end());
  Bytes.resize(65535, 0);
  return Bytes;
}

// Shape 1 calls shape 2 as often as 65535 bytes allow, shape 2 calls shape
// 3 and so on down to ALevels; the last level is ALeaf.
void AddTree(TShxFont &AFont, int ALevels, std::vector<Byte> ALeaf)
{
  for (int Level = 1; Level < ALevels; ++Level)
    AddShape(AFont, Word(Level), Filled({7, Byte(Level + 1)}));
  AddShape(AFont, Word(ALevels), std::move(ALeaf));
}

struct TCase {
  const char *Name;
  std::function<void(TShxFont &)> Build;
};

void Measure(const char *ACanvasName, const TCase &ACase, TCanvas *ACanvas)
{
  TShxFont Font;
  Font.SetArcSmoothness(ArcSmoothnessMax);
  ACase.Build(Font);
  PositionStack().Clear();
  double X = 0, Y = 0;
  std::string Outcome = "ended";
  const auto Start = std::chrono::steady_clock::now();
  try {
    Font.Shapes(0).DrawToCanvas(ACanvas, X, Y, 1.0);
  } catch (const EShxError &E) {
    Outcome = E.what();
  }
  const double Seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  std::printf("%-8s %-44s %8.3f s  stack %6d  %s\n", ACanvasName, ACase.Name, Seconds,
              PositionStack().Count(), Outcome.c_str());
}

} // namespace

int main()
{
  const std::vector<TCase> Cases = {
      {"full circles (code 10), one shape",
       [](TShxFont &F) {
         AddShape(F, 1, Filled({10, 255, 0x00}));
       }},
      {"fractional arcs (code 11), one shape",
       [](TShxFont &F) {
         AddShape(F, 1, Filled({11, 0, 0, 255, 255, 0x00}));
       }},
      {"bulge list of -128 (code 13), one shape",
       [](TShxFont &F) {
         std::vector<Byte> Bytes{13};
         while (Bytes.size() < 65530)
           Bytes.insert(Bytes.end(), {100, 0, 0x80});
         Bytes.insert(Bytes.end(), {0, 0, 0});
         AddShape(F, 1, Bytes);
       }},
      {"sub-shape tree, empty leaves", [](TShxFont &F) { AddTree(F, 8, {0}); }},
      {"sub-shape tree, leaves of vectors", [](TShxFont &F) { AddTree(F, 4, Filled({0x11})); }},
      {"sub-shape tree, leaves of skipped lists",
       [](TShxFont &F) {
         std::vector<Byte> Leaf{14, 9};
         while (Leaf.size() < 65531)
           Leaf.insert(Leaf.end(), {1, 1});
         Leaf.insert(Leaf.end(), {0, 0, 0});
         AddTree(F, 4, Leaf);
       }},
      {"sub-shape tree, leaves of pushes", [](TShxFont &F) { AddTree(F, 4, Filled({5})); }},
      {"sub-shape tree, leaves of circles",
       [](TShxFont &F) {
         AddTree(F, 4, Filled({10, 255, 0x00}));
       }},
      {"sub-shape chain at the nesting limit",
       [](TShxFont &F) {
         AddTree(F, MaxSubShapeDepth, {0x11, 0});
       }},
      // Few steps, long lines: what costs on a real canvas is the pixels.
      {"sub-shape tree, leaves of long zigzags",
       [](TShxFont &F) {
         std::vector<Byte> Leaf{9};
         while (Leaf.size() < 65531)
           Leaf.insert(Leaf.end(), {127, 127, 0x81, 0x81});
         Leaf.insert(Leaf.end(), {0, 0, 0});
         AddTree(F, 2, Leaf);
       }},
  };
  TNullCanvas Null;
  for (const TCase &Case : Cases) {
    Measure("none", Case, nullptr);
    Measure("null", Case, &Null);
  }
#ifdef GLYPHWELL_QT_CANVAS
  QImage Image(1000, 1000, QImage::Format_ARGB32_Premultiplied);
  Image.fill(Qt::white);
  for (int PenWidth : {1, 19}) // 19 pixels: the widest line weight, 5 mm, at 96 dpi
    for (const TCase &Case : Cases) {
      TQtCanvas Canvas(&Image, 96);
      ApplyMapInfo(Canvas, TMapInfo{1000, 1000, 1000, -1000, 500, 500});
      Canvas.SetPenWidth(PenWidth);
      Measure(PenWidth == 1 ? "qt" : "qt wide", Case, &Canvas);
    }
#endif
  return 0;
}
