// SPDX-License-Identifier: MIT
// Builds big font files byte by byte for the tests, laid out as a compiler
// lays them out: header, escape ranges, the index with each record at its
// hash slot, the records in the order given.
#pragma once

#include "ShxFont.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace BigTest {

struct TRecord {
  int Code;
  std::string Data; // name, zero byte, definition bytes
};

inline std::string Rec(const std::string &AName, std::initializer_list<int> ABytes)
{
  std::string S = AName;
  S += '\0';
  for (int B : ABytes)
    S += char(B);
  return S;
}

inline void PutWord(std::string &S, unsigned V)
{
  S += char(V & 0xFF);
  S += char((V >> 8) & 0xFF);
}

inline void PutLong(std::string &S, unsigned V)
{
  PutWord(S, V & 0xFFFF);
  PutWord(S, V >> 16);
}

// The big font file of ARecords (data order) with escape ranges ARanges and
// an index of ATableSize entries.
inline std::string BigFontFile(const std::vector<std::pair<int, int>> &ARanges,
                               const std::vector<TRecord> &ARecords, int ATableSize)
{
  std::string S = "AutoCAD-86 bigfont 1.0\r\n\x1a";
  PutWord(S, 8);
  PutWord(S, unsigned(ATableSize));
  PutWord(S, unsigned(ARanges.size()));
  for (auto [First, Last] : ARanges) {
    PutWord(S, unsigned(First));
    PutWord(S, unsigned(Last));
  }
  std::vector<std::string> Slots(std::size_t(ATableSize), std::string(8, '\0'));
  unsigned Offset = unsigned(S.size() + 8 * std::size_t(ATableSize));
  for (const TRecord &R : ARecords) {
    const unsigned Code = unsigned(R.Code);
    std::size_t Slot = (((Code & 0xFF) << 8) | (Code >> 8)) % unsigned(ATableSize);
    while (Slots[Slot][2] != 0 || Slots[Slot][3] != 0)
      Slot = (Slot + 1) % std::size_t(ATableSize);
    std::string Entry;
    PutWord(Entry, Code);
    PutWord(Entry, unsigned(R.Data.size()));
    PutLong(Entry, Offset);
    Slots[Slot] = Entry;
    Offset += unsigned(R.Data.size());
  }
  for (const std::string &Entry : Slots)
    S += Entry;
  for (const TRecord &R : ARecords)
    S += R.Data;
  return S;
}

// Where index entry ASlot starts in a file with ARangeCount ranges.
inline std::size_t EntryAt(int ARangeCount, int ASlot) { return 31 + 4 * std::size_t(ARangeCount) + 8 * std::size_t(ASlot); }

} // namespace BigTest
