// SPDX-License-Identifier: MIT
// The command table, help texts and dispatch of glyphwell-cli.
#include "GlyphwellCli.h"

#include "CliCommon.h"

#include <cstring>

#ifndef GLYPHWELL_VERSION
#define GLYPHWELL_VERSION "unknown"
#endif

namespace {

const char *const ProgramName = "glyphwell-cli";

} // namespace

// The order here is the order of the list in MainHelp, of the sections in the manual page and of
// the words in the shell completion, since all of them walk this table.
std::vector<const TCommand *> Commands()
{
  return {&InfoCommand(),     &GlyphsCommand(),    &ExportCommand(),  &RenderCommand(),
          &CheckCommand(),    &DiffCommand(),      &CompileCommand(), &ConvertCommand(),
          &CoverageCommand(), &ThumbnailCommand(), &MakeShxCommand()};
}

namespace {

// Matches the whole name, case included; there are no abbreviations. Gives nullptr for an unknown
// name, which RunCli turns into a usage error.
const TCommand *FindCommand(const std::string &AName)
{
  for (const TCommand *Command : Commands())
    if (AName == Command->Name)
      return Command;
  return nullptr;
}

} // namespace

std::string MainHelp()
{
  std::string Text = std::string("Usage: ") + ProgramName +
                     " COMMAND [ARGS...]\n"
                     "\n"
                     "Inspects, exports, renders, converts and checks compiled CAD shape fonts\n"
                     "(*.shx), the fonts of the Glyphwell viewer, without a display.\n"
                     "\n"
                     "Commands:\n";
  for (const TCommand *Command : Commands()) {
    std::string Name = Command->Name;
    // Pads the name to a column of 10, so "thumbnail" (9 letters) gets one space. A name must not
    // be longer than 10: the subtraction is unsigned and would wrap to a huge count.
    Text += "  " + Name + std::string(10 - Name.size(), ' ') + Command->Summary + "\n";
  }
  Text += std::string("\n") + "Run '" + ProgramName +
          " COMMAND --help' (or 'help COMMAND') for a command's options.\n"
          "Options may stand before or after the file names. '--version' shows the\n"
          "version.\n"
          "Exit status: 0 success, 1 a font or file error (reported as \"FILE: message\"\n"
          "on standard error; other fonts of the same run still go ahead), 2 wrong usage;\n"
          "diff exits as diff(1) does: 1 when the fonts differ, 2 on any trouble.\n"
          "The glyphs of one font may take 200 million drawing steps in all in one\n"
          "command (--max-steps), and an output file or document may hold 512 MiB\n"
          "(--max-output); past either the command stops with an error and\n"
          "leaves no partial file.\n";
  return Text;
}

// Works on a copy, so the table entry keeps only the command's own options. RunCli parses with
// this same list, so what the help shows is what the parser is given.
TOptionList OptionsOf(const TCommand &ACommand)
{
  TOptionList Options = ACommand.Options;
  Options.push_back(&OptHelp);
  return Options;
}

std::string UsageLine(const TCommand &ACommand)
{
  std::string Text = std::string(ACommand.Name) + " " + ACommand.Operands;
  // Counts the options the synopsis spells out, so that the end of the function can tell whether
  // any are left unmentioned.
  std::size_t Named = 0;
  for (const TUsageTerm &Term : ACommand.Synopsis) {
    std::string Alternatives;
    for (const TOption *Option : Term.OneOf)
      Alternatives += (Alternatives.empty() ? "" : " | ") + OptionSynopsis(*Option);
    Named += Term.OneOf.size();
    // A single required option stands bare, several required alternatives go in parentheses, and
    // anything optional goes in brackets.
    if (Term.Required && Term.OneOf.size() == 1)
      Text += " " + Alternatives;
    else
      Text += (Term.Required ? " (" : " [") + Alternatives + (Term.Required ? ")" : "]");
  }
  // Compares with the command's own options, without --help, so --help alone never adds
  // "[options]". For thumbnail one option is named and one exists, so nothing is added.
  if (Named < ACommand.Options.size())
    Text += " [options]";
  return Text;
}

std::string CommandHelp(const TCommand &ACommand)
{
  return std::string("Usage: ") + ProgramName + " " + UsageLine(ACommand) + "\n\n" +
         ACommand.Description + "\n" + OptionsHelp(OptionsOf(ACommand));
}

namespace {

// AHelpHint is empty or starts with its own space: " thumbnail" gives "Try 'glyphwell-cli
// thumbnail --help'". Returns the exit status so that callers can return the call itself.
int UsageError(std::ostream &AErr, const std::string &AMessage, const std::string &AHelpHint)
{
  AErr << ProgramName << ": " << AMessage << "\n"
       << "Try '" << ProgramName << AHelpHint << " --help' for more information.\n";
  return esUsage;
}

} // namespace

int RunCli(int argc, char **argv, std::ostream &AOut, std::ostream &AErr)
{
  // With argc 0 there is no program name to skip, and starting at argv + 1 would put the start of
  // the range past its end.
  std::vector<std::string> Args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (Args.empty())
    return UsageError(AErr, "no command given", "");
  const std::string Name = Args.front();
  if (Name == "--help" || Name == "-h" || Name == "help") {
    // Only the word "help" takes a command name; "--help info" prints the main help and ignores
    // the rest.
    if (Name == "help" && Args.size() > 1) {
      const TCommand *Command = FindCommand(Args[1]);
      if (!Command)
        return UsageError(AErr, "unknown command '" + Args[1] + "'", "");
      // A table entry with a null Run is carried out by the helper, and so is its help. It gets
      // the untouched argc and argv.
      if (!Command->Run)
        return HandOffToQtHelper(argc, argv, AOut, AErr);
      AOut << CommandHelp(*Command);
      return esSuccess;
    }
    AOut << MainHelp();
    return esSuccess;
  }
  if (Name == "--version") {
    AOut << ProgramName << " " << GLYPHWELL_VERSION << "\n";
    return esSuccess;
  }
  const TCommand *Command = FindCommand(Name);
  if (!Command)
    return UsageError(AErr, "unknown command '" + Name + "'", "");
  if (!Command->Run)
    return HandOffToQtHelper(argc, argv, AOut, AErr);

  // The parser must see only what follows the command name, or the name would count as an operand.
  Args.erase(Args.begin());
  const std::string Hint = std::string(" ") + Command->Name;
  try {
    TCliArgs Parsed(Args, OptionsOf(*Command));
    // Tested before Run, so "thumbnail --help" works although RunThumbnail would reject the
    // missing operands.
    if (Parsed.Has(OptHelp)) {
      AOut << CommandHelp(*Command);
      return esSuccess;
    }
    TCliContext Context(AOut, AErr);
    Context.Argc = argc;
    Context.Argv = argv;
    Command->Run(Parsed, Context);
    AOut.flush();
    // Run returns nothing; the outcome of the command is read from the context it reported to.
    return Context.ExitStatus();
  } catch (const EUsageError &E) {
    return UsageError(AErr, E.what(), Hint);
  } catch (const std::exception &E) {
    // The commands report font and file errors themselves; anything else
    // (out of memory, say) still ends as a failure with its message.
    AOut.flush();
    AErr << ProgramName << ": " << LocalMessage(E.what()) << "\n";
    return esFailure;
  }
}
