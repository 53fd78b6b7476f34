// SPDX-License-Identifier: MIT
// Test helpers of the SHP text and compiler tests: a builder of small SHX
// files, file access in a scratch folder, and a minimal JSON reader for the
// reference results.
#pragma once

#include "ShxFont.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ShpTest {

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

inline void WriteFile(const std::string &APath, const std::string &AData)
{
  std::ofstream Out(APath, std::ios::binary | std::ios::trunc);
  Out << AData;
}

// A fresh empty folder under the system's temporary folder, removed again
// when the object goes.
class TScratchDir {
public:
  TScratchDir()
  {
    std::string Pattern = (std::filesystem::temp_directory_path() / "glyphwell-shp-XXXXXX").string();
    if (!::mkdtemp(Pattern.data()))
      throw std::runtime_error("mkdtemp failed");
    FPath = Pattern;
  }
  ~TScratchDir()
  {
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
  }
  std::string Path(const std::string &AName) const { return (FPath / AName).string(); }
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
  std::filesystem::path FPath;
};

// One record of a small SHX file: number, 8-bit name and definition bytes.
struct TRecord {
  Word Number;
  std::string Name;
  std::vector<Byte> Bytes;
};

inline void PutWord(std::string &AOut, unsigned AValue)
{
  AOut += char(AValue & 0xFF);
  AOut += char((AValue >> 8) & 0xFF);
}

inline std::string RecordData(const TRecord &ARecord)
{
  return ARecord.Name + '\0' + std::string(ARecord.Bytes.begin(), ARecord.Bytes.end());
}

// The bytes of a Unicode font or a shapes file holding the records in the
// given order, as the maker's compiler lays them out.
inline std::string BuildShx(bool AUniFont, const std::vector<TRecord> &ARecords)
{
  std::string Out;
  if (AUniFont) {
    Out = "AutoCAD-86 unifont 1.0\r\n\x1a";
    PutWord(Out, unsigned(ARecords.size()));
    for (const TRecord &R : ARecords) {
      std::string Data = RecordData(R);
      PutWord(Out, R.Number);
      PutWord(Out, unsigned(Data.size()));
      Out += Data;
    }
    return Out;
  }
  Out = "AutoCAD-86 shapes 1.1\r\n\x1a";
  PutWord(Out, ARecords.empty() ? 0 : ARecords.front().Number);
  PutWord(Out, ARecords.empty() ? 0 : ARecords.back().Number);
  PutWord(Out, unsigned(ARecords.size()));
  std::string Data;
  for (const TRecord &R : ARecords) {
    std::string One = RecordData(R);
    PutWord(Out, R.Number);
    PutWord(Out, unsigned(One.size()));
    Data += One;
  }
  return Out + Data + "EOF";
}

inline void LoadShx(TShxFont &AFont, const std::string &ABytes, const std::string &AName = "test.shx")
{
  AFont.LoadFromBytes(reinterpret_cast<const Byte *>(ABytes.data()), ABytes.size(), AName);
}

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

// A minimal JSON value and reader, enough for the reference results.
struct TJson {
  enum TKind { jNull, jBool, jNumber, jString, jArray, jObject } Kind = jNull;
  bool Bool = false;
  double Number = 0.0;
  std::string String;
  std::vector<TJson> Array;
  std::map<std::string, TJson> Object;

  const TJson &operator[](const std::string &AKey) const
  {
    auto It = Object.find(AKey);
    if (It == Object.end())
      throw std::runtime_error("JSON key missing: " + AKey);
    return It->second;
  }
};

class TJsonReader {
public:
  explicit TJsonReader(const std::string &AText) : FText(AText) {}

  TJson Parse()
  {
    TJson Value = ParseValue();
    SkipSpace();
    if (FPos != FText.size())
      Fail("trailing text");
    return Value;
  }

private:
  [[noreturn]] void Fail(const char *AWhat)
  {
    throw std::runtime_error(std::string("JSON: ") + AWhat + " at " + std::to_string(FPos));
  }
  void SkipSpace()
  {
    while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos])))
      ++FPos;
  }
  bool Take(char ACh)
  {
    SkipSpace();
    if (FPos < FText.size() && FText[FPos] == ACh) {
      ++FPos;
      return true;
    }
    return false;
  }
  void Expect(char ACh)
  {
    if (!Take(ACh))
      Fail("unexpected character");
  }
  TJson ParseValue()
  {
    SkipSpace();
    if (FPos >= FText.size())
      Fail("unexpected end");
    TJson V;
    const char Ch = FText[FPos];
    if (Ch == '{') {
      V.Kind = TJson::jObject;
      ++FPos;
      if (Take('}'))
        return V;
      do {
        SkipSpace();
        std::string Key = ParseString();
        Expect(':');
        V.Object[Key] = ParseValue();
      } while (Take(','));
      Expect('}');
    } else if (Ch == '[') {
      V.Kind = TJson::jArray;
      ++FPos;
      if (Take(']'))
        return V;
      do
        V.Array.push_back(ParseValue());
      while (Take(','));
      Expect(']');
    } else if (Ch == '"') {
      V.Kind = TJson::jString;
      V.String = ParseString();
    } else if (FText.compare(FPos, 4, "true") == 0 || FText.compare(FPos, 5, "false") == 0) {
      V.Kind = TJson::jBool;
      V.Bool = FText[FPos] == 't';
      FPos += V.Bool ? 4 : 5;
    } else if (FText.compare(FPos, 4, "null") == 0) {
      FPos += 4;
    } else {
      V.Kind = TJson::jNumber;
      char *End = nullptr;
      V.Number = std::strtod(FText.c_str() + FPos, &End);
      if (End == FText.c_str() + FPos)
        Fail("bad value");
      FPos = std::size_t(End - FText.c_str());
    }
    return V;
  }
  std::string ParseString()
  {
    if (FPos >= FText.size() || FText[FPos] != '"')
      Fail("string expected");
    ++FPos;
    std::string S;
    while (FPos < FText.size() && FText[FPos] != '"') {
      char Ch = FText[FPos++];
      if (Ch != '\\') {
        S += Ch;
        continue;
      }
      if (FPos >= FText.size())
        Fail("bad escape");
      Ch = FText[FPos++];
      switch (Ch) {
      case 'n': S += '\n'; break;
      case 'r': S += '\r'; break;
      case 't': S += '\t'; break;
      case 'b': S += '\b'; break;
      case 'f': S += '\f'; break;
      case 'u': {
        unsigned Code = unsigned(std::stoul(FText.substr(FPos, 4), nullptr, 16));
        FPos += 4;
        // UTF-8 of a character of the Basic Multilingual Plane.
        if (Code < 0x80) {
          S += char(Code);
        } else if (Code < 0x800) {
          S += char(0xC0 | (Code >> 6));
          S += char(0x80 | (Code & 0x3F));
        } else {
          S += char(0xE0 | (Code >> 12));
          S += char(0x80 | ((Code >> 6) & 0x3F));
          S += char(0x80 | (Code & 0x3F));
        }
        break;
      }
      default: S += Ch; break;
      }
    }
    if (FPos >= FText.size())
      Fail("unterminated string");
    ++FPos;
    return S;
  }

  const std::string &FText;
  std::size_t FPos = 0;
};

inline TJson ReadJsonFile(const std::string &APath)
{
  std::string Text = ReadFile(APath);
  return TJsonReader(Text).Parse();
}

} // namespace ShpTest
