// SPDX-License-Identifier: MIT
#include "CliOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Turns the words of a command line into files and checked option values, answers typed questions
// about them, and writes the help text for the same options. The TCliArgs constructor matches
// words to options with FindLong and FindShort, stores raw text by option address and then has
// CheckValue test it. Later reads go through Lookup, which also catches a command that asks for an
// undeclared option or the wrong kind. Numbers are kept as text and parsed again on reading, so
// checking and reading share ParseInteger and ParseDouble.
const TOption *FindLong(const TOptionList &AOptions, const std::string &AName)
{
  for (const TOption *Option : AOptions)
    if (AName == Option->Long)
      return Option;
  return nullptr;
}

// A Short of 0 marks an option without a letter, so it is skipped before the comparison.
const TOption *FindShort(const TOptionList &AOptions, char AName)
{
  for (const TOption *Option : AOptions)
    if (Option->Short != 0 && Option->Short == AName)
      return Option;
  return nullptr;
}

// A number of an option as help and messages show it: a whole number's
// digits in full ("2000000000", not "2e+09").
std::string NumberText(const TOption &AOption, double AValue)
{
  if (AOption.Kind == TOptionKind::okInteger)
    return std::to_string((long long)AValue);
  char Buffer[32];
  auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, AValue);
  return std::string(Buffer, Result.ptr);
}

std::string RangeText(const TOption &AOption)
{
  return NumberText(AOption, AOption.Min) + ".." + NumberText(AOption, AOption.Max);
}

// Throws the usage error for a value of AOption that is not of its kind.
void CheckValue(const TOption &AOption, const std::string &AValue)
{
  const std::string Name = std::string("option '--") + AOption.Long + "'";
  const std::string Given = ", not '" + AValue + "'";
  switch (AOption.Kind) {
  case TOptionKind::okFlag:
  case TOptionKind::okString:
    return;
  case TOptionKind::okChoice:
    // Compared exactly, case included, so "Shapes" is no match for "shapes".
    for (const char *Choice : AOption.Choices)
      if (AValue == Choice)
        return;
    throw EUsageError(Name + " takes " + ChoicesText(AOption) + Given);
  case TOptionKind::okInteger:
  case TOptionKind::okDouble: {
    double V = 0;
    bool Valid = false;
    if (AOption.Kind == TOptionKind::okInteger) {
      long long Whole = 0;
      Valid = ParseInteger(AValue, Whole);
      V = double(Whole);
    } else {
      Valid = ParseDouble(AValue, V);
    }
    // An option with its own wording in Expected uses it for malformed and out-of-range values
    // alike; the two general messages below serve the others.
    if (AOption.Expected && (!Valid || V < AOption.Min || V > AOption.Max))
      throw EUsageError(Name + " needs " + AOption.Expected + Given);
    if (!Valid)
      throw EUsageError(Name + " needs " +
                        (AOption.Kind == TOptionKind::okInteger ? "a whole number" : "a number") +
                        Given);
    if (V < AOption.Min || V > AOption.Max)
      throw EUsageError(Name + " must lie in " + RangeText(AOption) + ", not " + AValue);
    return;
  }
  }
}

} // namespace

// Takes an optional sign and decimal or 0x digits, and the whole text must be used up. AValue is
// left unchanged on failure. "-0x1F" gives -31.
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
  // At least one character must follow the prefix. A bare "0x" stays decimal and fails at the 'x'.
  if (Last - First > 2 && First[0] == '0' && (First[1] == 'x' || First[1] == 'X')) {
    Base = 16;
    First += 2;
  }
  // Nothing left, or a second sign as in "+-5" or "0x-5", is no number.
  if (First == Last || *First == '-' || *First == '+')
    return false;
  unsigned long long Magnitude = 0;
  auto Result = std::from_chars(First, Last, Magnitude, Base);
  // The limit of 2^62 leaves room in long long for either sign, so the conversion and the negation
  // below cannot overflow.
  if (Result.ec != std::errc() || Result.ptr != Last || Magnitude > (1ULL << 62))
    return false;
  AValue = Negative ? -(long long)Magnitude : (long long)Magnitude;
  return true;
}

// AValue may be changed even when the result is false: "1.5x" stores 1.5 and then fails for its
// tail. Callers have to go by the result.
bool ParseDouble(const std::string &AText, double &AValue)
{
  const char *First = AText.data();
  const char *Last = First + AText.size();
  // from_chars accepts a minus but no plus, so the plus is stepped over here.
  if (First != Last && *First == '+')
    ++First;
  auto Result = std::from_chars(First, Last, AValue);
  // from_chars also reads "inf" and "nan", which the last test turns away.
  return First != Last && Result.ec == std::errc() && Result.ptr == Last && std::isfinite(AValue);
}

// Collects everything first and checks values last. Unknown options and missing values throw at
// once, in the order of the words.
TCliArgs::TCliArgs(const std::vector<std::string> &AArgs, const TOptionList &AOptions)
    : FOptions(AOptions)
{
  bool OptionsEnded = false;
  for (std::size_t I = 0; I < AArgs.size(); ++I) {
    const std::string &Arg = AArgs[I];
    // A lone "-" is too short to be an option and counts as a file, as does every word after "--".
    if (OptionsEnded || Arg.size() < 2 || Arg[0] != '-') {
      FFiles.push_back(Arg);
      continue;
    }
    if (Arg == "--") {
      OptionsEnded = true;
      continue;
    }
    const TOption *Option = nullptr;
    std::string Shown = Arg;
    std::string Value;
    bool HasInlineValue = false;
    if (Arg[1] == '-') {
      std::string Name = Arg.substr(2);
      std::size_t Equals = Name.find('=');
      // Split at the first '=', so "--source=a=b" has the value "a=b", and "--source=" has an
      // empty one that still counts as given.
      if (Equals != std::string::npos) {
        Value = Name.substr(Equals + 1);
        Name.resize(Equals);
        HasInlineValue = true;
        Shown = "--" + Name;
      }
      Option = FindLong(FOptions, Name);
    } else if (Arg.size() == 2) {
      // Letters are not bundled and take no attached value: "-ofile" leaves Option null and is
      // reported as unknown.
      Option = FindShort(FOptions, Arg[1]);
    }
    if (!Option)
      throw EUsageError("unknown option '" + Shown + "'");
    if (!Option->TakesValue() && HasInlineValue)
      throw EUsageError("option '" + Shown + "' takes no value");
    if (Option->TakesValue() && !HasInlineValue) {
      // The next word is the value even when it starts with '-', so that
      // negative numbers ("--oblique -15") work.
      if (I + 1 >= AArgs.size())
        throw EUsageError("option '" + Shown + "' needs a value (" + Option->ValueName + ")");
      Value = AArgs[++I];
    }
    // A repeated option replaces its earlier value, so the last one wins and each option has one
    // entry.
    auto Given = std::find_if(FValues.begin(), FValues.end(),
                              [Option](const auto &AValue) { return AValue.first == Option; });
    if (Given != FValues.end())
      Given->second = Value;
    else
      FValues.emplace_back(Option, Value);
  }
  // A request for help must not fail over a bad value elsewhere on the line, so the checks are
  // skipped.
  for (const auto &Given : FValues)
    if (Given.first == &OptHelp)
      return;
  for (const auto &[Option, Value] : FValues)
    CheckValue(*Option, Value);
}

// Gives null for a declared option that was not given. The two throws concern mistakes in a
// command's code, not in what the user typed. Options are matched by address, so an equal copy
// would not be found.
const std::string *TCliArgs::Lookup(const TOption &AOption,
                                    std::initializer_list<TOptionKind> AKinds) const
{
  if (std::find(FOptions.begin(), FOptions.end(), &AOption) == FOptions.end())
    throw EOptionLookupError(std::string("option '--") + AOption.Long +
                             "' is not declared for this command");
  if (std::find(AKinds.begin(), AKinds.end(), AOption.Kind) == AKinds.end())
    throw EOptionLookupError(std::string("option '--") + AOption.Long +
                             "' is read as another kind than it is declared");
  for (const auto &[Option, Value] : FValues)
    if (Option == &AOption)
      return &Value;
  return nullptr;
}

bool TCliArgs::Has(const TOption &AOption) const
{
  using enum TOptionKind;
  return Lookup(AOption, {okFlag, okString, okInteger, okDouble, okChoice}) != nullptr;
}

// Gives the value as typed. Flags are left out of the kinds, so asking for the text of one throws.
std::string TCliArgs::Text(const TOption &AOption) const
{
  using enum TOptionKind;
  const std::string *Value = Lookup(AOption, {okString, okInteger, okDouble, okChoice});
  if (Value)
    return *Value;
  // Only a choice has its default here; a number that was not given yields an empty string, not
  // its default.
  return AOption.ChoiceDefault ? AOption.ChoiceDefault : "";
}

double TCliArgs::NumberValue(const TOption &AOption) const
{
  // The kind to ask for follows the option; anything but a number fails the okDouble lookup and
  // throws.
  const std::string *Value =
      Lookup(AOption, {AOption.Kind == TOptionKind::okInteger ? TOptionKind::okInteger
                                                              : TOptionKind::okDouble});
  if (!Value) {
    if (!AOption.Default)
      throw EOptionLookupError(std::string("option '--") + AOption.Long +
                               "' has no default; ask Has() first");
    return *AOption.Default;
  }
  // Checked when parsed.
  double V = 0;
  long long Whole = 0;
  if (AOption.Kind == TOptionKind::okInteger && ParseInteger(*Value, Whole))
    V = double(Whole);
  else
    ParseDouble(*Value, V);
  return V;
}

int TCliArgs::Int(const TOption &AOption) const
{
  if (AOption.Kind != TOptionKind::okInteger)
    throw EOptionLookupError(std::string("option '--") + AOption.Long + "' is not a whole number");
  // Relies on the option's declared range lying within int, since nothing is checked at the cast.
  return int(NumberValue(AOption));
}

double TCliArgs::Double(const TOption &AOption) const
{
  if (AOption.Kind != TOptionKind::okDouble)
    throw EOptionLookupError(std::string("option '--") + AOption.Long + "' is not a number");
  return NumberValue(AOption);
}

// Three choices read "unifont, bigfont or shapes", two are joined by " or " alone, and a single
// one stands by itself.
std::string ChoicesText(const TOption &AOption)
{
  std::string Text;
  for (std::size_t I = 0; I < AOption.Choices.size(); ++I)
    Text += (I == 0                            ? ""
             : I + 1 == AOption.Choices.size() ? " or "
                                               : ", ") +
            std::string(AOption.Choices[I]);
  return Text;
}

std::string OptionHelpText(const TOption &AOption)
{
  std::string Notes;
  if (AOption.Kind == TOptionKind::okInteger || AOption.Kind == TOptionKind::okDouble)
    Notes = RangeText(AOption);
  else if (AOption.Kind == TOptionKind::okChoice)
    Notes = ChoicesText(AOption);
  std::string Default;
  // A written default goes before a computed one, for defaults that depend on other options.
  if (AOption.DefaultText)
    Default = AOption.DefaultText;
  else if (AOption.Default)
    Default = NumberText(AOption, *AOption.Default);
  else if (AOption.ChoiceDefault)
    Default = AOption.ChoiceDefault;
  // The semicolon keeps a choice's default apart from its comma-separated list: "unifont, bigfont
  // or shapes; default unifont".
  if (!Default.empty())
    Notes += (Notes.empty()                           ? "default "
              : AOption.Kind == TOptionKind::okChoice ? "; default "
                                                      : ", default ") +
             Default;
  return Notes.empty() ? AOption.Help : std::string(AOption.Help) + " (" + Notes + ")";
}

// Prefers the short form where there is one: "-o OUT.shx", but "--kind KIND".
std::string OptionSynopsis(const TOption &AOption)
{
  std::string Text =
      AOption.Short ? std::string("-") + AOption.Short : std::string("--") + AOption.Long;
  if (AOption.ValueName)
    Text += std::string(" ") + AOption.ValueName;
  return Text;
}

// Works in two passes, because the help column can be placed only once the widest left part is
// known.
std::string OptionsHelp(const TOptionList &AOptions)
{
  std::vector<std::string> Left;
  std::size_t Width = 0;
  for (const TOption *Option : AOptions) {
    // Four blanks take the place of "-o, ", so the long names line up.
    std::string Text =
        Option->Short ? std::string("-") + Option->Short + ", " : std::string("    ");
    Text += std::string("--") + Option->Long;
    if (Option->ValueName)
      Text += std::string(" ") + Option->ValueName;
    Width = std::max(Width, Text.size());
    Left.push_back(Text);
  }
  std::string Help = "Options:\n";
  // Width is at least the size of each left part, so the unsigned subtraction cannot wrap, and two
  // blanks remain after the widest.
  for (std::size_t I = 0; I < AOptions.size(); ++I)
    Help += "  " + Left[I] + std::string(Width - Left[I].size() + 2, ' ') +
            OptionHelpText(*AOptions[I]) + "\n";
  return Help;
}
