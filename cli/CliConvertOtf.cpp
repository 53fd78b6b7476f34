// SPDX-License-Identifier: MIT
// "convert --to otf": the font's strokes as an OpenType font with CFF
// outlines. The glyph data (names, metrics, and each glyph's contours as a
// Type 2 charstring in the OpenType font's units) goes into a JSON file that
// glyphwell-otf.py, shipped with the tool, turns into the font with
// fontTools' FontBuilder. Single-line fonts keep each run of the pen as an
// open contour (the plotter convention); outline fonts are the strokes drawn
// with a round pen, from ExpandStrokes.
#include "CliCommon.h"
#include "CliConvert.h"
#include "CliJson.h"

#include "GlyphwellPaths.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unordered_map>
#include <unistd.h>

#ifndef GLYPHWELL_VERSION
#define GLYPHWELL_VERSION "0"
#endif

extern char **environ;

namespace fs = std::filesystem;

namespace {

// The em of the OpenType font: the font's Above (a capital is the font
// size, as a CAD text height has it) is this many units.
constexpr int UnitsPerEm = 1000;
const char *const HelperScript = "glyphwell-otf.py";
// The helper's exit status when fontTools cannot be imported.
constexpr int HelperNoFontTools = 3;

// A folder of its own for the intermediate files, removed with everything
// in it at the end.
class TTempFolder {
public:
  TTempFolder()
  {
    std::string Pattern = (fs::temp_directory_path() / "glyphwell-otf-XXXXXX").string();
    if (!::mkdtemp(Pattern.data()))
      throw EShxError(std::string("cannot make a temporary folder: ") + std::strerror(errno));
    FPath = Pattern;
  }
  ~TTempFolder()
  {
    std::error_code Ec;
    fs::remove_all(FPath, Ec);
  }
  TTempFolder(const TTempFolder &) = delete;
  TTempFolder &operator=(const TTempFolder &) = delete;
  fs::path operator/(const char *AName) const { return FPath / AName; }

private:
  fs::path FPath;
};

// A contour in the OpenType font's units.
using TContour = std::vector<TStrokePoint>;

// A glyph's contours as a Type 2 charstring without its advance (the
// operators after the width), and their extents.
struct TOtfOutline {
  std::size_t Index = 0; // in the order the outlines were made
  std::string Program;
  bool Empty = true;
  int Box[4] = {}; // xmin, ymin, xmax, ymax
};

struct TOtfGlyph {
  std::vector<char32_t> Chars;
  int Advance = 0;
  std::shared_ptr<const TOtfOutline> Outline;
};

// Type 2 charstring operators.
constexpr char OpRLineTo = 5, OpRMoveTo = 21, OpEndChar = 14;
// Arguments one rlineto takes: the argument stack holds 48.
constexpr int MaxLineArgs = 40;
// Coordinates are kept within this, so that every step fits the 16-bit
// number of a charstring.
constexpr int MaxCoordinate = 16000;

// AValue in the Type 2 charstring number encoding.
void PutNumber(std::string &AOut, int AValue)
{
  if (AValue >= -107 && AValue <= 107) {
    AOut += char(AValue + 139);
  } else if (AValue >= 108 && AValue <= 1131) {
    AValue -= 108;
    AOut += char((AValue >> 8) + 247);
    AOut += char(AValue & 0xFF);
  } else if (AValue >= -1131 && AValue <= -108) {
    AValue = -AValue - 108;
    AOut += char((AValue >> 8) + 251);
    AOut += char(AValue & 0xFF);
  } else {
    AOut += char(28);
    AOut += char((AValue >> 8) & 0xFF);
    AOut += char(AValue & 0xFF);
  }
}

// The contours as rmoveto and rlineto steps, and their extents.
TOtfOutline Encode(const std::vector<TContour> &AContours)
{
  TOtfOutline O;
  TStrokePoint At;
  for (const TContour &C : AContours) {
    for (const TStrokePoint &P : C) {
      if (O.Empty) {
        O.Box[0] = O.Box[2] = P.X;
        O.Box[1] = O.Box[3] = P.Y;
        O.Empty = false;
      }
      O.Box[0] = std::min(O.Box[0], P.X);
      O.Box[1] = std::min(O.Box[1], P.Y);
      O.Box[2] = std::max(O.Box[2], P.X);
      O.Box[3] = std::max(O.Box[3], P.Y);
    }
    PutNumber(O.Program, C[0].X - At.X);
    PutNumber(O.Program, C[0].Y - At.Y);
    O.Program += OpRMoveTo;
    At = C[0];
    int Args = 0;
    for (std::size_t I = 1; I < C.size(); ++I) {
      PutNumber(O.Program, C[I].X - At.X);
      PutNumber(O.Program, C[I].Y - At.Y);
      At = C[I];
      Args += 2;
      if (Args == MaxLineArgs) {
        O.Program += OpRLineTo;
        Args = 0;
      }
    }
    if (Args)
      O.Program += OpRLineTo;
  }
  O.Program += OpEndChar;
  return O;
}

// Glyphs that draw the same strokes share one outline: fonts repeat
// glyphs under other numbers, and expanding a glyph is the costly step.
struct TStrokesHash {
  std::size_t operator()(const std::vector<TStroke> &AStrokes) const
  {
    std::size_t H = AStrokes.size();
    for (const TStroke &S : AStrokes)
      for (const TStrokePoint &P : S)
        H = (H * 1000003) ^ (std::size_t(unsigned(P.X)) << 20) ^ std::size_t(unsigned(P.Y));
    return H;
  }
};
using TOutlineCache =
    std::unordered_map<std::vector<TStroke>, std::shared_ptr<const TOtfOutline>, TStrokesHash>;

// Strokes in thousandths of a font unit into the OpenType font's units:
// each point times AScale, rounded; points that fall together after
// rounding are one, but a run keeps two points at least (a dot stays a line
// of length zero). Contours of an outline need three points.
std::vector<TContour> ToContours(const std::vector<TStroke> &AStrokes, double AScale, bool AClosed)
{
  std::vector<TContour> Out;
  for (const TStroke &S : AStrokes) {
    TContour C;
    for (const TStrokePoint &P : S) {
      const TStrokePoint Q{
          int(std::clamp(std::lround(P.X * AScale), -long(MaxCoordinate), long(MaxCoordinate))),
          int(std::clamp(std::lround(P.Y * AScale), -long(MaxCoordinate), long(MaxCoordinate)))};
      if (C.empty() || !(C.back() == Q))
        C.push_back(Q);
    }
    if (AClosed) {
      if (C.size() > 1 && C.front() == C.back())
        C.pop_back();
      if (C.size() >= 3)
        Out.push_back(std::move(C));
    } else if (!C.empty()) {
      if (C.size() == 1)
        C.push_back(C.front());
      Out.push_back(std::move(C));
    }
  }
  return Out;
}

// The box the font shows for a character it lacks: a capital tall, four
// fifths of the advance wide, in thousandths of a font unit.
std::vector<TStroke> MissingBox(double AHeight, double AAdvance)
{
  const int W = int(std::lround(std::max(AAdvance, AHeight / 2) * 800));
  const int H = int(std::lround(AHeight * 1000));
  return {{{0, 0}, {0, H}, {W, H}, {W, 0}, {0, 0}}};
}

// An ASCII PostScript name: letters and digits of the title.
std::string PostScriptName(const std::string &ATitle, const std::string &AStyle)
{
  std::string Name;
  for (char C : ATitle)
    if ((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9'))
      Name += C;
  if (Name.empty())
    Name = "Glyphwell";
  Name = Name.substr(0, 40);
  return Name + "-" + AStyle;
}

// Up to AMax bytes of a file.
std::string ReadTextFile(const std::string &APath, std::size_t AMax)
{
  std::ifstream In(APath, std::ios::binary);
  std::string Text(AMax, '\0');
  In.read(Text.data(), std::streamsize(AMax));
  Text.resize(std::size_t(In.gcount()));
  return Text;
}

// The program that runs the helper: Debian's own Python, where the
// python3-fonttools package installs its module, else python3 on the PATH.
std::string PythonProgram()
{
  return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

// Runs the helper on AData, writing AFont; its messages go to ALog. Runs it
// with an argument list (no shell), so no file name can change what runs.
void RunHelper(const fs::path &AData, const fs::path &AFont, const fs::path &ALog)
{
  const std::string Script = FindDataFile(HelperScript);
  if (Script.empty())
    throw EShxError(std::string("the OpenType writer ") + HelperScript +
                    " is missing beside the program and in its data folder");
  const std::string Python = PythonProgram();
  const std::string DataArg = AData.string(), FontArg = AFont.string(), LogArg = ALog.string();
  std::vector<char *> Argv{const_cast<char *>(Python.c_str()), const_cast<char *>(Script.c_str()),
                           const_cast<char *>(DataArg.c_str()), const_cast<char *>(FontArg.c_str()),
                           nullptr};
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, LogArg.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&Actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t Pid = 0;
  const int Spawned = posix_spawnp(&Pid, Python.c_str(), &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  if (Spawned != 0)
    throw EShxError("python3 is needed to write OpenType fonts (" +
                    std::string(std::strerror(Spawned)) +
                    "): install the packages python3 and python3-fonttools");
  int Status = 0;
  while (::waitpid(Pid, &Status, 0) < 0)
    if (errno != EINTR)
      throw EShxError(std::string("waiting for the OpenType writer: ") + std::strerror(errno));
  if (WIFEXITED(Status) && WEXITSTATUS(Status) == 0)
    return;
  if (WIFEXITED(Status) && WEXITSTATUS(Status) == HelperNoFontTools)
    throw EShxError("fontTools is needed to write OpenType fonts: install the package "
                    "python3-fonttools");
  std::string Log = ReadTextFile(LogArg, 4000);
  while (!Log.empty() && (Log.back() == '\n' || Log.back() == '\r'))
    Log.pop_back();
  throw EShxError("the OpenType writer failed" + (Log.empty() ? std::string() : ": " + Log));
}

// A charstring's bytes as a JSON string of hexadecimal digits.
std::string HexString(const std::string &ABytes)
{
  static const char Digits[] = "0123456789abcdef";
  std::string Hex = "\"";
  for (char C : ABytes) {
    Hex += Digits[(unsigned char)C >> 4];
    Hex += Digits[(unsigned char)C & 15];
  }
  return Hex + "\"";
}

} // namespace

std::string OtfFont(const TOtfSource &AMain, const TOtfSource *ABig, const TOtfSettings &ASettings)
{
  const TShxFont &Lead = *AMain.Font;
  // The em is the leading font's Above; a big font beside it is scaled by
  // its own, as texts draw it.
  const double Above = std::max(1.0, Lead.ScaleAbove());
  const double Scale = UnitsPerEm / Above / 1000; // thousandths of a font unit to em units
  const bool Outline = ASettings.Outline;
  const double Pen = ASettings.Pen > 0 ? ASettings.Pen : Above / 10;
  if (Outline && !ExpandStrokes)
    throw EShxError("outlines are drawn by glyphwell-cli-render");

  double Space = Above / 2;
  for (std::size_t I = 0; I < AMain.Strokes->Shapes.size(); ++I)
    if (AMain.Strokes->Shapes[I]->Number() == 32)
      Space = AMain.Strokes->Glyphs[I].EndX;
  int XHeight = 0;
  TOutlineCache Cache;
  std::vector<std::shared_ptr<const TOtfOutline>> Outlines;
  auto Glyph = [&](const std::vector<TStroke> &AStrokes, double AEndX, double AScale) {
    TOtfGlyph G;
    G.Advance = int(std::clamp(std::lround(AEndX * AScale * 1000), 0L, 32767L));
    std::shared_ptr<const TOtfOutline> &Cached = Cache[AStrokes];
    if (!Cached) {
      // The pen in thousandths of this font's units; the arcs of the round
      // caps and joins within a unit of the em.
      TOtfOutline O = Encode(
          Outline ? ToContours(ExpandStrokes(AStrokes, Pen * 1000 * Scale / AScale, 1 / AScale),
                               AScale, true)
                  : ToContours(AStrokes, AScale, false));
      O.Index = Outlines.size();
      Cached = std::make_shared<const TOtfOutline>(std::move(O));
      Outlines.push_back(Cached);
    }
    G.Outline = Cached;
    return G;
  };

  std::vector<TOtfGlyph> Glyphs;
  Glyphs.push_back(Glyph(MissingBox(Above, Space), Space, Scale));
  for (const TOtfSource *Source : {&AMain, ABig}) {
    if (!Source)
      continue;
    const double K =
        Source == &AMain ? Scale : UnitsPerEm / std::max(1.0, Source->Font->ScaleAbove()) / 1000;
    const TFontStrokes &S = *Source->Strokes;
    // The cache holds the outlines at one scale.
    Cache.clear();
    for (std::size_t I = 0; I < S.Shapes.size(); ++I) {
      TOtfGlyph G = Glyph(S.Glyphs[I].Strokes, S.Glyphs[I].EndX, K);
      if (const char32_t C = GlyphCharacter(*Source->Font, S.Shapes[I]->Number())) {
        G.Chars.push_back(C);
        if (C == U'x' && Source == &AMain)
          XHeight = int(std::lround(S.Glyphs[I].Bounds[3] * K * 1000));
      }
      Glyphs.push_back(std::move(G));
    }
  }
  int Box[4] = {0, 0, 0, 0};
  for (const TOtfGlyph &G : Glyphs)
    if (!G.Outline->Empty)
      for (int I = 0; I < 4; ++I)
        Box[I] = I < 2 ? std::min(Box[I], G.Outline->Box[I]) : std::max(Box[I], G.Outline->Box[I]);
  if (Glyphs.size() > 65535)
    throw EShxError("an OpenType font holds 65,535 glyphs at most, these fonts have " +
                    std::to_string(Glyphs.size() - 1));

  // Names: the family from the font's name; the single-line flavour a
  // family of its own, so that both can be installed side by side.
  const std::string Style = Outline ? "Regular" : "SingleLine";
  const std::string Family = ASettings.Title + (Outline ? "" : " SingleLine");
  std::string Note = "Converted by glyphwell-cli " GLYPHWELL_VERSION " from " + ASettings.Source;
  if (!ASettings.BigSource.empty())
    Note += " with the big font " + ASettings.BigSource;
  Note += Outline ? "; the strokes drawn with a round pen " +
                        StrokeNumber(int(std::lround(Pen * 1000))) + " font units wide"
                  : "; single-line glyphs: each run of the pen an open contour, for "
                    "plotters, lasers and cutters";
  Note += "; arcs as chords at arc smoothness " + std::to_string(Lead.ArcSmoothness()) + ".";

  const int Ascender = UnitsPerEm;
  const int Descender = -int(std::lround(Lead.Below() * Scale * 1000));
  // CAD sets lines 5/3 of the text height apart.
  const int LineGap = std::max(0, UnitsPerEm * 5 / 3 - (Ascender - Descender));

  std::ostringstream Out;
  TJsonWriter W(Out);
  W.Object()
      .Key("familyName")
      .String(Family)
      .Key("styleName")
      .String("Regular")
      .Key("typographicFamily")
      .String(ASettings.Title)
      .Key("typographicSubfamily")
      .String(Outline ? "Regular" : "Single Line")
      .Key("psName")
      .String(PostScriptName(ASettings.Title, Style))
      .Key("version")
      .String("1.000")
      .Key("revision")
      .Number(1.0)
      .Key("description")
      .String(Note)
      .Key("unitsPerEm")
      .Integer(UnitsPerEm)
      .Key("ascender")
      .Integer(Ascender)
      .Key("descender")
      .Integer(Descender)
      .Key("lineGap")
      .Integer(LineGap)
      .Key("capHeight")
      .Integer(UnitsPerEm)
      .Key("xHeight")
      .Integer(XHeight)
      .Key("bounds")
      .Array()
      .Integer(Box[0])
      .Integer(Box[1])
      .Integer(Box[2])
      .Integer(Box[3])
      .End()
      .Key("outlines")
      .Array(true);
  for (const auto &O : Outlines)
    W.Json(HexString(O->Program));
  // Each glyph: advance, left side bearing, outline, characters.
  W.End().Key("glyphs").Array(true);
  for (const TOtfGlyph &G : Glyphs) {
    W.Array()
        .Integer(G.Advance)
        .Integer(G.Outline->Box[0])
        .Integer(static_cast<long long>(G.Outline->Index))
        .Array();
    for (char32_t C : G.Chars)
      W.Integer(C);
    W.End().End();
  }
  W.End().End();
  Out << "\n";

  const TTempFolder Temp;
  const fs::path Data = Temp / "glyphs.json", Font = Temp / "font.otf", Log = Temp / "log.txt";
  {
    std::ofstream File(Data, std::ios::binary);
    const std::string Text = Out.str();
    File.write(Text.data(), std::streamsize(Text.size()));
    if (!File.flush())
      throw EShxError("cannot write the glyph data to " + Data.string());
  }
  RunHelper(Data, Font, Log);
  const std::uintmax_t Size = fs::file_size(Font);
  return ReadTextFile(Font.string(), std::size_t(Size));
}
