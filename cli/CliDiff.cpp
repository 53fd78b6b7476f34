// SPDX-License-Identifier: MIT
// "diff": two fonts compared, header values and glyph by glyph.
#include "CliDiff.h"
#include "CliJson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

// Gives the ranges as a finished JSON fragment, the form in which a THeaderDiff keeps its values
// until RunDiff writes them out.
std::string RangesJson(const TShxFont &AFont)
{
  return JsonText([&](TJsonWriter &AJson) { WriteEscapeRanges(AJson, AFont.EscapeRanges()); });
}

// Returns only the fields that differ, in the fixed order of the calls below, so equal headers
// give an empty list. Each entry carries both values twice: as text for the printed report and as
// encoded JSON for --json.
std::vector<THeaderDiff> CompareHeaders(const TShxFont &A, const TShxFont &B)
{
  std::vector<THeaderDiff> Diffs;
  // The readable form only puts quotes around the value; the JSON form goes through JsonString. A
  // new text field must fill both pairs, in this order.
  auto Text = [&](const char *AField, const std::string &AValueA, const std::string &AValueB) {
    if (AValueA != AValueB)
      Diffs.push_back({AField, "\"" + AValueA + "\"", "\"" + AValueB + "\"", JsonString(AValueA),
                       JsonString(AValueB)});
  };
  // A decimal number reads the same in the report and in JSON, so both pairs hold the same
  // strings.
  auto Number = [&](const char *AField, int AValueA, int AValueB) {
    if (AValueA != AValueB)
      Diffs.push_back({AField, std::to_string(AValueA), std::to_string(AValueB),
                       std::to_string(AValueA), std::to_string(AValueB)});
  };
  // The report says yes or no, while the JSON pair must be the bare words true and false to come
  // out as booleans.
  auto Flag = [&](const char *AField, bool AValueA, bool AValueB) {
    if (AValueA != AValueB)
      Diffs.push_back({AField, AValueA ? "yes" : "no", AValueB ? "yes" : "no",
                       AValueA ? "true" : "false", AValueB ? "true" : "false"});
  };
  Text("kind", FontKindIdentifier(A.FontKind()), FontKindIdentifier(B.FontKind()));
  Flag("is_font", A.IsFont(), B.IsFont());
  // The name the file holds, not the one the reader makes from the path
  // when it holds none: the same font under two paths compares the same.
  Text("font_name", A.HeaderName(), B.HeaderName());
  Number("above", A.Above(), B.Above());
  Number("below", A.Below(), B.Below());
  Number("modes", A.Modes(), B.Modes());
  // Only a Unicode font's header holds these two.
  if (A.FontKind() == fkUniFont || B.FontKind() == fkUniFont) {
    // One Unicode font is enough for this comparison, so with fonts of different kinds these
    // fields can be listed beside the "kind" difference.
    Number("encoding", A.UniEncoding(), B.UniEncoding());
    Number("type", A.UniType(), B.UniType());
  }
  if (A.FontKind() == fkBigFont || B.FontKind() == fkBigFont) {
    if (A.EscapeRanges() != B.EscapeRanges())
      Diffs.push_back({"escape_ranges", EscapeRangesText(A.EscapeRanges()),
                       EscapeRangesText(B.EscapeRanges()), RangesJson(A), RangesJson(B)});
    // As with the ranges above, these are compared as soon as either font is a big font, whatever
    // the other one is.
    Flag("extended", A.IsExtendedBigFont(), B.IsExtendedBigFont());
    Number("char_width", A.CharWidth(), B.CharWidth());
  }
  return Diffs;
}

// The extents of every point a run plots, pen-up moves and the start
// included: the drawing itself, without the font core's rule that gives a
// flat glyph the font's height (which would make every flat glyph differ
// between fonts of different heights).
class TExtentsSink : public TShxPathSink {
public:
  // May be called several times in one run; the extents keep growing over all the calls, so each
  // glyph needs a fresh sink.
  void AddPoints(std::span<const TShxPathPoint> APoints) override
  {
    for (const TShxPathPoint &P : APoints)
      ExtendExtents(Xmin, Xmax, Ymin, Ymax, P.X, P.Y);
  }
  // The limits start inside out, so the first point sets all four. Starting from zero would
  // wrongly pull the origin into a glyph that lies wholly away from it.
  double Xmin = MaxDouble, Xmax = -MaxDouble, Ymin = MaxDouble, Ymax = -MaxDouble;
};

// A glyph the lookup by number does not find at APosition (a repeated
// number, numbers out of order) is never drawn; it is run on its own, and
// its extents are the font core's.
TGlyphDrawing DrawingOf(TShxFont &AFont, int APosition)
{
  TGlyphDrawing D;
  try {
    // Positions() belongs to the font, not to a single run, so it is emptied to start each glyph
    // from the same state, also after a glyph that failed halfway.
    AFont.Positions().Clear();
    TShxShape &Shape = AFont.Shapes(APosition);
    // The run starts at this point and moves it, so afterwards X and Y hold the end point.
    double X = 0.0, Y = 0.0;
    // DrawGlyphPath takes a number, not a position. If positions 3 and 7 both hold number 65 and
    // the lookup gives 3, asking for 65 while measuring position 7 would measure the wrong glyph;
    // position 7 therefore takes the other branch.
    if (AFont.GetShapeIndex(Shape.Number()) == APosition) {
      TExtentsSink Sink;
      AFont.DrawGlyphPath(Sink, Shape.Number(), 1.0, X, Y);
      D.Xmin = Sink.Xmin;
      D.Xmax = Sink.Xmax;
      D.Ymin = Sink.Ymin;
      D.Ymax = Sink.Ymax;
    } else {
      // The bounds are reset before the run, so that what GetBounds returns does not include an
      // earlier glyph. The null canvas is enough, as only the bounds and the end point are wanted.
      AFont.ResetBounds();
      Shape.DrawToCanvas(nullptr, X, Y, 1.0);
      Shape.GetBounds(D.Xmin, D.Xmax, D.Ymin, D.Ymax);
    }
    D.EndX = X;
    D.EndY = Y;
    // Set last, so that an exception from any step above leaves the drawing marked as failed, with
    // its message in Error.
    D.Ok = true;
  } catch (const EShxStepBudget &) {
    // This handler has to come before the general one, since handlers are tried in order;
    // otherwise a spent budget would be recorded as one glyph's drawing error and the comparison
    // would go on.
    throw; // ends the comparison
  } catch (const std::exception &E) {
    D.Error = E.what();
  }
  return D;
}

// Arcs are computed in floating point; both runs take the same steps, but
// a sub-shape called at another scale may round otherwise in the last bits.
bool Near(double A, double B)
{
  // The tolerance is 1e-9 for values up to 1 and grows with the larger value beyond that. At 1000
  // it is 1e-6, so 1000 and 1000.0000005 are near, while 1 and 1.0000005 are not.
  return std::fabs(A - B) <= 1e-9 * std::max({1.0, std::fabs(A), std::fabs(B)});
}

bool SameDrawing(const TGlyphDrawing &A, const TGlyphDrawing &B)
{
  // A glyph that fails in both fonts with the same message counts as the same; a failure in only
  // one, or with another message, is a difference. The coordinates are compared only when both
  // runs succeeded.
  if (!A.Ok || !B.Ok)
    return !A.Ok && !B.Ok && A.Error == B.Error;
  return Near(A.EndX, B.EndX) && Near(A.EndY, B.EndY) && Near(A.Xmin, B.Xmin) &&
         Near(A.Xmax, B.Xmax) && Near(A.Ymin, B.Ymin) && Near(A.Ymax, B.Ymax);
}

std::string Num(double AValue)
{
  char Buffer[32];
  // Rounding residue such as -1e-17, and negative zero, print as a plain 0. Other values get %g's
  // six significant digits.
  std::snprintf(Buffer, sizeof Buffer, "%g", std::fabs(AValue) < 5e-13 ? 0.0 : AValue);
  return Buffer;
}

std::string EndText(const TGlyphDrawing &D)
{
  return "(" + Num(D.EndX) + ", " + Num(D.EndY) + ")";
}

std::string ExtentsText(const TGlyphDrawing &D)
{
  return "x " + Num(D.Xmin) + ".." + Num(D.Xmax) + ", y " + Num(D.Ymin) + ".." + Num(D.Ymax);
}

// How the drawings differ: "end (24, 0) -> (20, 0); extents ... -> ...".
std::string DrawingText(const TGlyphDrawing &A, const TGlyphDrawing &B)
{
  // After a failure there are no measurements to set side by side, so the text gives the error and
  // names the font it came from.
  if (!A.Ok || !B.Ok) {
    if (!A.Ok && !B.Ok)
      return "fails to draw in A: " + A.Error + "; in B: " + B.Error;
    return !A.Ok ? "fails to draw in A: " + A.Error : "fails to draw in B: " + B.Error;
  }
  std::string Text;
  if (!Near(A.EndX, B.EndX) || !Near(A.EndY, B.EndY))
    Text = "end " + EndText(A) + " -> " + EndText(B);
  // Two values can be near and still print differently: 1.0000049999 prints as 1 and 1.0000050001
  // as 1.00001. Comparing the printed text as well shows the extents in that case too. When only
  // the end point differs, they are left out.
  if (ExtentsText(A) != ExtentsText(B) || !Near(A.Xmin, B.Xmin) || !Near(A.Xmax, B.Xmax) ||
      !Near(A.Ymin, B.Ymin) || !Near(A.Ymax, B.Ymax))
    Text += (Text.empty() ? "" : "; ") + std::string("extents ") + ExtentsText(A) + " -> " +
            ExtentsText(B);
  return Text;
}

// The only-in cases must return first: the absent glyph's position is -1, and the parts below look
// up the shape in both fonts.
std::string GlyphLine(const TShxFont &A, const TShxFont &B, const TGlyphDiff &G)
{
  std::string Text = "glyph " + GlyphLabel(G.Number) + ": ";
  if (G.OnlyInA())
    return Text + "only in A";
  if (G.OnlyInB())
    return Text + "only in B";
  std::vector<std::string> Parts;
  if (G.Name)
    Parts.push_back("name \"" + A.Shapes(G.PositionA).Name() + "\" -> \"" +
                    B.Shapes(G.PositionB).Name() + "\"");
  if (G.Definition)
    Parts.push_back("definition " + std::to_string(A.Shapes(G.PositionA).GlyphLength()) + " -> " +
                    std::to_string(B.Shapes(G.PositionB).GlyphLength()) +
                    " bytes, first difference at byte " + std::to_string(G.FirstByte));
  // Without a definition difference, the prefix tells the reader that the glyph's own bytes are
  // equal and the change comes from elsewhere, such as a glyph it calls.
  if (G.Drawing)
    Parts.push_back((G.Definition ? "" : "same definition, drawn differently: ") +
                    DrawingText(G.A, G.B));
  for (std::size_t I = 0; I < Parts.size(); ++I)
    Text += (I ? "; " : "") + Parts[I];
  return Text;
}

void WriteDrawing(TJsonWriter &AJson, const TShxShape &AShape, const TGlyphDrawing &D)
{
  AJson.Object().Key("length").Integer(AShape.GlyphLength()).Key("name").String(AShape.Name());
  // A failed run writes "error" in place of "end" and "bounds". Each path closes the object opened
  // above, or the rest of the JSON would be nested wrongly.
  if (!D.Ok) {
    AJson.Key("error").String(D.Error).End();
    return;
  }
  AJson.Key("end").Array().Number(D.EndX).Number(D.EndY).End();
  AJson.Key("bounds").Array().Number(D.Xmin).Number(D.Xmax).Number(D.Ymin).Number(D.Ymax).End();
  AJson.End();
}

void WriteGlyph(TJsonWriter &AJson, const TShxFont &A, const TShxFont &B, const TGlyphDiff &G)
{
  AJson.Object().Key("glyph").Integer(G.Number);
  if (G.OnlyInA() || G.OnlyInB()) {
    AJson.Key("only_in").String(G.OnlyInA() ? "a" : "b").End();
    return;
  }
  AJson.Key("definition").Bool(G.Definition).Key("name").Bool(G.Name);
  AJson.Key("drawing").Bool(G.Drawing);
  // CompareFonts assigns the offset only when the definitions differ, so the key is left out for a
  // glyph that differs only in name or drawing.
  if (G.FirstByte >= 0)
    AJson.Key("first_byte").Integer(G.FirstByte);
  // Key returns the writer, so WriteDrawing's object becomes the value of the key just written.
  WriteDrawing(AJson.Key("a"), A.Shapes(G.PositionA), G.A);
  WriteDrawing(AJson.Key("b"), B.Shapes(G.PositionB), G.B);
  AJson.End();
}

std::string Count(std::size_t N, const char *AOne, const char *AMany)
{
  return std::to_string(N) + " " + (N == 1 ? AOne : AMany);
}

// Settles usage, the hand-over to the drawing tool and the output path before opening a font, then
// compares once and builds both the report and the sheet from that one result.
void RunDiff(const TCliArgs &AArgs, TCliContext &ACtx)
{
  if (AArgs.Files().size() != 2)
    throw EUsageError("diff takes two font files");
  const bool Sheet = AArgs.Has(OptDiffSheet);
  if (Sheet) {
    const std::string Output = AArgs.Text(OptDiffSheet);
    std::string Lower = Output;
    // The character is taken as unsigned because tolower is undefined for negative values, which
    // bytes above 0x7F can have in a plain char. Only the copy is lowered, so the error message
    // shows the name as typed.
    std::transform(Lower.begin(), Lower.end(), Lower.begin(),
                   [](unsigned char C) { return char(std::tolower(C)); });
    // Five characters is the shortest name with something before the extension: "a.png" passes and
    // ".png" does not. The length test must come first, since size() - 4 would wrap round for a
    // shorter name.
    if (Lower.size() < 5 || (Lower.compare(Lower.size() - 4, 4, ".png") != 0 &&
                             Lower.compare(Lower.size() - 4, 4, ".svg") != 0))
      throw EUsageError("the sheet must be a .png or .svg file, not '" + Output + "'");
    // The Qt-free tool leaves the whole command to the one that draws.
    if (!WriteDiffSheet) {
      // The helper runs the command from its original arguments, and its status becomes this
      // command's. This must happen before any output, or the report would appear twice.
      ACtx.SetExitStatus(HandOffToQtHelper(ACtx.Argc, ACtx.Argv, ACtx.Out, ACtx.Err));
      return;
    }
  }
  const std::string &FileA = AArgs.Files()[0];
  const std::string &FileB = AArgs.Files()[1];
  // An existing sheet file is replaced, so its path is checked against both inputs before anything
  // is written.
  if (Sheet && (WouldReplaceInput(FileA, AArgs.Text(OptDiffSheet), ACtx) ||
                WouldReplaceInput(FileB, AArgs.Text(OptDiffSheet), ACtx))) {
    ACtx.SetExitStatus(2);
    return;
  }
  TShxFont A, B;
  // Both loads run before either result is tested, so one call reports the trouble with both
  // files.
  const bool LoadedA = LoadFontOrSourceReporting(A, FileA, ACtx);
  const bool LoadedB = LoadFontOrSourceReporting(B, FileB, ACtx);
  // As diff(1) does: 2 for trouble, so that 1 always means "they differ".
  if (!LoadedA || !LoadedB) {
    ACtx.SetExitStatus(2);
    return;
  }
  // Each font draws within a budget of its own.
  TStepBudget BudgetA(MaxStepsOf(AArgs)), BudgetB(MaxStepsOf(AArgs));
  // The fonts are handed addresses of these locals, so the budgets must remain in place for as
  // long as the fonts draw.
  A.SetStepBudget(&BudgetA);
  B.SetStepBudget(&BudgetB);
  TFontDiff Diff;
  try {
    Diff = CompareFonts(A, B);
  } catch (const EShxStepBudget &E) {
    // The message names the font whose glyphs took the steps.
    ACtx.ReportError(A.StepBudget()->Spent() ? FileA : FileB, E.what());
    ACtx.SetExitStatus(2);
    return;
  }

  if (AArgs.Has(OptJson)) {
    TJsonWriter Json(ACtx.Out);
    Json.Object().Key("a").String(FileA).Key("b").String(FileB).Key("same").Bool(Diff.Same());
    Json.LineBreak().Key("header").Array(true);
    // JsonA and JsonB are already encoded and go in through Json; String would quote them a second
    // time and turn numbers and booleans into strings.
    for (const THeaderDiff &H : Diff.Header)
      Json.Object()
          .Key("field")
          .String(H.Field)
          .Key("a")
          .Json(H.JsonA)
          .Key("b")
          .Json(H.JsonB)
          .End();
    Json.End().LineBreak().Key("glyphs").Array(true);
    for (const TGlyphDiff &G : Diff.Glyphs)
      WriteGlyph(Json, A, B, G);
    Json.End().End();
    ACtx.Out << '\n';
  } else if (!Diff.Same()) {
    ACtx.Out << "A: " << FileA << "\nB: " << FileB << '\n';
    for (const THeaderDiff &H : Diff.Header)
      ACtx.Out << "header " << H.Field << ": " << H.TextA << " -> " << H.TextB << '\n';
    std::size_t OnlyA = 0, OnlyB = 0, Changed = 0, Renamed = 0;
    for (const TGlyphDiff &G : Diff.Glyphs) {
      ACtx.Out << GlyphLine(A, B, G) << '\n';
      OnlyA += G.OnlyInA();
      OnlyB += G.OnlyInB();
      // Different bytes and a different drawing together count as one changed glyph. A glyph that
      // is also renamed counts again in Renamed, so the summary's numbers can add up to more than
      // the lines printed.
      Changed += G.Definition || G.Drawing;
      Renamed += G.Name;
    }
    std::vector<std::string> Parts;
    // Only counts above zero become parts, which gives for example "the fonts differ: 1 header
    // value, 2 glyphs changed".
    if (!Diff.Header.empty())
      Parts.push_back(Count(Diff.Header.size(), "header value", "header values"));
    if (OnlyA)
      Parts.push_back(Count(OnlyA, "glyph", "glyphs") + " only in A");
    if (OnlyB)
      Parts.push_back(Count(OnlyB, "glyph", "glyphs") + " only in B");
    if (Changed)
      Parts.push_back(Count(Changed, "glyph", "glyphs") + " changed");
    if (Renamed)
      Parts.push_back(Count(Renamed, "glyph", "glyphs") + " renamed");
    ACtx.Out << "the fonts differ: ";
    for (std::size_t I = 0; I < Parts.size(); ++I)
      ACtx.Out << (I ? ", " : "") << Parts[I];
    ACtx.Out << '\n';
  }
  // When no sheet was asked for, the test stops at !Sheet and counts as success. The sheet comes
  // after the report, so a failure here changes the exit status but not what was printed.
  const bool SheetWritten =
      !Sheet || WriteDiffSheet({A, B, Diff, AArgs, AArgs.Text(OptDiffSheet)}, ACtx);
  // A sheet that could not be written is trouble, not a difference.
  ACtx.SetExitStatus(!SheetWritten ? 2 : Diff.Same() ? esSuccess : esFailure);
}

} // namespace

// Pairs the glyphs by number and keeps only the pairs that differ. The fonts are not const because
// measuring a glyph runs it and changes the font's drawing state. A spent step budget leaves as an
// exception, with no partial result returned.
TFontDiff CompareFonts(TShxFont &AFontA, TShxFont &AFontB)
{
  TFontDiff Diff;
  Diff.Header = CompareHeaders(AFontA, AFontB);
  // The map's order makes the differences come out in ascending order of number. For each number
  // it holds the positions in A and in B, in file order, since a number can occur more than once.
  std::map<Word, std::pair<std::vector<int>, std::vector<int>>> ByNumber;
  for (int I = 0; I < AFontA.Count(); ++I)
    ByNumber[AFontA.Shapes(I).Number()].first.push_back(I);
  for (int I = 0; I < AFontB.Count(); ++I)
    ByNumber[AFontB.Shapes(I).Number()].second.push_back(I);
  for (const auto &[Number, Positions] : ByNumber) {
    const auto &[InA, InB] = Positions;
    // Repeated numbers are paired in order of appearance. If A holds 65 at positions 2 and 9 and B
    // holds it at 4, the first round compares 2 with 4, and the second has no partner in B and
    // reports 9 as only in A.
    for (std::size_t K = 0; K < std::max(InA.size(), InB.size()); ++K) {
      TGlyphDiff G;
      G.Number = Number;
      G.PositionA = K < InA.size() ? InA[K] : -1;
      G.PositionB = K < InB.size() ? InB[K] : -1;
      // The glyphs only one font has are measured too, for the sheet.
      if (G.PositionA < 0 || G.PositionB < 0) {
        if (G.PositionA >= 0)
          G.A = DrawingOf(AFontA, G.PositionA);
        if (G.PositionB >= 0)
          G.B = DrawingOf(AFontB, G.PositionB);
        Diff.Glyphs.push_back(G);
        continue;
      }
      const TShxShape &SA = AFontA.Shapes(G.PositionA);
      const TShxShape &SB = AFontB.Shapes(G.PositionB);
      const std::span<const Byte> BytesA = SA.GlyphView(), BytesB = SB.GlyphView();
      // The form with both ends given stops at the shorter definition, so spans of different
      // length are never read past their end.
      const auto Mismatch =
          std::mismatch(BytesA.begin(), BytesA.end(), BytesB.begin(), BytesB.end());
      G.Definition = Mismatch.first != BytesA.end() || Mismatch.second != BytesB.end();
      // The offset counts from 0. When one definition is the beginning of the other, it equals the
      // shorter length: 12 bytes against 14 with the first 12 equal gives 12.
      if (G.Definition)
        G.FirstByte = int(Mismatch.first - BytesA.begin());
      G.Name = SA.Name() != SB.Name();
      // Both glyphs are run even when their bytes are equal, because equal bytes can still call
      // sub-shapes that differ between the fonts.
      G.A = DrawingOf(AFontA, G.PositionA);
      G.B = DrawingOf(AFontB, G.PositionB);
      G.Drawing = !SameDrawing(G.A, G.B);
      if (G.Definition || G.Name || G.Drawing)
        Diff.Glyphs.push_back(G);
    }
  }
  return Diff;
}

const TCommand &DiffCommand()
{
  // Built once, on the first call. The help text spells out the report's wording, the JSON keys
  // and the exit statuses, so a change to those in RunDiff or its helpers has to be made here as
  // well.
  static const TCommand Command{
      "diff",
      "compare two fonts or sources, glyph by glyph (and draw the changes)",
      "A B",
      {Optional({&OptJson}), Optional({&OptDiffSheet}), Optional({&OptDiffCols}),
       Optional({&OptDiffCell})},
      "Compares font A with font B; each may be a compiled font (.shx) or an SHP\n"
      "source (.shp, in any case, compiled in memory). Glyphs are matched by\n"
      "number. When the fonts differ, prints \"A: FILE\" and \"B: FILE\", one line for\n"
      "each header value that differs (kind, header record, font name, above,\n"
      "below, modes, a Unicode font's encoding and type, a big font's escape\n"
      "ranges and cell), one line per glyph in ascending order of number:\n"
      "  glyph 65 (0x41): only in A\n"
      "  glyph 66 (0x42): definition 12 -> 14 bytes, first difference at byte 3;\n"
      "                   end (24, 0) -> (20, 0)\n"
      "  glyph 67 (0x43): same definition, drawn differently: extents ...\n"
      "  glyph 68 (0x44): name \"B\" -> \"b\"\n"
      "and a summary line. A drawing is the glyph's run at scale 1 from (0, 0):\n"
      "its end point (where the next letter starts) and its extents; the same\n"
      "bytes can draw differently when a glyph they call has changed, or in a\n"
      "font of another kind. A font's name made from its file name (its header\n"
      "record names none) is not compared. Without --json, prints nothing when\n"
      "the fonts are the same.\n"
      "With --json: one JSON object with \"a\", \"b\", \"same\", \"header\" (field, a, b)\n"
      "and \"glyphs\" (glyph, and only_in, or definition, name and drawing flags,\n"
      "first_byte and for a and b the length, name, end and bounds [xmin, xmax,\n"
      "ymin, ymax], or error).\n"
      "With --sheet: also draws the glyphs that differ in definition or drawing\n"
      "and those only one font has, each as a pair of cells, A on the left and B\n"
      "on the right (an empty cell where a font lacks it, a red frame where it\n"
      "fails to draw), all at one scale and on one baseline, labelled with the\n"
      "glyph's number; --cols pairs a row. An existing OUT is replaced; no sheet\n"
      "is written when no glyph differs that way. The sheet is drawn by\n"
      "glyphwell-cli-render, which the tool hands the command to.\n"
      "Exit status, as diff(1): 0 the fonts are the same, 1 they differ, 2 wrong\n"
      "usage or a font that cannot be read or compiled, or a sheet that cannot\n"
      "be written.\n",
      {&OptJson, &OptDiffSheet, &OptDiffCols, &OptDiffCell, &OptMaxSteps},
      RunDiff};
  return Command;
}
