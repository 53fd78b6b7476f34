// SPDX-License-Identifier: MIT
// File access for the tests: the real fonts' folder, reading and writing
// whole files, a temporary folder, the message of a font error.
#pragma once

#include "ShxError.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

// A file in the folder of real fonts (GLYPHWELL_FONTS_DIR).
inline std::string FontPath(const std::string &AName)
{
  return std::string(GLYPHWELL_FONTS_DIR) + "/" + AName;
}

inline std::string ReadFile(const std::string &APath)
{
  std::ifstream In(APath, std::ios::binary);
  if (!In)
    throw std::runtime_error("cannot read " + APath);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

inline std::vector<unsigned char> ReadBytes(const std::string &APath)
{
  const std::string Data = ReadFile(APath);
  return std::vector<unsigned char>(Data.begin(), Data.end());
}

inline void WriteFile(const std::string &APath, const std::string &AData)
{
  std::ofstream Out(APath, std::ios::binary | std::ios::trunc);
  Out << AData;
}

// A fresh empty folder under the system's temporary folder, removed with
// everything in it when the object goes.
class TTempDir {
public:
  TTempDir()
  {
    std::string Pattern =
        (std::filesystem::temp_directory_path() / "glyphwell-test-XXXXXX").string();
    if (!::mkdtemp(Pattern.data()))
      throw std::runtime_error("mkdtemp failed");
    FPath = Pattern;
  }
  ~TTempDir()
  {
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
  }
  TTempDir(const TTempDir &) = delete;
  TTempDir &operator=(const TTempDir &) = delete;

  const std::string &Path() const { return FPath; }
  std::string Path(const std::string &AName) const { return FPath + "/" + AName; }
  std::string operator/(const std::string &AName) const { return Path(AName); }
  // Names of the entries in the folder, sorted.
  std::vector<std::string> Entries() const
  {
    std::vector<std::string> Names;
    for (const auto &Entry : std::filesystem::directory_iterator(FPath))
      Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
  }

private:
  std::string FPath;
};

// The message of the EShxError that AAction throws, or "" if none.
template <typename F> std::string ErrorOf(F &&AAction)
{
  try {
    AAction();
  } catch (const EShxError &E) {
    return E.what();
  }
  return std::string();
}
