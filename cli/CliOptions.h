// SPDX-License-Identifier: MIT
// Command-line parsing for glyphwell-cli: each command declares its options
// in a table; options may stand before or after the file names, "--name=value"
// and "--name value" both work, and "--" ends the options. Anything wrong
// with the command line is an EUsageError, which the tool turns into exit
// status 2.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

class EUsageError : public std::runtime_error {
public:
  explicit EUsageError(const std::string &AMessage) : std::runtime_error(AMessage) {}
};

struct TOptionDef {
  const char *Long;      // without the leading "--"
  char Short;            // 0 for none
  const char *ValueName; // nullptr for a flag
  const char *Help;
};

class TCliArgs {
public:
  // Parses AArgs (the words after the command name) against ADefs.
  TCliArgs(const std::vector<std::string> &AArgs, const std::vector<TOptionDef> &ADefs);

  const std::vector<std::string> &Files() const { return FFiles; }
  bool Has(const std::string &ALong) const { return FValues.count(ALong) != 0; }
  // The value of an option that takes one (the last one given wins).
  std::string Value(const std::string &ALong, const std::string &ADefault = "") const;

  // Typed values; a value that is not a number or lies outside AMin..AMax is
  // a usage error naming the option.
  int IntValue(const std::string &ALong, int ADefault, int AMin, int AMax) const;
  double DoubleValue(const std::string &ALong, double ADefault, double AMin, double AMax) const;

private:
  std::vector<std::string> FFiles;
  std::map<std::string, std::string> FValues;
};

// Decimal, or hexadecimal with a leading "0x"/"0X"; false when AText is not
// a whole number of that form.
bool ParseInteger(const std::string &AText, long long &AValue);
bool ParseDouble(const std::string &AText, double &AValue);

// The "Options:" block of a command's help, one option per line.
std::string OptionsHelp(const std::vector<TOptionDef> &ADefs);
