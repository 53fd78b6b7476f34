// SPDX-License-Identifier: MIT
#include "OutlineGeometry.h"
#include "OutlineTestSupport.h"
#include "ShxCompiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

TOutlinePoint P(double AX, double AY)
{
  return {AX, AY};
}

TOutlineContour Polygon(std::initializer_list<TOutlinePoint> APoints)
{
  TOutlineContour C;
  C.Start = *APoints.begin();
  for (auto I = APoints.begin() + 1; I != APoints.end(); ++I)
    C.Segments.push_back({TOutlineSegmentKind::Line, {}, {}, *I});
  return C;
}

// A round contour of four quadratic pieces, their controls at the corners
// of the square round it.
TOutlineContour Circle(double ACX, double ACY, double AR)
{
  TOutlineContour C;
  C.Start = P(ACX + AR, ACY);
  const TOutlinePoint Corners[4] = {P(ACX + AR, ACY + AR), P(ACX - AR, ACY + AR),
                                    P(ACX - AR, ACY - AR), P(ACX + AR, ACY - AR)};
  const TOutlinePoint Ends[4] = {P(ACX, ACY + AR), P(ACX - AR, ACY), P(ACX, ACY - AR),
                                 P(ACX + AR, ACY)};
  for (int I = 0; I < 4; ++I)
    C.Segments.push_back({TOutlineSegmentKind::Conic, Corners[I], {}, Ends[I]});
  return C;
}

TOutlineContour SCurve()
{
  TOutlineContour C;
  C.Start = P(0, 0);
  C.Segments.push_back({TOutlineSegmentKind::Cubic, P(300, 0), P(-100, 400), P(200, 400)});
  C.Segments.push_back({TOutlineSegmentKind::Line, {}, {}, P(0, 0)});
  return C;
}

// The glyph's bytes as record 65 of a Unicode font, compiled by the core.
void LoadGlyph(TShxFont &AFont, const std::vector<std::uint8_t> &ABytes)
{
  std::string Text =
      "*UNIFONT,6,test\n100,20,0,0,0,0\n*65," + std::to_string(ABytes.size()) + ",\n";
  for (std::size_t I = 0; I < ABytes.size(); ++I)
    Text += std::to_string(ABytes[I]) + (I + 1 < ABytes.size() ? "," : "\n");
  const std::vector<Byte> Shx = CompileShp(Text, "test.shp");
  AFont.LoadFromBytes(Shx.data(), Shx.size(), "test.shx");
  AFont.SetArcSmoothness(2000);
}

struct TCase {
  const char *Name;
  TOutlineGlyph Glyph;
  double Tolerance;
  int Subdivision;
};

} // namespace

// Lines, quadratic and cubic curves, moves past the byte range, on the
// plain grid and a subdivided one: the strokes stay within the tolerance
// of the outline, the pen ends up at (advance, 0) and the definition is
// no longer than the limit.
TEST(OutlineGeometry, StrokesStayWithinTheTolerance)
{
  const TShapeMapping Mapping{0.5, -40.0};
  const TCase Cases[] = {
      {"square", {{Polygon({P(0, 0), P(0, 100), P(100, 100), P(100, 0)})}, 150}, 0.8, 1},
      {"long bar", {{Polygon({P(-10, -10), P(900, 610), P(890, 630)})}, 1000}, 0.5, 2},
      {"circle", {{Circle(200, 200, 180)}, 400}, 0.4, 2},
      {"ring", {{Circle(100, 100, 90), Circle(100, 100, 60)}, 200}, 1.0, 1},
      {"cubic", {{SCurve()}, 260}, 0.25, 4},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TShapeEncodeOptions Options;
    Options.Tolerance = Case.Tolerance;
    Options.Subdivision = Case.Subdivision;
    const TShapeCode Code = EncodeOutline(Case.Glyph, Mapping, Options);
    ASSERT_TRUE(Code.Fits);
    EXPECT_EQ(Code.Tolerance, Case.Tolerance);
    TShxFont Font;
    LoadGlyph(Font, Code.Bytes);
    EXPECT_LE(GlyphDeviation(Font, 65, Case.Glyph, Mapping, Case.Tolerance), Case.Tolerance);
    TShxPolylines Strokes;
    double X = 0, Y = 0;
    Font.DrawGlyphPath(Strokes, 65, 1.0, X, Y);
    EXPECT_NEAR(X, Case.Glyph.Advance * Mapping.Scale, 0.5 / Case.Subdivision);
    EXPECT_NEAR(Y, 0.0, 1e-9);
  }
}

// Round contours become arcs, which take fewer bytes than the lines would.
TEST(OutlineGeometry, RoundRunsBecomeArcs)
{
  const TOutlineGlyph Glyph{{Circle(200, 200, 180)}, 400};
  TShapeEncodeOptions Options;
  Options.Tolerance = 0.2;
  const TShapeCode Arcs = EncodeOutline(Glyph, {1.0 / 3, 0}, Options);
  Options.Arcs = false;
  const TShapeCode Lines = EncodeOutline(Glyph, {1.0 / 3, 0}, Options);
  const auto Has = [](const TShapeCode &C, std::uint8_t A, std::uint8_t B) {
    return std::find(C.Bytes.begin(), C.Bytes.end(), A) != C.Bytes.end() ||
           std::find(C.Bytes.begin(), C.Bytes.end(), B) != C.Bytes.end();
  };
  EXPECT_TRUE(Has(Arcs, 12, 13));
  EXPECT_LT(Arcs.Bytes.size(), Lines.Bytes.size());
}

// A glyph too long for the byte limit is made at a raised tolerance; one
// that no tolerance brings under it is refused.
TEST(OutlineGeometry, ByteLimitRaisesTheTolerance)
{
  TOutlineGlyph Many;
  for (int I = 0; I < 40; ++I)
    Many.Contours.push_back(Circle(50 + 100 * (I % 8), 50 + 100 * (I / 8), 40));
  Many.Advance = 800;
  TShapeEncodeOptions Options;
  Options.Tolerance = 0.2;
  Options.Subdivision = 4;
  Options.MaxBytes = 800;
  const TShapeCode Raised = EncodeOutline(Many, {1.0 / 4, 0}, Options);
  ASSERT_TRUE(Raised.Fits);
  EXPECT_GT(Raised.Tolerance, Options.Tolerance);
  EXPECT_LE(Raised.Bytes.size(), 800u);
  TShxFont Font;
  LoadGlyph(Font, Raised.Bytes);
  EXPECT_LE(GlyphDeviation(Font, 65, Many, {1.0 / 4, 0}, Raised.Tolerance), Raised.Tolerance);

  Options.MaxBytes = 600;
  EXPECT_FALSE(EncodeOutline(Many, {1.0 / 4, 0}, Options).Fits);
}
