// SPDX-License-Identifier: MIT
// Writes seed inputs for the fuzz targets from the real fonts and from a few
// hand-made definitions: ShxFuzzSeeds <fonts folder> <output folder>. The
// seeds are then merged into fuzz/corpus/<target>/ (scripts/fuzz.sh seed).
#include "ShxFileBuilder.h"
#include "ShxFont.h"
#include "TestFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<Byte>;

void Write(const fs::path &APath, const TBytes &ABytes)
{
  fs::create_directories(APath.parent_path());
  std::ofstream(APath, std::ios::binary)
      .write(reinterpret_cast<const char *>(ABytes.data()), std::streamsize(ABytes.size()));
}

TBytes Bytes(const std::string &AFile)
{
  return TBytes(AFile.begin(), AFile.end());
}

// A font file of the given kind, laid out as the compiler writes it.
TBytes FontFile(bool AUni, const std::vector<TRecord> &ARecords)
{
  return Bytes(CompiledShxFile(AUni, ARecords));
}

// Input of the glyph target: settings, then shapes separated by "SHX\xFF".
TBytes GlyphInput(TBytes ASettings, const std::vector<std::pair<Word, TBytes>> &AShapes)
{
  TBytes Input = std::move(ASettings);
  for (std::size_t I = 0; I < AShapes.size(); ++I) {
    if (I > 0)
      Input.insert(Input.end(), {'S', 'H', 'X', 0xFF});
    Input.push_back(Byte(AShapes[I].first >> 8));
    Input.push_back(Byte(AShapes[I].first & 0xFF));
    Input.insert(Input.end(), AShapes[I].second.begin(), AShapes[I].second.end());
  }
  return Input;
}

} // namespace

int main(int argc, char **argv)
{
  if (argc != 3) {
    std::fprintf(stderr, "usage: ShxFuzzSeeds <fonts folder> <output folder>\n");
    return 2;
  }
  const fs::path Fonts(argv[1]), Out(argv[2]);
  int Written = 0;
  auto Emit = [&](const std::string &ATarget, const TBytes &ABytes) {
    Write(Out / ATarget / ("seed-" + std::to_string(Written++)), ABytes);
  };

  // Hand-made definitions, one special code or feature each.
  const std::vector<TBytes> Definitions = {
      {0x14, 0x10, 0x1C, 0x18, 0},                              // vectors
      {2, 0x14, 1, 0x0F, 0},                                    // pen up, down, a dot
      {4, 3, 0x10, 3, 2, 0x10, 0},                              // scale up and down
      {5, 0x44, 6, 0x10, 0},                                    // push and pop
      {8, 0xFD, 4, 9, 2, 3, 0xFF, 4, 0, 0, 0},                  // displacements
      {10, 2, 0x12, 10, 2, 0x92, 10, 1, 0x00, 0},               // octant arcs, both ways
      {11, 56, 28, 0, 3, 0x31, 11, 10, 200, 0, 2, 0xB0, 0},     // fractional arcs
      {12, 3, 0xFD, 127, 13, 2, 3, 20, 0xFE, 1, 0xEC, 0, 0, 0}, // bulges
      {14, 8, 2, 3, 14, 9, 1, 1, 0, 0, 14, 2, 0x10, 0},         // the vertical flag
      {7, 66, 0x10, 0},                                         // sub-shape (shapes file)
      {7, 0, 66, 0x10, 0},                                      // sub-shape (unifont)
  };
  for (bool Uni : {false, true}) {
    const TBytes Settings{Byte(Uni ? 1 : 0), 0, 128, 12, 10, 128, 0, 10, 255};
    for (const TBytes &D : Definitions) {
      Emit("glyph", GlyphInput(Settings, {{65, D}, {66, {0x12, 0}}}));
      TBytes Text{Byte(Uni ? 1 : 0), 10};
      Text.insert(Text.end(), D.begin(), D.end());
      Emit("text", Text);
    }
    std::vector<TRecord> Records{{0, "demo", {10, 3, 0, 2, 0}}};
    for (std::size_t I = 0; I < Definitions.size(); ++I)
      Records.push_back({int(65 + I), std::string(1, char('A' + I)), Definitions[I]});
    Emit("load", FontFile(Uni, Records));
    Emit("load", FontFile(Uni, {{0, "", {8, 2, 0, 2, 0}}}));
  }
  Emit("load", FontFile(false, {{65, "A", {0x10, 0}}, {66, "", {}}, {67, "", {}, true}}));
  {
    const std::string Big = "AutoCAD-86 bigfont 1.0\r\n\x1a";
    TBytes File(Big.begin(), Big.end());
    File.resize(40, 0);
    Emit("load", File);
  }

  // The real fonts: whole when small, else their first records; every
  // glyph in groups of eight for the glyph target, each alone for the text.
  for (const auto &Entry : fs::directory_iterator(Fonts)) {
    if (Entry.path().extension() != ".shx")
      continue;
    TShxFont Font;
    Font.LoadFromFile(Entry.path().string());
    const bool Uni = Font.FontKind() == fkUniFont;
    const TBytes Whole = Bytes(ReadFile(Entry.path().string()));
    if (Whole.size() <= 20000) {
      Emit("load", Whole);
    } else {
      std::vector<TRecord> Records{
          {0,
           Font.FontName(),
           {Font.Above(), Font.Below(), Font.Modes(), Font.UniEncoding(), Font.UniType()}}};
      for (int I = 0; I < Font.Count() && I < 40; ++I)
        Records.push_back({Font.Shapes(I).Number(), "", Font.Shapes(I).GlyphBytes()});
      Emit("load", FontFile(Uni, Records));
    }
    const TBytes Settings{Byte(Uni ? 1 : 0), 15, 140, 32, Font.Above(), 128, 0, 10, 255};
    for (int I = 0; I < Font.Count(); I += 8) {
      std::vector<std::pair<Word, TBytes>> Shapes;
      for (int K = I; K < Font.Count() && K < I + 8; ++K)
        Shapes.push_back({Font.Shapes(K).Number(), Font.Shapes(K).GlyphBytes()});
      Emit("glyph", GlyphInput(Settings, Shapes));
    }
    for (int I = 0; I < Font.Count(); ++I) {
      TBytes Text{Byte(Uni ? 1 : 0), Byte(8 + I % 121)};
      const TBytes &D = Font.Shapes(I).GlyphBytes();
      Text.insert(Text.end(), D.begin(), D.end());
      Emit("text", Text);
    }
  }

  // Settings files.
  const std::vector<std::string> Inis = {
      "[General]\r\nMaxStrLen=20\r\nTextHeight=50\r\nObliqueAngle=0\r\nLineWeight=0."
      "25\r\nWidthFactor=1\r\n"
      "Backwards=0\r\nUpsideDown=0\r\nArcSmoothness=20\r\nShowBounds=0\r\nOrgX=100\r\nOrgY=200\r\n"
      "AxesColor=16776960\r\nBoundsColor=255\r\n",
      "[General]\nMaxStrLen=300\nTextHeight=abc\nLineWeight=0,25\nAxesColor=$FF\nBoundsColor="
      "0xff\nArcSmoothness=-4\n",
      "; "
      "comment\n[Other]\nKey=Value\n[general]\nOrgX=-2147483648\nOrgY=2147483647\nTextHeight="
      "1e308\nWidthFactor=-0\n",
  };
  for (const std::string &Ini : Inis)
    for (Byte Comma : {Byte(0), Byte(1)}) {
      TBytes Input{Comma};
      Input.insert(Input.end(), Ini.begin(), Ini.end());
      Emit("settings", Input);
    }
  std::printf("Wrote %d seeds to %s\n", Written, Out.c_str());
  return 0;
}
