// SPDX-License-Identifier: MIT
// "info" and "glyphs": the viewer's rows, the glyph list against the
// independent reference results, and how broken fonts and glyphs show.
#include "CliTestSupport.h"

#include "ShxFont.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

// Runs one Unicode font and one shape file in a single call, so both row sets are covered.
// Encoding and embedding type appear only for the Unicode font, and the shape file shows a
// bracketed placeholder where a font name would stand.
TEST(CliInfo, RowsOfTheRealFonts)
{
  TCliResult R = RunTool({"info", FontPath("iso3098.shx"), FontPath("ltypeshp.shx")});
  EXPECT_EQ(R.Status, 0) << R.Err;
  // The whole output is compared, which also fixes the order of the rows, the single blank line
  // between the fonts and its absence after the last one.
  EXPECT_EQ(R.Out, "Имя файла: iso3098.shx\n"
                   "Имя шрифта: iso3098\n"
                   "Тип шрифта: Юникод\n"
                   "Количество символов: 318\n"
                   "Выше базовой линии: 32\n"
                   "Ниже базовой линии: 0\n"
                   "Режимы: 2\n"
                   "Кодировка: 0\n"
                   "Тип встраивания: 0\n"
                   "\n"
                   "Имя файла: ltypeshp.shx\n"
                   "Имя шрифта: [Файл форм]\n"
                   "Тип шрифта: Формы\n"
                   "Количество символов: 5\n"
                   "Выше базовой линии: 10\n"
                   "Ниже базовой линии: 3\n"
                   "Режимы: 0\n");
}

// Files the reader refuses: each message reaches standard error unchanged,
// after the file's name, and the fonts after it are still shown.
TEST(CliInfo, BrokenFontsAreReportedAndTheOthersStillRun)
{
  // The zero bytes are appended as counted strings because a string built from a plain literal
  // would end at its first NUL.
  TTempDir Dir;
  std::string NoShapes = "AutoCAD-86 shapes 1.0\r\n\x1a";
  NoShapes += std::string(8, '\0');
  std::string Big = "AutoCAD-86 bigfont 1.0\r\n\x1a";
  Big += std::string(32, '\0');
  // Each entry gets a little further into the reader than a bare failure to open. The 10 in the
  // first message is the byte count of that file, while forty letters are enough to pass the
  // length check and fail on the type instead.
  const struct {
    std::string Name;
    std::string Bytes;
    std::string Message;
  } Cases[] = {
      {"short.shx", "AutoCAD-86", "Ошибка чтения файла [10, 32]!"},
      {"text.shx", std::string(40, 'x'), "Ошибка типа файла [3]!"},
      {"big.shx", Big, "Ошибка количества форм [0]!"},
      {"empty.shx", NoShapes, "Ошибка количества форм [0]!"},
      {"cut.shx", UniFontFile(TinyFont()).substr(0, 60), "Ошибка чтения формы [2, 4, 7]!"},
  };
  // Arguments and expected messages grow in the same loop, so the test also requires errors to
  // come in the order of the files.
  std::vector<std::string> Args{"info"};
  std::string ExpectedErr;
  for (const auto &C : Cases) {
    WriteFile(Dir / C.Name, C.Bytes);
    Args.push_back(Dir / C.Name);
    ExpectedErr += Dir / C.Name + ": " + C.Message + "\n";
  }
  // The good font goes last, so its rows can appear only if the run went on past every failure.
  Args.push_back(FontPath("ltypeshp.shx"));
  TCliResult R = RunTool(Args);
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err, ExpectedErr);
  // A search limited to position 0 is a prefix test. Failed fonts must leave nothing on standard
  // output in text mode, not even the blank separator line.
  EXPECT_EQ(R.Out.rfind("Имя файла: ltypeshp.shx\n", 0), 0u) << R.Out;

  Args.push_back("--json");
  R = RunTool(Args);
  EXPECT_EQ(R.Status, 1);
  QJsonArray Fonts = ParseJson(R.Out).array();
  ASSERT_EQ(Fonts.size(), qsizetype(std::size(Cases)) + 1);
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    QJsonObject Font = Fonts[qsizetype(I)].toObject();
    EXPECT_EQ(Font["file"].toString().toStdString(), Dir / Cases[I].Name);
    EXPECT_EQ(Font["error"].toString().toStdString(), Cases[I].Message);
  }
  QJsonObject Good = Fonts.last().toObject();
  EXPECT_EQ(Good["file_name"].toString(), "ltypeshp.shx");
  EXPECT_EQ(Good["kind"].toString(), "shapes");
  EXPECT_EQ(Good["kind_name"].toString(), "Формы");
  EXPECT_FALSE(Good["is_font"].toBool());
  EXPECT_EQ(Good["count"].toInt(), 5);
  EXPECT_EQ(Good["above"].toInt(), 10);
  EXPECT_FALSE(Good.contains("error"));
}

// Our definition may write "0," for a 0 byte inside a definition where the
// reference writes a bare "0"; everything else must be the same text.
bool SameDefinition(const std::string &AOurs, const std::string &AReference)
{
  std::size_t I = 0, J = 0;
  while (I < AOurs.size()) {
    if (J < AReference.size() && AOurs[I] == AReference[J]) {
      ++I;
      ++J;
    } else if (AOurs[I] == ',' && I >= 1 && AOurs[I - 1] == '0' &&
               (I < 2 || AOurs[I - 2] == ',' || AOurs[I - 2] == '\n')) {
      // The zero before the comma has to be a whole value, with a comma, a line start or nothing
      // ahead of it. In "020," the character before the last zero is a 2, so a missing comma there
      // still counts as a difference.
      ++I;
    } else {
      return false;
    }
  }
  // Reference text left over after ours has ended is a mismatch too.
  return J == AReference.size();
}

// The tolerance is absolute up to magnitude 1 and relative above it: 1e-9 for an expected 0.5, but
// 2e-7 for an expected 200.
bool Near(double A, double B)
{
  return std::fabs(A - B) <= 1e-9 * std::fmax(1.0, std::fabs(B));
}

TEST(CliGlyphs, JsonMatchesTheReferenceResultsOfTheRealFonts)
{
  for (const char *Name : {"iso3098", "kst32b", "ltypeshp"}) {
    SCOPED_TRACE(Name);
    // Line breaks are part of the compared definition text, so the length limit is set explicitly
    // and must agree with the one behind the reference texts.
    TCliResult R =
        RunTool({"glyphs", FontPath(std::string(Name) + ".shx"), "--json", "--max-str-len", "10"});
    ASSERT_EQ(R.Status, 0) << R.Err;
    QJsonObject Ours = ParseJson(R.Out).object();
    QJsonObject Reference =
        ParseJson(ReadFile(FontPath(std::string("reference/") + Name + ".json"))).object();
    EXPECT_EQ(Ours["file"].toString().toStdString(), FontPath(std::string(Name) + ".shx"));
    for (const char *Key :
         {"kind", "is_font", "font_name", "above", "below", "modes", "encoding", "type", "count"})
      EXPECT_EQ(Ours[Key], Reference[Key]) << Key;
    QJsonArray Glyphs = Ours["glyphs"].toArray();
    QJsonArray Expected = Reference["glyphs"].toArray();
    ASSERT_EQ(Glyphs.size(), Expected.size());
    int Mismatches = 0;
    // Stops after five mismatches, so that a systematic difference does not flood the log with
    // whole glyphs.
    for (qsizetype I = 0; I < Glyphs.size() && Mismatches < 5; ++I) {
      QJsonObject G = Glyphs[I].toObject(), E = Expected[I].toObject();
      // Comparing the key sets catches a field replaced by "error" on one side only. The keys come
      // sorted, so their order in the document is not tested here.
      bool Same = G.keys() == E.keys();
      for (const char *Key : {"number", "name_hex", "length", "codes"})
        Same = Same && G[Key] == E[Key];
      Same = Same && SameDefinition(G["definition"].toString().toStdString(),
                                    E["definition"].toString().toStdString());
      for (const char *Key : {"end", "bounds"}) {
        QJsonArray A = G[Key].toArray(), B = E[Key].toArray();
        Same = Same && A.size() == B.size();
        // Having Same in the loop condition keeps a length mismatch from being overwritten by a
        // later match, and ends the loop at the first differing number.
        for (qsizetype K = 0; Same && K < A.size(); ++K)
          Same = Near(A[K].toDouble(), B[K].toDouble());
      }
      if (!Same) {
        ++Mismatches;
        ADD_FAILURE() << "glyph at " << I << ":\n ours      "
                      << QJsonDocument(G).toJson(QJsonDocument::Compact).toStdString()
                      << "\n reference "
                      << QJsonDocument(E).toJson(QJsonDocument::Compact).toStdString();
      }
    }
  }
}

TEST(CliGlyphs, NumbersRoundedToTheNinthPlace)
{
  // An arc ends a hair off the grid: the JSON gives the font core's double
  // rounded to 1e-9, the float noise beyond dropped but the hair kept.
  TShxFont Font;
  // The expected values come straight from the font core, in the same steps the command takes:
  // stack cleared once per font, extents reset and a run from (0, 0) at scale 1 for each glyph.
  Font.LoadFromFile(FontPath("ltypeshp.shx"));
  PositionStack().Clear();
  double X[5], Y[5];
  for (int I = 0; I < 5; ++I) {
    Font.ResetBounds();
    X[I] = Y[I] = 0.0;
    Font.Shapes(I).DrawToCanvas(nullptr, X[I], Y[I], 1.0);
  }
  // These three checks guard the premise. The end must be off zero yet large enough to survive
  // rounding; otherwise the comparison below would pass even if small values were flattened to 0.
  ASSERT_NE(Y[3], 0.0);
  ASSERT_LT(std::fabs(Y[3]), 1e-6);
  ASSERT_GT(std::fabs(Y[3]), 1e-9);
  QJsonArray Glyphs = ParseJson(RunTool({"glyphs", FontPath("ltypeshp.shx"), "--json"}).Out)
                          .object()["glyphs"]
                          .toArray();
  ASSERT_EQ(Glyphs.size(), 5);
  for (int I = 0; I < 5; ++I) {
    // Exact equality is intended. An end of 1.2345678e-7 becomes 123 / 1e9, and both that division
    // and parsing the printed decimal give the double nearest to 0.000000123.
    EXPECT_EQ(Glyphs[I].toObject()["end"].toArray()[0].toDouble(), std::round(X[I] * 1e9) / 1e9)
        << I;
    EXPECT_EQ(Glyphs[I].toObject()["end"].toArray()[1].toDouble(), std::round(Y[I] * 1e9) / 1e9)
        << I;
  }
}

// The tiny font plus three broken glyphs: one that fails only to run (a
// call of a number the font lacks), one whose code 9 list never ends (fails
// to print, count and run), and one ending without 0.
std::vector<TRecord> FontWithBrokenGlyphs()
{
  std::vector<TRecord> Records = TinyFont();
  // After code 7 the two bytes 0, 88 form one glyph number, 88 (0x58), which is not among the
  // font's glyphs. The definition can still be printed and its codes counted.
  Records.push_back({68, "D", {7, 0, 88, 0}});
  // Code 9 takes pairs until a pair of zeros; here the bytes end in the middle of the second pair.
  Records.push_back({69, "E", {9, 1, 1, 2}});
  // Two plain vectors, so only the missing end code is wrong.
  Records.push_back({70, "", {0x24, 0x20}});
  return Records;
}

TEST(CliGlyphs, TextColumnsAndFailedGlyphs)
{
  TTempDir Dir;
  WriteFile(Dir / "broken.shx", UniFontFile(FontWithBrokenGlyphs()));
  TCliResult R = RunTool({"glyphs", Dir / "broken.shx"});
  EXPECT_EQ(R.Status, 0) << "failed glyphs are data, not a failure of the listing";
  EXPECT_EQ(R.Err, "");
  // After the codes come xmin, xmax, ymin, ymax and the end point. Glyph 10 reaches ymin -10
  // because pen-up moves count too. Glyph 69 fails in all three steps with the same message, which
  // is shown once. Its definition has no column here, but a definition error would still reach the
  // last one.
  EXPECT_EQ(R.Out,
            "10\t\t5\t0x0, 0x2, 0x8\t0\t0\t-10\t0\t0\t-10\n"
            "65\tA\t5\t0x0, 0x1, 0xF\t0\t2\t0\t2\t2\t0\n"
            "66\tB\t5\t0x0, 0x1, 0x2, 0xF\t0\t2\t0\t2\t2\t2\n"
            "67\tC\t4\t0x0, 0x7\t0\t2\t0\t8\t2\t0\n"
            "68\tD\t4\t0x0, 0x7\t-\t-\t-\t-\t-\t-\terror: List index out of bounds (-1)\n"
            "69\tE\t4\t-\t-\t-\t-\t-\t-\t-\terror: Неожиданный спецкод (Special Code): [2, 1, 3]!\n"
            "70\t\t2\t0xF\t-\t-\t-\t-\t-\t-\terror: Неожиданный конец описания формы: [1, 1]!\n");

  R = RunTool({"glyphs", Dir / "broken.shx", "--json"});
  QJsonArray Glyphs = ParseJson(R.Out)["glyphs"].toArray();
  ASSERT_EQ(Glyphs.size(), 7);
  // The four tiny glyphs take indexes 0 to 3, so the broken ones start at 4.
  QJsonObject D = Glyphs[4].toObject(), E = Glyphs[5].toObject(), A = Glyphs[1].toObject();
  // Only the run failed, so just "end" and "bounds" give way to "error".
  EXPECT_EQ(D.keys(),
            (QStringList{"codes", "definition", "error", "length", "name_hex", "number"}));
  EXPECT_EQ(D["error"].toString(), "List index out of bounds (-1)");
  EXPECT_EQ(D["definition"].toString(), "*68,4,D\r\n7,00058,0");
  // With printing, counting and running all failed, three failures still produce a single "error"
  // member.
  EXPECT_EQ(E.keys(), (QStringList{"error", "length", "name_hex", "number"}));
  EXPECT_FALSE(A.contains("error"));
  EXPECT_EQ(A["name_hex"].toString(), "41");
  EXPECT_EQ(A["end"].toArray(), (QJsonArray{2, 0}));
  EXPECT_EQ(A["bounds"].toArray(), (QJsonArray{0, 2, 0, 2}));
  // The document's key order, as tools that stream it expect.
  EXPECT_NE(R.Out.find("{\"number\": 65, \"name_hex\": \"41\", \"length\": 5, \"definition\": "
                       "\"*65,5,A\\r\\n1,024,020,02C,0\", \"codes\": [0, 1, 15], \"end\": [2, 0], "
                       "\"bounds\": [0, 2, 0, 2]}"),
            std::string::npos)
      << R.Out;
}

TEST(CliGlyphs, OptionsReachTheFontCore)
{
  TTempDir Dir;
  WriteFile(Dir / "tiny.shx", UniFontFile(TinyFont()));
  // A limit of 8 breaks a line after nine bytes; the default of 20 does not.
  std::vector<TRecord> Long = TinyFont();
  // Ten vectors and the closing 0 make the 11 bytes seen in the expected header. The record is
  // added last because the helper below reads the last glyph.
  Long.push_back({71, "", {0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0}});
  WriteFile(Dir / "long.shx", UniFontFile(Long));
  auto Definition = [&](const std::vector<std::string> &AExtra) {
    std::vector<std::string> Args{"glyphs", Dir / "long.shx", "--json"};
    Args.insert(Args.end(), AExtra.begin(), AExtra.end());
    return ParseJson(RunTool(Args).Out)["glyphs"]
        .toArray()
        .last()
        .toObject()["definition"]
        .toString();
  };
  EXPECT_EQ(Definition({}), "*71,11\r\n014,014,014,014,014,014,014,014,014,014,0");
  EXPECT_EQ(Definition({"--max-str-len", "8"}),
            "*71,11\r\n014,014,014,014,014,014,014,014,014,\r\n014,0");

  // Nine chords to a circle miss its lowest point, eight hit it: the option
  // reaches the arcs.
  auto CircleBottom = [&](const std::vector<std::string> &AExtra) {
    std::vector<std::string> Args{"glyphs", FontPath("ltypeshp.shx"), "--json"};
    Args.insert(Args.end(), AExtra.begin(), AExtra.end());
    const QJsonArray Glyphs = ParseJson(RunTool(Args).Out)["glyphs"].toArray();
    // Every comparison with NaN is false, so both expectations below fail when this value comes
    // back.
    if (Glyphs.size() < 4) // the font did not load: fail, not crash
      return std::nan("");
    return Glyphs[3].toObject()["bounds"].toArray()[2].toDouble();
  };
  EXPECT_NEAR(CircleBottom({}), -1.0, 1e-6);
  // On a unit circle started at its side, points 40 degrees apart come no nearer to the bottom
  // than 10 degrees, a height of about -0.985, well clear of the -0.999 limit.
  EXPECT_GT(CircleBottom({"--arc-smoothness", "9"}), -0.999);
}

TEST(CliGlyphs, FontThatFailsToLoad)
{
  // One font gives a single object rather than an array, even on failure. The system's reason in
  // parentheses goes to standard error only; the "error" member holds the bare message.
  TCliResult R = RunTool({"glyphs", "/nonexistent/x.shx", "--json"});
  EXPECT_EQ(R.Status, 1);
  EXPECT_EQ(R.Err, "/nonexistent/x.shx: Ошибка открытия файла [2]! (No such file or directory)\n");
  QJsonObject Doc = ParseJson(R.Out).object();
  // No header field or empty glyph list may accompany the error, so a reader can tell failure by
  // the keys alone.
  EXPECT_EQ(Doc.keys(), (QStringList{"error", "file"}));
  EXPECT_EQ(Doc["error"].toString(), "Ошибка открытия файла [2]!");
}

} // namespace
