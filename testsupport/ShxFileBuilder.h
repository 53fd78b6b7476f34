// SPDX-License-Identifier: MIT
// Small SHX files built byte by byte: shapes files in the 1.0 and 1.1
// layouts, Unicode fonts and big fonts, each from a list of records.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Definition bytes, written as small numbers: negative values stand for
// their low byte (-10 is 0xF6).
struct TRecordBytes : std::vector<unsigned char> {
  TRecordBytes() = default;
  TRecordBytes(std::initializer_list<int> ABytes)
  {
    for (int B : ABytes)
      push_back((unsigned char)(B & 0xFF));
  }
  template <typename T> TRecordBytes(const std::vector<T> &ABytes)
  {
    for (T B : ABytes)
      push_back((unsigned char)(int(B) & 0xFF));
  }
};

// One record of an SHX file: number (a code in a big font), name and
// definition bytes. NameOnly records store their name alone, without the
// zero byte and definition, as damaged files do.
struct TRecord {
  int Number = 0;
  std::string Name;
  TRecordBytes Bytes;
  bool NameOnly = false;
};

inline void PutWord(std::string &AOut, unsigned AValue)
{
  AOut += char(AValue & 0xFF);
  AOut += char((AValue >> 8) & 0xFF);
}

inline void PutLong(std::string &AOut, unsigned AValue)
{
  PutWord(AOut, AValue & 0xFFFF);
  PutWord(AOut, AValue >> 16);
}

// The record's data as stored: name, zero byte, definition bytes.
inline std::string RecordData(const TRecord &ARecord)
{
  if (ARecord.NameOnly)
    return ARecord.Name;
  return ARecord.Name + '\0' + std::string(ARecord.Bytes.begin(), ARecord.Bytes.end());
}

namespace ShxFileDetail {

inline unsigned CountOf(const std::vector<TRecord> &ARecords, int ACount)
{
  return ACount < 0 ? unsigned(ARecords.size()) : unsigned(ACount);
}

// Header, first and last numbers, count, the index, the record data.
inline std::string Shapes(const char *AHeader, unsigned AFirst, unsigned ALast, unsigned ACount,
                          const std::vector<TRecord> &ARecords)
{
  std::string Out = AHeader;
  PutWord(Out, AFirst);
  PutWord(Out, ALast);
  PutWord(Out, ACount);
  std::string Data;
  for (const TRecord &R : ARecords) {
    const std::string One = RecordData(R);
    PutWord(Out, unsigned(R.Number));
    PutWord(Out, unsigned(One.size()));
    Data += One;
  }
  return Out + Data;
}

} // namespace ShxFileDetail

// "AutoCAD-86 shapes 1.0": first and last numbers 0, the count at 28 (the
// records' unless ACount is given), the index, the record data.
inline std::string ShapesFile(const std::vector<TRecord> &ARecords, int ACount = -1)
{
  return ShxFileDetail::Shapes("AutoCAD-86 shapes 1.0\r\n\x1a", 0, 0,
                               ShxFileDetail::CountOf(ARecords, ACount), ARecords);
}

// "AutoCAD-86 shapes 1.1" as the compiler writes it: the first and last
// records' numbers, count, index, data and "EOF".
inline std::string ShapesFile11(const std::vector<TRecord> &ARecords)
{
  return ShxFileDetail::Shapes("AutoCAD-86 shapes 1.1\r\n\x1a",
                               ARecords.empty() ? 0 : unsigned(ARecords.front().Number),
                               ARecords.empty() ? 0 : unsigned(ARecords.back().Number),
                               unsigned(ARecords.size()), ARecords) +
         "EOF";
}

// "AutoCAD-86 unifont 1.0": the count at 25 (the records' unless ACount is
// given), then number, byte count and data of each record.
inline std::string UniFontFile(const std::vector<TRecord> &ARecords, int ACount = -1)
{
  std::string Out = "AutoCAD-86 unifont 1.0\r\n\x1a";
  PutWord(Out, ShxFileDetail::CountOf(ARecords, ACount));
  for (const TRecord &R : ARecords) {
    const std::string Data = RecordData(R);
    PutWord(Out, unsigned(R.Number));
    PutWord(Out, unsigned(Data.size()));
    Out += Data;
  }
  return Out;
}

// A Unicode font or a shapes file as the compiler lays them out.
inline std::string CompiledShxFile(bool AUniFont, const std::vector<TRecord> &ARecords)
{
  return AUniFont ? UniFontFile(ARecords) : ShapesFile11(ARecords);
}

// The big font file of ARecords (data order) with escape ranges ARanges and
// an index of ATableSize entries, each record at its hash slot, as the
// compiler lays them out.
inline std::string BigFontFile(const std::vector<std::pair<int, int>> &ARanges,
                               const std::vector<TRecord> &ARecords, int ATableSize)
{
  std::string Out = "AutoCAD-86 bigfont 1.0\r\n\x1a";
  PutWord(Out, 8);
  PutWord(Out, unsigned(ATableSize));
  PutWord(Out, unsigned(ARanges.size()));
  for (auto [First, Last] : ARanges) {
    PutWord(Out, unsigned(First));
    PutWord(Out, unsigned(Last));
  }
  std::vector<std::string> Slots(std::size_t(ATableSize), std::string(8, '\0'));
  unsigned Offset = unsigned(Out.size() + 8 * std::size_t(ATableSize));
  std::string Data;
  for (const TRecord &R : ARecords) {
    const unsigned Code = unsigned(R.Number);
    const std::string One = RecordData(R);
    std::size_t Slot = (((Code & 0xFF) << 8) | (Code >> 8)) % unsigned(ATableSize);
    while (Slots[Slot][2] != 0 || Slots[Slot][3] != 0)
      Slot = (Slot + 1) % std::size_t(ATableSize);
    std::string Entry;
    PutWord(Entry, Code);
    PutWord(Entry, unsigned(One.size()));
    PutLong(Entry, Offset);
    Slots[Slot] = Entry;
    Offset += unsigned(One.size());
    Data += One;
  }
  for (const std::string &Entry : Slots)
    Out += Entry;
  return Out + Data;
}

// Where index entry ASlot starts in a big font file with ARangeCount ranges.
inline std::size_t BigFontEntryAt(int ARangeCount, int ASlot)
{
  return 31 + 4 * std::size_t(ARangeCount) + 8 * std::size_t(ASlot);
}

// The example big font of the format note, as SHP source: two escape
// ranges, an extended header, a glyph, and a composite that draws a
// stretched primitive and calls a one-byte sub-shape.
inline const std::string BigFontExampleSource = "*BIGFONT 300,2,081,09F,0E0,0EF\r\n"
                                                "*0,5,Demo big font\r\n"
                                                "15,0,2,14,0\r\n"
                                                "*08140,9,\r\n"
                                                "2,8,(2,1),1,8,(8,8),0\r\n"
                                                "*08141,9,\r\n"
                                                "7,0,0FE01,(3,0),7,15,0\r\n"
                                                "*0FE01,5,\r\n"
                                                "1,8,(14,15),0\r\n";

// The Unicode font AUniFont (its bytes) grown to AMaxNumber glyphs: its
// own records as they are, and a copy of one of its glyphs under every
// number 1..AMaxNumber it lacks, so that sub-shape calls still reach the
// glyphs they name. From kst32b it makes the 65,534-glyph font of the
// benchmarks and the budget's tests.
inline std::string FilledUniFont(const std::string &AUniFont, int AMaxNumber = 65534)
{
  auto Word16 = [&](std::size_t AAt) {
    return unsigned((unsigned char)AUniFont[AAt]) | unsigned((unsigned char)AUniFont[AAt + 1]) << 8;
  };
  const unsigned Count = Word16(25);
  std::map<unsigned, std::string> Records;
  std::size_t At = 27;
  for (unsigned I = 0; I < Count; ++I) {
    const unsigned Length = Word16(At + 2);
    Records[Word16(At)] = AUniFont.substr(At + 4, Length);
    At += 4 + Length;
  }
  std::vector<std::string> Glyphs;
  for (const auto &[Number, Record] : Records)
    if (Number != 0)
      Glyphs.push_back(Record);
  for (unsigned Number = 1, Next = 0; Number <= unsigned(AMaxNumber); ++Number)
    if (!Records.count(Number))
      Records[Number] = Glyphs[std::size_t(Next++) % Glyphs.size()];
  std::string Out = AUniFont.substr(0, 25);
  PutWord(Out, unsigned(Records.size()));
  for (const auto &[Number, Record] : Records) {
    PutWord(Out, Number);
    PutWord(Out, unsigned(Record.size()));
    Out += Record;
  }
  return Out;
}

// A step bomb: AGlyphs glyphs numbered from AFirst on, each calling one
// chain of sub-shapes (250 to 254, each calling the one below 60 times)
// from ATop down, plotting nothing: from 254 it would take far more steps
// than a glyph run may, so that every glyph burns the per-glyph limit; from
// 253 a glyph takes some 660,000 steps and 220,000 shape runs, within it.
inline std::vector<TRecord> StepBombRecords(int AGlyphs, int AFirst = 256, int ATop = 254)
{
  std::vector<TRecord> Records;
  Records.push_back({250, "", {2, 0}});
  for (int Level = 251; Level <= 254; ++Level) {
    TRecord R{Level, "", {}};
    for (int I = 0; I < 60; ++I)
      R.Bytes.insert(R.Bytes.end(), {7, (unsigned char)(Level - 1)});
    R.Bytes.push_back(0);
    Records.push_back(R);
  }
  for (int I = 0; I < AGlyphs; ++I)
    Records.push_back({AFirst + I, "", {7, ATop, 0}});
  return Records;
}

// An amplifying font: 48 glyphs, each calling at a scale of 66.7 a chain
// that plots about 960,000 points, just under the per-glyph step limit,
// every coordinate with many digits.
inline std::vector<TRecord> AmplifyingRecords()
{
  std::vector<TRecord> Records;
  for (int Number = 1; Number <= 48; ++Number)
    Records.push_back({Number, "", {4, 200, 3, 3, 7, 200, 0}});
  TRecord Calls{200, "", {}}, Inner{201, "", {}}, Leaf{202, "", {1}};
  for (int I = 0; I < 60; ++I) {
    Calls.Bytes.insert(Calls.Bytes.end(), {7, 201});
    Inner.Bytes.insert(Inner.Bytes.end(), {7, 202});
  }
  for (int I = 0; I < 133; ++I)
    Leaf.Bytes.insert(Leaf.Bytes.end(), {0x11, 0x19});
  for (TRecord *R : {&Calls, &Inner, &Leaf}) {
    R->Bytes.push_back(0);
    Records.push_back(*R);
  }
  return Records;
}

// A shapes file whose glyphs 66, 68 and 69 fail to draw, each in its own
// way, between glyphs that draw: 66 calls a glyph the font lacks, 68 runs
// off the end of its bytes (no closing 0), 69 calls itself without end.
// They move with the pen up before they fail, so they leave no ink. 65 is
// a vertical stroke, 67 a horizontal one, 70 calls 65.
inline std::string FontWithFailingGlyphs()
{
  return ShapesFile11({{65, "A", {1, 0x84, 0}},
                       {66, "B", {2, 0x84, 7, 99, 0}},
                       {67, "C", {1, 0x80, 0}},
                       {68, "D", {2, 0x84, 0x80}},
                       {69, "E", {2, 0x84, 7, 69, 0}},
                       {70, "F", {7, 65, 0}}});
}
