// SPDX-License-Identifier: MIT
// Fuzz target: every glyph of a small font whose definitions are the
// input's bytes, drawn with drawing settings taken from the input.
//
// Input: nine setting bytes, then the shapes, separated by the four bytes
// "SHX\xFF"; each shape is its number (two bytes, high first) followed by
// its definition (at most 65535 bytes). Shapes after the 16th are ignored,
// which keeps the runs per input few.
//   0  flags: 1 unifont (else shapes file), 2 backwards, 4 upside down,
//      8 the text of the complete drawing ends with a line feed; bits 4
//      and 5 pick the complete operation (DrawText, DrawGridChars,
//      CalcBounds, none), bits 6 and 7 the columns of the grid less one
//   1  oblique angle in degrees, signed (the font clamps it to +-85)
//   2  width factor, 0.01 to 100 on a logarithmic scale
//   3  arc smoothness: below 224, 8 + the byte's low five bits; below
//      240, 8 + 64 times the low four bits; else one of 1000 to 20000 and
//      values outside the bounds (most runs stay cheap, and the largest
//      values are still reached)
//   4  the font's Above
//   5  text height, 0.01 to 10000 mm on a logarithmic scale
//   6  scale of the single-glyph runs: 2 to the power (signed byte) / 2
//   7  line limit of the definition text; in a shapes file (flag bit 0
//      clear) the byte's top bit makes the font a big font instead (line
//      limit 128, the 8-bit value clamped), with an extended header whose
//      character width is the Above byte exclusive-or 0x55
//   8  step limit of a glyph run: 256 times (the byte + 1); the program's
//      own limit takes far longer to reach, and is measured by
//      ShxWorstCase and tested in font/ShxHardening_test.cpp
//
// Each glyph's path is drawn into strokes, written in place, and must be
// the strokes its points make. Each glyph is run on its own with no canvas
// and again with a canvas; the two runs must agree exactly, end or stop with EShxError, leave finite
// extents and an end point after a success, and keep every canvas point
// inside the extents. Its definition text and census must agree (see
// ShxFuzzDefinition.h) and agree with the run: a run that succeeds has a
// text, and a run that stops on a special code stops where the text of one
// of the font's shapes stops. Then one complete operation (DrawText,
// DrawGridChars or CalcBounds, as the flags pick) runs over all glyphs; where
// the build has the Qt canvas, DrawText and DrawGridChars draw through it
// onto an image, under a mapping with its origin inside the image, with a
// wide pen when bit 7 of byte 7 is set (so that both the canvas's own line
// drawing and QPainter's meet the points the runs reach).
#include "ShxFileBuilder.h"
#include "ShxFuzzDefinition.h"
#include "ShxPointLog.h"

#ifdef GLYPHWELL_QT_CANVAS
#include "QtCanvas.h"

#include <QImage>
#endif

#include <cmath>
#include <string_view>

namespace {

constexpr std::string_view Separator("SHX\xFF", 4);

// A font file holding only its header record, so that the kind and Above
// come from the file as they do in the program.
std::vector<Byte> HeaderOnlyFile(bool AUni, bool ABig, Byte AAbove)
{
  // Record 0 alone; a big font's in the extended form, with no ranges and a
  // one-entry index.
  std::vector<TRecord> Header(1);
  Header[0].Bytes =
      ABig ? TRecordBytes{AAbove, 0, 2, AAbove ^ 0x55, 0} : TRecordBytes{AAbove, 3, 0, 2, 0};
  const std::string File = ABig   ? BigFontFile({}, Header, 1)
                           : AUni ? UniFontFile(Header)
                                  : ShapesFile(Header);
  return std::vector<Byte>(File.begin(), File.end());
}

int Round(double AValue)
{
  const double R = std::nearbyint(AValue);
  return R > 2147483647.0 ? 2147483647 : R < -2147483648.0 ? -2147483647 - 1 : int(R);
}

struct TRunOutcome {
  std::string Error;
  double X = 0, Y = 0;
  double Bounds[4] = {};
};

TRunOutcome Run(TShxFont &AFont, TShxShape &AShape, TCanvas *ACanvas, double AScale)
{
  TRunOutcome Result;
  PositionStack().Clear();
  AFont.ResetBounds();
  try {
    AShape.DrawToCanvas(ACanvas, Result.X, Result.Y, AScale);
    AFont.GetBounds(Result.Bounds[0], Result.Bounds[1], Result.Bounds[2], Result.Bounds[3]);
  } catch (const EShxError &E) {
    Result.Error = E.what();
    Require(!Result.Error.empty(), "an error carries a message");
  }
  return Result;
}

std::string PathError(TShxFont &AFont, TShxPathSink &ASink, Word ANumber, double AScale)
{
  PositionStack().Clear();
  try {
    AFont.DrawGlyphPath(ASink, ANumber, AScale);
  } catch (const EShxError &E) {
    return E.what();
  }
  return "";
}

// The glyph's path drawn into strokes, which the run writes in place, is
// the strokes the run's points make when handed over one run at a time,
// and stops alike.
void CheckStrokes(TShxFont &AFont, TShxShape &AShape, double AScale)
{
  TPointLog Log;
  TShxPolylines Strokes, Expected;
  const std::string LogError = PathError(AFont, Log, AShape.Number(), AScale);
  const std::string StrokesError = PathError(AFont, Strokes, AShape.Number(), AScale);
  Require(LogError == StrokesError, "a path stops alike in strokes and in points",
          LogError + " / " + StrokesError);
  Expected.AddPoints(Log.Points);
  const std::string Difference = StrokesDiffer(Strokes, Expected);
  Require(Difference.empty(), "strokes written in place are those of the points", Difference);
}

bool Finite(const double (&ABounds)[4])
{
  for (double B : ABounds)
    if (!std::isfinite(B))
      return false;
  return true;
}

void CheckGlyph(TShxFont &AFont, TShxShape &AShape, double AScale, const TDefinitionOutcome &AOwn,
                const std::vector<TDefinitionOutcome> &AAll)
{
  CheckStrokes(AFont, AShape, AScale);
  const TRunOutcome Plain = Run(AFont, AShape, nullptr, AScale);
  TBoundsCanvas Canvas;
  const TRunOutcome Drawn = Run(AFont, AShape, &Canvas, AScale);
  Require(Plain.Error == Drawn.Error, "a run stops alike with and without a canvas",
          Plain.Error + " / " + Drawn.Error);
  if (!Plain.Error.empty()) {
    int P, B, Last;
    if (SpecialCodeNumbers(Plain.Error, P, B, Last)) {
      bool Found = false;
      for (const TDefinitionOutcome &D : AAll)
        Found = Found || D.TextError == Plain.Error;
      Require(Found, "a run that stops on a special code stops where a definition text stops",
              Plain.Error);
    }
    return;
  }
  Require(AOwn.TextError.empty(), "a glyph that runs has a definition text", AOwn.TextError);
  Require(Plain.X == Drawn.X && Plain.Y == Drawn.Y, "a run ends alike with and without a canvas");
  for (int I = 0; I < 4; ++I)
    Require(Plain.Bounds[I] == Drawn.Bounds[I], "a run measures alike with and without a canvas");
  Require(Finite(Plain.Bounds), "the extents of a run are finite");
  Require(Plain.Bounds[0] <= Plain.Bounds[1] && Plain.Bounds[2] <= Plain.Bounds[3],
          "the extents of a run hold its points");
  Require(std::isfinite(Plain.X) && std::isfinite(Plain.Y), "a run ends at a finite point");
  Require(Canvas.Calls > 0, "a run plots at least its start point");
  const double *B = Plain.Bounds;
  Require(Canvas.Xmin >= Round(B[0]) && Canvas.Xmax <= Round(B[1]) && Canvas.Ymax <= Round(B[3]) &&
              Canvas.Ymin >= Round(B[2]),
          "every canvas point lies inside the extents");
}

// A complete drawing operation ends or stops with EShxError, leaves finite
// extents and lets go of the canvas.
template <typename F> void CheckOperation(TShxFont &AFont, F &&AOperation)
{
  PositionStack().Clear();
  try {
    AOperation();
    double B[4];
    AFont.GetBounds(B[0], B[1], B[2], B[3]);
    Require(Finite(B), "the extents of an operation are finite");
  } catch (const EShxError &) {}
  Require(AFont.Canvas() == nullptr, "an operation lets go of its canvas");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
  if (ASize < 9)
    return 0;
  const Byte Flags = AData[0];
  const bool Uni = Flags & 1;
  const Byte SmoothnessByte = AData[3];
  static const int LargeSmoothness[] = {1000, 2000, 5000, 10000, 19999, 20000, 30000, 8, 7, 0};
  const int Smoothness = SmoothnessByte < 224   ? 8 + (SmoothnessByte & 31)
                         : SmoothnessByte < 240 ? 8 + 64 * (SmoothnessByte & 15)
                                                : LargeSmoothness[(SmoothnessByte - 240) % 10];
  const double Scale = std::pow(2.0, std::int8_t(AData[6]) / 2.0);
  const Byte MaxStrLen = AData[7];

  TShxFont Font;
  const bool Big = !Uni && (AData[7] & 0x80);
  const std::vector<Byte> File = HeaderOnlyFile(Uni, Big, AData[4]);
  Font.LoadFromBytes(File.data(), File.size(), "fuzz.shx");
  Require(Font.Count() == 0 &&
              Font.FontKind() == (Uni   ? fkUniFont
                                  : Big ? fkBigFont
                                        : fkShpFont) &&
              Font.Above() == AData[4],
          "the header-only font loads");
  Font.SetObliqueAngle(std::int8_t(AData[1]));
  Font.SetWidthFactor(0.01 * std::pow(10000.0, AData[2] / 255.0));
  Font.SetArcSmoothness(Smoothness);
  Font.SetBackwards(Flags & 2);
  Font.SetUpsideDown(Flags & 4);
  Font.SetTextHeight(0.01 * std::pow(10.0, 6.0 * AData[5] / 255.0));
  Font.SetDrawStepLimit(256 * (AData[8] + 1));

  // The shapes, in input order (not sorted, as a file may hold them).
  const std::string_view Rest(reinterpret_cast<const char *>(AData) + 9, ASize - 9);
  for (std::size_t From = 0; From <= Rest.size() && Font.Count() < 16;) {
    std::size_t To = Rest.find(Separator, From);
    if (To == std::string_view::npos)
      To = Rest.size();
    const std::string_view Chunk = Rest.substr(From, To - From);
    From = To + Separator.size();
    if (Chunk.size() < 2)
      continue;
    const Word Number = Word((Byte(Chunk[0]) << 8) | Byte(Chunk[1]));
    const std::string_view Definition = Chunk.substr(2, 65535);
    auto Shape = std::make_unique<TShxShape>(
        &Font, Number, Word(std::min<std::size_t>(Definition.size() + 1, 65535)));
    Shape->SetGlyphBytes(std::vector<Byte>(Definition.begin(), Definition.end()));
    Font.Add(std::move(Shape));
  }

  std::vector<TDefinitionOutcome> Definitions;
  for (int I = 0; I < Font.Count(); ++I)
    Definitions.push_back(CheckDefinition(Font.Shapes(I), MaxStrLen));
  for (int I = 0; I < Font.Count(); ++I)
    CheckGlyph(Font, Font.Shapes(I), Scale, Definitions[std::size_t(I)], Definitions);

  std::u16string Text;
  for (int I = 0; I < Font.Count(); ++I)
    Text += char16_t(Font.Shapes(I).Number());
  if (Flags & 8)
    Text += u'\n';
  const TMapInfo Map{200, 200, 200, -200, 100, 100};
  Font.SetLineWeight((AData[7] & 0x80) ? 2.0 : 0.25);
#ifdef GLYPHWELL_QT_CANVAS
  QImage Image(200, 200, QImage::Format_RGB32);
  Image.fill(0xFFFFFFFF);
  TQtCanvas Canvas(&Image, 96);
#else
  TBoundsCanvas Canvas;
#endif
  switch ((Flags >> 4) & 3) {
  case 0:
    CheckOperation(Font, [&] { Font.DrawText(&Canvas, Text, 0, 0, Map); });
    break;
  case 1:
    CheckOperation(Font, [&] { Font.DrawGridChars(&Canvas, 1 + (Flags >> 6), 0, 0, 0, 0, Map); });
    break;
  case 2:
    CheckOperation(Font, [&] { Font.CalcBounds(false); });
    break;
  }
  return 0;
}
