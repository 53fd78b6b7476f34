// SPDX-License-Identifier: MIT
// Test helpers of the SHP text and compiler tests: loading built bytes into
// a font and a minimal JSON reader for the reference results. The SHX
// builder, files and the temporary folder come from the shared test support.
#pragma once

#include "ShxFileBuilder.h"
#include "ShxFont.h"
#include "TestFiles.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace ShpTest {

// Feeds the SHP tests with fonts built in memory and with expected results read from JSON. The
// loader passes a string's bytes to the font, while the JSON side is a recursive-descent reader
// that turns a whole text into a tree of values. One position moves forward through the text,
// shared by all parsing steps, and a syntax error throws with that position. Tests then walk the
// tree by key and by array, so a wrong key also surfaces as an exception.
inline void LoadShx(TShxFont &AFont, const std::string &ABytes,
                    const std::string &AName = "test.shx")
{
  AFont.LoadFromBytes(reinterpret_cast<const Byte *>(ABytes.data()), ABytes.size(), AName);
}

// A minimal JSON value and reader, enough for the reference results.
struct TJson {
  // Tells which of the fields below was filled; the others keep their defaults. Null is the
  // default, so the reader only steps over that word.
  enum TKind { jNull, jBool, jNumber, jString, jArray, jObject } Kind = jNull;
  bool Bool = false;
  double Number = 0.0;
  std::string String;
  std::vector<TJson> Array;
  std::map<std::string, TJson> Object;

  // Throws on an absent key where the map's own operator would insert an empty value. A value that
  // is not an object has an empty map, so it throws too.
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
  // Consumes the character only on a match, but skips the white space before it either way.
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
      // The loop below needs at least one member, so an empty object has to leave here. After a
      // comma another key is required.
      if (Take('}'))
        return V;
      do {
        SkipSpace();
        std::string Key = ParseString();
        Expect(':');
        // A repeated key overwrites the earlier value.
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
  // Expects the position on the opening quote, as white space is not skipped here, and leaves it
  // just past the closing one.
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
      case 'n':
        S += '\n';
        break;
      case 'r':
        S += '\r';
        break;
      case 't':
        S += '\t';
        break;
      case 'b':
        S += '\b';
        break;
      case 'f':
        S += '\f';
        break;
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
      // A quote, backslash or slash after the backslash stands for itself.
      default:
        S += Ch;
        break;
      }
    }
    if (FPos >= FText.size())
      Fail("unterminated string");
    ++FPos;
    return S;
  }

  // Only a reference, so the text must outlive the reader.
  const std::string &FText;
  std::size_t FPos = 0;
};

inline TJson ReadJsonFile(const std::string &APath)
{
  std::string Text = ReadFile(APath);
  return TJsonReader(Text).Parse();
}

} // namespace ShpTest
