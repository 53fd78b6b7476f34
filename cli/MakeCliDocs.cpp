// SPDX-License-Identifier: MIT
// Build helper: writes the manual pages of glyphwell-cli and glyphwell and
// the bash completion of glyphwell-cli from the tool's own command table
// and help texts, so none of them can drift from what --help says.
//
// Usage: MakeCliDocs OUTDIR   (writes glyphwell-cli.1, glyphwell.1 and
//                              glyphwell-cli.bash-completion)
#include "CliCommon.h"
#include "GlyphwellCli.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef GLYPHWELL_VERSION
// Has to be a string literal, because the .TH lines below join it to their neighbouring literals
// at compile time.
#define GLYPHWELL_VERSION "unknown"
#endif

namespace {

// Unlike the version this has no fallback: the build must define GLYPHWELL_DOCS_DATE as a string,
// or this does not compile. Both manual pages carry it in their .TH line.
const char *const Date = GLYPHWELL_DOCS_DATE;

// Text for roff: backslashes escaped, minus signs as minus signs (so that
// options copied from the page work), no line starting with a control
// character.
std::string Roff(const std::string &AText)
{
  // Works character by character, so "a-b" becomes "a\-b" and a backslash becomes "\e". Text that
  // already holds roff markup must not pass through here, as its backslashes would be printed
  // instead of obeyed.
  std::string Out;
  for (char C : AText) {
    if (C == '\\')
      Out += "\\e";
    else if (C == '-')
      Out += "\\-";
    else
      Out += C;
  }
  // "\&" prints nothing but keeps the dot or quote from being the first character, where roff
  // would read a request. Only the start of the whole text is checked, which is why RoffParagraphs
  // calls this once for each line.
  if (!Out.empty() && (Out[0] == '.' || Out[0] == '\''))
    Out = "\\&" + Out;
  return Out;
}

std::vector<std::string> Lines(const std::string &AText)
{
  // A final line feed adds no empty line, while empty lines in between are kept: "a\n\nb\n" gives
  // "a", "" and "b". RoffParagraphs and CliManPage rely on those empty entries as paragraph and
  // section breaks.
  std::vector<std::string> Result;
  std::istringstream In(AText);
  for (std::string Line; std::getline(In, Line);)
    Result.push_back(Line);
  return Result;
}

// A help paragraph text: plain lines are filled; indented lines (tables of
// the help text) are kept as they stand.
std::string RoffParagraphs(const std::string &AText)
{
  std::string Out;
  bool Verbatim = false;
  for (const std::string &Line : Lines(AText)) {
    // Two leading spaces mark a table line. An empty line counts as not indented, so it ends a
    // table.
    const bool Indented = Line.compare(0, 2, "  ") == 0;
    if (Indented != Verbatim) {
      // Markup is written only where the kind of line changes. ".nf" stops roff from joining the
      // table's lines into a paragraph, and ".fi" and ".RE" undo it and the indent before plain
      // text goes on.
      Out += Indented ? ".PP\n.RS 2\n.nf\n" : ".fi\n.RE\n.PP\n";
      Verbatim = Indented;
    }
    Out += Line.empty() ? ".PP\n" : Roff(Line) + "\n";
  }
  // A table that runs to the end of the text is closed here; otherwise its indent and unfilled
  // lines would carry on into whatever the caller appends.
  if (Verbatim)
    Out += ".fi\n.RE\n";
  return Out;
}

// Bold spellings and an italic value name, for example "\fB\-s\fR, \fB\-\-size\fR \fIPX\fR" for
// thumbnail's size option. An option without a short letter or without a value leaves that part
// out.
std::string OptionTerm(const TOption &AOption)
{
  std::string Term;
  if (AOption.Short)
    Term += std::string("\\fB\\-") + AOption.Short + "\\fR, ";
  Term += std::string("\\fB\\-\\-") + Roff(AOption.Long) + "\\fR";
  if (AOption.ValueName)
    Term += std::string(" \\fI") + Roff(AOption.ValueName) + "\\fR";
  return Term;
}

// The description and the commands section are drawn from MainHelp and the command table. The
// sections from EXIT STATUS on are literals, so a changed limit, path or exit status has to be
// edited there by hand.
std::string CliManPage()
{
  std::string Out =
      std::string(".TH GLYPHWELL\\-CLI 1 \"") + Date +
      "\" \"Glyphwell " GLYPHWELL_VERSION "\" \"User Commands\"\n"
      ".SH NAME\n"
      "glyphwell\\-cli \\- inspect, export, render and check compiled CAD shape fonts\n"
      ".SH SYNOPSIS\n"
      ".B glyphwell\\-cli\n.I COMMAND\n[\\fIOPTIONS\\fR] [\\fIFILE\\fR...]\n.br\n"
      ".B glyphwell\\-cli\n\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR | \\fBhelp\\fR "
      "[\\fICOMMAND\\fR]\n"
      ".SH DESCRIPTION\n";
  // The main help without its usage line and its command list.
  const std::vector<std::string> Main = Lines(MainHelp());
  std::string Intro, Closing;
  bool InCommands = false, AfterCommands = false;
  // Starts at 1 to drop the usage line, which the SYNOPSIS section replaces.
  for (std::size_t I = 1; I < Main.size(); ++I) {
    // Relies on MainHelp's exact layout: a line that reads "Commands:", the list, then an empty
    // line. Text before it goes to Intro and text after the empty line to Closing; the list itself
    // is dropped, since the COMMANDS section gives each command in full. If the heading is
    // reworded there, it must be changed here too, or the list would end up in Intro.
    if (Main[I] == "Commands:") {
      InCommands = true;
      continue;
    }
    if (InCommands && Main[I].empty()) {
      InCommands = false;
      AfterCommands = true;
      continue;
    }
    if (!InCommands)
      (AfterCommands ? Closing : Intro) += Main[I] + "\n";
  }
  Out += RoffParagraphs(Intro) + ".PP\n" + RoffParagraphs(Closing);
  Out += ".SH COMMANDS\n";
  for (const TCommand *Command : Commands()) {
    Out += std::string(".SS \"") + Roff(Command->Name) + "\"\n";
    // The help text itself: usage, description, options.
    Out += ".B glyphwell\\-cli\n" + Roff(UsageLine(*Command)) + "\n.PP\n";
    std::string Description = Command->Description;
    Out += RoffParagraphs(Description);
    Out += ".PP\n\\fBOptions:\\fR\n";
    // OptionsOf appends --help, so each command's list has at least that entry, and has it last.
    for (const TOption *Option : OptionsOf(*Command))
      Out += ".TP\n" + OptionTerm(*Option) + "\n" + Roff(OptionHelpText(*Option)) + "\n";
  }
  // This text is added without Roff, because it carries font changes such as "\fB" that Roff would
  // escape. Minus signs in options are therefore written "\-" by hand, and "\(aq" gives a plain
  // apostrophe so that the example can be copied into a shell.
  Out +=
      ".SH EXIT STATUS\n"
      ".TP\n.B 0\nsuccess\n"
      ".TP\n.B 1\na font or file error, reported as \\fIFILE\\fR: \\fImessage\\fR on standard "
      "error; "
      "the other files of the same run still go ahead\n"
      ".TP\n.B 2\nwrong usage: an unknown command or option, or a missing or bad value\n"
      ".SH LIMITS\n"
      "A font whose glyphs would hold a command for minutes, or fill the disk, is stopped. "
      "The glyphs of one font may take \\fB\\-\\-max\\-steps\\fR drawing steps in all "
      "(200 million by default, many times what the largest real fonts need); "
      "an output file or document may hold \\fB\\-\\-max\\-output\\fR bytes "
      "(512 MiB by default). Past either the command stops with a message naming the font "
      "or the output, and no partial file is left behind. "
      "\\fBrender\\fR also stops past \\fB\\-\\-max\\-points\\fR points.\n"
      ".SH ENVIRONMENT\n"
      ".TP\n.B LANGUAGE, LC_ALL, LC_MESSAGES, LANG\n"
      "The language of the font messages, the check findings and the info rows: Russian under "
      "a Russian locale (the fonts' own texts), else English. The tool's own texts are English.\n"
      ".TP\n.B DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM\n"
      "\\fBrender\\fR and \\fBthumbnail\\fR draw with Qt; without a display Qt's offscreen "
      "platform is used.\n"
      ".SH FILES\n"
      ".TP\n.I /usr/libexec/glyphwell/glyphwell\\-cli\\-render\n"
      "the drawing program behind \\fBrender\\fR and \\fBthumbnail\\fR; the other commands run "
      "without "
      "loading Qt\n"
      ".TP\n.I /usr/share/glyphwell/translations/glyphwell_*.qm\n"
      "translations of the font messages\n"
      ".TP\n.I /usr/share/thumbnailers/glyphwell.thumbnailer\n"
      "makes file managers call \\fBglyphwell\\-cli thumbnail\\fR for previews of *.shx files\n"
      ".SH EXAMPLES\n"
      ".nf\n"
      "glyphwell\\-cli info fonts/*.shx\n"
      "glyphwell\\-cli glyphs iso3098.shx \\-\\-json\n"
      "glyphwell\\-cli export fonts/*.shx \\-\\-out\\-dir shp\n"
      "glyphwell\\-cli render iso3098.shx \\-\\-text \\(aqGlyphwell\\(aq \\-\\-height 10 \\-o "
      "text.svg\n"
      "glyphwell\\-cli render iso3098.shx \\-\\-sheet \\-o sheet.png\n"
      "glyphwell\\-cli check fonts/*.shx\n"
      "glyphwell\\-cli compile iso3098.shp \\-o iso3098.shx\n"
      "glyphwell\\-cli make\\-shx DejaVuSans.ttf \\-o dejavu.shx \\-\\-source dejavu.shp\n"
      "glyphwell\\-cli make\\-shx wqy\\-microhei.ttc \\-\\-kind bigfont \\-\\-codepage gbk \\-o "
      "wqyhei.shx\n"
      "glyphwell\\-cli thumbnail \\-\\-size 256 iso3098.shx preview.png\n"
      ".fi\n"
      ".SH SEE ALSO\n"
      ".BR glyphwell (1)\n";
  return Out;
}

// Nothing here comes from the command table: apart from the date and the version the page is fixed
// text, already in roff form. A change in the viewer's behaviour has to be carried over by hand.
std::string ViewerManPage()
{
  return std::string(".TH GLYPHWELL 1 \"") + Date +
         "\" \"Glyphwell " GLYPHWELL_VERSION "\" \"User Commands\"\n"
         ".SH NAME\n"
         "glyphwell \\- viewer for compiled CAD shape fonts (*.shx)\n"
         ".SH SYNOPSIS\n"
         ".B glyphwell\n[\\fIPATH\\fR]\n"
         ".SH DESCRIPTION\n"
         "Glyphwell shows the fonts of a folder: what kind of file each is, its header values, "
         "every glyph "
         "as a thumbnail, the chosen glyph drawn large with axes and an optional extents "
         "rectangle, its "
         "definition in SHP notation and the special codes it uses, and a typed text drawn in the "
         "font. "
         "It writes a font back out as an SHP source file.\n"
         ".PP\n"
         "With \\fIPATH\\fR, a folder opens that folder and a font opens its folder with that font "
         "selected; this is how the desktop opens a double-clicked *.shx file.\n"
         ".PP\n"
         "F1 opens the help document; the viewing parameters (text height, oblique angle, line "
         "weight, "
         "width factor, mirroring, arc smoothness, extents rectangle, origin, colours) are edited "
         "on the "
         "parameters page and kept between runs.\n"
         ".SH ENVIRONMENT\n"
         ".TP\n.B LANGUAGE, LC_ALL, LC_MESSAGES, LANG\n"
         "The language of the window: Russian under a Russian locale, English under any other.\n"
         ".SH FILES\n"
         ".TP\n.I ~/.config/Glyphwell/glyphwell.ini\n"
         "the viewing parameters of an installed viewer; a viewer run from a writable folder keeps "
         "them "
         "beside its executable instead (the executable's name with .ini)\n"
         ".TP\n.I /usr/share/glyphwell/help.pdf, /usr/share/glyphwell/help_en.pdf\n"
         "the help document, Russian and English\n"
         ".TP\n.I /usr/share/glyphwell/translations/glyphwell_*.qm\n"
         "translations of the window's texts\n"
         ".SH SEE ALSO\n"
         ".BR glyphwell\\-cli (1)\n";
}

// The result is placed between single quotes in the script and split at blanks by compgen -W, so a
// word must hold neither a blank nor a single quote.
std::string Join(const std::vector<std::string> &AWords)
{
  std::string Out;
  for (const std::string &W : AWords)
    Out += (Out.empty() ? "" : " ") + W;
  return Out;
}

// Needs no bash-completion helpers, so it also works where that package is
// missing.
std::string BashCompletion()
{
  // Each command adds its name to Names and one arm to Cases. The arm sets the option words, then
  // looks at the word before the cursor: if that is an option taking a value, it completes the
  // value and returns; otherwise control falls to the script's common end, which offers options or
  // font files.
  std::vector<std::string> Names;
  std::string Cases;
  for (const TCommand *Command : Commands()) {
    Names.push_back(Command->Name);
    // Options holds the words to offer. The other three sort the spellings of options that take a
    // value by what may follow: Files a file name, Dirs a folder, Valued something that cannot be
    // completed.
    std::vector<std::string> Options, Valued, Files, Dirs;
    std::string ChoiceCases;
    for (const TOption *Option : OptionsOf(*Command)) {
      for (const std::string &Spelling :
           {std::string("--") + Option->Long,
            Option->Short ? std::string("-") + Option->Short : std::string()}) {
        // An option without a short letter yields an empty second spelling.
        if (Spelling.empty())
          continue;
        // Only long spellings are longer than two characters, so "-s" is not offered as a word. It
        // still goes on to the lists below, so that its value is completed like that of "--size".
        if (Spelling.size() > 2)
          Options.push_back(Spelling);
        // A switch needs no arm: the word after it is completed as if the switch were not there.
        if (!Option->ValueName)
          continue;
        const std::string Value = Option->ValueName;
        // A fixed set of choices wins over the value's name. For the rest the name shown in the
        // help decides: "DIR" means a folder, and "OUT", "FILE" or a name with a dot means a file.
        // "PX" matches none and lands in Valued, so renaming a value in the option table can
        // change its completion.
        if (Option->Kind == TOptionKind::okChoice) {
          std::vector<std::string> Choices(Option->Choices.begin(), Option->Choices.end());
          ChoiceCases += "        " + Spelling + ") COMPREPLY=($(compgen -W '" + Join(Choices) +
                         "' -- \"$cur\")); return ;;\n";
        } else if (Value == "DIR")
          Dirs.push_back(Spelling);
        else if (Value.find('.') != std::string::npos || Value == "OUT" || Value == "FILE")
          Files.push_back(Spelling);
        else
          Valued.push_back(Spelling);
      }
    }
    Cases += std::string("    ") + Command->Name + ")\n      options='" + Join(Options) + "'\n";
    // Joins spellings into one pattern of a bash case, such as "--size|-s".
    auto Alternatives = [](const std::vector<std::string> &AList) {
      std::string Out;
      for (const std::string &W : AList)
        Out += (Out.empty() ? "" : "|") + W;
      return Out;
    };
    Cases += "      case $prev in\n" + ChoiceCases;
    // An arm is written only for a list that has entries, because a case arm without a pattern is
    // a syntax error in bash. A case with no arms at all is valid, so a command whose options take
    // no values needs no special treatment.
    if (!Files.empty())
      Cases += "        " + Alternatives(Files) + ") _glyphwell_cli_files '*'; return ;;\n";
    if (!Dirs.empty())
      Cases +=
          "        " + Alternatives(Dirs) + ") COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n";
    // Returns with COMPREPLY still empty, so that after "--size" no font files are offered where a
    // number is due.
    if (!Valued.empty())
      Cases += "        " + Alternatives(Valued) + ") return ;;\n";
    // The "esac" closes the case on the previous word, and the ";;" ends the command's own arm.
    Cases += "      esac\n      ;;\n";
  }
  // The generated arms must stand before "*)", since bash takes the first match.
  // _glyphwell_cli_files has no "cur" of its own and sees its caller's, as bash locals are visible
  // in called functions. Its IFS of a line feed keeps file names with blanks whole, and it offers
  // folders as well so that the user can descend into them. The font pattern needs extglob, which
  // is switched on only if it was off and then switched back, leaving the user's shell as it was.
  return "# bash completion for glyphwell-cli; generated from the tool's command table.\n"
         "_glyphwell_cli_files()\n"
         "{\n"
         "  local IFS=$'\\n' glob=$1\n"
         "  compopt -o filenames 2>/dev/null\n"
         "  COMPREPLY=($(compgen -d -- \"$cur\"))\n"
         "  COMPREPLY+=($(compgen -f -X \"!$glob\" -- \"$cur\"))\n"
         "}\n"
         "\n"
         "_glyphwell_cli()\n"
         "{\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "  local commands='" +
         Join(Names) +
         "'\n"
         "  COMPREPLY=()\n"
         "  if ((COMP_CWORD == 1)); then\n"
         "    COMPREPLY=($(compgen -W \"$commands help --help --version\" -- \"$cur\"))\n"
         "    return\n"
         "  fi\n"
         "  local options=''\n"
         "  case ${COMP_WORDS[1]} in\n"
         "    help)\n"
         "      ((COMP_CWORD == 2)) && COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
         "      return\n"
         "      ;;\n" +
         Cases +
         "    *) return ;;\n"
         "  esac\n"
         "  if [[ $cur == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
         "    return\n"
         "  fi\n"
         "  shopt -q extglob || { shopt -s extglob; local restore=1; }\n"
         "  _glyphwell_cli_files '*.@([sS][hH][xX]|[sS][hH][pP])'\n"
         "  [ -n \"${restore-}\" ] && shopt -u extglob\n"
         "}\n"
         "complete -F _glyphwell_cli glyphwell-cli\n";
}

bool Write(const std::string &APath, const std::string &AText)
{
  // Binary mode keeps line feeds as they are on every platform. An existing file is replaced.
  std::ofstream Out(APath, std::ios::binary);
  Out << AText;
  // Flushing before the test brings out write errors, such as a full disk, that would otherwise
  // surface only in the destructor, unseen. A failed open is caught as well, as the stream stays
  // in its failed state.
  return bool(Out.flush());
}

} // namespace

int main(int argc, char **argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: MakeCliDocs OUTDIR\n");
    return 2;
  }
  const std::string Dir = argv[1];
  // Stops at the first file that fails; those written before it stay. The folder must exist
  // already, as opening a file does not create it.
  const bool Ok = Write(Dir + "/glyphwell-cli.1", CliManPage()) &&
                  Write(Dir + "/glyphwell.1", ViewerManPage()) &&
                  Write(Dir + "/glyphwell-cli.bash-completion", BashCompletion());
  if (!Ok)
    std::fprintf(stderr, "MakeCliDocs: cannot write into %s\n", Dir.c_str());
  // A nonzero status tells the calling build that the set is incomplete; 2 is kept for wrong
  // usage.
  return Ok ? 0 : 1;
}
