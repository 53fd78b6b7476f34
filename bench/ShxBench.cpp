// SPDX-License-Identifier: MIT
// Benchmarks over the real fonts: the raw floor of reading a file and
// walking its record heads, loading, measuring, the thumbnail pass, text
// drawing, definition text and export.
#include "QtCanvas.h"
#include "ShxFont.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifdef GLYPHWELL_HAVE_THUMBNAILS
#include "GlyphThumbnails.h"
#endif

namespace {

std::string FontPath(const char *AName) { return std::string(GLYPHWELL_FONTS_DIR) + "/" + AName; }

// Reading the file into memory and walking its record heads: the least any
// reader must do.
std::size_t RawFloor(const std::string &APath)
{
  int Fd = ::open(APath.c_str(), O_RDONLY);
  struct stat St {};
  ::fstat(Fd, &St);
  std::vector<unsigned char> Data(std::size_t(St.st_size));
  std::size_t Got = 0;
  while (Got < Data.size()) {
    ssize_t N = ::read(Fd, Data.data() + Got, Data.size() - Got);
    if (N <= 0)
      break;
    Got += std::size_t(N);
  }
  ::close(Fd);
  auto Word = [&](std::size_t P) { return std::size_t(Data[P] | (Data[P + 1] << 8)); };
  std::size_t Sum = 0;
  if (Data[11] == 'u') { // unifont: heads inline
    std::size_t N = Word(25), P = 27;
    for (std::size_t I = 0; I < N && P + 4 <= Data.size(); ++I) {
      Sum += Word(P);
      P += 4 + Word(P + 2);
    }
  } else { // shapes: an index, then the data
    std::size_t N = Word(28);
    for (std::size_t I = 0; I < N; ++I)
      Sum += Word(30 + 4 * I) + Word(32 + 4 * I);
  }
  return Sum;
}

void BM_RawFloor(benchmark::State &AState, const char *AFont)
{
  const std::string Path = FontPath(AFont);
  for (auto _ : AState)
    benchmark::DoNotOptimize(RawFloor(Path));
}

void BM_Load(benchmark::State &AState, const char *AFont)
{
  const std::string Path = FontPath(AFont);
  TShxFont Font;
  for (auto _ : AState) {
    Font.LoadFromFile(Path);
    benchmark::DoNotOptimize(Font.Count());
  }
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
  char Dir[] = "/tmp/glyphwell-bench-XXXXXX";
  const std::string Target = std::string(::mkdtemp(Dir)) + "/out.shp";
  for (auto _ : AState)
    Font.ExportToShpFile(Target);
  std::remove(Target.c_str());
  ::rmdir(Dir);
}

// 2,000 characters of the font's own glyphs, wrapped with line feeds.
void BM_Text(benchmark::State &AState, const char *AFont)
{
  TShxFont Font;
  Font.LoadFromFile(FontPath(AFont));
  Font.SetTextHeight(2.5);
  std::u16string Text;
  for (int I = 0; Text.size() < 2000; ++I) {
    Word N = Font.Shapes(I % Font.Count()).Number();
    Text += (Text.size() % 80 == 79) ? u'\n' : char16_t(N == 10 ? 'A' : N);
  }
  QImage Image(2000, 2000, QImage::Format_RGB32);
  const TMapInfo Map{2000, 2000, 2000, -2000, 10, 1990};
  for (auto _ : AState) {
    PositionStack().Clear();
    Image.fill(Qt::white);
    TQtCanvas Canvas(&Image, 96);
    Font.DrawText(&Canvas, Text, 0, 0, Map);
  }
}

#ifdef GLYPHWELL_HAVE_THUMBNAILS
void BM_Thumbnails(benchmark::State &AState, const char *AFont)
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
  BENCHMARK_CAPTURE(NAME, kst32b, "kst32b.shx")->Unit(benchmark::kMillisecond);                   \
  BENCHMARK_CAPTURE(NAME, iso3098, "iso3098.shx")->Unit(benchmark::kMillisecond)

FONT_BENCH(BM_RawFloor);
FONT_BENCH(BM_Load);
FONT_BENCH(BM_Measure);
#ifdef GLYPHWELL_HAVE_THUMBNAILS
FONT_BENCH(BM_Thumbnails);
#endif
FONT_BENCH(BM_Text);
FONT_BENCH(BM_DefinitionText);
FONT_BENCH(BM_Export);

BENCHMARK_MAIN();
