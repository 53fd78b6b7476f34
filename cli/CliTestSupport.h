// SPDX-License-Identifier: MIT
// Helpers of the glyphwell-cli tests: running the tool in-process or as a
// process, a temporary folder, and small SHX files built byte by byte.
#pragma once

#include "GlyphwellCli.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

struct TCliResult {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Runs glyphwell-cli in this process.
inline TCliResult RunTool(const std::vector<std::string> &AArgs)
{
  std::vector<std::string> Words{"glyphwell-cli"};
  Words.insert(Words.end(), AArgs.begin(), AArgs.end());
  std::vector<char *> Argv;
  for (std::string &W : Words)
    Argv.push_back(W.data());
  Argv.push_back(nullptr);
  std::ostringstream Out, Err;
  TCliResult R;
  R.Status = RunCli(int(Words.size()), Argv.data(), Out, Err);
  R.Out = Out.str();
  R.Err = Err.str();
  return R;
}

// Runs the glyphwell-cli executable; AEnvironment replaces the process's.
inline TCliResult
RunToolProcess(const std::vector<std::string> &AArgs,
               const QProcessEnvironment &AEnvironment = QProcessEnvironment::systemEnvironment())
{
  QStringList Args;
  for (const std::string &A : AArgs)
    Args << QString::fromStdString(A);
  QProcess Process;
  Process.setProcessEnvironment(AEnvironment);
  Process.start(QStringLiteral(GLYPHWELL_CLI_EXE), Args);
  TCliResult R;
  if (!Process.waitForFinished(60000) || Process.exitStatus() != QProcess::NormalExit)
    return R;
  R.Status = Process.exitCode();
  R.Out = Process.readAllStandardOutput().toStdString();
  R.Err = Process.readAllStandardError().toStdString();
  return R;
}

inline std::string RealFont(const std::string &AName)
{
  return std::string(GLYPHWELL_FONTS_DIR) + "/" + AName;
}

inline std::string ReadFile(const std::string &APath)
{
  std::ifstream In(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string &APath, const std::string &AData)
{
  std::ofstream(APath, std::ios::binary) << AData;
}

inline QJsonDocument ParseJson(const std::string &AText)
{
  QJsonParseError Error{};
  QJsonDocument Doc = QJsonDocument::fromJson(QByteArray::fromStdString(AText), &Error);
  if (Error.error != QJsonParseError::NoError)
    ADD_FAILURE() << "invalid JSON: " << Error.errorString().toStdString() << " at "
                  << Error.offset;
  return Doc;
}

// A fresh folder, removed with everything in it at the end of the test.
class TTempDir {
public:
  TTempDir()
  {
    std::string Pattern =
        (std::filesystem::temp_directory_path() / "glyphwell-cli-XXXXXX").string();
    FPath = ::mkdtemp(Pattern.data()) ? Pattern : std::string();
  }
  ~TTempDir()
  {
    std::error_code Ec;
    std::filesystem::remove_all(FPath, Ec);
  }
  TTempDir(const TTempDir &) = delete;
  TTempDir &operator=(const TTempDir &) = delete;
  std::string operator/(const std::string &AName) const { return FPath + "/" + AName; }
  const std::string &Path() const { return FPath; }

private:
  std::string FPath;
};

// One record of an SHX file: number, name and definition bytes.
struct TRecord {
  std::uint16_t Number;
  std::string Name;
  std::vector<int> Bytes;
};

namespace ShxBytes {

inline void Word16(std::string &AOut, unsigned AValue)
{
  AOut += char(AValue & 0xFF);
  AOut += char((AValue >> 8) & 0xFF);
}

inline std::string Data(const TRecord &ARecord)
{
  std::string Data = ARecord.Name + '\0';
  for (int B : ARecord.Bytes)
    Data += char(B & 0xFF);
  return Data;
}

} // namespace ShxBytes

// "AutoCAD-86 shapes 1.0": count at 28, the index, then the record data.
inline std::string ShapesFile(const std::vector<TRecord> &ARecords)
{
  std::string File = "AutoCAD-86 shapes 1.0\r\n\x1a";
  ShxBytes::Word16(File, 0);
  ShxBytes::Word16(File, 0);
  ShxBytes::Word16(File, unsigned(ARecords.size()));
  for (const TRecord &R : ARecords) {
    ShxBytes::Word16(File, R.Number);
    ShxBytes::Word16(File, unsigned(ShxBytes::Data(R).size()));
  }
  for (const TRecord &R : ARecords)
    File += ShxBytes::Data(R);
  return File;
}

// "AutoCAD-86 unifont 1.0": count at 25, then number, byte count and data
// of each record.
inline std::string UniFontFile(const std::vector<TRecord> &ARecords)
{
  std::string File = "AutoCAD-86 unifont 1.0\r\n\x1a";
  ShxBytes::Word16(File, unsigned(ARecords.size()));
  for (const TRecord &R : ARecords) {
    ShxBytes::Word16(File, R.Number);
    ShxBytes::Word16(File, unsigned(ShxBytes::Data(R).size()));
    File += ShxBytes::Data(R);
  }
  return File;
}

// A small Unicode font, 8 units above the baseline: a line feed 10 units
// down; "A", a square open at the bottom, 2 units a side; "B", a vertical
// stroke 2 units right of a pen-up move; "C" calls "A" (code 7).
inline std::vector<TRecord> TinyFont()
{
  return {{0, "tiny", {8, 2, 0, 0, 0, 0}},
          {10, "", {2, 8, 0, -10, 0}},
          {65, "A", {1, 0x24, 0x20, 0x2C, 0}},
          {66, "B", {2, 0x20, 1, 0x24, 0}},
          {67, "C", {7, 0, 65, 0}}};
}
