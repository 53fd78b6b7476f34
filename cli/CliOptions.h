// SPDX-License-Identifier: MIT
// Command-line parsing for glyphwell-cli. Each option is declared once, as a
// TOption object with its kind, default, range or choices and help; a
// command lists the objects it takes, and reads its options through the same
// objects, so a misspelt option cannot compile and an option the command
// did not declare cannot be read (EOptionLookupError).
//
// Options may stand before or after the file names, "--name=value" and
// "--name value" both work, and "--" ends the options. Anything wrong with
// the command line is an EUsageError, which the tool turns into exit status
// 2.
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

class EUsageError : public std::runtime_error {
public:
  explicit EUsageError(const std::string &AMessage) : std::runtime_error(AMessage) {}
};

// The program read an option its command did not declare, or read it as
// another kind: a fault of the program, which the tests catch.
class EOptionLookupError : public std::logic_error {
public:
  explicit EOptionLookupError(const std::string &AMessage) : std::logic_error(AMessage) {}
};

enum class TOptionKind { okFlag, okString, okInteger, okDouble, okChoice };

// One option. Built as TOption("long", 's', "VALUE", "help") (a flag when
// the value name is null, a string otherwise) and made a number or a choice
// by the modifiers below:
//   constexpr TOption OptSize =
//       TOption("size", 's', "PX", "side of the picture in pixels").Integer(128, 16, 1024);
struct TOption {
  const char *Long;      // without the leading "--"
  char Short;            // 0 for none
  const char *ValueName; // nullptr for a flag
  const char *Help;      // without default and range, which are added to it
  TOptionKind Kind;
  std::optional<double> Default; // a number's value when the option is not given
  double Min = 0, Max = 0;       // a number's range, inclusive
  std::span<const char *const> Choices;
  const char *ChoiceDefault = nullptr;
  // The default in words where it is not one fixed value ("from the font").
  const char *DefaultText = nullptr;
  // What a bad value should have been, for the usage error ("a glyph
  // number 0..65535"); the generic "a whole number" and range otherwise.
  const char *Expected = nullptr;

  constexpr TOption(const char *ALong, char AShort, const char *AValueName, const char *AHelp)
      : Long(ALong), Short(AShort), ValueName(AValueName), Help(AHelp),
        Kind(AValueName ? TOptionKind::okString : TOptionKind::okFlag)
  {}

  // A whole number in AMin..AMax. An option without a default (std::nullopt)
  // is asked with Has() before it is read.
  constexpr TOption Integer(std::optional<double> ADefault, double AMin, double AMax) const
  {
    TOption O = *this;
    O.Kind = TOptionKind::okInteger;
    O.Default = ADefault;
    O.Min = AMin;
    O.Max = AMax;
    return O;
  }
  constexpr TOption Number(std::optional<double> ADefault, double AMin, double AMax) const
  {
    TOption O = Integer(ADefault, AMin, AMax);
    O.Kind = TOptionKind::okDouble;
    return O;
  }
  // One of AChoices (ADefault when not given, which may be null).
  constexpr TOption Choice(std::span<const char *const> AChoices, const char *ADefault) const
  {
    TOption O = *this;
    O.Kind = TOptionKind::okChoice;
    O.Choices = AChoices;
    O.ChoiceDefault = ADefault;
    return O;
  }
  constexpr TOption WithDefaultText(const char *AText) const
  {
    TOption O = *this;
    O.DefaultText = AText;
    return O;
  }
  constexpr TOption WithExpected(const char *AText) const
  {
    TOption O = *this;
    O.Expected = AText;
    return O;
  }

  bool TakesValue() const { return Kind != TOptionKind::okFlag; }
};

using TOptionList = std::vector<const TOption *>;

// Every command takes it; it wins over everything else on the line.
inline constexpr TOption OptHelp("help", 'h', nullptr, "show this help");

class TCliArgs {
public:
  // Parses AArgs (the words after the command name) against AOptions:
  // names, and the values by their kinds (a number in its range, one of the
  // choices), unless --help is among them.
  TCliArgs(const std::vector<std::string> &AArgs, const TOptionList &AOptions);

  const std::vector<std::string> &Files() const { return FFiles; }
  // Whether AOption was given.
  bool Has(const TOption &AOption) const;
  // The value as given (the last one wins), for any option that takes one;
  // a choice's default, or "", when not given.
  std::string Text(const TOption &AOption) const;
  // A number option's value, or its default when not given.
  int Int(const TOption &AOption) const;
  double Double(const TOption &AOption) const;

  const TOptionList &Options() const { return FOptions; }
  // Whether the command declares AOption.
  bool Takes(const TOption &AOption) const
  {
    return std::find(FOptions.begin(), FOptions.end(), &AOption) != FOptions.end();
  }

private:
  // The given value of AOption, null when not given; EOptionLookupError
  // when the command did not declare AOption or it is not of AKinds.
  const std::string *Lookup(const TOption &AOption,
                            std::initializer_list<TOptionKind> AKinds) const;
  double NumberValue(const TOption &AOption) const;

  TOptionList FOptions;
  std::vector<std::string> FFiles;
  std::vector<std::pair<const TOption *, std::string>> FValues;
};

// Decimal, or hexadecimal with a leading "0x"/"0X"; false when AText is not
// a whole number of that form.
bool ParseInteger(const std::string &AText, long long &AValue);
bool ParseDouble(const std::string &AText, double &AValue);

// The help of an option with its range or choices and its default:
// "definition bytes per line (8..128, default 20)".
std::string OptionHelpText(const TOption &AOption);
// "svgfont, lff, dxf or json".
std::string ChoicesText(const TOption &AOption);
// "-o OUT", "--out-dir DIR", "--json": the option as a usage line shows it.
std::string OptionSynopsis(const TOption &AOption);

// The "Options:" block of a command's help, one option per line.
std::string OptionsHelp(const TOptionList &AOptions);
