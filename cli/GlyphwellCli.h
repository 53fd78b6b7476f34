// SPDX-License-Identifier: MIT
// glyphwell-cli: the viewer's fonts from the command line. RunCli is the
// whole tool; main() only hands it the process's arguments and streams, and
// tests call it in-process the same way.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs the command in argv[1..argc-1], writing results to AOut and errors to
// AErr. Returns the exit status: 0 success, 1 a font or file error (each
// reported as "FILE: message"), 2 wrong usage.
int RunCli(int argc, char **argv, std::ostream &AOut, std::ostream &AErr);

// The command table and the help texts, also for the build's generator of
// the manual page and the shell completion, so those cannot drift from
// --help.
struct TCommand;
struct TOption;
std::vector<const TCommand *> Commands();
std::string MainHelp();
std::string CommandHelp(const TCommand &ACommand);
// "export FONT... [-o OUT | --out-dir DIR] ...": the command's usage, after
// the program's name.
std::string UsageLine(const TCommand &ACommand);
// A command's own options and --help, which every command takes.
std::vector<const TOption *> OptionsOf(const TCommand &ACommand);
