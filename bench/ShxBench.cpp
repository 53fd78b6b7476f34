// SPDX-License-Identifier: MIT
// Benchmarks over the real fonts: the raw floor of reading a file and
// walking its record heads, loading, measuring, the thumbnail pass, text
// drawing, definition text and export.
#include "QtCanvas.h"
#include "ShxBenchSupport.h"
#include "ShxCodePage.h"
#include "ShxFont.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifdef GLYPHWELL_HAVE_THUMBNAILS
#include "GlyphThumbnails.h"
#endif

namespace {

void BM_RawFloor(benchmark::State &AState, const char *AFont)
{
  const std::string Path = FontPath(AFont);
  for (auto _ : AState)
    benchmark::DoNotOptimize(RawReadFloor(Path));
}

void BM_Load(benchmark::State &AState, const char *AFont)
{
  const std::string Path = FontPath(AFont);
  TShxFont Font;
  for (auto _ : AState) {
    Font.LoadFromFile(Path);
    benchmark::DoNotOptimize(Font.Count());
  }
  // Heap held by a loaded font, and the file's size, for the memory figure.
  Font.Clear();
  const std::size_t Before = ::mallinfo2().uordblks;
  auto Loaded = std::make_unique<TShxFont>();
  Loaded->LoadFromFile(Path);
  AState.counters["heap_bytes"] = double(::mallinfo2().uordblks - Before);
  struct stat St {};
  ::stat(Path.c_str(), &St);
  AState.counters["file_bytes"] = double(St.st_size);
}

void BM_Measure(benchmark::State &AState, const char *AFont)
{
  TShxFont Font;
  Font.LoadFromFile(FontPath(AFont));
  for (auto _ : AState) {
    PositionStack().Clear();
    Font.CalcBounds(true);
  }
}

void BM_DefinitionText(benchmark::State &AState, const char *AFont)
{
  TShxFont Font;
  Font.LoadFromFile(FontPath(AFont));
  for (auto _ : AState)
    for (int I = 0; I < Font.Count(); ++I)
      benchmark::DoNotOptimize(Font.Shapes(I).GetGlyphDefinition(20));
}

void BM_Export(benchmark::State &AState, const char *AFont)
{
  TShxFont Font;
  Font.LoadFromFile(FontPath(AFont));
  Font.SetMaxStrLen(20);
  const TTempDir Dir;
  const std::string Target = Dir / "out.shp";
  for (auto _ : AState)
    Font.ExportToShpFile(Target);
}

// The export's bytes, built as ExportToShpFile builds them, not written.
void BM_ExportText(benchmark::State &AState, const char *AFont)
{
  TShxFont Font;
  Font.LoadFromFile(FontPath(AFont));
  Font.SetMaxStrLen(20);
  for (auto _ : AState)
    benchmark::DoNotOptimize(Utf8ToAnsi(Font.GetShpText()));
}

// The export without the flush to disk: the same bytes written to a
// temporary file that is renamed over the target, but never fsynced. The
// difference to BM_Export is what the safe write's fsync costs.
void BM_ExportNoSync(benchmark::State &AState, const char *AFont)
{
  TShxFont Font;
  Font.LoadFromFile(FontPath(AFont));
  Font.SetMaxStrLen(20);
  const TTempDir Dir;
  const std::string Target = Dir / "out.shp";
  for (auto _ : AState) {
    const std::string Bytes = Utf8ToAnsi(Font.GetShpText());
    std::string Temp = Target + ".XXXXXX";
    int Fd = ::mkstemp(Temp.data());
    std::size_t Done = 0;
    while (Done < Bytes.size()) {
      ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
      if (N <= 0)
        break;
      Done += std::size_t(N);
    }
    ::close(Fd);
    ::rename(Temp.c_str(), Target.c_str());
  }
}

// 2,000 characters of the font's own glyphs in 25 lines on a fresh
// 2,000 x 2,000 picture.
void BM_Text(benchmark::State &AState, const char *AFont)
{
  TShxFont Font;
  Font.LoadFromFile(FontPath(AFont));
  Font.SetTextHeight(BenchTextHeight);
  const std::u16string Text = BenchText(Font);
  QImage Image(BenchImageSize, BenchImageSize, QImage::Format_RGB32);
  for (auto _ : AState) {
    PositionStack().Clear();
    Image.fill(Qt::white);
    TQtCanvas Canvas(&Image, 96);
    Font.DrawText(&Canvas, Text, 0, 0, BenchTextMap);
  }
}

#ifdef GLYPHWELL_HAVE_THUMBNAILS
// The pass as the viewer runs it: the list keeps the previous pictures
// until the new ones are made, so their memory is reused.
void BM_Thumbnails(benchmark::State &AState, const char *AFont)
{
  TShxFont Font;
  Font.LoadFromFile(FontPath(AFont));
  std::vector<QImage> Shown;
  for (auto _ : AState) {
    PositionStack().Clear();
    std::vector<QImage> Made = MakeGlyphThumbnails(Font, RGBColor(204, 204, 204));
    Shown.swap(Made);
  }
}

// Each pass's pictures freed before the next: the allocator hands their
// memory back to the system and the next pass touches fresh pages, as the
// viewer's first opening of a big font does (27.5 MB for kst32b).
void BM_ThumbnailsFreshMemory(benchmark::State &AState, const char *AFont)
{
  TShxFont Font;
  Font.LoadFromFile(FontPath(AFont));
  for (auto _ : AState) {
    PositionStack().Clear();
    benchmark::DoNotOptimize(MakeGlyphThumbnails(Font, RGBColor(204, 204, 204)));
  }
}
#endif

} // namespace

#define FONT_BENCH(NAME)                                                                           \
  BENCHMARK_CAPTURE(NAME, kst32b, "kst32b.shx")->Unit(benchmark::kMillisecond);                    \
  BENCHMARK_CAPTURE(NAME, iso3098, "iso3098.shx")->Unit(benchmark::kMillisecond)

FONT_BENCH(BM_RawFloor);
FONT_BENCH(BM_Load);
FONT_BENCH(BM_Measure);
#ifdef GLYPHWELL_HAVE_THUMBNAILS
FONT_BENCH(BM_Thumbnails);
FONT_BENCH(BM_ThumbnailsFreshMemory);
#endif
FONT_BENCH(BM_Text);
FONT_BENCH(BM_DefinitionText);
FONT_BENCH(BM_Export);
FONT_BENCH(BM_ExportText);
FONT_BENCH(BM_ExportNoSync);

BENCHMARK_MAIN();
