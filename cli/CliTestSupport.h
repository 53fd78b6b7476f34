// SPDX-License-Identifier: MIT
// Helpers of the glyphwell-cli tests: running the tool in-process or as a
// process, reading its JSON, a tiny font; SHX files, the temporary folder
// and file access come from the shared test support.
#pragma once

#include "GlyphwellCli.h"
#include "ShxFileBuilder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <filesystem>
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

// Runs the glyphwell-cli executable under the language ALanguage ("en",
// "ru"), as a user whose locale asks for it; the tests themselves run in
// Russian.
inline TCliResult RunToolIn(const char *ALanguage, const std::vector<std::string> &AArgs)
{
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(ALanguage));
  return RunToolProcess(AArgs, Environment);
}

// Whether AText holds APart.
inline bool Contains(const std::string &AText, const std::string &APart)
{
  return AText.find(APart) != std::string::npos;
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
