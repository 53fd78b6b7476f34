// SPDX-License-Identifier: MIT
#include "CliOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

const TOptionDef *FindLong(const std::vector<TOptionDef> &ADefs, const std::string &AName)
{
  for (const TOptionDef &Def : ADefs)
    if (AName == Def.Long)
      return &Def;
  return nullptr;
}

const TOptionDef *FindShort(const std::vector<TOptionDef> &ADefs, char AName)
{
  for (const TOptionDef &Def : ADefs)
    if (Def.Short != 0 && Def.Short == AName)
      return &Def;
  return nullptr;
}

std::string ValueRangeText(double AMin, double AMax)
{
  auto Text = [](double V) {
    char Buffer[32];
    auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, V);
    return std::string(Buffer, Result.ptr);
  };
  return Text(AMin) + ".." + Text(AMax);
}

} // namespace

bool ParseInteger(const std::string &AText, long long &AValue)
{
  const char *First = AText.data();
  const char *Last = First + AText.size();
  bool Negative = false;
  if (First != Last && (*First == '-' || *First == '+')) {
    Negative = *First == '-';
    ++First;
  }
  int Base = 10;
  if (Last - First > 2 && First[0] == '0' && (First[1] == 'x' || First[1] == 'X')) {
    Base = 16;
    First += 2;
  }
  if (First == Last || *First == '-' || *First == '+')
    return false;
  unsigned long long Magnitude = 0;
  auto Result = std::from_chars(First, Last, Magnitude, Base);
  if (Result.ec != std::errc() || Result.ptr != Last || Magnitude > (1ULL << 62))
    return false;
  AValue = Negative ? -(long long)Magnitude : (long long)Magnitude;
  return true;
}

bool ParseDouble(const std::string &AText, double &AValue)
{
  const char *First = AText.data();
  const char *Last = First + AText.size();
  if (First != Last && *First == '+')
    ++First;
  auto Result = std::from_chars(First, Last, AValue);
  return First != Last && Result.ec == std::errc() && Result.ptr == Last && std::isfinite(AValue);
}

TCliArgs::TCliArgs(const std::vector<std::string> &AArgs, const std::vector<TOptionDef> &ADefs)
{
  bool OptionsEnded = false;
  for (std::size_t I = 0; I < AArgs.size(); ++I) {
    const std::string &Arg = AArgs[I];
    if (OptionsEnded || Arg.size() < 2 || Arg[0] != '-') {
      FFiles.push_back(Arg);
      continue;
    }
    if (Arg == "--") {
      OptionsEnded = true;
      continue;
    }
    const TOptionDef *Def = nullptr;
    std::string Shown = Arg;
    std::string Value;
    bool HasInlineValue = false;
    if (Arg[1] == '-') {
      std::string Name = Arg.substr(2);
      std::size_t Equals = Name.find('=');
      if (Equals != std::string::npos) {
        Value = Name.substr(Equals + 1);
        Name.resize(Equals);
        HasInlineValue = true;
        Shown = "--" + Name;
      }
      Def = FindLong(ADefs, Name);
    } else if (Arg.size() == 2) {
      Def = FindShort(ADefs, Arg[1]);
    }
    if (!Def)
      throw EUsageError("unknown option '" + Shown + "'");
    if (!Def->ValueName) {
      if (HasInlineValue)
        throw EUsageError("option '" + Shown + "' takes no value");
      FValues[Def->Long] = "";
      continue;
    }
    if (!HasInlineValue) {
      // The next word is the value even when it starts with '-', so that
      // negative numbers ("--oblique -15") work.
      if (I + 1 >= AArgs.size())
        throw EUsageError("option '" + Shown + "' needs a value (" + Def->ValueName + ")");
      Value = AArgs[++I];
    }
    FValues[Def->Long] = Value;
  }
}

std::string TCliArgs::Value(const std::string &ALong, const std::string &ADefault) const
{
  auto It = FValues.find(ALong);
  return It == FValues.end() ? ADefault : It->second;
}

int TCliArgs::IntValue(const std::string &ALong, int ADefault, int AMin, int AMax) const
{
  if (!Has(ALong))
    return ADefault;
  long long V = 0;
  if (!ParseInteger(Value(ALong), V))
    throw EUsageError("option '--" + ALong + "' needs a whole number, not '" + Value(ALong) + "'");
  if (V < AMin || V > AMax)
    throw EUsageError("option '--" + ALong + "' must lie in " + ValueRangeText(AMin, AMax) +
                      ", not " + Value(ALong));
  return int(V);
}

double TCliArgs::DoubleValue(const std::string &ALong, double ADefault, double AMin,
                             double AMax) const
{
  if (!Has(ALong))
    return ADefault;
  double V = 0;
  if (!ParseDouble(Value(ALong), V))
    throw EUsageError("option '--" + ALong + "' needs a number, not '" + Value(ALong) + "'");
  if (V < AMin || V > AMax)
    throw EUsageError("option '--" + ALong + "' must lie in " + ValueRangeText(AMin, AMax) +
                      ", not " + Value(ALong));
  return V;
}

std::string OptionsHelp(const std::vector<TOptionDef> &ADefs)
{
  std::vector<std::string> Left;
  std::size_t Width = 0;
  for (const TOptionDef &Def : ADefs) {
    std::string Text = Def.Short ? std::string("-") + Def.Short + ", " : std::string("    ");
    Text += std::string("--") + Def.Long;
    if (Def.ValueName)
      Text += std::string(" ") + Def.ValueName;
    Width = std::max(Width, Text.size());
    Left.push_back(Text);
  }
  std::string Help = "Options:\n";
  for (std::size_t I = 0; I < ADefs.size(); ++I)
    Help += "  " + Left[I] + std::string(Width - Left[I].size() + 2, ' ') + ADefs[I].Help + "\n";
  return Help;
}
