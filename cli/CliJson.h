// SPDX-License-Identifier: MIT
// The JSON the tool writes, all of it through TJsonWriter: strings escaped
// in one place (JsonString), numbers in one form (JsonNumber), the commas
// and line breaks of the tool's layout kept by the writer.
#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// AText quoted and escaped: '"', '\\' and control characters (as \n, \r,
// \t, \b, \f or \u00XX). Bytes that are not valid UTF-8 (a file name can
// hold any bytes) become U+FFFD, so the document is always valid UTF-8.
std::string JsonString(std::string_view AText);

// AValue rounded to 1e-9 (below a million) in the shortest text that reads
// back as the rounded double, in plain decimals below 1e15; "null" for an
// infinity or NaN, which JSON cannot hold.
std::string JsonNumber(double AValue);

// Writes one JSON document to a stream. Members and items follow one
// another on a line, ", " between them; an array opened with ALines puts
// each item on a line of its own and, when it has items, its closing bracket
// too:
//   [
//   {"file": "a.shx", "count": 2},
//   {"file": "b.shx", "error": "..."}
//   ]
// LineBreak() starts the next member, item or closing bracket on a new
// line. The caller keeps the nesting right: Key() before each member's
// value, End() for each Object() and Array().
class TJsonWriter {
public:
  explicit TJsonWriter(std::ostream &AOut) : FOut(AOut) {}

  TJsonWriter &Object();
  TJsonWriter &Array(bool ALines = false);
  TJsonWriter &End();
  TJsonWriter &Key(std::string_view AName);
  TJsonWriter &String(std::string_view AText);
  TJsonWriter &Number(double AValue);
  TJsonWriter &Integer(long long AValue);
  TJsonWriter &Bool(bool AValue);
  TJsonWriter &Null();
  // A value already written as JSON, by a TJsonWriter (JsonText) or in a
  // number form of its own.
  TJsonWriter &Json(std::string_view AValue);
  TJsonWriter &LineBreak();

private:
  struct TLevel {
    char Close;
    bool Lines;
    bool Empty = true;
  };
  // The separator before a value or member.
  void Next();

  std::ostream &FOut;
  std::vector<TLevel> FLevels;
  bool FAfterKey = false;
  bool FBreak = false;
};

// The text of one JSON value written by AWrite(TJsonWriter &).
template <typename TWrite> std::string JsonText(TWrite AWrite)
{
  std::ostringstream Out;
  TJsonWriter Writer(Out);
  AWrite(Writer);
  return Out.str();
}
