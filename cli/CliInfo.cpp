// SPDX-License-Identifier: MIT
// "info": the rows of the viewer's information list; "glyphs": one line (or
// JSON object) per glyph with its definition text, code census, end point
// and extents.
#include "CliCommon.h"
#include "CliJson.h"
#include "CliOutput.h"
#include "CliStrokes.h"

#include "ShxCodePage.h"
#include "ShxInfoRows.h"

#include <algorithm>
#include <climits>
#include <filesystem>

namespace {

constexpr TOption OptPaths("paths", 0, nullptr, "with --json: add every glyph's strokes");

// The header members shared by "info --json" and "glyphs --json", AKind
// first: "info" names the kind by FontKindKey ("unifont"), "glyphs" as the
// font core does ("fkUniFont"), as the reference results of the real fonts
// do.
void WriteFontFields(TJsonWriter &AJson, const TShxFont &AFont, const std::string &AKind)
{
  AJson.Key("kind").String(AKind);
  AJson.Key("is_font").Bool(AFont.IsFont());
  AJson.Key("font_name").String(ShownFontName(AFont));
  AJson.Key("above").Integer(AFont.Above());
  AJson.Key("below").Integer(AFont.Below());
  AJson.Key("modes").Integer(AFont.Modes());
  AJson.Key("encoding").Integer(AFont.UniEncoding());
  AJson.Key("type").Integer(AFont.UniType());
  AJson.Key("count").Integer(AFont.Count());
  if (AFont.FontKind() == fkBigFont) {
    WriteEscapeRanges(AJson.Key("escape_ranges"), AFont.EscapeRanges());
    AJson.Key("extended").Bool(AFont.IsExtendedBigFont());
    AJson.Key("char_width").Integer(AFont.CharWidth());
  }
}

std::string FileNamePart(const std::string &APath)
{
  return std::filesystem::path(APath).filename().string();
}

std::string RowLabel(const TInfoRow &ARow)
{
  return LocalText(InfoRowContext, ARow.Label);
}

std::string RowValue(const TInfoRow &ARow)
{
  return ARow.ValueContext ? LocalText(ARow.ValueContext, ARow.Value) : ARow.Value;
}

// The rows as the text output shows them, each under its stable key.
void WriteRows(TJsonWriter &AJson, const TShxFont &AFont)
{
  AJson.Array();
  for (const TInfoRow &Row : FontInfoRows(AFont)) {
    AJson.Object().Key("key").String(Row.Key).Key("label").String(RowLabel(Row));
    AJson.Key("value").String(RowValue(Row)).End();
  }
  AJson.End();
}

void RunInfo(const TCliArgs &AArgs, TCliContext &ACtx)
{
  if (AArgs.Files().empty())
    throw EUsageError("no font file given");
  const bool Json = AArgs.Has(OptJson);
  TJsonWriter Out(ACtx.Out);
  if (Json)
    Out.Array(true);
  bool First = true;
  const auto Failed = [&](const std::string &AFile, const std::string &AError) {
    if (Json)
      Out.Object().Key("file").String(AFile).Key("error").String(AError).End();
  };
  for (const auto &[File, Font] : TFontBatch(AArgs, ACtx, Failed)) {
    if (Json) {
      Out.Object().Key("file").String(File);
      Out.Key("file_name").String(FileNamePart(Font.FontFileName()));
      Out.Key("kind_name").String(LocalText(FontKindContext, FontKindName(Font.FontKind())));
      WriteFontFields(Out, Font, FontKindKey(Font.FontKind()));
      WriteRows(Out.Key("rows"), Font);
      Out.End();
      continue;
    }
    if (!First)
      ACtx.Out << '\n';
    First = false;
    // The viewer's rows, in the user's language as the viewer shows them.
    for (const TInfoRow &Row : FontInfoRows(Font))
      ACtx.Out << RowLabel(Row) << ": " << RowValue(Row) << '\n';
  }
  if (Json) {
    Out.End();
    ACtx.Out << '\n';
  }
}

// What "glyphs" finds out about one glyph; a failed step leaves its error.
struct TGlyphReport {
  std::string Definition;
  std::string DefinitionError;
  TCodeArray Codes{};
  std::string CodesError;
  double End[2] = {};
  double Bounds[4] = {};
  std::string RunError;

  // The distinct messages of the failed steps, joined by "; ".
  std::string Errors() const
  {
    std::string Text;
    const std::string *Messages[] = {&DefinitionError, &CodesError, &RunError};
    for (int I = 0; I < 3; ++I) {
      const std::string &E = *Messages[I];
      bool Repeated = (I > 0 && E == *Messages[0]) || (I > 1 && E == *Messages[1]);
      if (!E.empty() && !Repeated)
        Text += (Text.empty() ? "" : "; ") + E;
    }
    return Text;
  }
};

TGlyphReport ExamineGlyph(TShxFont &AFont, TShxShape &AShape, Byte AMaxStrLen)
{
  TGlyphReport R;
  try {
    R.Definition = AShape.GetGlyphDefinition(AMaxStrLen);
  } catch (const std::exception &E) {
    R.DefinitionError = E.what();
  }
  try {
    AShape.GetIncludedCodes(&R.Codes);
  } catch (const std::exception &E) {
    R.CodesError = E.what();
  }
  // A run with no canvas at scale 1 from (0, 0), from empty font extents:
  // the shape is left holding its own extents.
  try {
    AFont.ResetBounds();
    double X = 0.0, Y = 0.0;
    AShape.DrawToCanvas(nullptr, X, Y, 1.0);
    R.End[0] = X;
    R.End[1] = Y;
    AShape.GetBounds(R.Bounds[0], R.Bounds[1], R.Bounds[2], R.Bounds[3]);
  } catch (const EShxStepBudget &) {
    throw; // ends the font's glyphs
  } catch (const std::exception &E) {
    R.RunError = E.what();
  }
  return R;
}

std::string HexBytes(const std::string &ABytes)
{
  static const char Digits[] = "0123456789abcdef";
  std::string Text;
  for (unsigned char C : ABytes) {
    Text += Digits[C >> 4];
    Text += Digits[C & 15];
  }
  return Text;
}

// The members of a glyph's object in "glyphs --json".
void WriteGlyphFields(TJsonWriter &AJson, const TShxShape &AShape, const TGlyphReport &R)
{
  AJson.Key("number").Integer(AShape.Number());
  AJson.Key("name_hex").String(HexBytes(Utf8ToAnsi(AShape.Name())));
  AJson.Key("length").Integer(AShape.GlyphLength());
  const std::string Errors = R.Errors();
  bool ErrorWritten = false;
  // The one "error" member stands where the first failed field would be.
  auto Error = [&]() {
    if (!ErrorWritten)
      AJson.Key("error").String(Errors);
    ErrorWritten = true;
  };
  if (R.DefinitionError.empty())
    AJson.Key("definition").String(R.Definition);
  else
    Error();
  if (R.CodesError.empty()) {
    AJson.Key("codes").Array();
    for (int I = 0; I < 16; ++I)
      if (R.Codes[std::size_t(I)])
        AJson.Integer(I);
    AJson.End();
  } else {
    Error();
  }
  if (R.RunError.empty()) {
    AJson.Key("end").Array().Number(R.End[0]).Number(R.End[1]).End();
    AJson.Key("bounds").Array();
    for (double V : R.Bounds)
      AJson.Number(V);
    AJson.End();
  } else {
    Error();
  }
}

// A name as one tab-separated column: tabs and line breaks become spaces.
std::string ColumnText(std::string AText)
{
  for (char &C : AText)
    if (C == '\t' || C == '\n' || C == '\r')
      C = ' ';
  return AText;
}

std::string TextGlyph(const TShxShape &AShape, const TGlyphReport &R)
{
  std::string Text = std::to_string(AShape.Number()) + "\t" + ColumnText(AShape.Name()) + "\t" +
                     std::to_string(AShape.GlyphLength()) + "\t" +
                     (R.CodesError.empty() ? CodesText(R.Codes) : "-");
  if (R.RunError.empty()) {
    for (double V : R.Bounds)
      Text += "\t" + JsonNumber(V);
    Text += "\t" + JsonNumber(R.End[0]) + "\t" + JsonNumber(R.End[1]);
  } else {
    Text += "\t-\t-\t-\t-\t-\t-";
  }
  const std::string Errors = R.Errors();
  if (!Errors.empty())
    Text += "\terror: " + ColumnText(Errors);
  return Text;
}

// The strokes of a glyph for "paths": a second run with the recording
// canvas, the position stack put back afterwards so the report's own run
// stays the one that counts.
void WritePathFields(TJsonWriter &AJson, TShxFont &AFont, TShxShape &AShape, TStrokeCanvas &ACanvas)
{
  const TPositionStack Saved = PositionStack();
  const TGlyphStrokes G = RecordGlyph(AFont, AShape, ACanvas);
  PositionStack() = Saved;
  AJson.Key("name").String(CodePageNameText(AFont.CodePage(), AShape.Name()));
  const char32_t Char = GlyphCharacter(AFont, AShape.Number());
  if (Char)
    AJson.Key("unicode").String(Utf8Of(Char));
  else
    AJson.Key("unicode").Null();
  if (!G.Error.empty())
    return;
  AJson.Key("advance").Number(G.EndX);
  // The extents of the ink alone; "bounds" also covers where the pen moved up.
  AJson.Key("ink");
  if (G.Strokes.empty()) {
    AJson.Null();
  } else {
    int Ink[4] = {INT_MAX, INT_MIN, INT_MAX, INT_MIN};
    for (const TStroke &Stroke : G.Strokes)
      for (const TStrokePoint &P : Stroke) {
        Ink[0] = std::min(Ink[0], P.X);
        Ink[1] = std::max(Ink[1], P.X);
        Ink[2] = std::min(Ink[2], P.Y);
        Ink[3] = std::max(Ink[3], P.Y);
      }
    AJson.Array();
    for (int V : Ink)
      AJson.Json(StrokeNumber(V));
    AJson.End();
  }
  // Points in thousandths, written exactly.
  AJson.Key("paths").Array();
  for (const TStroke &Stroke : G.Strokes) {
    AJson.Array();
    for (const TStrokePoint &P : Stroke)
      AJson.Array().Json(StrokeNumber(P.X)).Json(StrokeNumber(P.Y)).End();
    AJson.End();
  }
  AJson.End();
}

void RunGlyphs(const TCliArgs &AArgs, TCliContext &ACtx)
{
  if (AArgs.Files().size() != 1)
    throw EUsageError(AArgs.Files().empty() ? "no font file given" : "glyphs takes one font file");
  const Byte MaxStrLen = Byte(AArgs.Int(OptMaxStrLen));
  const int ArcSmoothness = AArgs.Int(OptArcSmoothness);
  const bool Json = AArgs.Has(OptJson);
  if (AArgs.Has(OptPaths) && !Json)
    throw EUsageError("--paths goes with --json");
  const auto Failed = [&](const std::string &AFile, const std::string &AError) {
    if (Json) {
      TJsonWriter(ACtx.Out).Object().Key("file").String(AFile).Key("error").String(AError).End();
      ACtx.Out << '\n';
    }
  };
  for (const auto &[File, Font] : TFontBatch(AArgs, ACtx, Failed)) {
    Font.SetArcSmoothness(ArcSmoothness);
    try {
      WriteBounded(AArgs, ACtx.Out, [&](std::ostream &AOut) {
        if (Json) {
          WriteGlyphsJson(AOut, Font, File, MaxStrLen, AArgs.Has(OptPaths));
          return;
        }
        PositionStack().Clear();
        for (int I = 0; I < Font.Count(); ++I) {
          TShxShape &Shape = Font.Shapes(I);
          AOut << TextGlyph(Shape, ExamineGlyph(Font, Shape, MaxStrLen)) << '\n';
        }
      });
    } catch (const EShxStepBudget &E) {
      // What was written stays; the document ends there.
      ACtx.Out << '\n';
      ACtx.ReportError(File, E.what());
    } catch (const EOutputLimit &E) {
      ACtx.Out << '\n';
      ACtx.ReportError(File, E.what());
    }
  }
}

} // namespace

void WriteGlyphsJson(std::ostream &AOut, TShxFont &AFont, const std::string &AFile, Byte AMaxStrLen,
                     bool APaths)
{
  // Glyphs run in list order and share the position stack, as they would
  // one after another in the viewer; it starts empty for each font.
  PositionStack().Clear();
  TStrokeCanvas Canvas(96, MaxStrokePoints);
  TJsonWriter Json(AOut);
  Json.Object().Key("file").String(AFile);
  WriteFontFields(Json, AFont, FontKindIdentifier(AFont.FontKind()));
  if (APaths) {
    // What the coordinates mean, for programs reading the strokes.
    Json.Key("units").String("font units").Key("y_axis").String("up");
    Json.Key("arc_smoothness").Integer(AFont.ArcSmoothness());
  }
  Json.Key("glyphs").Array(true);
  for (int I = 0; I < AFont.Count(); ++I) {
    TShxShape &Shape = AFont.Shapes(I);
    const TGlyphReport Report = ExamineGlyph(AFont, Shape, AMaxStrLen);
    Json.Object();
    WriteGlyphFields(Json, Shape, Report);
    if (APaths)
      WritePathFields(Json, AFont, Shape, Canvas);
    Json.End();
  }
  // The closing bracket on a line of its own even when there are no glyphs.
  Json.LineBreak().End().End();
  AOut << '\n';
}

const TCommand &InfoCommand()
{
  static const TCommand Command{
      "info",
      "show the font information rows of the viewer",
      "FONT...",
      {Optional({&OptJson})},
      "Shows, for each font, the rows of the viewer's information list: file name,\n"
      "font name, kind, number of glyphs, Above, Below, Modes, and Encoding and Type\n"
      "for a Unicode font, the escape ranges (and the character width of an extended\n"
      "one) for a big font. Fonts are separated by a blank line. The labels, and\n"
      "the kind's name, are in the user's language, as the viewer shows them.\n"
      "With --json: a JSON array with one object per font: the header values under\n"
      "fixed English names, \"kind\" as \"shapes\", \"unifont\", \"bigfont\" or\n"
      "\"unknown\" beside \"kind_name\", the kind's name in the user's language, and\n"
      "\"rows\", the rows as shown, each {\"key\", \"label\", \"value\"} with a fixed\n"
      "English key; a font that fails to load gives {\"file\": ..., \"error\": ...}.\n",
      {&OptJson},
      RunInfo};
  return Command;
}

const TCommand &GlyphsCommand()
{
  static const TCommand Command{
      "glyphs",
      "list every glyph with its definition, codes and extents",
      "FONT",
      {Optional({&OptMaxStrLen}), Optional({&OptArcSmoothness}), Optional({&OptJson}),
       Optional({&OptPaths})},
      "Lists the glyphs in the font's order, one line each, in tab-separated\n"
      "columns: number, name, definition byte count, the special codes used (as the\n"
      "viewer's status bar writes them, e.g. \"0x0, 0x2, 0xF\"; 0xF stands for vector\n"
      "bytes), the extents xmin, xmax, ymin, ymax and the end point x, y. Extents and\n"
      "end point come from running the glyph with no canvas at scale 1 from (0, 0), in\n"
      "shape units. A glyph whose definition fails shows \"-\" in the failed columns\n"
      "and its message in a last column \"error: ...\".\n"
      "With --json: one JSON document holding the font header and, per glyph, its\n"
      "number, name bytes (name_hex), length, SHP definition text, codes, end and\n"
      "bounds [xmin, xmax, ymin, ymax] of the pen, up or down; a failed field gives\n"
      "way to \"error\". Numbers are rounded to 1e-9.\n"
      "With --paths as well, the document names its \"units\" (font units),\n"
      "\"y_axis\" (up) and \"arc_smoothness\", and each glyph also has its name as\n"
      "text, its character (\"unicode\", null where none), its advance, \"ink\",\n"
      "the bounds of what is drawn (null where nothing is), and its strokes:\n"
      "\"paths\", a list of polylines, each a list of [x, y] points in font units\n"
      "(a dot is its point twice); arcs are drawn as chords at --arc-smoothness,\n"
      "as by 'convert'.\n",
      {&OptMaxStrLen, &OptArcSmoothness, &OptJson, &OptPaths, &OptMaxSteps, &OptMaxOutputSize},
      RunGlyphs};
  return Command;
}
