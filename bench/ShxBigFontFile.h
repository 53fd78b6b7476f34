// SPDX-License-Identifier: MIT
// The 65,534-glyph font of the benchmarks, made from kst32b.
#pragma once

#include "ShxFileBuilder.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

// The 65,534-glyph font (FilledUniFont) made from the font AFrom, written
// to ATo.
inline bool WriteBigFont(const QString &AFrom, const QString &ATo)
{
  QFile In(AFrom);
  if (!In.open(QIODevice::ReadOnly))
    return false;
  const QByteArray Bytes = In.readAll();
  const std::string Out = FilledUniFont(Bytes.toStdString());
  QFile File(ATo);
  return File.open(QIODevice::WriteOnly) &&
         File.write(Out.data(), qint64(Out.size())) == qint64(Out.size());
}
