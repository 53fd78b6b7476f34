// SPDX-License-Identifier: MIT
// The one JSON writer: escaping, numbers, and the layout of commas and line
// breaks, each document compared whole.
#include "CliJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Runs JsonString, JsonNumber and TJsonWriter on fixed inputs and compares the complete text each
// one yields. Escaping and layout are tables of cases walked by a loop, while numbers are checked
// one by one. The layout cases go through JsonText, which gives each its own stream and writer, so
// no nesting or pending line break passes from one case to the next.
TEST(CliJson, StringsAreEscapedAndAlwaysValidUtf8)
{
  struct TCase {
    // A std::string rather than a C string, so that a case can hold a zero byte by giving its
    // length.
    std::string Text;
    std::string Expected;
  } Cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
      {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
      {std::string("\x01\x1F\x00", 3), "\"\\u0001\\u001F\\u0000\""},
      {"\x7F", "\"\x7F\""},
      {"\xD0\xAF \xE2\x82\xAC \xF0\x9F\x98\x80", "\"\xD0\xAF \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      // A Windows-1251 byte, an overlong '/', a surrogate, a cut sequence.
      {"\xCF", "\"\xEF\xBF\xBD\""},
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"a\xE2\x82", "\"a\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(JsonString(C.Text), C.Expected) << C.Expected;
}

TEST(CliJson, NumbersAreShortestAndNeverInvalid)
{
  EXPECT_EQ(JsonNumber(0.1), "0.1");
  EXPECT_EQ(JsonNumber(-2), "-2");
  // From 1e15 up an exponent is allowed, as 21 zeros would be no help to a reader.
  EXPECT_EQ(JsonNumber(1e21), "1e+21");
  // Float noise past 1e-9 goes; what is left is written shortest, unexponented.
  EXPECT_EQ(JsonNumber(17.999999999999993), "18");
  EXPECT_EQ(JsonNumber(1.75e-07), "0.000000175");
  // Times 1e9 this is about 87.4, which rounds to 87 and reads back as 87e-9.
  EXPECT_EQ(JsonNumber(8.742277988126006e-08), "0.000000087");
  EXPECT_EQ(JsonNumber(-3.774758283725532e-15), "0");
  EXPECT_EQ(JsonNumber(0.99999991257722), "0.999999913");
  // Not below a million, so the rounding step is skipped and the digits come straight from the
  // double.
  EXPECT_EQ(JsonNumber(123456789.125), "123456789.125");
  EXPECT_EQ(JsonNumber(INFINITY), "null");
  EXPECT_EQ(JsonNumber(NAN), "null");
}

TEST(CliJson, WriterLayout)
{
  struct TCase {
    const char *Name;
    std::function<void(TJsonWriter &)> Write;
    std::string Expected;
  } Cases[] = {
      {"inline members and items",
       [](TJsonWriter &J) {
         // The first End() closes the array and leaves the object open for the members of the next
         // line.
         J.Object().Key("a").Integer(1).Key("b").Array().Number(0.5).Bool(true).Null().End();
         J.Key("c").Object().End().Key("d").String("x").End();
       },
       R"({"a": 1, "b": [0.5, true, null], "c": {}, "d": "x"})"},
      {"an item a line, the closing bracket too",
       [](TJsonWriter &J) {
         J.Array(true).Object().Key("f").String("a").End();
         J.Array().Integer(1).Integer(2).End().End();
       },
       "[\n{\"f\": \"a\"},\n[1, 2]\n]"},
      {"an empty line array closes at once", [](TJsonWriter &J) { J.Array(true).End(); }, "[]"},
      {"a line break before the closing bracket of an empty one",
       [](TJsonWriter &J) {
         // The pending break is used up by the End() of the array, so "n" follows on the same
         // line.
         J.Object().Key("g").Array(true).LineBreak().End().Key("n").Integer(0).End();
       },
       "{\"g\": [\n], \"n\": 0}"},
      {"a line break before a member",
       [](TJsonWriter &J) {
         J.Object().Key("same").Bool(false).LineBreak().Key("h").Array(true).Integer(3).End();
         J.LineBreak().Key("g").Array(true).End().End();
       },
       "{\"same\": false,\n\"h\": [\n3\n],\n\"g\": []}"},
      {"values written before",
       [](TJsonWriter &J) {
         // The fragment comes from a writer of its own; Json() then places it as one item, with
         // the outer writer still adding the ", " after it.
         const std::string Ranges =
             JsonText([](TJsonWriter &AJson) { AJson.Array().Array().Integer(129).End().End(); });
         J.Array().Json(Ranges).Json("1.25").End();
       },
       "[[[129]], 1.25]"},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(JsonText(C.Write), C.Expected) << C.Name;
}

} // namespace
