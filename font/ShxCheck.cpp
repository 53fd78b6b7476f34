// SPDX-License-Identifier: MIT
// The font checker: what a font maker should fix in a font.
#include "ShxCheck.h"

#include "ShxCompiler.h"
#include "ShxDecoder.h"
#include "ShxLabels.h"
#include "ShxRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <optional>
#include <span>
#include <sstream>

namespace T = ShxFindingTexts;

namespace {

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

std::vector<TFinding> CheckDefinition(const TShxFont &AFont, int APosition,
                                      std::span<const TStackEffect> AStackEffects)
{
  const TShxShape &Shape = AFont.Shapes(APosition);
  const std::span<const Byte> G = Shape.GlyphView();
  const TShxDecoder D(G, AFont.CodeForm());
  const int Last = D.Last();
  std::vector<TFinding> Findings;
  auto Add = [&](const char *AKind, int AByte, TFindingMessage AMessage,
                 TSeverity ASeverity = TSeverity::Error) {
    Findings.push_back({AKind, APosition, Shape.Number(), AByte, std::move(AMessage), ASeverity});
  };
  if (G.empty()) {
    Add("empty", -1, T::Empty);
    return Findings;
  }

  TVerticalFlag Vertical;
  // A glyph that others call is judged in their runs.
  const bool Judged = std::size_t(APosition) >= AStackEffects.size() ||
                      !AStackEffects[std::size_t(APosition)].Called;
  int Depth = 0;
  int MaxDepth = 0;
  int MaxDepthAt = -1;
  std::string MaxDepthBy; // the glyph or primitive whose call made it deepest
  bool MaxDepthByPrimitive = false;
  TScaleFactor Scale;
  bool ScaleLost = false;
  int P = 0;
  // The interpreter executes every byte before the last, which must be 0.
  while (P < Last) {
    const TShxCommand Command = D.Peek(P);
    const Byte Code = Command.Code;
    const bool Runs = Vertical.Runs(Code);
    if (Code <= 2 || Code == 14) {
      P = Command.Next();
      continue;
    }
    const int Next = Command.IsList() ? D.FindListEnd(Command) : Command.Next();
    if (Next < 0 || Next > Last) {
      Add("no-end", P, {Next < 0 ? T::ListNoEnd : T::OperandsNoEnd, {Code, P}});
      return Findings;
    }
    int Callee = -1;
    std::string CallText; // the glyph or primitive called
    bool Extended = false;
    // A text for the call or for the primitive drawn, the call's values first.
    const auto Call = [&](const char *ACall, const char *APrimitive,
                          std::vector<TFindingValue> AMore = {}) {
      std::vector<TFindingValue> Values{P, CallText};
      Values.insert(Values.end(), AMore.begin(), AMore.end());
      return TFindingMessage(Extended ? APrimitive : ACall, std::move(Values));
    };
    if (Code == 7) {
      Extended = Command.IsExtendedCall();
      const unsigned Number = Extended ? D.Primitive(Command) : D.SubShape(Command);
      Callee = AFont.GetShapeIndex(Word(Number));
      CallText = GlyphLabel(Word(Number));
      // Only a call the lookup misses needs the slow search through the list.
      const bool Found = Callee >= 0;
      bool Exists = Found;
      for (int I = 0; I < AFont.Count() && !Exists; ++I)
        Exists = AFont.Shapes(I).Number() == Number;
      // A big font drawn beside a primary font looks there for what it lacks.
      if (!Exists && AFont.FontKind() == fkBigFont)
        Add("missing-glyph", P, Call(T::CallMissingBig, T::PrimitiveMissingBig),
            TSeverity::Warning);
      else if (!Exists)
        Add("missing-glyph", P, Call(T::CallMissing, T::PrimitiveMissing));
      else if (!Found)
        Add("lookup-miss", P, Call(T::CallLookupMiss, T::PrimitiveLookupMiss));
    }
    if (Runs) {
      switch (Code) {
      case 3:
      case 4: {
        const unsigned N = unsigned(D.Operand(Command, 0));
        if (N == 0 && !ScaleLost) {
          Add("scale", P, {Code == 3 ? T::ScaleDividedByZero : T::ScaleTimesZero, {P}});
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
          MaxDepthBy.clear();
          MaxDepthByPrimitive = false;
        }
        break;
      case 6:
        if (Depth > 0)
          --Depth;
        else if (Judged)
          Add("stack-empty-pop", P, {T::PopEmpty, {P}});
        break;
      case 7: {
        if (Callee < 0 || std::size_t(Callee) >= AStackEffects.size())
          break;
        const TStackEffect &Effect = AStackEffects[std::size_t(Callee)];
        if (Depth + Effect.Peak > MaxDepth) {
          MaxDepth = Depth + Effect.Peak;
          MaxDepthAt = P;
          MaxDepthBy = CallText;
          MaxDepthByPrimitive = Extended;
        }
        // Code 6 on an empty stack does nothing: what the callee pops
        // beyond the caller's positions it does not take off.
        const int Short = std::max(0, Effect.Need - Depth);
        if (Short == 1 && Judged)
          Add("stack-empty-pop", P, Call(T::CallPopsOne, T::PrimitivePopsOne));
        else if (Short > 1 && Judged)
          Add("stack-empty-pop", P, Call(T::CallPopsMany, T::PrimitivePopsMany, {Short}));
        Depth += Effect.Net + Short;
        break;
      }
      default:
        break;
      }
    }
    P = Next;
  }
  if (G[std::size_t(Last)] != 0) {
    char Hex[8];
    std::snprintf(Hex, sizeof Hex, "0x%02X", unsigned(G[std::size_t(Last)]));
    Add("no-end", Last, {T::LastByteNotZero, {std::string(Hex)}});
  }
  if (MaxDepth > MaxGlyphStackDepth && Judged)
    Add("stack-depth", MaxDepthAt,
        MaxDepthBy.empty()
            ? TFindingMessage(T::StackDepth, {MaxDepthAt, MaxDepth, MaxGlyphStackDepth})
            : TFindingMessage(MaxDepthByPrimitive ? T::PrimitiveStackDepth : T::CallStackDepth,
                              {MaxDepthAt, MaxDepthBy, MaxDepth, MaxGlyphStackDepth}));
  // A position left on the stack harms only a later unbalanced code 6; a
  // scale left changed ends with the run, except in a big font.
  if (Depth > 0 && Judged)
    Add("stack-left", -1,
        Depth == 1 ? TFindingMessage(T::StackLeftOne) : TFindingMessage(T::StackLeftMany, {Depth}),
        TSeverity::Warning);
  if (!ScaleLost && !Scale.IsOne())
    Add("scale", -1,
        {AFont.FontKind() == fkBigFont ? T::ScaleLeftBig : T::ScaleLeft, {Scale.Text()}},
        AFont.FontKind() == fkBigFont ? TSeverity::Error : TSeverity::Warning);
  if (G.size() > std::size_t(MaxDefinitionBytes))
    Add("long-definition", MaxDefinitionBytes,
        {T::LongDefinition, {std::to_string(G.size()), MaxDefinitionBytes}});
  return Findings;
}

namespace {

// Whether a run drew anything, and whether its last point was drawn.
class TInkSink : public TShxPathSink {
public:
  void AddPoints(std::span<const TShxPathPoint> APoints) override
  {
    for (const TShxPathPoint &P : APoints)
      Ink = Ink || P.PenDown;
    if (!APoints.empty())
      LastDrawn = APoints.back().PenDown;
  }
  bool Ink = false;
  bool LastDrawn = false;
};

// The glyph's run, SHP text and census; the failures grouped by message.
// Returns where the run left the pen.
TGlyphEnd CheckRuns(TShxFont &AFont, int APosition, std::vector<TFinding> &AFindings)
{
  TShxShape &Shape = AFont.Shapes(APosition);
  TGlyphEnd End;
  // The steps that fail, as bits (run 1, print 2, count 4), and the message.
  std::vector<std::pair<unsigned, std::string>> Failed;
  try {
    AFont.ResetBounds();
    double X = 0.0, Y = 0.0;
    TInkSink Sink;
    TShxRun Run(AFont, nullptr, &Sink);
    Run.Run(Shape, X, Y, 1.0);
    End = {true, Sink.Ink, Sink.LastDrawn, X, Y};
  } catch (const EShxStepBudget &) {
    throw;
  } catch (const std::exception &E) {
    Failed.emplace_back(1, E.what());
  }
  try {
    Shape.GetGlyphDefinition(MaxStrLenMax);
  } catch (const std::exception &E) {
    Failed.emplace_back(2, E.what());
  }
  try {
    TCodeArray Codes;
    Shape.GetIncludedCodes(&Codes);
  } catch (const std::exception &E) {
    Failed.emplace_back(4, E.what());
  }
  // The steps that fail with one message, by their bits.
  static constexpr const char *Steps[8] = {
      nullptr,       T::StepsRun,      T::StepsPrint,      T::StepsRunPrint,
      T::StepsCount, T::StepsRunCount, T::StepsPrintCount, T::StepsRunPrintCount};
  for (std::size_t I = 0; I < Failed.size(); ++I) {
    if (Failed[I].first == 0)
      continue;
    unsigned Bits = Failed[I].first;
    for (std::size_t J = I + 1; J < Failed.size(); ++J)
      if (Failed[J].second == Failed[I].second) {
        Bits |= Failed[J].first;
        Failed[J].first = 0;
      }
    // A big font finds what it lacks in the primary font it is drawn
    // beside, which the check does not have: a warning, as the call's own.
    const bool Companion =
        AFont.FontKind() == fkBigFont && Failed[I].second == Format(ShxMessages::ListIndex, -1);
    AFindings.push_back(
        {"fails",
         APosition,
         Shape.Number(),
         -1,
         {Companion ? T::FailsCompanion : T::Fails,
          {{Steps[Bits], TFindingValue::Phrase}, {Failed[I].second, TFindingValue::CoreMessage}}},
         Companion ? TSeverity::Warning : TSeverity::Error});
  }
  return End;
}

// Order, repeats and the lookup by number, which is a bisection that needs
// ascending numbers.
void CheckNumber(const TShxFont &AFont, int APosition, std::vector<int> &AFirstAt,
                 std::vector<TFinding> &AFindings)
{
  const Word Number = AFont.Shapes(APosition).Number();
  auto Add = [&](const char *AKind, TFindingMessage AMessage,
                 TSeverity ASeverity = TSeverity::Error) {
    AFindings.push_back({AKind, APosition, Number, -1, std::move(AMessage), ASeverity});
  };
  // The order alone harms nothing; the glyphs the lookup misses for it are
  // errors of their own.
  if (APosition > 0 && Number < AFont.Shapes(APosition - 1).Number())
    Add("order", {T::OutOfOrder, {GlyphLabel(AFont.Shapes(APosition - 1).Number())}},
        TSeverity::Warning);
  const int Found = AFont.GetShapeIndex(Number);
  const int First = AFirstAt[Number];
  if (First >= 0) {
    Add("repeated", Found >= 0 ? TFindingMessage(T::Repeated, {First, Found})
                               : TFindingMessage(T::RepeatedLost, {First}));
    return;
  }
  AFirstAt[Number] = APosition;
  if (Found < 0)
    Add("lookup-miss", T::GlyphLookupMiss);
}

} // namespace

namespace {

// Why AName would not come back from a compile of its SHP header line (a
// phrase of ShxFindingTexts), or null. The compiler takes the name as the
// rest of the line up to a ';', without blanks at its ends (see
// ShxCompiler.h).
const char *NameProblem(const std::string &AName, bool AGlyph)
{
  auto Blank = [](char C) {
    return C == ' ' || C == '\t' || C == '\v' || C == '\f' || C == '\x1a';
  };
  if (AName.find_first_of("\r\n") != std::string::npos)
    return T::NameLineBreak;
  if (AName.find(';') != std::string::npos)
    return T::NameSemicolon;
  if (!AName.empty() && (Blank(AName.front()) || Blank(AName.back())))
    return T::NameBlanks;
  if (AGlyph && AName == "noname")
    return T::NameNoname;
  return nullptr;
}

} // namespace

std::vector<TFinding> NameFindings(const TShxFont &AFont)
{
  std::vector<TFinding> Findings;
  if (const char *Problem = NameProblem(AFont.FontName(), false))
    Findings.push_back({"name-round-trip",
                        -1,
                        0,
                        -1,
                        {T::FontNameProblem, {{Problem, TFindingValue::Phrase}}},
                        TSeverity::Warning});
  for (int I = 0; I < AFont.Count(); ++I) {
    const TShxShape &Shape = AFont.Shapes(I);
    if (const char *Problem = NameProblem(Shape.Name(), true))
      Findings.push_back({"name-round-trip",
                          I,
                          Shape.Number(),
                          -1,
                          {T::GlyphNameProblem, {{Problem, TFindingValue::Phrase}}},
                          TSeverity::Warning});
  }
  return Findings;
}

const std::vector<const char *> &FindingTexts()
{
  static const std::vector<const char *> Texts{T::Empty,
                                               T::ListNoEnd,
                                               T::OperandsNoEnd,
                                               T::LastByteNotZero,
                                               T::CallMissing,
                                               T::PrimitiveMissing,
                                               T::CallMissingBig,
                                               T::PrimitiveMissingBig,
                                               T::CallLookupMiss,
                                               T::PrimitiveLookupMiss,
                                               T::ScaleDividedByZero,
                                               T::ScaleTimesZero,
                                               T::ScaleLeft,
                                               T::ScaleLeftBig,
                                               T::PopEmpty,
                                               T::CallPopsOne,
                                               T::CallPopsMany,
                                               T::PrimitivePopsOne,
                                               T::PrimitivePopsMany,
                                               T::StackDepth,
                                               T::CallStackDepth,
                                               T::PrimitiveStackDepth,
                                               T::StackLeftOne,
                                               T::StackLeftMany,
                                               T::LongDefinition,
                                               T::Fails,
                                               T::FailsCompanion,
                                               T::StepsRun,
                                               T::StepsPrint,
                                               T::StepsCount,
                                               T::StepsRunPrint,
                                               T::StepsRunCount,
                                               T::StepsPrintCount,
                                               T::StepsRunPrintCount,
                                               T::OutOfOrder,
                                               T::Repeated,
                                               T::RepeatedLost,
                                               T::GlyphLookupMiss,
                                               T::FontNameProblem,
                                               T::GlyphNameProblem,
                                               T::NameLineBreak,
                                               T::NameSemicolon,
                                               T::NameBlanks,
                                               T::NameNoname,
                                               T::DuplicateName,
                                               T::AboveZero,
                                               T::AboveSigned,
                                               T::BelowSigned,
                                               T::ModesUnknown,
                                               T::EncodingUnknown,
                                               T::TypeUnknown,
                                               T::EndsLeft,
                                               T::NoAdvance,
                                               T::AdvanceShort,
                                               T::AdvanceLong,
                                               T::EndsAbove,
                                               T::EndsBelow,
                                               T::EndsDrawn,
                                               T::CallsItself,
                                               T::CallsBack,
                                               T::UnreachableUnicode,
                                               T::UnreachableBig,
                                               T::UnreachableSingleByte,
                                               T::StepsLeft,
                                               T::NoLineFeed,
                                               T::LongLine};
  return Texts;
}

const char *SeverityName(TSeverity ASeverity)
{
  return ASeverity == TSeverity::Error ? "error" : "warning";
}

namespace {

TFinding FontFinding(const char *AKind, TFindingMessage AMessage, TSeverity ASeverity)
{
  return {AKind, -1, 0, -1, std::move(AMessage), ASeverity};
}

// The header values CAD programs know. Above is the height a text height
// stands for: 0 leaves no scale at all. Values past 127 are what a negative
// number in the source turns into, and some programs read them signed.
// Modes 0 (horizontal) and 2 (horizontal and vertical), encoding and type
// 0..2 are all those programs define.
void CheckHeader(const TShxFont &AFont, std::vector<TFinding> &AFindings)
{
  if (!AFont.IsFont())
    return;
  auto Add = [&](TFindingMessage AMessage, TSeverity ASeverity) {
    AFindings.push_back(FontFinding("header", std::move(AMessage), ASeverity));
  };
  // A big font's record 0 may give no height: it draws at its companion's.
  if (AFont.Above() == 0 && AFont.FontKind() != fkBigFont)
    Add(T::AboveZero, TSeverity::Error);
  for (const auto &[Text, Value] : {std::pair<const char *, int>{T::AboveSigned, AFont.Above()},
                                    std::pair<const char *, int>{T::BelowSigned, AFont.Below()}})
    if (Value > 127)
      Add({Text, {Value, Value - 256, Value - 256}}, TSeverity::Warning);
  if (AFont.Modes() != 0 && AFont.Modes() != 2)
    Add({T::ModesUnknown, {AFont.Modes()}}, TSeverity::Warning);
  if (AFont.FontKind() == fkUniFont) {
    if (AFont.UniEncoding() > 2)
      Add({T::EncodingUnknown, {AFont.UniEncoding()}}, TSeverity::Warning);
    if (AFont.UniType() > 2)
      Add({T::TypeUnknown, {AFont.UniType()}}, TSeverity::Warning);
  }
}

// Shapes are inserted by name (the SHAPE command), a name standing for one
// shape; CAD programs compare names without regard to case.
void CheckDuplicateNames(const TShxFont &AFont, std::vector<TFinding> &AFindings)
{
  if (AFont.FontKind() != fkShpFont || AFont.IsFont())
    return;
  std::vector<std::pair<std::string, int>> Names; // upper-case name, list position
  for (int I = 0; I < AFont.Count(); ++I) {
    std::string Name = AFont.Shapes(I).Name();
    if (Name.empty())
      continue;
    for (char &C : Name)
      if (C >= 'a' && C <= 'z')
        C = char(C - 'a' + 'A');
    Names.emplace_back(std::move(Name), I);
  }
  std::stable_sort(Names.begin(), Names.end(),
                   [](const auto &A, const auto &B) { return A.first < B.first; });
  for (std::size_t I = 1; I < Names.size(); ++I)
    if (Names[I].first == Names[I - 1].first) {
      std::size_t First = I - 1;
      while (First > 0 && Names[First - 1].first == Names[I].first)
        --First;
      const TShxShape &Shape = AFont.Shapes(Names[I].second);
      AFindings.push_back(
          {"duplicate-name",
           Names[I].second,
           Shape.Number(),
           -1,
           {T::DuplicateName,
            {Shape.Name(), GlyphLabel(AFont.Shapes(Names[First].second).Number())}}});
    }
}

bool IsCombiningMark(Word ANumber)
{
  static constexpr std::pair<Word, Word> Ranges[] = {
      {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05C7}, {0x0610, 0x061A},
      {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06ED}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A},
      {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF}, {0x302A, 0x302F},
      {0x3099, 0x309A}, {0xFE20, 0xFE2F}};
  for (const auto &[First, Last] : Ranges)
    if (ANumber >= First && ANumber <= Last)
      return true;
  return false;
}

std::string UnitsText(double AValue)
{
  char Buffer[32];
  std::snprintf(Buffer, sizeof Buffer, "%g", AValue);
  return Buffer;
}

} // namespace

std::vector<TFinding> LayoutFindings(const TShxFont &AFont, const std::vector<TGlyphEnd> &AEnds)
{
  std::vector<TFinding> Findings;
  if (!AFont.IsFont())
    return Findings;
  constexpr double Tolerance = 1e-6;
  std::vector<double> Advances;
  for (int I = 0; I < AFont.Count() && I < int(AEnds.size()); ++I) {
    const TGlyphEnd &E = AEnds[std::size_t(I)];
    if (E.Ran && E.Ink && AFont.Shapes(I).Number() != 10 && E.X > Tolerance &&
        std::fabs(E.Y) <= Tolerance)
      Advances.push_back(E.X);
  }
  if (int(Advances.size()) < MinLayoutGlyphs)
    return Findings;
  std::nth_element(Advances.begin(), Advances.begin() + std::ptrdiff_t(Advances.size() / 2),
                   Advances.end());
  const double Usual = Advances[Advances.size() / 2];

  for (int I = 0; I < AFont.Count() && I < int(AEnds.size()); ++I) {
    const TGlyphEnd &E = AEnds[std::size_t(I)];
    const Word Number = AFont.Shapes(I).Number();
    if (!E.Ran || Number == 10)
      continue;
    auto Add = [&](const char *AKind, TFindingMessage AMessage) {
      Findings.push_back({AKind, I, Number, -1, std::move(AMessage), TSeverity::Warning});
    };
    const bool Mark = AFont.FontKind() == fkUniFont && IsCombiningMark(Number);
    if (E.Ink && E.X <= Tolerance && !Mark)
      Add("no-advance", E.X < -Tolerance ? TFindingMessage(T::EndsLeft, {UnitsText(E.X)})
                                         : TFindingMessage(T::NoAdvance));
    else if (E.X > Tolerance && (E.X < Usual / AdvanceFactor || E.X > Usual * AdvanceFactor))
      Add("advance",
          {E.X < Usual ? T::AdvanceShort : T::AdvanceLong, {UnitsText(E.X), UnitsText(Usual)}});
    if (std::fabs(E.Y) > Tolerance)
      Add("off-baseline", {E.Y > 0 ? T::EndsAbove : T::EndsBelow, {UnitsText(std::fabs(E.Y))}});
    if (E.Ink && E.EndsDrawn)
      Add("ends-drawn", T::EndsDrawn);
  }
  return Findings;
}

namespace {

// A code 5, 6 or 7 of a definition: where it stands, whether a horizontal
// run runs it (code 14 skips it otherwise), and for a call the number it
// calls and the list position the lookup finds (-1: none).
struct TStep {
  int At;
  Byte Code;
  bool Runs;
  Word Number = 0;
  int Target = -1;
};

std::vector<TStep> StepsOf(const TShxFont &AFont, int APosition)
{
  const std::span<const Byte> G = AFont.Shapes(APosition).GlyphView();
  const TShxDecoder D(G, AFont.CodeForm());
  TVerticalFlag Vertical;
  std::vector<TStep> Steps;
  for (int P = 0; P < D.Last();) {
    const TShxCommand Command = D.Peek(P);
    const bool Runs = Vertical.Runs(Command.Code);
    const int Next = Command.IsList() ? D.FindListEnd(Command) : Command.Next();
    if (Next < 0 || Next > D.Last())
      break;
    if (Command.Code == 5 || Command.Code == 6)
      Steps.push_back({P, Command.Code, Runs});
    if (Command.Code == 7) {
      const Word Number = Command.IsExtendedCall() ? D.Primitive(Command) : D.SubShape(Command);
      Steps.push_back({P, 7, Runs, Number, AFont.GetShapeIndex(Number)});
    }
    P = Next;
  }
  return Steps;
}

bool Typeable(const TShxFont &AFont, Word ANumber)
{
  switch (AFont.FontKind()) {
  case fkUniFont:
    return ANumber != 0 && (ANumber < 0xD800 || ANumber > 0xDFFF);
  case fkBigFont:
    return ANumber != 0 &&
           (ANumber < 256 ? !AFont.IsEscapeByte(ANumber) : AFont.IsEscapeByte(ANumber >> 8u));
  default:
    // Bytes 1..255 as typed, and up to 999 through the code %%nnn.
    return !AFont.IsFont() || (ANumber >= 1 && ANumber <= 999);
  }
}

} // namespace

std::vector<TFinding> CallFindings(const TShxFont &AFont)
{
  const int Count = AFont.Count();
  // Edges: each call resolved to the list position the lookup finds.
  std::vector<std::vector<std::pair<int, int>>> Edges; // (target, byte)
  Edges.resize(std::size_t(Count));
  for (int I = 0; I < Count; ++I)
    for (const TStep &Step : StepsOf(AFont, I))
      if (Step.Code == 7 && Step.Target >= 0)
        Edges[std::size_t(I)].emplace_back(Step.Target, Step.At);

  std::vector<TFinding> Findings;
  // Depth first, without recursion (chains of calls can be long): a call
  // to a glyph still on the path closes a loop.
  enum : char { White, Grey, Black };
  std::vector<char> Colour(std::size_t(Count), White);
  struct TStep {
    int Node;
    std::size_t Edge;
  };
  std::vector<TStep> Path;
  for (int Root = 0; Root < Count; ++Root) {
    if (Colour[std::size_t(Root)] != White)
      continue;
    Path.push_back({Root, 0});
    Colour[std::size_t(Root)] = Grey;
    while (!Path.empty()) {
      TStep &Top = Path.back();
      const auto &Out = Edges[std::size_t(Top.Node)];
      if (Top.Edge == Out.size()) {
        Colour[std::size_t(Top.Node)] = Black;
        Path.pop_back();
        continue;
      }
      const auto [Target, At] = Out[Top.Edge++];
      if (Colour[std::size_t(Target)] == White) {
        Colour[std::size_t(Target)] = Grey;
        Path.push_back({Target, 0});
      } else if (Colour[std::size_t(Target)] == Grey) {
        std::size_t From = Path.size() - 1;
        while (Path[From].Node != Target)
          --From;
        std::string Loop;
        for (std::size_t K = From; K < Path.size(); ++K)
          Loop += std::to_string(AFont.Shapes(Path[K].Node).Number()) + " -> ";
        Loop += std::to_string(AFont.Shapes(Target).Number());
        const int Node = Path.back().Node;
        Findings.push_back({"cycle",
                            Node,
                            AFont.Shapes(Node).Number(),
                            At,
                            {Target == Node ? T::CallsItself : T::CallsBack,
                             {At, GlyphLabel(AFont.Shapes(Target).Number()), Loop}}});
      }
    }
  }

  // What a text can show: the typeable glyphs the lookup finds, and all
  // they call.
  std::vector<char> Reached(std::size_t(Count), 0);
  std::vector<int> Queue;
  for (int I = 0; I < Count; ++I) {
    const Word Number = AFont.Shapes(I).Number();
    if (Typeable(AFont, Number) && AFont.GetShapeIndex(Number) == I) {
      Reached[std::size_t(I)] = 1;
      Queue.push_back(I);
    }
  }
  while (!Queue.empty()) {
    const int Node = Queue.back();
    Queue.pop_back();
    for (const auto &[Target, At] : Edges[std::size_t(Node)])
      if (!Reached[std::size_t(Target)]) {
        Reached[std::size_t(Target)] = 1;
        Queue.push_back(Target);
      }
  }
  for (int I = 0; I < Count; ++I) {
    const Word Number = AFont.Shapes(I).Number();
    // A glyph the lookup misses, or a repeat, is an error of its own.
    if (Reached[std::size_t(I)] || AFont.GetShapeIndex(Number) != I)
      continue;
    Findings.push_back({"unreachable", I, Number, -1,
                        AFont.FontKind() == fkUniFont   ? T::UnreachableUnicode
                        : AFont.FontKind() == fkBigFont ? T::UnreachableBig
                                                        : T::UnreachableSingleByte,
                        TSeverity::Warning});
  }
  return Findings;
}

std::vector<TStackEffect> StackEffects(const TShxFont &AFont)
{
  const int Count = AFont.Count();
  std::vector<std::vector<TStep>> Steps(static_cast<std::size_t>(Count));
  std::vector<TStackEffect> Effects(static_cast<std::size_t>(Count));
  for (int I = 0; I < Count; ++I) {
    std::vector<TStep> &Own = Steps[std::size_t(I)];
    Own = StepsOf(AFont, I);
    std::erase_if(Own, [](const TStep &S) { return !S.Runs; });
    for (const TStep &S : Own)
      if (S.Code == 7 && S.Target >= 0 && S.Target != I)
        Effects[std::size_t(S.Target)].Called = true;
  }
  // Callees first, depth first without recursion (chains of calls can be
  // long); a call into a glyph still on the path closes a loop.
  enum : char { White, Grey, Black };
  std::vector<char> Colour(std::size_t(Count), White);
  struct TWalk {
    int Node;
    std::size_t Step;
    int Depth;
  };
  std::vector<TWalk> Path;
  for (int Root = 0; Root < Count; ++Root) {
    if (Colour[std::size_t(Root)] != White)
      continue;
    Colour[std::size_t(Root)] = Grey;
    Path.push_back({Root, 0, 0});
    while (!Path.empty()) {
      TWalk &Top = Path.back();
      const std::vector<TStep> &Own = Steps[std::size_t(Top.Node)];
      TStackEffect &Effect = Effects[std::size_t(Top.Node)];
      if (Top.Step == Own.size()) {
        Effect.Net = Top.Depth;
        Colour[std::size_t(Top.Node)] = Black;
        Path.pop_back();
        continue;
      }
      const TStep &S = Own[Top.Step];
      if (S.Code == 7 && S.Target >= 0 && Colour[std::size_t(S.Target)] == White) {
        // The call is taken when the walk comes back with the callee done.
        Colour[std::size_t(S.Target)] = Grey;
        Path.push_back({S.Target, 0, 0});
        continue;
      }
      ++Top.Step;
      if (S.Code == 5) {
        Effect.Peak = std::max(Effect.Peak, ++Top.Depth);
      } else if (S.Code == 6) {
        Effect.Need = std::max(Effect.Need, -(--Top.Depth));
      } else if (S.Target >= 0 && Colour[std::size_t(S.Target)] == Black) {
        const TStackEffect &Callee = Effects[std::size_t(S.Target)];
        Effect.Need = std::max(Effect.Need, Callee.Need - Top.Depth);
        Effect.Peak = std::max(Effect.Peak, Top.Depth + Callee.Peak);
        Top.Depth += Callee.Net;
      }
    }
  }
  return Effects;
}

std::vector<TFinding> CheckFont(TShxFont &AFont, const std::function<bool()> &AStopped)
{
  std::vector<TFinding> Findings;
  std::vector<int> FirstAt(65536, -1);
  std::vector<TGlyphEnd> Ends;
  Ends.reserve(std::size_t(AFont.Count()));
  const std::vector<TStackEffect> Effects = StackEffects(AFont);
  AFont.Positions().Clear();
  // The runs of all glyphs share one budget; past it the glyphs left are
  // checked without running them.
  TDefaultStepBudget Budget(AFont);
  std::optional<TFindingMessage> Stopped;
  for (int I = 0; I < AFont.Count(); ++I) {
    if (AStopped && AStopped())
      return Findings;
    if (!Stopped) {
      try {
        Ends.push_back(CheckRuns(AFont, I, Findings));
      } catch (const EShxStepBudget &E) {
        Stopped = TFindingMessage(T::StepsLeft,
                                  {I, AFont.Count(), {E.what(), TFindingValue::CoreMessage}});
        Ends.push_back({});
      }
    } else {
      Ends.push_back({});
    }
    std::vector<TFinding> Static = CheckDefinition(AFont, I, Effects);
    Findings.insert(Findings.end(), Static.begin(), Static.end());
    CheckNumber(AFont, I, FirstAt, Findings);
  }
  for (std::vector<TFinding> More : {LayoutFindings(AFont, Ends), CallFindings(AFont)})
    Findings.insert(Findings.end(), More.begin(), More.end());
  // Glyph findings stay in list order; a stable sort keeps each glyph's own
  // findings in the order they were made.
  CheckDuplicateNames(AFont, Findings);
  std::stable_sort(Findings.begin(), Findings.end(), [](const TFinding &A, const TFinding &B) {
    return unsigned(A.Position) < unsigned(B.Position);
  });
  CheckHeader(AFont, Findings);
  if (Stopped)
    Findings.push_back(FontFinding("steps", std::move(*Stopped), TSeverity::Error));
  // Text breaks into lines through the font's glyph 10; CAD programs that
  // lay out lines themselves do without it. A big font's single bytes, the
  // line feed among them, come from the primary font.
  if (AFont.IsFont() && AFont.FontKind() != fkBigFont && FirstAt[10] < 0)
    Findings.push_back(FontFinding("no-line-feed", T::NoLineFeed, TSeverity::Warning));
  const std::vector<TFinding> Names = NameFindings(AFont);
  Findings.insert(Findings.end(), Names.begin(), Names.end());
  return Findings;
}

namespace {

// Lines of more than MaxSourceLineLength characters (bytes: a source is in
// a single-byte code page), line ends not counted.
void CheckLineLengths(std::string_view ASource, std::vector<TFinding> &AFindings)
{
  int Line = 1;
  std::size_t Start = 0;
  for (std::size_t I = 0; I <= ASource.size(); ++I) {
    const bool End = I == ASource.size();
    if (!End && ASource[I] != '\n' && ASource[I] != '\r')
      continue;
    if (I - Start > std::size_t(MaxSourceLineLength))
      AFindings.push_back({"long-line",
                           -1,
                           0,
                           -1,
                           {T::LongLine, {std::to_string(I - Start), MaxSourceLineLength}},
                           TSeverity::Error,
                           Line,
                           MaxSourceLineLength + 1});
    if (!End && ASource[I] == '\r' && I + 1 < ASource.size() && ASource[I + 1] == '\n')
      ++I;
    ++Line;
    Start = I + 1;
  }
}

// The source record of each glyph of the compiled font, by list position:
// the font lists its glyphs in ascending order of number (the compiler
// writes them so, keeping the source order of equal numbers; the reader
// sorts a big font's), and the reader takes record 0 out as the header.
// Empty when the records and the glyphs do not pair up.
std::vector<const TShpSourceShape *> SourceOfGlyphs(const TShxFont &AFont,
                                                    const TShpCompilation &ACompiled)
{
  std::vector<const TShpSourceShape *> Records;
  bool HeaderSeen = false;
  for (const TShpSourceShape &Shape : ACompiled.Shapes) {
    if (Shape.Failed)
      continue;
    if (Shape.Number == 0 && !HeaderSeen && AFont.IsFont()) {
      HeaderSeen = true;
      continue;
    }
    Records.push_back(&Shape);
  }
  std::stable_sort(
      Records.begin(), Records.end(),
      [](const TShpSourceShape *A, const TShpSourceShape *B) { return A->Number < B->Number; });
  if (int(Records.size()) != AFont.Count())
    return {};
  return Records;
}

} // namespace

void PlaceInSource(std::vector<TFinding> &AFindings, const TShxFont &AFont,
                   const TShpCompilation &ACompiled)
{
  const std::vector<const TShpSourceShape *> Records = SourceOfGlyphs(AFont, ACompiled);
  const TShpSourceShape *Header = AFont.IsFont() ? ACompiled.Find(0) : nullptr;
  for (TFinding &F : AFindings) {
    const TShpSourceShape *Record = F.Position < 0 ? Header
                                    : std::size_t(F.Position) < Records.size()
                                        ? Records[std::size_t(F.Position)]
                                        : nullptr;
    if (!Record)
      continue;
    if (F.BytePosition >= 0 && std::size_t(F.BytePosition) < Record->BytePositions.size()) {
      F.Line = Record->BytePositions[std::size_t(F.BytePosition)].Line;
      F.Column = Record->BytePositions[std::size_t(F.BytePosition)].Column;
    } else if (Record->FirstLine > 0) {
      F.Line = Record->FirstLine;
      F.Column = 1;
    }
  }
}

std::vector<TFinding> CheckShpSource(std::string_view ASource, const std::string &ASourceName,
                                     TStepBudget *ABudget)
{
  const TShpCompilation Compiled = CompileShpReporting(ASource, ASourceName);
  std::vector<TFinding> Findings;
  for (const TShpDiagnostic &Error : Compiled.Errors)
    Findings.push_back({"compile",
                        -1,
                        0,
                        -1,
                        {T::CompileError, {{Error.Message, TFindingValue::CoreMessage}}},
                        TSeverity::Error,
                        Error.Pos.Line,
                        Error.Pos.Column});
  CheckLineLengths(ASource, Findings);
  std::stable_sort(Findings.begin(), Findings.end(), [](const TFinding &A, const TFinding &B) {
    return A.Line != B.Line ? A.Line < B.Line : A.Column < B.Column;
  });
  if (!Compiled.Errors.empty() || Compiled.Bytes.empty())
    return Findings;

  TShxFont Font;
  Font.LoadFromBytes(Compiled.Bytes.data(), Compiled.Bytes.size(), ASourceName);
  Font.SetStepBudget(ABudget);
  std::vector<TFinding> FontFindings = CheckFont(Font);
  PlaceInSource(FontFindings, Font, Compiled);
  // Font-level findings come last in CheckFont's order; the source's own
  // line findings stand before them, in line order with the glyphs'.
  Findings.insert(Findings.end(), FontFindings.begin(), FontFindings.end());
  return Findings;
}
