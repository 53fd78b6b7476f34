// SPDX-License-Identifier: MIT
// The 65,534-glyph font of the benchmarks, made from kst32b.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <map>
#include <vector>

// The 65,534-glyph font: kst32b's records (number, byte count, bytes) as
// they are, and a copy of one of its glyphs under every number it lacks, so
// that sub-shape calls still reach the glyphs they name.
inline bool WriteBigFont(const QString &AFrom, const QString &ATo)
{
  QFile In(AFrom);
  if (!In.open(QIODevice::ReadOnly))
    return false;
  const QByteArray Bytes = In.readAll();
  auto Word16 = [&](int AAt) { return int(uchar(Bytes[AAt])) | int(uchar(Bytes[AAt + 1])) << 8; };
  const int Count = Word16(25);
  std::map<int, QByteArray> Records;
  int At = 27;
  for (int I = 0; I < Count; ++I) {
    const int Length = Word16(At + 2);
    Records[Word16(At)] = Bytes.mid(At + 4, Length);
    At += 4 + Length;
  }
  std::vector<QByteArray> Glyphs;
  for (const auto &[Number, Record] : Records)
    if (Number != 0)
      Glyphs.push_back(Record);
  for (int Number = 1, Next = 0; Number <= 65534; ++Number)
    if (!Records.count(Number))
      Records[Number] = Glyphs[std::size_t(Next++) % Glyphs.size()];
  QByteArray Out = Bytes.left(25);
  auto Put16 = [&](int AValue) {
    Out.append(char(AValue & 0xFF));
    Out.append(char(AValue >> 8));
  };
  Put16(int(Records.size()));
  for (const auto &[Number, Record] : Records) {
    Put16(Number);
    Put16(int(Record.size()));
    Out.append(Record);
  }
  QFile File(ATo);
  return File.open(QIODevice::WriteOnly) && File.write(Out) == Out.size();
}
