// SPDX-License-Identifier: MIT
// The font checker: what a font maker should fix in a font.
#include "ShxCheck.h"

#include "ShxDecoder.h"
#include "ShxLabels.h"

#include <cstdio>
#include <numeric>
#include <span>
#include <sstream>

namespace {

std::string ByteText(int APosition)
{
  return "byte " + std::to_string(APosition);
}

// The scale factor of codes 3 and 4 as a reduced fraction, so that 3,2 and
// 4,2 cancel exactly; past 64 bits it falls back to a double.
class TScaleFactor {
public:
  void Multiply(unsigned AValue) { Apply(AValue, 1); }
  void Divide(unsigned AValue) { Apply(1, AValue); }
  bool IsOne() const { return FExact ? FNum == FDen : FApprox > 1 - 1e-12 && FApprox < 1 + 1e-12; }
  std::string Text() const
  {
    if (!FExact) {
      char Buffer[32];
      std::snprintf(Buffer, sizeof Buffer, "%g", double(FApprox));
      return Buffer;
    }
    return FDen == 1 ? std::to_string(FNum) : std::to_string(FNum) + "/" + std::to_string(FDen);
  }

private:
  void Apply(unsigned AMul, unsigned ADiv)
  {
    FApprox = FApprox * AMul / ADiv;
    if (!FExact)
      return;
    unsigned long long Num, Den;
    if (__builtin_mul_overflow(FNum, AMul, &Num) || __builtin_mul_overflow(FDen, ADiv, &Den)) {
      FExact = false;
      return;
    }
    const unsigned long long G = std::gcd(Num, Den);
    FNum = Num / G;
    FDen = Den / G;
  }

  unsigned long long FNum = 1;
  unsigned long long FDen = 1;
  long double FApprox = 1;
  bool FExact = true;
};

} // namespace

std::vector<TFinding> CheckDefinition(const TShxFont &AFont, int APosition)
{
  const TShxShape &Shape = AFont.Shapes(APosition);
  const std::span<const Byte> G = Shape.GlyphView();
  const TShxDecoder D(G, AFont.CodeForm());
  const int Last = D.Last();
  std::vector<TFinding> Findings;
  auto Add = [&](const char *AKind, int AByte, const std::string &AMessage) {
    Findings.push_back({AKind, APosition, Shape.Number(), AByte, AMessage});
  };
  if (G.empty()) {
    Add("empty", -1, "the definition is empty: it has not even its ending 0");
    return Findings;
  }

  TVerticalFlag Vertical;
  int Depth = 0;
  int MaxDepth = 0;
  int MaxDepthAt = -1;
  TScaleFactor Scale;
  bool ScaleLost = false;
  int P = 0;
  // The interpreter executes every byte before the last, which must be 0.
  while (P < Last) {
    const TShxCommand Command = D.Peek(P);
    const Byte Code = Command.Code;
    const bool Runs = Vertical.Runs(Code);
    if (Code <= 2 || Code == 14) {
      ++P;
      continue;
    }
    const int Next = Command.IsList() ? D.FindListEnd(Command) : Command.Next();
    if (Next < 0 || Next > Last) {
      Add("no-end", P,
          "code " + std::to_string(Code) + " at " + ByteText(P) +
              (Next < 0 ? ": its list has no ending 0,0 pair"
                        : ": its operands reach the last byte") +
              ", so the definition has no ending 0");
      return Findings;
    }
    if (Code == 7) {
      const bool Extended = Command.IsExtendedCall();
      const unsigned Number = Extended ? D.Primitive(Command) : D.SubShape(Command);
      const std::string What = Extended ? "code 7,0 at " + ByteText(P) + " draws primitive "
                                        : "code 7 at " + ByteText(P) + " calls glyph ";
      // Only a call the lookup misses needs the slow search through the list.
      const bool Found = AFont.GetShapeIndex(Word(Number)) >= 0;
      bool Exists = Found;
      for (int I = 0; I < AFont.Count() && !Exists; ++I)
        Exists = AFont.Shapes(I).Number() == Number;
      if (!Exists)
        Add("missing-glyph", P, What + GlyphLabel(Word(Number)) + ", which the font lacks");
      else if (!Found)
        Add("lookup-miss", P,
            What + GlyphLabel(Word(Number)) +
                ", which the lookup by number misses (numbers out of order)");
    }
    if (Runs) {
      switch (Code) {
      case 3:
      case 4: {
        const unsigned N = G[std::size_t(P) + 1];
        if (N == 0 && !ScaleLost) {
          Add("scale", P,
              "code " + std::to_string(Code) + " at " + ByteText(P) +
                  (Code == 3 ? " divides the scale by 0" : " multiplies the scale by 0"));
          ScaleLost = true;
        } else if (N != 0) {
          Code == 3 ? Scale.Divide(N) : Scale.Multiply(N);
        }
        break;
      }
      case 5:
        if (++Depth > MaxDepth) {
          MaxDepth = Depth;
          MaxDepthAt = P;
        }
        break;
      case 6:
        if (Depth == 0)
          Add("stack-empty-pop", P,
              "code 6 at " + ByteText(P) + " pops a position this glyph never pushed");
        else
          --Depth;
        break;
      default:
        break;
      }
    }
    P = Next;
  }
  if (G[std::size_t(Last)] != 0) {
    char Hex[8];
    std::snprintf(Hex, sizeof Hex, "0x%02X", unsigned(G[std::size_t(Last)]));
    Add("no-end", Last,
        std::string("the definition does not end with 0 (its last byte is ") + Hex + ")");
  }
  if (MaxDepth > MaxGlyphStackDepth)
    Add("stack-depth", MaxDepthAt,
        "code 5 at " + ByteText(MaxDepthAt) + " makes the position stack " +
            std::to_string(MaxDepth) + " deep (at most " + std::to_string(MaxGlyphStackDepth) +
            ")");
  if (Depth > 0)
    Add("stack-left", -1,
        std::to_string(Depth) + (Depth == 1 ? " position" : " positions") +
            " pushed by code 5 and never popped");
  if (!ScaleLost && !Scale.IsOne())
    Add("scale", -1,
        "codes 3/4 leave the scale at " + Scale.Text() + " times its start (not restored" +
            (AFont.FontKind() == fkBigFont ? "; a caller in this big font goes on at that scale)" : ")"));
  return Findings;
}

namespace {

// The glyph's run, SHP text and census; the failures grouped by message.
void CheckRuns(TShxFont &AFont, int APosition, std::vector<TFinding> &AFindings)
{
  TShxShape &Shape = AFont.Shapes(APosition);
  std::vector<std::pair<std::string, std::string>> Failed; // step, message
  try {
    AFont.ResetBounds();
    double X = 0.0, Y = 0.0;
    Shape.DrawToCanvas(nullptr, X, Y, 1.0);
  } catch (const std::exception &E) {
    Failed.emplace_back("run", E.what());
  }
  try {
    Shape.GetGlyphDefinition(MaxStrLenMax);
  } catch (const std::exception &E) {
    Failed.emplace_back("print", E.what());
  }
  try {
    TCodeArray Codes;
    Shape.GetIncludedCodes(&Codes);
  } catch (const std::exception &E) {
    Failed.emplace_back("count", E.what());
  }
  for (std::size_t I = 0; I < Failed.size(); ++I) {
    if (Failed[I].first.empty())
      continue;
    std::vector<std::string> Steps{Failed[I].first};
    for (std::size_t J = I + 1; J < Failed.size(); ++J)
      if (Failed[J].second == Failed[I].second) {
        Steps.push_back(Failed[J].first);
        Failed[J].first.clear();
      }
    std::string Verbs = Steps[0];
    for (std::size_t J = 1; J < Steps.size(); ++J)
      Verbs += (J + 1 == Steps.size() ? " and " : ", ") + Steps[J];
    AFindings.push_back({"fails", APosition, Shape.Number(), -1,
                         "the definition fails to " + Verbs + ": " + Failed[I].second});
  }
}

// Order, repeats and the lookup by number, which is a bisection that needs
// ascending numbers.
void CheckNumber(const TShxFont &AFont, int APosition, std::vector<int> &AFirstAt,
                 std::vector<TFinding> &AFindings)
{
  const Word Number = AFont.Shapes(APosition).Number();
  auto Add = [&](const char *AKind, const std::string &AMessage) {
    AFindings.push_back({AKind, APosition, Number, -1, AMessage});
  };
  if (APosition > 0 && Number < AFont.Shapes(APosition - 1).Number())
    Add("order", "out of ascending order: it follows glyph " +
                     GlyphLabel(AFont.Shapes(APosition - 1).Number()));
  const int Found = AFont.GetShapeIndex(Number);
  const int First = AFirstAt[Number];
  if (First >= 0) {
    Add("repeated", "repeats the number of the glyph at list position " + std::to_string(First) +
                        (Found >= 0 ? "; drawing by number shows the one at list position " +
                                          std::to_string(Found)
                                    : "; the lookup by number finds neither"));
    return;
  }
  AFirstAt[Number] = APosition;
  if (Found < 0)
    Add("lookup-miss", "the lookup by number misses this glyph (numbers out of order), so it "
                       "is never drawn");
}

} // namespace

namespace {

// Why AName would not come back from a compile of its SHP header line, or
// an empty text. The compiler takes the name as the rest of the line up to
// a ';', without blanks at its ends (see ShxCompiler.h).
std::string NameProblem(const std::string &AName, bool AGlyph)
{
  auto Blank = [](char C) { return C == ' ' || C == '\t' || C == '\v' || C == '\f' || C == '\x1a'; };
  if (AName.find_first_of("\r\n") != std::string::npos)
    return "holds a line break, so the SHP file written by export does not compile";
  if (AName.find(';') != std::string::npos)
    return "holds ';', which starts a comment in SHP, so a compile cuts the name there";
  if (!AName.empty() && (Blank(AName.front()) || Blank(AName.back())))
    return "begins or ends with blanks, which a compile trims";
  if (AGlyph && AName == "noname")
    return "is \"noname\", which a compile takes for no name";
  return std::string();
}

} // namespace

std::vector<TFinding> NameFindings(const TShxFont &AFont)
{
  std::vector<TFinding> Findings;
  if (std::string Problem = NameProblem(AFont.FontName(), false); !Problem.empty())
    Findings.push_back({"name-round-trip", -1, 0, -1, "the font name " + Problem});
  for (int I = 0; I < AFont.Count(); ++I) {
    const TShxShape &Shape = AFont.Shapes(I);
    if (std::string Problem = NameProblem(Shape.Name(), true); !Problem.empty())
      Findings.push_back({"name-round-trip", I, Shape.Number(), -1, "the name " + Problem});
  }
  return Findings;
}

std::vector<TFinding> CheckFont(TShxFont &AFont)
{
  std::vector<TFinding> Findings;
  std::vector<int> FirstAt(65536, -1);
  PositionStack().Clear();
  for (int I = 0; I < AFont.Count(); ++I) {
    CheckRuns(AFont, I, Findings);
    std::vector<TFinding> Static = CheckDefinition(AFont, I);
    Findings.insert(Findings.end(), Static.begin(), Static.end());
    CheckNumber(AFont, I, FirstAt, Findings);
  }
  if (AFont.IsFont() && FirstAt[10] < 0)
    Findings.push_back(
        {"no-line-feed", -1, 0, -1,
         "the font has no line-feed glyph 10, so line breaks in a text are not drawn"});
  const std::vector<TFinding> Names = NameFindings(AFont);
  Findings.insert(Findings.end(), Names.begin(), Names.end());
  return Findings;
}

