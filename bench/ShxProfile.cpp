// SPDX-License-Identifier: MIT
// Runs one benchmarked path once, for instruction counts under callgrind:
//   QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --toggle-collect='*ProfileRun*'
//            build/bench/ShxProfile thumbnails kst32b.shx
// Set-up (loading, except for the load path itself) is not counted, so the
// totals compare before and after a change whatever the machine's load.
// It prints a digest of what the path made (pictures, texts, extents), so
// that a change meant only to speed a path up can be shown to make the same.
#include "QtCanvas.h"
#include "ShxBenchSupport.h"
#include "ShxFont.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#ifdef GLYPHWELL_HAVE_THUMBNAILS
#include "GlyphThumbnails.h"
#endif

namespace {

// FNV-1a over the bytes given so far.
class TDigest {
public:
  void Add(const void *AData, std::size_t ASize)
  {
    const auto *P = static_cast<const unsigned char *>(AData);
    for (std::size_t I = 0; I < ASize; ++I)
      FValue = (FValue ^ P[I]) * 1099511628211ull;
  }
  template <typename T> void AddValue(const T &AValue) { Add(&AValue, sizeof AValue); }
  void AddImage(const QImage &AImage)
  {
    const QImage Image = AImage.convertToFormat(QImage::Format_ARGB32);
    for (int Y = 0; Y < Image.height(); ++Y)
      Add(Image.constScanLine(Y), std::size_t(Image.width()) * 4);
  }
  void Print() const { std::printf("%016llx\n", static_cast<unsigned long long>(FValue)); }

private:
  std::uint64_t FValue = 14695981039346656037ull;
};

void AddShapes(TDigest &ADigest, const TShxFont &AFont, bool ABounds)
{
  for (int I = 0; I < AFont.Count(); ++I) {
    const TShxShape &Shape = AFont.Shapes(I);
    ADigest.AddValue(Shape.Number());
    ADigest.Add(Shape.Name().data(), Shape.Name().size());
    ADigest.Add(Shape.GlyphView().data(), Shape.GlyphView().size());
    if (ABounds) {
      double X0, X1, Y0, Y1;
      Shape.GetBounds(X0, X1, Y0, Y1);
      ADigest.AddValue(X0);
      ADigest.AddValue(X1);
      ADigest.AddValue(Y0);
      ADigest.AddValue(Y1);
    }
  }
}

} // namespace

// Not static and never inlined: callgrind's --toggle-collect names them.
__attribute__((noinline)) void ProfileRunLoad(TShxFont &AFont, const std::string &APath)
{
  AFont.LoadFromFile(APath);
}

__attribute__((noinline)) void ProfileRunMeasure(TShxFont &AFont)
{
  PositionStack().Clear();
  AFont.CalcBounds(true);
}

__attribute__((noinline)) void ProfileRunDefinitionText(TShxFont &AFont,
                                                        std::vector<std::string> &ATexts)
{
  for (int I = 0; I < AFont.Count(); ++I)
    ATexts.push_back(AFont.Shapes(I).GetGlyphDefinition(20));
}

__attribute__((noinline)) void ProfileRunExport(TShxFont &AFont, const std::string &ATarget)
{
  AFont.ExportToShpFile(ATarget);
}

__attribute__((noinline)) void ProfileRunText(TShxFont &AFont, const std::u16string &AText,
                                              QImage &AImage)
{
  PositionStack().Clear();
  AImage.fill(Qt::white);
  TQtCanvas Canvas(&AImage, 96);
  AFont.DrawText(&Canvas, AText, 0, 0, BenchTextMap);
}

#ifdef GLYPHWELL_HAVE_THUMBNAILS
__attribute__((noinline)) std::vector<QImage> ProfileRunThumbnails(TShxFont &AFont)
{
  PositionStack().Clear();
  return MakeGlyphThumbnails(AFont, RGBColor(204, 204, 204));
}
#endif

int main(int argc, char **argv)
{
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s load|reload|measure|thumbnails|text|definition|export FONT\n",
                 argv[0]);
    return 2;
  }
  QGuiApplication App(argc, argv);
  const std::string Path = FontPath(argv[2]);
  const char *What = argv[1];
  TShxFont Font;
  TDigest Digest;
  // "reload" loads into a font that holds the same font already, as the
  // benchmark's loop does: the old shapes are freed first.
  if (std::strcmp(What, "load") == 0 || std::strcmp(What, "reload") == 0) {
    if (What[0] == 'r')
      Font.LoadFromFile(Path);
    ProfileRunLoad(Font, Path);
    AddShapes(Digest, Font, false);
    Digest.Print();
    return 0;
  }
  Font.LoadFromFile(Path);
  if (std::strcmp(What, "measure") == 0) {
    ProfileRunMeasure(Font);
    AddShapes(Digest, Font, true);
  } else if (std::strcmp(What, "definition") == 0) {
    std::vector<std::string> Texts;
    ProfileRunDefinitionText(Font, Texts);
    for (const std::string &Text : Texts)
      Digest.Add(Text.data(), Text.size());
  } else if (std::strcmp(What, "export") == 0) {
    Font.SetMaxStrLen(20);
    const TTempDir Dir;
    const std::string Target = Dir / "out.shp";
    ProfileRunExport(Font, Target);
    const std::string Bytes = ReadFile(Target);
    Digest.Add(Bytes.data(), Bytes.size());
  } else if (std::strcmp(What, "text") == 0) {
    Font.SetTextHeight(BenchTextHeight);
    QImage Image(BenchImageSize, BenchImageSize, QImage::Format_RGB32);
    ProfileRunText(Font, BenchText(Font), Image);
    Digest.AddImage(Image);
#ifdef GLYPHWELL_HAVE_THUMBNAILS
  } else if (std::strcmp(What, "thumbnails") == 0) {
    for (const QImage &Image : ProfileRunThumbnails(Font))
      Digest.AddImage(Image);
#endif
  } else {
    std::fprintf(stderr, "unknown path: %s\n", What);
    return 2;
  }
  Digest.Print();
  return 0;
}
