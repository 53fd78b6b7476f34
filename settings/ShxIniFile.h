// SPDX-License-Identifier: MIT
// An INI file held in memory: read once when created, changed by the Write
// calls, written back whole by UpdateFile. Sections, keys and everything
// not touched (other keys and sections, comments) keep their order; new
// keys go to the end of their section. Section and key names compare
// without regard to case; values are UTF-8 with blanks around them trimmed;
// of a repeated key the last value counts.
#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <memory>

class TShxIniFile {
public:
  // Larger files are not settings files: they are not read.
  static constexpr std::uint64_t MaxIniFileSize = 1 << 20;

  // A file that is missing or cannot be read gives an empty INI. One that is
  // not a regular file (a FIFO, a device) or is larger than MaxIniFileSize is
  // not read either; LoadProblem() then says why.
  explicit TShxIniFile(const QString &AFileName);
  ~TShxIniFile();

  const QString &FileName() const { return FFileName; }
  // Why an existing file was not read, or empty.
  const QString &LoadProblem() const { return FLoadProblem; }

  QString ReadString(const QString &ASection, const QString &AKey, const QString &ADefault) const;
  // The whole value must be one integer: decimal, or hexadecimal after "$"
  // or "0x", with an optional sign in front; anything else gives ADefault.
  qint64 ReadInteger(const QString &ASection, const QString &AKey, qint64 ADefault) const;
  // The whole value must be one finite number, its decimal separator a
  // point or a comma (either, whatever the user's separator: the file may
  // have been written under another locale); anything else, the empty
  // value and a number with two separators included, gives ADefault.
  double ReadFloat(const QString &ASection, const QString &AKey, double ADefault) const;

  void WriteString(const QString &ASection, const QString &AKey, const QString &AValue);
  void WriteInteger(const QString &ASection, const QString &AKey, qint64 AValue);
  // General format, at most 15 significant digits, QLocale()'s decimal
  // separator, no group separators: 0.25 is "0,25" where the separator is a
  // comma.
  void WriteFloat(const QString &ASection, const QString &AKey, double AValue);

  // Writes the whole file in one step (WriteFileAtomically), so a failure
  // never leaves half a file; a symbolic link at the name is replaced, never
  // written through. Throws EShxError naming the file on failure.
  void UpdateFile();

private:
  [[noreturn]] void RaiseWriteError(const QString &AReason) const;

  struct TData; // the parsed file, kept out of this header
  QString FFileName;
  QString FLoadProblem;
  std::unique_ptr<TData> FData;
};

// The text forms used above, on their own.
bool ParseIniInteger(const QString &AText, qint64 &AValue);
bool ParseIniFloat(const QString &AText, double &AValue);
QString FormatIniFloat(double AValue);
