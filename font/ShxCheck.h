// SPDX-License-Identifier: MIT
// The font checker: what a font maker should fix, found by running every
// glyph through the font core (run, SHP text, code census) and by a small
// static walk over each definition. The command line's "check" and the
// viewer show its findings.
#pragma once

#include "ShxCompiler.h"
#include "ShxFont.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An error is a fault that shows in use; a warning, something that breaks a
// convention or a limit of some CAD programs and works elsewhere.
enum class TSeverity { Error, Warning };

// The catalogs' context of the findings' texts.
inline constexpr const char *FindingContext = "ShxFindings";

// The texts of the findings, the system's own (Russian); %d and %s stand
// for the finding's values in order, %% for a '%'. The phrases (Steps*, Name*) are
// values of the texts Fails* and *NameProblem.
namespace ShxFindingTexts {
// One glyph's definition.
inline constexpr const char *Empty = "описание пусто: в нём нет даже завершающего 0";
inline constexpr const char *ListNoEnd =
    "код %d в байте %d: его список не завершён парой 0,0, и у описания нет завершающего 0";
inline constexpr const char *OperandsNoEnd = "код %d в байте %d: его операнды доходят до "
                                             "последнего байта, и у описания нет завершающего 0";
inline constexpr const char *LastByteNotZero =
    "описание не заканчивается 0 (его последний байт %s)";
inline constexpr const char *CallMissing =
    "код 7 в байте %d вызывает символ %s, которого нет в шрифте";
inline constexpr const char *PrimitiveMissing =
    "код 7,0 в байте %d рисует примитив %s, которого нет в шрифте";
inline constexpr const char *CallMissingBig =
    "код 7 в байте %d вызывает символ %s, которого нет в шрифте (шрифт рисуется только рядом с "
    "основным шрифтом, где этот символ есть)";
inline constexpr const char *PrimitiveMissingBig =
    "код 7,0 в байте %d рисует примитив %s, которого нет в шрифте (шрифт рисуется только рядом "
    "с основным шрифтом, где этот примитив есть)";
inline constexpr const char *CallLookupMiss = "код 7 в байте %d вызывает символ %s, которого не "
                                              "находит поиск по номеру (номера не по порядку)";
inline constexpr const char *PrimitiveLookupMiss =
    "код 7,0 в байте %d рисует примитив %s, которого не находит поиск по номеру (номера не по "
    "порядку)";
inline constexpr const char *ScaleDividedByZero = "код 3 в байте %d делит масштаб на 0";
inline constexpr const char *ScaleTimesZero = "код 4 в байте %d умножает масштаб на 0";
inline constexpr const char *ScaleLeft =
    "коды 3/4 оставляют масштаб равным %s от начального (не восстановлен)";
inline constexpr const char *ScaleLeftBig =
    "коды 3/4 оставляют масштаб равным %s от начального (не восстановлен; вызывающий символ "
    "этого большого шрифта продолжает в этом масштабе)";
inline constexpr const char *PopEmpty =
    "код 6 в байте %d снимает со стека позицию, которой этот символ не сохранял";
inline constexpr const char *CallPopsOne = "код 7 в байте %d вызывает символ %s, а тот снимает "
                                           "со стека позицию, которой этот символ не сохранял";
inline constexpr const char *CallPopsMany =
    "код 7 в байте %d вызывает символ %s, а тот снимает со стека позиций, которых этот символ "
    "не сохранял: %d";
inline constexpr const char *PrimitivePopsOne =
    "код 7,0 в байте %d рисует примитив %s, а тот снимает со стека позицию, которой этот символ "
    "не сохранял";
inline constexpr const char *PrimitivePopsMany =
    "код 7,0 в байте %d рисует примитив %s, а тот снимает со стека позиций, которых этот "
    "символ не сохранял: %d";
inline constexpr const char *StackDepth =
    "код 5 в байте %d делает стек позиций глубиной %d (допустимо не больше %d)";
inline constexpr const char *CallStackDepth = "код 7 в байте %d вызывает символ %s, а тот делает "
                                              "стек позиций глубиной %d (допустимо не больше %d)";
inline constexpr const char *PrimitiveStackDepth =
    "код 7,0 в байте %d рисует примитив %s, а тот делает стек позиций глубиной %d (допустимо не "
    "больше %d)";
inline constexpr const char *StackLeftOne = "код 5 сохраняет позицию, которая так и не снимается "
                                            "со стека";
inline constexpr const char *StackLeftMany =
    "код 5 сохраняет позиции, которые так и не снимаются со стека: %d";
inline constexpr const char *LongDefinition =
    "длина описания в байтах — %d; программы CAD компилируют не больше %d";
// A run, SHP text or census that fails: the steps, and the core's message.
inline constexpr const char *Fails = "описание не удаётся %s: %s";
inline constexpr const char *FailsCompanion =
    "описание не удаётся %s: %s (вызываемого символа нет в этом шрифте)";
inline constexpr const char *StepsRun = "выполнить";
inline constexpr const char *StepsPrint = "вывести текстом SHP";
inline constexpr const char *StepsCount = "перечислить спецкоды";
inline constexpr const char *StepsRunPrint = "выполнить и вывести текстом SHP";
inline constexpr const char *StepsRunCount = "выполнить и перечислить спецкоды";
inline constexpr const char *StepsPrintCount = "вывести текстом SHP и перечислить спецкоды";
inline constexpr const char *StepsRunPrintCount =
    "выполнить, вывести текстом SHP и перечислить спецкоды";
// The glyph's number.
inline constexpr const char *OutOfOrder = "номера не по возрастанию: символ стоит после символа %s";
inline constexpr const char *Repeated = "повторяет номер символа в позиции списка %d; рисование "
                                        "по номеру показывает символ в позиции %d";
inline constexpr const char *RepeatedLost = "повторяет номер символа в позиции списка %d; поиск "
                                            "по номеру не находит ни тот, ни другой";
inline constexpr const char *GlyphLookupMiss = "поиск по номеру не находит этот символ (номера "
                                               "не по порядку), и он никогда не рисуется";
// Names an export and a compile would not give back.
inline constexpr const char *FontNameProblem = "имя шрифта %s";
inline constexpr const char *GlyphNameProblem = "имя %s";
inline constexpr const char *NameLineBreak =
    "содержит перевод строки, и файл SHP, записанный экспортом, не компилируется";
inline constexpr const char *NameSemicolon =
    "содержит ';', которой в SHP начинается комментарий, и компиляция обрезает имя на ней";
inline constexpr const char *NameBlanks =
    "начинается или заканчивается пробелами, которые компиляция отбрасывает";
inline constexpr const char *NameNoname =
    "— \"noname\", а компиляция принимает его за отсутствие имени";
inline constexpr const char *DuplicateName = "имя \"%s\" носит и символ %s, и вставка формы по "
                                             "этому имени находит только одну из них";
// The header record.
inline constexpr const char *AboveZero = "высота над базовой линией в заголовке равна 0, и "
                                         "высоту текста задать нельзя: всё рисование делит на неё";
inline constexpr const char *AboveSigned =
    "высота над базовой линией в заголовке — %d, больше 127 (в исходном тексте было "
    "отрицательное %d?); некоторые программы читают её как %d";
inline constexpr const char *BelowSigned =
    "высота под базовой линией в заголовке — %d, больше 127 (в исходном тексте было "
    "отрицательное %d?); некоторые программы читают её как %d";
inline constexpr const char *ModesUnknown = "режимы в заголовке — %d; программы CAD знают 0 "
                                            "(горизонтально) и 2 (горизонтально и вертикально)";
inline constexpr const char *EncodingUnknown =
    "кодировка в заголовке — %d; программы CAD знают 0 (Юникод), 1 (упакованная многобайтовая) "
    "и 2 (файл форм)";
inline constexpr const char *TypeUnknown =
    "тип встраивания в заголовке — %d; программы CAD знают 0, 1 и 2 (как шрифт можно встраивать)";
// Where a text font's glyph leaves the pen.
inline constexpr const char *EndsLeft =
    "заканчивается левее начала (x %s), и следующая буква рисуется поверх него";
inline constexpr const char *NoAdvance =
    "заканчивается там же, где начинается (без сдвига), и следующая буква рисуется поверх него";
inline constexpr const char *AdvanceShort =
    "сдвигает перо на %s ед., далеко от обычного для шрифта %s, и следующая буква наезжает на "
    "него";
inline constexpr const char *AdvanceLong =
    "сдвигает перо на %s ед., далеко от обычного для шрифта %s, и следующая буква стоит далеко";
inline constexpr const char *EndsAbove = "заканчивается на %s ед. выше базовой линии, и "
                                         "следующая буква рисуется на столько же выше";
inline constexpr const char *EndsBelow = "заканчивается на %s ед. ниже базовой линии, и "
                                         "следующая буква рисуется на столько же ниже";
inline constexpr const char *EndsDrawn =
    "заканчивается с опущенным пером: последний штрих доходит до начала следующей буквы, и они "
    "соприкасаются";
// The sub-shape calls across the font.
inline constexpr const char *CallsItself =
    "код 7 в байте %d вызывает символ %s, то есть сам себя (%s), и его рисование не кончается";
inline constexpr const char *CallsBack = "код 7 в байте %d вызывает символ %s, который ведёт "
                                         "обратно сюда (%s), и его рисование не кончается";
inline constexpr const char *UnreachableUnicode =
    "никакой текст не может его показать: суррогат — не символ, и его не вызывает ни один "
    "символ, который текст показывает";
inline constexpr const char *UnreachableBig =
    "никакой текст не может его показать: номер — не символ кодовой страницы большого шрифта, и "
    "его не вызывает ни один символ, который текст показывает";
inline constexpr const char *UnreachableSingleByte =
    "никакой текст не может его показать: текст однобайтового шрифта не доходит до номеров "
    "больше 999 (%%%%nnn), и его не вызывает ни один символ, который текст показывает";
// The whole font and its source.
inline constexpr const char *StepsLeft = "символы с позиции %d из %d не выполнены: %s";
inline constexpr const char *NoLineFeed =
    "в шрифте нет символа перевода строки 10, и переносы строк в тексте не рисуются";
inline constexpr const char *LongLine =
    "длина строки в знаках — %d; программы CAD компилируют не больше %d";
// A compile error: the compiler's message as it is.
inline constexpr const char *CompileError = "%s";
} // namespace ShxFindingTexts

// Every text of ShxFindingTexts but CompileError; a test checks that each
// has an English translation.
const std::vector<const char *> &FindingTexts();

// A value put into a finding's text: data shown as it is (a number, a
// glyph, a name), a phrase of ShxFindingTexts (translated as the text is),
// or a message of the font core (an exception's text, translated as the
// core's messages are).
struct TFindingValue {
  enum TKind { Data, Phrase, CoreMessage };
  TFindingValue(std::string AText, TKind AKind = Data) : Text(std::move(AText)), Kind(AKind) {}
  TFindingValue(long long ANumber) : Text(std::to_string(ANumber)) {}
  std::string Text;
  TKind Kind = Data;
};

// A finding's message: a text of ShxFindingTexts (a constant, so the
// pointer stays valid) and the values that fill its %d and %s in order.
// Shown in the user's language by the surfaces (FindingMessageText in
// l10n/GlyphwellLanguage.h).
struct TFindingMessage {
  TFindingMessage(const char *AText = "", std::vector<TFindingValue> AValues = {})
      : Text(AText), Values(std::move(AValues))
  {}
  const char *Text;
  std::vector<TFindingValue> Values;
};

struct TFinding {
  std::string Kind;        // a stable identifier for tools, e.g. "stack-left"
  int Position = -1;       // list position of the glyph; -1 for the whole font
  Word Number = 0;         // the glyph's number (when Position >= 0)
  int BytePosition = -1;   // the definition byte the finding points at, or -1
  TFindingMessage Message; // what is wrong and why it matters
  TSeverity Severity = TSeverity::Error;
  int Line = 0;   // for a font compiled from source: where, counted from 1;
  int Column = 0; // 0 when not known
};

// Deepest position stack a glyph may build with code 5.
constexpr int MaxGlyphStackDepth = 4;

// Limits CAD programs put on what they compile: definition bytes of one
// shape (the ending 0 included) and characters of one source line.
constexpr int MaxDefinitionBytes = 2000;
constexpr int MaxSourceLineLength = 128;

// The layout checks (where a glyph leaves the pen for the next letter)
// need this many glyphs that draw and advance, to know the font's usual
// advance; a smaller font is taken for a collection of symbols.
constexpr int MinLayoutGlyphs = 10;
// An advance below the usual one divided by this, or above it times this,
// is far from the usual one. The narrowest letters of proportional fonts
// ("i", ".") and the half-width ones of CJK fonts stay within.
constexpr double AdvanceFactor = 4.0;

// "error" or "warning".
const char *SeverityName(TSeverity ASeverity);

// What a glyph's run does to the position stack, the runs of the glyphs it
// calls with code 7 included (they share the stack), counted from the depth
// it starts at: a callee may pop what its caller pushed, and the caller
// what the callee left.
struct TStackEffect {
  int Need = 0;        // positions pushed before it starts that it pops
  int Net = 0;         // the depth it ends at (negative: it popped Need)
  int Peak = 0;        // the deepest it goes
  bool Called = false; // another glyph's run calls it
};

// The stack effect of every glyph, by list position. A call the lookup
// misses, and a call that leads back into a glyph still being followed (a
// loop, an error of its own), count as no effect.
std::vector<TStackEffect> StackEffects(const TShxFont &AFont);

// The static findings for one definition, walked with the operand layouts of
// the font core's op table (ShxOpTable.h). The command after a code 14 is
// skipped by the interpreter and so does not count for the stack and scale
// checks. Sub-shape references are checked against AFont.
//
// The stack is followed through the calls with AStackEffects (those of
// StackEffects; empty: calls leave the stack alone). A glyph that another
// glyph calls is a part of its callers, which pop what it leaves or push
// what it pops: its balance and depth are judged in the callers' runs, each
// at the call that unbalances it, and not on its own.
std::vector<TFinding> CheckDefinition(const TShxFont &AFont, int APosition,
                                      std::span<const TStackEffect> AStackEffects = {});

// Names that an export and a compile of its output would not give back
// ("name-round-trip"): a line break or ';' (which starts a comment) in the
// name, blanks at its ends (trimmed), or a glyph named "noname" (read as no
// name). The font name (Position -1) first, then the glyphs in list order.
std::vector<TFinding> NameFindings(const TShxFont &AFont);

// Every finding for the font, glyph by glyph in list order, then those of
// the whole font, then NameFindings. Runs each glyph once (no canvas, scale
// 1, from (0, 0)) in list order on the font's position stack, which it
// clears first.
//
// Besides what CheckDefinition finds, per glyph: a run that fails; a number
// out of order or repeated; a definition longer than MaxDefinitionBytes;
// for a text font (one with a header record), where the glyph leaves the
// pen (see LayoutFindings). Per font: the header values out of range, a
// missing line feed, duplicate names in a shapes file, and the sub-shape
// calls across the font (see CallFindings). The glyph runs share the
// font's step budget (a budget of DefaultFontSteps without one); past it
// the glyphs left are not run, and a font finding "steps" says from where.
// With AStopped, asked before each glyph: once it says yes, the findings of
// the glyphs checked so far come back.
std::vector<TFinding> CheckFont(TShxFont &AFont, const std::function<bool()> &AStopped = {});

// Where one glyph's run (no canvas, scale 1, from (0, 0)) left the pen.
struct TGlyphEnd {
  bool Ran = false;       // the run completed
  bool Ink = false;       // it drew something
  bool EndsDrawn = false; // its last move was drawn, up to the end point
  double X = 0.0;         // the end point, where the next letter starts
  double Y = 0.0;
};

// Where the glyphs of a text font leave the pen for the next letter, from
// AEnds (one per glyph, in list order); all warnings, as the checker cannot
// know what a glyph means to do:
// - "no-advance": it draws and ends at or left of its start, so the next
//   letter is drawn over it (a combining mark of a Unicode font sits on
//   the letter before it by design and is left out);
// - "advance": it advances less than the usual advance / AdvanceFactor or
//   more than the usual advance * AdvanceFactor;
// - "off-baseline": it ends above or below its start;
// - "ends-drawn": it draws and its last stroke runs up to the end point,
//   so the next letter touches it.
// The usual advance is the median of the drawing glyphs' advances. The
// line feed 10 (it moves down a line by design) is left out. Only fonts
// with a header record are checked, and only with MinLayoutGlyphs glyphs to
// take the usual advance from.
std::vector<TFinding> LayoutFindings(const TShxFont &AFont, const std::vector<TGlyphEnd> &AEnds);

// The code 7 calls across the font, resolved as drawing resolves them (the
// lookup by number), calls skipped by code 14 included (a vertical text
// runs them):
// - "cycle" (error): a call that leads back to its own glyph, so that a
//   drawing of it never ends; reported at the call that closes the loop.
// - "unreachable" (warning): a glyph that no text can show, neither itself
//   nor through a glyph that calls it. What a text can show depends on the
//   kind: a Unicode font, every number but the surrogates D800..DFFF (no
//   character); a shapes file with a header record (a single-byte font),
//   1..999 (bytes, and %%nnn past them); a big font, the single bytes that
//   are not escape bytes and the two-byte codes that begin with one; a
//   shapes file without a header record, every shape (they are inserted by
//   name).
std::vector<TFinding> CallFindings(const TShxFont &AFont);

// The findings for an SHP source: every compile error ("compile", an
// error, at its line and column); for a source that compiles, CheckFont's
// findings for the compiled font, each placed at the source line and column
// of its byte (the glyph's header line for a finding about the whole glyph,
// the header record's for one about the font); and each line longer than
// MaxSourceLineLength ("long-line", an error: CAD programs refuse it).
// The compiled font's runs spend ABudget when given.
std::vector<TFinding> CheckShpSource(std::string_view ASource, const std::string &ASourceName,
                                     TStepBudget *ABudget = nullptr);

// Places the findings for AFont, compiled from ACompiled, in its source:
// at the line and column of the byte a finding points at, else at the
// glyph's header line (the header record's for a finding about the font).
void PlaceInSource(std::vector<TFinding> &AFindings, const TShxFont &AFont,
                   const TShpCompilation &ACompiled);
