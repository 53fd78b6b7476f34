// SPDX-License-Identifier: MIT
// "info": the rows of the viewer's information list; "glyphs": one line (or
// JSON object) per glyph with its definition text, code census, end point
// and extents.
#include "CliCommon.h"
#include "CliJson.h"
#include "CliStrokes.h"

#include "ShxCodePage.h"
#include "ShxInfoRows.h"

#include <filesystem>
#include <sstream>

namespace {

// The header fields shared by "info --json" and "glyphs --json", AKind
// first: "info" names the kind by FontKindKey ("unifont"), "glyphs" as the
// font core does ("fkUniFont"), as the reference results of the real fonts
// do.
std::string JsonFontFields(const TShxFont &AFont, const std::string &AKind)
{
  std::ostringstream Out;
  Out << "\"kind\": " << JsonString(AKind)
      << ", \"is_font\": " << (AFont.IsFont() ? "true" : "false")
      << ", \"font_name\": " << JsonString(AFont.FontName())
      << ", \"above\": " << int(AFont.Above()) << ", \"below\": " << int(AFont.Below())
      << ", \"modes\": " << int(AFont.Modes()) << ", \"encoding\": " << int(AFont.UniEncoding())
      << ", \"type\": " << int(AFont.UniType()) << ", \"count\": " << AFont.Count();
  if (AFont.FontKind() == fkBigFont) {
    Out << ", \"escape_ranges\": [";
    for (std::size_t I = 0; I < AFont.EscapeRanges().size(); ++I)
      Out << (I ? ", [" : "[") << AFont.EscapeRanges()[I].First << ", "
          << AFont.EscapeRanges()[I].Last << "]";
    Out << "], \"extended\": " << (AFont.IsExtendedBigFont() ? "true" : "false")
        << ", \"char_width\": " << int(AFont.CharWidth());
  }
  return Out.str();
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
std::string JsonRows(const TShxFont &AFont)
{
  std::string Text = "[";
  for (const TInfoRow &Row : FontInfoRows(AFont))
    Text += (Text.size() > 1 ? ", " : "") + std::string("{\"key\": ") + JsonString(Row.Key) +
            ", \"label\": " + JsonString(RowLabel(Row)) +
            ", \"value\": " + JsonString(RowValue(Row)) + "}";
  return Text + "]";
}

void RunInfo(const TCliArgs &AArgs, TCliContext &ACtx)
{
  if (AArgs.Files().empty())
    throw EUsageError("no font file given");
  const bool Json = AArgs.Has("json");
  if (Json)
    ACtx.Out << "[";
  bool First = true;
  for (const std::string &File : AArgs.Files()) {
    TShxFont Font;
    std::string Error;
    const bool Loaded = LoadFontReporting(Font, File, ACtx, &Error);
    if (Json) {
      ACtx.Out << (First ? "\n" : ",\n") << "{\"file\": " << JsonString(File);
      if (Loaded)
        ACtx.Out << ", \"file_name\": " << JsonString(FileNamePart(Font.FontFileName()))
                 << ", \"kind_name\": "
                 << JsonString(LocalText(FontKindContext, FontKindName(Font.FontKind()))) << ", "
                 << JsonFontFields(Font, FontKindKey(Font.FontKind()))
                 << ", \"rows\": " << JsonRows(Font) << "}";
      else
        ACtx.Out << ", \"error\": " << JsonString(Error) << "}";
      First = false;
      continue;
    }
    if (!Loaded)
      continue;
    if (!First)
      ACtx.Out << '\n';
    First = false;
    // The viewer's rows, in the user's language as the viewer shows them.
    for (const TInfoRow &Row : FontInfoRows(Font))
      ACtx.Out << RowLabel(Row) << ": " << RowValue(Row) << '\n';
  }
  if (Json)
    ACtx.Out << "\n]\n";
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

std::string JsonGlyph(const TShxShape &AShape, const TGlyphReport &R)
{
  std::string Text = "{\"number\": " + std::to_string(AShape.Number()) +
                     ", \"name_hex\": " + JsonString(HexBytes(Utf8ToAnsi(AShape.Name()))) +
                     ", \"length\": " + std::to_string(AShape.GlyphLength());
  const std::string Errors = R.Errors();
  bool ErrorWritten = false;
  // The one "error" member stands where the first failed field would be.
  auto Error = [&]() {
    if (!ErrorWritten)
      Text += ", \"error\": " + JsonString(Errors);
    ErrorWritten = true;
  };
  if (R.DefinitionError.empty())
    Text += ", \"definition\": " + JsonString(R.Definition);
  else
    Error();
  if (R.CodesError.empty()) {
    Text += ", \"codes\": [";
    bool First = true;
    for (int I = 0; I < 16; ++I)
      if (R.Codes[std::size_t(I)]) {
        Text += (First ? "" : ", ") + std::to_string(I);
        First = false;
      }
    Text += "]";
  } else {
    Error();
  }
  if (R.RunError.empty())
    Text += ", \"end\": [" + JsonNumber(R.End[0]) + ", " + JsonNumber(R.End[1]) +
            "], \"bounds\": [" + JsonNumber(R.Bounds[0]) + ", " + JsonNumber(R.Bounds[1]) + ", " +
            JsonNumber(R.Bounds[2]) + ", " + JsonNumber(R.Bounds[3]) + "]";
  else
    Error();
  return Text + "}";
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
std::string JsonPaths(TShxFont &AFont, TShxShape &AShape, TStrokeCanvas &ACanvas)
{
  const TPositionStack Saved = PositionStack();
  const TGlyphStrokes G = RecordGlyph(AFont, AShape, ACanvas);
  PositionStack() = Saved;
  std::string Text = ", \"name\": " + JsonString(AShape.Name());
  const char32_t Char = GlyphCharacter(AFont, AShape.Number());
  Text += ", \"unicode\": " + (Char ? JsonString(Utf8Of(Char)) : std::string("null"));
  if (!G.Error.empty())
    return Text;
  Text += ", \"advance\": " + JsonNumber(G.EndX) + ", \"paths\": [";
  for (std::size_t S = 0; S < G.Strokes.size(); ++S) {
    Text += S ? ", [" : "[";
    for (std::size_t P = 0; P < G.Strokes[S].size(); ++P)
      Text += (P ? ", [" : "[") + StrokeNumber(G.Strokes[S][P].X) + ", " +
              StrokeNumber(G.Strokes[S][P].Y) + "]";
    Text += "]";
  }
  return Text + "]";
}

void RunGlyphs(const TCliArgs &AArgs, TCliContext &ACtx)
{
  if (AArgs.Files().size() != 1)
    throw EUsageError(AArgs.Files().empty() ? "no font file given" : "glyphs takes one font file");
  const Byte MaxStrLen = Byte(AArgs.IntValue("max-str-len", 20, MaxStrLenMin, MaxStrLenMax));
  const int ArcSmoothness = AArgs.IntValue("arc-smoothness", 8, ArcSmoothnessMin, ArcSmoothnessMax);
  const bool Json = AArgs.Has("json");
  if (AArgs.Has("paths") && !Json)
    throw EUsageError("--paths goes with --json");
  const std::string &File = AArgs.Files().front();

  TShxFont Font;
  std::string Error;
  if (!LoadFontReporting(Font, File, ACtx, &Error)) {
    if (Json)
      ACtx.Out << "{\"file\": " << JsonString(File) << ", \"error\": " << JsonString(Error)
               << "}\n";
    return;
  }
  Font.SetArcSmoothness(ArcSmoothness);
  if (Json) {
    WriteGlyphsJson(ACtx.Out, Font, File, MaxStrLen, AArgs.Has("paths"));
    return;
  }
  PositionStack().Clear();
  for (int I = 0; I < Font.Count(); ++I) {
    TShxShape &Shape = Font.Shapes(I);
    ACtx.Out << TextGlyph(Shape, ExamineGlyph(Font, Shape, MaxStrLen)) << '\n';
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
  AOut << "{\"file\": " << JsonString(AFile) << ", "
       << JsonFontFields(AFont, FontKindIdentifier(AFont.FontKind())) << ", \"glyphs\": [";
  for (int I = 0; I < AFont.Count(); ++I) {
    TShxShape &Shape = AFont.Shapes(I);
    const TGlyphReport Report = ExamineGlyph(AFont, Shape, AMaxStrLen);
    std::string Glyph = JsonGlyph(Shape, Report);
    if (APaths) {
      Glyph.pop_back();
      Glyph += JsonPaths(AFont, Shape, Canvas) + "}";
    }
    AOut << (I == 0 ? "\n" : ",\n") << Glyph;
  }
  AOut << "\n]}\n";
}

const TCommand &InfoCommand()
{
  static const TCommand Command{
      "info",
      "show the font information rows of the viewer",
      "info FONT... [--json]",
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
      {{"json", 0, nullptr, "write JSON instead of \"name: value\" lines"}},
      RunInfo};
  return Command;
}

const TCommand &GlyphsCommand()
{
  static const TCommand Command{
      "glyphs",
      "list every glyph with its definition, codes and extents",
      "glyphs FONT [--max-str-len N] [--arc-smoothness N] [--json [--paths]]",
      "Lists the glyphs in the font's order, one line each, in tab-separated\n"
      "columns: number, name, definition byte count, the special codes used (as the\n"
      "viewer's status bar writes them, e.g. \"0x0, 0x2, 0xF\"; 0xF stands for vector\n"
      "bytes), the extents xmin, xmax, ymin, ymax and the end point x, y. Extents and\n"
      "end point come from running the glyph with no canvas at scale 1 from (0, 0), in\n"
      "shape units. A glyph whose definition fails shows \"-\" in the failed columns\n"
      "and its message in a last column \"error: ...\".\n"
      "With --json: one JSON document holding the font header and, per glyph, its\n"
      "number, name bytes (name_hex), length, SHP definition text, codes, end and\n"
      "bounds [xmin, xmax, ymin, ymax]; a failed field gives way to \"error\".\n"
      "With --paths as well, each glyph also has its name as text, its character\n"
      "(\"unicode\", null where none), its advance and its strokes: \"paths\", a list\n"
      "of polylines, each a list of [x, y] points in font units (a dot is its point\n"
      "twice); arcs are drawn as chords at --arc-smoothness.\n",
      {{"max-str-len", 0, "N", "bytes per line of the definition text, 8..128 (default 20)"},
       {"arc-smoothness", 0, "N", "chords per full circle, 8..20000 (default 8)"},
       {"json", 0, nullptr, "write one JSON document"},
       {"paths", 0, nullptr, "with --json: add every glyph's strokes"}},
      RunGlyphs};
  return Command;
}
