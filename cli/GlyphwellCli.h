// SPDX-License-Identifier: MIT
// glyphwell-cli: the viewer's fonts from the command line. RunCli is the
// whole tool; main() only hands it the process's arguments and streams, and
// tests call it in-process the same way.
#pragma once

#include <ostream>

// Runs the command in argv[1..argc-1], writing results to AOut and errors to
// AErr. Returns the exit status: 0 success, 1 a font or file error (each
// reported as "FILE: message"), 2 wrong usage.
int RunCli(int argc, char **argv, std::ostream &AOut, std::ostream &AErr);
