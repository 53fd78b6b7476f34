// SPDX-License-Identifier: MIT
// The SHP compiler. The source is read line by line, twice: the first pass
// only looks for a "*UNIFONT" header (it may come after glyphs, and it
// widens the operand of code 7), the second splits the lines into records of
// items and turns each record into bytes as it closes. A file is streamed in
// blocks, so neither pass holds more than a line and the records' bytes.
#include "ShxCompiler.h"
#include "ShxOpTable.h"
#include "ShxShpTextSupport.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace ShxCompilerMessages;

using TSourcePos = TShpPosition;

// An error at a place in the source. Fatal errors end the reading even when
// the compiler goes on past errors.
class EShpSourceError : public EShxError {
public:
  EShpSourceError(const std::string &AText, TSourcePos APos, std::string AMessage, bool AFatal)
      : EShxError(AText), Pos(APos), Message(std::move(AMessage)), Fatal(AFatal)
  {}
  TSourcePos Pos;
  std::string Message;
  bool Fatal;
};

// One item as written: sign, magnitude (saturated far beyond 16 bits) and
// the text for messages.
struct TItem {
  bool Negative = false;
  std::uint64_t Magnitude = 0;
  std::string Text;
  TSourcePos Pos;
};

struct TSourceRecord {
  Word Number = 0;
  std::string NumberText;
  TSourcePos Pos;      // the '*'
  TSourcePos CountPos; // the byte count
  int Count = 0;
  std::string Name;
  std::vector<TItem> Items;
  std::vector<Byte> Bytes;
  int LastLine = 0;                      // the last line with one of its items
  std::vector<TSourcePos> BytePositions; // kept when reporting
  bool Failed = false;
};

constexpr std::uint64_t Saturated = std::uint64_t(1) << 40;

bool IsBlank(char ACh)
{
  // 0x1A: the end-of-file mark some editors leave at the end of the text.
  return ACh == ' ' || ACh == '\t' || ACh == '\v' || ACh == '\f' || ACh == '\x1a';
}

std::string_view Trim(std::string_view AText, std::size_t &AOffset)
{
  std::size_t Begin = 0;
  while (Begin < AText.size() && IsBlank(AText[Begin]))
    ++Begin;
  std::size_t End = AText.size();
  while (End > Begin && IsBlank(AText[End - 1]))
    --End;
  AOffset += Begin;
  return AText.substr(Begin, End - Begin);
}

int DigitValue(char ACh)
{
  if (ACh >= '0' && ACh <= '9')
    return ACh - '0';
  if (ACh >= 'A' && ACh <= 'F')
    return ACh - 'A' + 10;
  if (ACh >= 'a' && ACh <= 'f')
    return ACh - 'a' + 10;
  return -1;
}

// Decimal, or hexadecimal when written with a leading 0 and more digits.
bool ParseNumber(std::string_view AText, bool AAllowSign, bool &ANegative, std::uint64_t &AValue)
{
  ANegative = false;
  AValue = 0;
  if (AAllowSign && !AText.empty() && (AText[0] == '-' || AText[0] == '+')) {
    ANegative = AText[0] == '-';
    AText.remove_prefix(1);
  }
  if (AText.empty())
    return false;
  const int Base = AText.size() > 1 && AText[0] == '0' ? 16 : 10;
  for (char Ch : AText) {
    int Digit = DigitValue(Ch);
    if (Digit < 0 || Digit >= Base)
      return false;
    AValue = std::min(AValue * Base + std::uint64_t(Digit), Saturated);
  }
  return true;
}

bool SameWord(std::string_view A, std::string_view B)
{
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           return std::toupper(static_cast<unsigned char>(X)) ==
                  std::toupper(static_cast<unsigned char>(Y));
         });
}

// AText with control bytes written visibly (\r, \0, \x01), so a message
// shows what the source holds.
std::string Visible(std::string_view AText)
{
  std::string Result;
  for (char Ch : AText) {
    const unsigned char B = static_cast<unsigned char>(Ch);
    if (B >= 0x20 && B != 0x7F) {
      Result += Ch;
      continue;
    }
    switch (Ch) {
    case '\0':
      Result += "\\0";
      break;
    case '\t':
      Result += "\\t";
      break;
    case '\n':
      Result += "\\n";
      break;
    case '\r':
      Result += "\\r";
      break;
    default:
      Result += Format("\\x%02X", unsigned(B));
    }
  }
  return Result;
}

// The lines of a source, each without its line end (LF, CR LF or a lone
// CR), from text in memory or streamed from a file in blocks. A line longer
// than MaxShpLineLength ends the source: Next() gives its first
// MaxShpLineLength + 1 bytes and Long() is true. A file that grows past
// MaxShpSourceSize while it is read stops with an error.
class TSourceLines {
public:
  TSourceLines(std::string_view AText, const std::string &AName)
      : FText(AText), FName(AName), FEnd(true)
  {}
  TSourceLines(TInputFile &AFile, const std::string &AName) : FFile(&AFile), FName(AName) {}

  bool Next(std::string_view &ALine)
  {
    if (FLong)
      return false;
    for (;;) {
      const std::string_view Rest = FText.substr(FPos);
      const std::size_t End = Rest.find_first_of("\r\n");
      // A CR at the end of what is read may be the first half of CR LF.
      const bool Undecided =
          End != std::string_view::npos && End + 1 == Rest.size() && Rest[End] == '\r' && !FEnd;
      // npos (no line end yet) is larger than any line allowed.
      if (End <= MaxShpLineLength && !Undecided) {
        ALine = Rest.substr(0, End);
        FPos += End + 1;
        if (Rest[End] == '\r' && End + 1 < Rest.size() && Rest[End + 1] == '\n')
          ++FPos;
        ++FLine;
        return true;
      }
      if (Rest.size() > MaxShpLineLength) {
        ALine = Rest.substr(0, MaxShpLineLength + 1);
        FLong = true;
        ++FLine;
        return true;
      }
      if (FEnd) {
        if (Rest.empty())
          return false;
        ALine = Rest;
        FPos = FText.size();
        ++FLine;
        return true;
      }
      Fill();
    }
  }

  bool Long() const { return FLong; }

private:
  static constexpr std::size_t BlockSize = 1 << 16;

  void Fill()
  {
    FBase += FPos;
    FBuffer.erase(0, FPos);
    FPos = 0;
    const std::size_t Old = FBuffer.size();
    FBuffer.resize(Old + BlockSize);
    const long long Got = FFile->Read(FBuffer.data() + Old, BlockSize);
    if (Got < 0)
      throw EShxFileError(Format(FileRead, FName.c_str(), FFile->Reason().c_str()),
                          FFile->Reason());
    FBuffer.resize(Old + std::size_t(Got));
    FEnd = std::size_t(Got) < BlockSize;
    FText = FBuffer;
    if (FBase + FBuffer.size() > MaxShpSourceSize) {
      // Where the limit falls: on the line after the last one given.
      const std::size_t Column = MaxShpSourceSize - FBase + 1;
      throw EShxError(Format(Position, FName.c_str(), FLine + 1, int(Column),
                             Format(SourceSize, (unsigned long long)MaxShpSourceSize).c_str()));
    }
  }

  std::string_view FText;
  TInputFile *FFile = nullptr;
  const std::string &FName;
  std::string FBuffer;
  std::size_t FPos = 0;
  std::uint64_t FBase = 0; // bytes of the file before FBuffer
  int FLine = 0;
  bool FEnd = false;
  bool FLong = false;
};

// A byte-order mark at the start of a source is not text.
std::string_view WithoutBom(std::string_view ALine, int ALineNumber)
{
  if (ALineNumber == 1 && ALine.substr(0, 3) == "\xEF\xBB\xBF")
    ALine.remove_prefix(3);
  return ALine;
}

// The first pass: whether any header line names a Unicode font.
bool FindUniFont(TSourceLines &ALines)
{
  std::string_view Line;
  for (int N = 1; ALines.Next(Line); ++N) {
    if (ALines.Long())
      return false; // the second pass stops there
    Line = WithoutBom(Line, N);
    Line = Line.substr(0, Line.find(';'));
    std::size_t I = 0;
    while (I < Line.size() && IsBlank(Line[I]))
      ++I;
    if (I == Line.size() || Line[I] != '*')
      continue;
    std::size_t Offset = 0;
    const std::string_view Rest = Line.substr(I + 1);
    if (SameWord(Trim(Rest.substr(0, Rest.find(',')), Offset), "UNIFONT"))
      return true;
  }
  return false;
}

class TShpCompiler {
public:
  TShpCompiler(const std::string &ASourceName, bool AUniFont)
      : FName(ASourceName), FUniFont(AUniFont)
  {}

  // Reads every record, noting each error and going on at the next header
  // line; lays the font out only when there was none.
  TShpCompilation CompileReporting(TSourceLines &ALines)
  {
    FReporting = true;
    TShpCompilation Result;
    try {
      ReadRecords(ALines);
    } catch (const EShpSourceError &E) {
      Note(E); // a fatal one
      if (FInRecord)
        FRecords.back().Failed = true;
    }
    if (FRecords.empty() && FErrors.empty())
      Note(MakeError({1, 1}, NoShapes, true));
    for (TSourceRecord &R : FRecords)
      if (R.Number == 0 && !R.Failed)
        Guard(R, [&] { Encode(R); });
    std::stable_sort(
        FErrors.begin(), FErrors.end(), [](const TShpDiagnostic &A, const TShpDiagnostic &B) {
          return A.Pos.Line != B.Pos.Line ? A.Pos.Line < B.Pos.Line : A.Pos.Column < B.Pos.Column;
        });
    for (TSourceRecord &R : FRecords) {
      TShpSourceShape &S = Result.Shapes.emplace_back();
      S.Number = R.Number;
      S.Name = R.Name;
      S.FirstLine = R.Pos.Line;
      S.LastLine = std::max(R.LastLine, R.Pos.Line);
      S.Failed = R.Failed;
      if (!R.Failed)
        S.BytePositions = std::move(R.BytePositions);
    }
    if (FErrors.empty()) {
      try {
        Result.Bytes = LayOut();
      } catch (const EShpSourceError &E) {
        Note(E);
      }
    }
    Result.Errors = std::move(FErrors);
    return Result;
  }

  std::vector<Byte> Compile(TSourceLines &ALines)
  {
    ReadRecords(ALines);
    if (FRecords.empty())
      Raise({1, 1}, NoShapes);
    // The header record waited for the end: a second one is reported first.
    for (TSourceRecord &R : FRecords)
      if (R.Number == 0)
        Encode(R);
    return LayOut();
  }

private:
  enum TState { sStart, sOpen, sComma, sValue };

  std::vector<Byte> LayOut()
  {
    if (FBigFont)
      return LayOutBigFont();
    std::stable_sort(
        FRecords.begin(), FRecords.end(),
        [](const TSourceRecord &A, const TSourceRecord &B) { return A.Number < B.Number; });
    return FUniFont ? LayOutUniFont() : LayOutShapes();
  }

  EShpSourceError MakeError(TSourcePos APos, const std::string &AMessage, bool AFatal) const
  {
    return EShpSourceError(
        Format(Position, FName.c_str(), APos.Line, APos.Column, AMessage.c_str()), APos, AMessage,
        AFatal);
  }

  [[noreturn]] void Raise(TSourcePos APos, const std::string &AMessage) const
  {
    throw MakeError(APos, AMessage, false);
  }

  // An error after which nothing more of the source is read.
  [[noreturn]] void RaiseFatal(TSourcePos APos, const std::string &AMessage) const
  {
    throw MakeError(APos, AMessage, true);
  }

  void Note(const EShpSourceError &E) { FErrors.push_back({E.Pos, E.Message, E.what()}); }

  // Runs AStep for the record R; when reporting, an error marks R failed
  // and is noted instead of ending the compile.
  template <typename F> void Guard(TSourceRecord &R, F AStep)
  {
    if (!FReporting) {
      AStep();
      return;
    }
    try {
      AStep();
    } catch (const EShpSourceError &E) {
      if (E.Fatal)
        throw;
      Note(E);
      R.Failed = true;
      R.Bytes.clear();
      R.BytePositions.clear();
    }
  }

  void ReadRecords(TSourceLines &ALines)
  {
    std::string_view Text;
    int Line = 0;
    while (ALines.Next(Text)) {
      ++Line;
      if (ALines.Long())
        RaiseFatal({Line, int(MaxShpLineLength) + 1}, Format(LongLine, int(MaxShpLineLength)));
      Text = WithoutBom(Text, Line);
      if (!FReporting) {
        ReadCheckedLine(Line, Text);
        continue;
      }
      try {
        ReadCheckedLine(Line, Text);
      } catch (const EShpSourceError &E) {
        if (E.Fatal)
          throw;
        // The rest of the record is skipped up to the next header line.
        Note(E);
        if (FInRecord)
          FRecords.back().Failed = true;
        FSkipping = true;
        FState = sStart;
        FDepth = 0;
      }
    }
    if (FSkipping && FInRecord) {
      FInRecord = false; // its error is noted already
      return;
    }
    FinishRecord();
  }

  void ReadCheckedLine(int ALine, std::string_view AText)
  {
    if (const std::size_t Nul = AText.find('\0'); Nul != std::string_view::npos)
      Raise({ALine, int(Nul) + 1}, NulByte);
    ReadLine(ALine, AText.substr(0, AText.find(';')));
  }

  void ReadLine(int ALine, std::string_view AText)
  {
    std::size_t I = 0;
    while (I < AText.size() && IsBlank(AText[I]))
      ++I;
    if (I == AText.size()) {
      EndLine();
      return;
    }
    if (AText[I] == '*') {
      if (FSkipping)
        FInRecord = false; // the skipped record's error is noted already
      FSkipping = false;
      FinishRecord();
      ReadHeader(ALine, AText, I);
      return;
    }
    if (FSkipping)
      return;
    if (!FInRecord)
      Raise({ALine, int(I) + 1}, ItemOutsideShape);
    ReadItems(ALine, AText, I);
  }

  // "*BIGFONT nchars,nranges,first1,last1,...": the line holds no record.
  bool ReadBigFontLine(int ALine, std::string_view AText, std::size_t AStar)
  {
    std::size_t Offset = AStar + 1;
    while (Offset < AText.size() && IsBlank(AText[Offset]))
      ++Offset;
    constexpr std::string_view Keyword = "BIGFONT";
    if (AText.size() - Offset < Keyword.size() ||
        !SameWord(AText.substr(Offset, Keyword.size()), Keyword))
      return false;
    const std::size_t After = Offset + Keyword.size();
    if (After < AText.size() && !IsBlank(AText[After]) && AText[After] != ',')
      return false;
    NoteKindLine(ALine, {ALine, int(AStar) + 1});
    FBigFont = true;
    std::vector<int> Values;
    std::size_t I = After;
    if (I < AText.size() && AText[I] == ',')
      ++I;
    while (I <= AText.size()) {
      std::size_t Comma = AText.find(',', I);
      if (Comma == std::string_view::npos)
        Comma = AText.size();
      std::size_t ValueOffset = I;
      std::string_view Text = Trim(AText.substr(I, Comma - I), ValueOffset);
      const TSourcePos Pos{ALine, int(ValueOffset) + 1};
      bool Negative = false;
      std::uint64_t Value = 0;
      if (!ParseNumber(Text, false, Negative, Value))
        Raise(Pos, Format(BadNumber, std::string(Text).c_str()));
      if (Value > 0xFFFF)
        Raise(Pos, Format(BigFontValue, std::string(Text).c_str()));
      Values.push_back(int(Value));
      I = Comma + 1;
    }
    if (Values.size() < 2)
      Raise({ALine, int(AStar) + 1}, BigFontMissing);
    FCharCount = Values[0];
    if (int(Values.size()) - 2 != 2 * Values[1])
      Raise({ALine, int(AStar) + 1}, Format(BigFontRanges, Values[1], int(Values.size()) - 2));
    for (std::size_t K = 2; K + 1 < Values.size(); K += 2)
      FRanges.push_back({Word(Values[K]), Word(Values[K + 1])});
    return true;
  }

  // A source is one kind of font: one *UNIFONT or *BIGFONT line at most.
  void NoteKindLine(int ALine, TSourcePos APos)
  {
    if (FKindLine > 0)
      Raise(APos, Format(SecondKind, FKindLine));
    FKindLine = ALine;
  }

  void ReadHeader(int ALine, std::string_view AText, std::size_t AStar)
  {
    if (ReadBigFontLine(ALine, AText, AStar)) {
      FInRecord = false;
      return;
    }
    TSourceRecord R;
    R.Pos = {ALine, int(AStar) + 1};
    std::size_t Offset = AStar + 1;
    std::string_view Rest = AText.substr(Offset);

    std::size_t Comma = Rest.find(',');
    std::size_t NumberOffset = Offset;
    std::string_view NumberText = Trim(Rest.substr(0, Comma), NumberOffset);
    const TSourcePos NumberPos{ALine, int(NumberOffset) + 1};
    R.NumberText = std::string(NumberText);
    bool Negative = false;
    std::uint64_t Value = 0;
    if (SameWord(NumberText, "UNIFONT")) {
      NoteKindLine(ALine, R.Pos);
      FUniFont = true;
    } else if (!ParseNumber(NumberText, false, Negative, Value) || Value > 0xFFFF) {
      Raise(NumberPos, Format(BadShapeNumber, Visible(R.NumberText).c_str()));
    }
    R.Number = Word(Value);

    if (Comma == std::string_view::npos)
      Raise({ALine, int(AText.size()) + 1},
            Format(MissingByteCount, Visible(R.NumberText).c_str()));
    Offset += Comma + 1;
    Rest = AText.substr(Offset);
    Comma = Rest.find(',');
    std::size_t CountOffset = Offset;
    std::string_view CountText = Trim(Rest.substr(0, Comma), CountOffset);
    R.CountPos = {ALine, int(CountOffset) + 1};
    // The byte count is decimal only, leading zeros and all.
    bool Digits = !CountText.empty() && std::all_of(CountText.begin(), CountText.end(),
                                                    [](char C) { return C >= '0' && C <= '9'; });
    if (!Digits || CountText.size() > 5 || std::stoul(std::string(CountText)) > 0xFFFF)
      Raise(R.CountPos, Format(BadByteCount, Visible(CountText).c_str()));
    R.Count = int(std::stoul(std::string(CountText)));

    if (Comma != std::string_view::npos) {
      std::size_t NameOffset = Offset + Comma + 1;
      R.Name = std::string(Trim(AText.substr(NameOffset), NameOffset));
    }

    if (R.Number == 0) {
      if (FHeaderLine > 0)
        Raise(R.Pos, Format(SecondHeader, FHeaderLine));
      FHeaderLine = ALine;
    }
    if (FRecords.size() == 0xFFFF)
      RaiseFatal(R.Pos, Format(ManyShapes, int(FRecords.size()) + 1));
    FRecords.push_back(std::move(R));
    FInRecord = true;
    FState = sStart;
    FDepth = 0;
  }

  void ReadItems(int ALine, std::string_view AText, std::size_t I)
  {
    std::vector<TItem> &Items = FRecords.back().Items;
    while (I < AText.size()) {
      const char Ch = AText[I];
      const TSourcePos Pos{ALine, int(I) + 1};
      if (IsBlank(Ch)) {
        ++I;
        continue;
      }
      if (Ch == ',') {
        if (FState != sValue)
          Raise(Pos, EmptyItem);
        FState = sComma;
      } else if (Ch == '(') {
        if (FState == sValue)
          Raise(Pos, MissingComma);
        if (FDepth++ == 0)
          FOpenPos = Pos;
        FState = sOpen;
      } else if (Ch == ')') {
        if (FDepth == 0)
          Raise(Pos, UnopenedParenthesis);
        if (FState == sOpen || FState == sComma)
          Raise(Pos, EmptyItem);
        --FDepth;
        FState = sValue;
      } else {
        if (FState == sValue)
          Raise(Pos, MissingComma);
        std::size_t End = I;
        while (End < AText.size() && !IsBlank(AText[End]) && AText[End] != ',' &&
               AText[End] != '(' && AText[End] != ')')
          ++End;
        TItem Item;
        Item.Text = std::string(AText.substr(I, End - I));
        Item.Pos = Pos;
        if (!ParseNumber(Item.Text, true, Item.Negative, Item.Magnitude))
          Raise(Pos, Format(BadNumber, Visible(Item.Text).c_str()));
        // Every item gives at least one byte: past the count the record is
        // wrong already, and its items are not gathered any further.
        const TSourceRecord &R = FRecords.back();
        if (int(Items.size()) >= R.Count)
          Raise(R.CountPos, Format(ByteCountExceeded, Visible(R.NumberText).c_str(), R.Count));
        Items.push_back(std::move(Item));
        FRecords.back().LastLine = ALine;
        FState = sValue;
        I = End;
        continue;
      }
      ++I;
    }
    EndLine();
  }

  // A line end separates items like a comma.
  void EndLine()
  {
    if (FState == sValue)
      FState = sStart;
  }

  // A record's items become bytes as it closes and are let go; only the
  // header record (whose minimum size is checked last) keeps them.
  void FinishRecord()
  {
    if (!FInRecord)
      return;
    FInRecord = false;
    TSourceRecord &R = FRecords.back();
    Guard(R, [&] {
      if (FDepth > 0)
        Raise(FOpenPos, UnclosedParenthesis);
      if (R.Number != 0)
        Encode(R);
    });
    if (R.Number != 0)
      std::vector<TItem>().swap(R.Items);
  }

  // Second pass: the items of one record into bytes, walking the codes so
  // that each operand is known by its role.
  void Encode(TSourceRecord &R) const
  {
    const std::vector<TItem> &Items = R.Items;
    std::vector<Byte> &Out = R.Bytes;
    std::size_t K = 0;
    // Where each byte's item starts, when reporting.
    auto Mark = [&](const TItem &T, int ABytes) {
      if (FReporting)
        R.BytePositions.insert(R.BytePositions.end(), std::size_t(ABytes), T.Pos);
    };
    auto Plain = [&]() -> int {
      const TItem &T = Items[K++];
      if (T.Magnitude > (T.Negative ? 128u : 255u))
        Raise(T.Pos, Format(ByteRange, Visible(T.Text).c_str()));
      const Byte B = T.Negative ? Byte(256 - T.Magnitude) : Byte(T.Magnitude);
      Out.push_back(B);
      Mark(T, 1);
      return B;
    };
    auto Octant = [&] {
      const TItem &T = Items[K++];
      if (T.Magnitude > (T.Negative ? 0x7Fu : 0xFFu))
        Raise(T.Pos, Format(OctantRange, Visible(T.Text).c_str()));
      Out.push_back(T.Negative ? Byte(0x80 | T.Magnitude) : Byte(T.Magnitude));
      Mark(T, 1);
    };
    auto Wide = [&] {
      const TItem &T = Items[K++];
      if (T.Negative || T.Magnitude > 0xFFFF)
        Raise(T.Pos, Format(WordRange, Visible(T.Text).c_str()));
      Out.push_back(Byte(T.Magnitude >> 8));
      Out.push_back(Byte(T.Magnitude & 0xFF));
      Mark(T, 2);
    };
    auto More = [&] { return K < Items.size(); };

    // One operand as the op table says what it is: an octant byte may be
    // written negative for clockwise, a 16-bit number gives two bytes,
    // anything else one byte. Returns the byte of a one-byte operand.
    auto Operand = [&](const TShxOperand &O) -> int {
      if (O.Size == 2) {
        Wide();
        return -1;
      }
      if (O.Kind == TShxOperandKind::Octant) {
        Octant();
        return -1;
      }
      return Plain();
    };
    const TShxCodeForm Form = FUniFont   ? TShxCodeForm::Unicode
                              : FBigFont ? TShxCodeForm::BigFont
                                         : TShxCodeForm::Shapes;

    while (More()) {
      const Byte Code = Byte(Plain());
      // The header record holds values, not codes.
      if (R.Number == 0)
        continue;
      const TShxOp *Op = &ShxOp(Code, Form, false);
      int First = 0;
      if (Code == 7 && Form == TShxCodeForm::BigFont) {
        // 7,0 starts an extended call.
        if (!More())
          continue;
        if (Plain() == 0)
          Op = &ShxExtendedCall;
        First = 1;
      }
      if (!Op->IsList()) {
        for (int J = First; J < Op->OperandCount && More(); ++J)
          Operand(Op->Operands[J]);
        continue;
      }
      // Pairs (code 9) or triples (code 13), ended by the pair 0,0.
      for (bool Ended = false; !Ended && More();) {
        int Zeros = 0;
        for (int J = 0; J < Op->OperandCount && More(); ++J) {
          if (Operand(Op->Operands[J]) == 0 && J < ShxListEndSize)
            ++Zeros;
          if (J == ShxListEndSize - 1 && Zeros == ShxListEndSize) {
            Ended = true;
            break;
          }
        }
      }
    }

    if (int(Out.size()) != R.Count)
      Raise(R.CountPos,
            Format(ByteCountMismatch, Visible(R.NumberText).c_str(), R.Count, int(Out.size())));
    if (R.Number == 0) {
      const int Minimum = FUniFont ? 5 : 3;
      if (int(Out.size()) < Minimum)
        Raise(R.Pos, Format(ShortHeader, Minimum, int(Out.size())));
    } else if (R.Name == "noname") {
      R.Name.clear();
    }
    if (R.Name.size() + 1 + Out.size() > 0xFFFF)
      Raise(R.Pos,
            Format(LongShape, Visible(R.NumberText).c_str(), int(R.Name.size() + 1 + Out.size())));
  }

  static void PutWord(std::vector<Byte> &AOut, unsigned AValue)
  {
    AOut.push_back(Byte(AValue & 0xFF));
    AOut.push_back(Byte(AValue >> 8));
  }

  static void PutData(std::vector<Byte> &AOut, const TSourceRecord &R)
  {
    AOut.insert(AOut.end(), R.Name.begin(), R.Name.end());
    AOut.push_back(0);
    AOut.insert(AOut.end(), R.Bytes.begin(), R.Bytes.end());
  }

  static unsigned DataSize(const TSourceRecord &R)
  {
    return unsigned(R.Name.size() + 1 + R.Bytes.size());
  }

  std::vector<Byte> LayOutUniFont() const
  {
    static constexpr std::string_view Probe = "AutoCAD-86 unifont 1.0\r\n\x1a";
    std::vector<Byte> Out(Probe.begin(), Probe.end());
    PutWord(Out, unsigned(FRecords.size()));
    for (const TSourceRecord &R : FRecords) {
      PutWord(Out, R.Number);
      PutWord(Out, DataSize(R));
      PutData(Out, R);
    }
    return Out;
  }

  std::vector<Byte> LayOutBigFont()
  {
    // Record 0 first, the others as the source lists them.
    std::stable_partition(FRecords.begin(), FRecords.end(),
                          [](const TSourceRecord &R) { return R.Number == 0; });
    const int Records = int(FRecords.size());
    const int T = BigFontTableSize(FCharCount, Records);
    if (T == 0)
      Raise(FRecords.front().Pos, Format(TableSize, FCharCount, Records));
    static constexpr std::string_view Probe = "AutoCAD-86 bigfont 1.0\r\n\x1a";
    std::vector<Byte> Out(Probe.begin(), Probe.end());
    PutWord(Out, 8);
    PutWord(Out, unsigned(T));
    PutWord(Out, unsigned(FRanges.size()));
    for (const TEscapeRange &Range : FRanges) {
      PutWord(Out, Range.First);
      PutWord(Out, Range.Last);
    }
    const std::size_t Index = Out.size();
    Out.resize(Index + 8 * std::size_t(T), 0);
    std::uint64_t Offset = Out.size();
    for (const TSourceRecord &R : FRecords) {
      int Slot = BigFontFirstSlot(R.Number, T);
      // A taken slot has a byte count; T > Records leaves a free one.
      while (Out[Index + 8 * std::size_t(Slot) + 2] | Out[Index + 8 * std::size_t(Slot) + 3])
        Slot = (Slot + 1) % T;
      const unsigned Size = DataSize(R);
      if (Offset + Size > 0xFFFFFFFFu)
        Raise(R.Pos, LargeFont);
      Byte *Entry = Out.data() + Index + 8 * std::size_t(Slot);
      const std::uint32_t At = std::uint32_t(Offset);
      const Byte Bytes[8] = {
          Byte(R.Number & 0xFF), Byte(R.Number >> 8), Byte(Size & 0xFF), Byte(Size >> 8), Byte(At),
          Byte(At >> 8),         Byte(At >> 16),      Byte(At >> 24)};
      std::copy(std::begin(Bytes), std::end(Bytes), Entry);
      Offset += Size;
    }
    for (const TSourceRecord &R : FRecords)
      PutData(Out, R);
    return Out;
  }

  std::vector<Byte> LayOutShapes() const
  {
    static constexpr std::string_view Probe = "AutoCAD-86 shapes 1.1\r\n\x1a";
    static constexpr std::string_view Trailer = "EOF";
    std::vector<Byte> Out(Probe.begin(), Probe.end());
    PutWord(Out, FRecords.front().Number);
    PutWord(Out, FRecords.back().Number);
    PutWord(Out, unsigned(FRecords.size()));
    for (const TSourceRecord &R : FRecords) {
      PutWord(Out, R.Number);
      PutWord(Out, DataSize(R));
    }
    for (const TSourceRecord &R : FRecords)
      PutData(Out, R);
    Out.insert(Out.end(), Trailer.begin(), Trailer.end());
    return Out;
  }

  const std::string &FName;
  std::vector<TSourceRecord> FRecords;
  bool FUniFont = false;
  bool FBigFont = false;
  int FCharCount = 0;
  std::vector<TEscapeRange> FRanges;
  int FKindLine = 0;
  int FHeaderLine = 0;
  // Going on past errors, and those found so far.
  bool FReporting = false;
  bool FSkipping = false; // after an error, up to the next header line
  std::vector<TShpDiagnostic> FErrors;
  // Item syntax state of the record being read.
  bool FInRecord = false;
  TState FState = sStart;
  int FDepth = 0;
  TSourcePos FOpenPos;
};

} // namespace

namespace {

// Both passes over source text in memory; ACompile runs the second.
template <typename F>
auto CompileText(std::string_view ASource, const std::string &ASourceName, F ACompile)
{
  if (ASource.size() > MaxShpSourceSize)
    throw EShxError(ASourceName + ": " + Format(SourceSize, (unsigned long long)MaxShpSourceSize));
  TSourceLines Scan(ASource, ASourceName);
  const bool Uni = FindUniFont(Scan);
  TSourceLines Lines(ASource, ASourceName);
  TShpCompiler Compiler(ASourceName, Uni);
  return ACompile(Compiler, Lines);
}

} // namespace

std::vector<Byte> CompileShp(std::string_view ASource, const std::string &ASourceName)
{
  return CompileText(ASource, ASourceName,
                     [](TShpCompiler &C, TSourceLines &ALines) { return C.Compile(ALines); });
}

void CompileShpFile(const std::string &AInput, const std::string &AOutput, TWriteMode AMode)
{
  // A FIFO or a device is refused before it is read: it could block or
  // never end.
  TInputFile File;
  if (!File.Open(AInput))
    throw EShxFileError(Format(FileRead, AInput.c_str(), File.Reason().c_str()), File.Reason());
  if (File.Size() > MaxShpSourceSize)
    throw EShxError(AInput + ": " + Format(SourceSize, (unsigned long long)MaxShpSourceSize));
  TSourceLines Scan(File, AInput);
  const bool Uni = FindUniFont(Scan);
  if (!File.Rewind())
    throw EShxFileError(Format(FileRead, AInput.c_str(), File.Reason().c_str()), File.Reason());
  TSourceLines Lines(File, AInput);
  std::vector<Byte> Bytes = TShpCompiler(AInput, Uni).Compile(Lines);
  WriteFileAtomically(
      AOutput, std::string_view(reinterpret_cast<const char *>(Bytes.data()), Bytes.size()), AMode);
}

const TShpSourceShape *TShpCompilation::Find(Word ANumber) const
{
  for (const TShpSourceShape &S : Shapes)
    if (S.Number == ANumber && !S.Failed)
      return &S;
  return nullptr;
}

TShpCompilation CompileShpReporting(std::string_view ASource, const std::string &ASourceName)
{
  return CompileText(ASource, ASourceName, [](TShpCompiler &C, TSourceLines &ALines) {
    return C.CompileReporting(ALines);
  });
}
