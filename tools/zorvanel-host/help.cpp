/*
 * Writes the command-line help to standard output: one text for the tool as a whole and one for
 * each command. Each public function prints its own part first, then the shared blocks that apply
 * to it (common options, file rules, exit codes), so those are worded in one place. The texts are
 * printf formats joined from neighbouring string literals, and their few conversions take the
 * language list, the module names and phrases that depend on whether this build has plotting or
 * ngspice. Nothing is returned or stored: the calling command picks the exit code. Limits and
 * defaults appear here as plain digits, so a change to one in the code has to be repeated in its
 * text.
 */
#include <cstdio>
#include <string>

#include "arguments.hpp"
#include "commands.hpp"
#include "ngspice_run.hpp"
#include "plot.hpp"

namespace zorvanel::hosttool {

namespace {

// Ends the help of the commands that share these options. printImportHelp leaves the block out,
// because runImport accepts neither --mode nor --lang. The block opens with its own empty line, so
// callers print no separator before it.
void printCommon() {
  // The single %s takes languageList(), so the codes shown follow that list instead of a second
  // copy here. If the call returns a temporary string, it lives until the end of this statement,
  // which keeps the c_str() pointer valid while printf reads it.
  std::printf(
      "\n"
      "Common options:\n"
      "  --mode time|phasor  the host's working mode (host parameter 22): time, the default,\n"
      "                      is time-domain mode (the waveform editor, segment or point-curve\n"
      "                      sources); phasor is amplitude-and-phase mode (the small dialog,\n"
      "                      a sinusoid given by amplitude, phase and frequency)\n"
      "  --lang CODE         language of the library's texts: %s\n"
      "                      (a code or its Windows language number); en by default\n"
      "  --help              this text\n",
      languageList().c_str());
}

// The rules for files, shared by the commands whose help explains zone files. The ngspice help
// goes without this block. Like the other shared blocks it starts with an empty line and ends with
// a newline, so blocks can follow each other in a row.
void printFiles() {
  // The text is itself the format and has no arguments, so a percent sign added here must be
  // written as %%. The count rule by example: Ipt = 50 is a multiple of 10 within 300 and, for
  // formula segments, needs Ifnc = 3 * 50 / 10 = 15; the largest Ipt, 300, needs 90; Ipt = 55 is
  // refused whatever Ifnc is.
  std::printf(
      "\n"
      "Zone files hold the 2976-byte parameter zone exactly as a host stores it with a\n"
      "circuit (little-endian, nothing before or after it). A zone is refused, and nothing\n"
      "is written, when its size is not 2976 bytes or its counts do not fit: Ipt negative,\n"
      "above 300 or not a multiple of 10, or, for formula segments (Dfnc[138] = 0), Ifnc\n"
      "other than 3 * Ipt / 10.\n"
      "Every output file appears whole or not at all: it is written to a temporary file of\n"
      "its own beside it (NAME.XXXXXXXX.partial, created exclusively) and renamed over it\n"
      "once complete; a refusal, a failure or Ctrl-C (exit 130; SIGTERM 143) leaves no file\n"
      "behind and the old file as it was. A symbolic link is written through (its target is\n"
      "replaced); a device, a FIFO and - (standard output) are written directly; a\n"
      "directory is refused.\n"
      "Numbers are written as in SPICE, with a decimal point: 0.001, 1e-3, 1m, 1ms, 10u,\n"
      "1meg; options take --name value or --name=value.\n");
}

// Closes the help of the tool and of each command. The codes are typed as digits while the
// commands return named constants such as kExitOk and kExitUsage, so both have to change together.
// The two interrupt codes follow the shell convention of 128 plus the signal number: SIGINT is 2,
// giving 130, and SIGTERM is 15, giving 143.
void printExitCodes() {
  // Two platform-dependent parts enter in different ways. ZORVANEL_INSTALLED_MODULE_DIR must be a
  // string literal, because the compiler joins it to its neighbours and it becomes part of the
  // format; a percent sign in it would be read as a conversion. The module file names are an
  // ordinary argument for the %s, chosen by the preprocessor at the end of the argument list.
  std::printf(
      "\n"
      "Exit codes: 0 done; 2 bad command line; 3 a zone or script file that cannot be read or\n"
      "is refused; 4 the window closed without being validated (a script error, or a script\n"
      "that ends before validating); 5 an output file that cannot be written; 6 a module that\n"
      "cannot be loaded or lacks an export, or a call the library refused; 130 and 143\n"
      "interrupted by Ctrl-C (SIGINT) or SIGTERM, nothing left behind; 1 anything else.\n"
      "\n"
      "The modules Zorvanel and Bexlumar (%s) are loaded by path from the directory named\n"
      "by ZORVANEL_MODULE_DIR, else, for an installed tool, from the install's module folder\n"
      "(" ZORVANEL_INSTALLED_MODULE_DIR
      " beside the tool's own), else from the current\n"
      "directory, as a host loads them.\n",
#if defined(_WIN32)
      "Zorvanel.dll, Bexlumar.dll"
#else
      "Zorvanel.so, Bexlumar.so"
#endif
  );
}

}  // namespace

// The help of the tool without a command: the usage lines, one short description per command, then
// the three shared blocks. A new command or option needs its usage line here as well as in its own
// help function.
void printHelp() {
  // The two %s are filled in the order they stand in the text: the first ends the simulate entry's
  // mention of CSV, the second ends the ngspice entry. Moving either entry past the other means
  // swapping the arguments too, since printf matches them by position only and both are strings,
  // so no compiler warning would tell.
  std::printf(
      "zorvanel-host: a host program for the Zorvanel current source, to try the library\n"
      "without a circuit program: place or edit a source through its window, simulate it as\n"
      "a host's transient loop would, and show its texts.\n"
      "\n"
      "Usage:\n"
      "  zorvanel-host edit [--script FILE] --out ZONE [--zone EXISTING] [--mode M] [--lang L]\n"
      "  zorvanel-host simulate ZONE --t-end T --step H [--csv OUT] [--png PLOT] [--m M]\n"
      "                [--mode M] [--load OHMS] [--lang L] [--progress] [--force]\n"
      "  zorvanel-host info ZONE [--mode M] [--lang L]\n"
      "  zorvanel-host export ZONE --format pwl|csv --out FILE [--passes N] [--tolerance A]\n"
      "                [--name NAME] [--nodes P,N] [--mode M]\n"
      "  zorvanel-host import TABLE --out ZONE [--time-scale I] [--amplitude-scale I]\n"
      "  zorvanel-host import --spice STATEMENT --out ZONE [--step H] [--time-scale I]\n"
      "  zorvanel-host ngspice NETLIST --source NAME=ZONE [--source ...] [--csv OUT]\n"
      "                [--png PLOT] [--timeout S] [--no-breakpoints]\n"
      "  zorvanel-host [COMMAND] --help\n"
      "\n"
      "  edit      places a new source (MakeCompo) or edits a stored one (ChangeCompo),\n"
      "            in its window (for you, or driven by a UI script), and writes the zone\n"
      "  simulate  InitParCompo, then CalCompo and CalOpera at every time step; writes the\n"
      "            current per step as CSV%s and prints a summary\n"
      "  info      the InfoCompo and PrintCompo texts of a stored source\n"
      "  export    the source's current as a SPICE source (SIN or PWL, exact where the\n"
      "            zone allows) or a time,current CSV\n"
      "  import    a time,current table (CSV or SPICE PWL) as a point-curve zone, or a\n"
      "            SPICE PULSE, SIN, EXP or PWL statement as the segments of its pieces\n"
      "  ngspice   a transient analysis in ngspice with the source inside it%s\n",
      plotAvailable() ? " and as a PNG plot" : "", ngspiceAvailable() ? "" : " (Linux only)");
  // Printed between the command list and the common options, and only by a build without plotting.
  // The usage lines above show --png in every build, so this note is what tells the user that it
  // has no effect here; the simulate entry has already dropped its mention of a plot.
  if (!plotAvailable())
    std::printf(
        "\nThis build draws no plot (--png): Debian has no Cairo for mingw-w64; the Linux\n"
        "build of zorvanel-host draws it.\n");
  // The shared blocks run from options to files to exit codes, the same order as in the help of
  // the commands, so a reader finds them in the same place each time.
  printCommon();
  printFiles();
  printExitCodes();
}

// The help of edit covers both ways of driving the window, by a script or by the user, and keeps
// their common rule in view: the zone file is written only after the window was validated.
void printEditHelp() {
  // A plain format without conversions. The two sample script lines are meant to be copied, so
  // their wording has to match what the script reader accepts. Exit code 4 is named twice, for the
  // window closed by the user and for the script that fails or ends early, and must agree with the
  // list in printExitCodes.
  std::printf(
      "zorvanel-host edit [--script FILE] --out ZONE [--zone EXISTING] [--mode time|phasor]\n"
      "                   [--lang CODE]\n"
      "\n"
      "Places a new current source (MakeCompo, on a zeroed 2976-byte zone) or, with --zone,\n"
      "edits the source stored in EXISTING (ChangeCompo). The window that opens (the\n"
      "waveform editor in time mode, the amplitude-and-phase dialog in phasor mode) is\n"
      "driven by the UI script FILE instead of a user: the tool hands FILE to the library\n"
      "through ZORVANEL_UI_SCRIPT (docs/UI-SCRIPT.md lists the script lines). When the\n"
      "script validates the window, the zone is checked and written to ZONE; EXISTING is\n"
      "never changed (ZONE may name the same file: it is replaced whole).\n"
      "Without --script the window opens for you (on Linux on the X display of DISPLAY):\n"
      "the zone is written when you validate it; closing it (close box, Escape, Cancel)\n"
      "writes nothing and exits with 4. With no display, edit says so and stops (exit 2).\n"
      "\n"
      "  --script FILE    the UI script (UTF-8 text, one command a line)\n"
      "  --out ZONE       where the validated zone goes\n"
      "  --zone EXISTING  a zone file to edit instead of placing a new source\n"
      "\n"
      "The picture of the editor's screen is saved by a script line:\n"
      "  save screen Image1 screen.png\n"
      "and the whole window (Linux builds) by: save window window.png\n"
      "A script line that fails is reported on standard error with the script's name and\n"
      "the line number; the window then closes unvalidated, nothing is written, and the\n"
      "exit code is 4, as for a script that ends without validating.\n");
  // All three shared blocks apply: edit takes --mode and --lang, and it both reads and writes zone
  // files.
  printCommon();
  printFiles();
  printExitCodes();
}

// The help of simulate. Most of it describes the CSV columns, which differ between time-domain and
// phasor mode and grow when --load is given, so a change to the columns a run writes has to be
// carried over here.
void printSimulateHelp() {
  // Steps run from k = 0, so the count is one more than T / H: with T = 0.03 and H = 1e-5, k goes
  // from 0 to 3000, about 3001 rows. With M = 10 the same H has the waveform sampled every 1e-4 s.
  // The one %s follows the word legend: it is empty where plots can be drawn, else it ends the
  // sentence and adds two indented lines. The format supplies the newline after it, so the
  // argument must not end in one.
  std::printf(
      "zorvanel-host simulate ZONE --t-end T --step H [--csv OUT] [--png PLOT] [--m M]\n"
      "                       [--mode time|phasor] [--load OHMS] [--lang CODE] [--progress]\n"
      "                       [--force]\n"
      "\n"
      "Runs a host's transient loop over the source stored in ZONE, alone in a circuit:\n"
      "InitParCompo builds its two operation records (the source and its internal\n"
      "resistance), then at every time step t = k * H, from 0 to T, CalCompo (call kind 2)\n"
      "and CalOpera are called as a simulator calls them.\n"
      "\n"
      "  --t-end T     the end of the run in seconds (a number above 0: 0.03, 3e-2, 30m,\n"
      "                30ms)\n"
      "  --step H      the host's time step in seconds\n"
      "  --m M         the sampling factor handed to the library, a whole number from 1\n"
      "                (the default: the waveform at t itself; above 1 the waveform is\n"
      "                sampled every H * M seconds and interpolated)\n"
      "  --load OHMS   a load resistance across the source: the CSV and the summary add\n"
      "                the current through it and the voltage across it (the current\n"
      "                divides between the load and the internal resistance)\n"
      "  --csv OUT     the CSV file, one row per step. Time-domain mode: time_s,current_A\n"
      "                (CalCompo's value; an empty field where the library computed none,\n"
      "                an arithmetic fault), and with --load load_current_A,load_voltage_V.\n"
      "                Phasor mode: time_s,in_phase_A,quadrature_A,frequency_Hz as\n"
      "                CalOpera gives them, and with --load load_in_phase_A,\n"
      "                load_quadrature_A. Numbers use a decimal point. At least one of\n"
      "                --csv and --png; - is standard output (the summary then goes to\n"
      "                standard error)\n"
      "  --png PLOT    a PNG plot of the current against time, with labelled axes and a\n"
      "                dashed line where each pass of the waveform (phasor: each period)\n"
      "                begins; phasor mode draws the sinusoid i(t) = A sin(wt + phi) the\n"
      "                host's phasor stands for, its in-phase and quadrature values in\n"
      "                the legend%s\n"
      "  --progress    a progress bar on standard error (shown anyway for runs of 200000\n"
      "                steps or more when standard error is a terminal)\n"
      "  --force       write a CSV of more than 1 GB, or larger than the disk's free space\n"
      "                (refused otherwise, with its size, before the run starts)\n"
      "\n"
      "The summary on standard output gives the steps, the lowest and highest current, its\n"
      "RMS, the steps without a value, whether CalOpera agreed with CalCompo, and the time\n"
      "per step. A pass lasts 10 divisions of the zone's time scale; a source played once\n"
      "gives 0 after its first pass, one in endless cycle repeats it.\n",
      plotAvailable() ? ""
                      : ".\n                This build draws no plot (Debian has no Cairo for "
                        "mingw-w64):\n                --png is ignored with a note");
  printCommon();
  printFiles();
  printExitCodes();
}

// The help of info, the shortest one: the command only reads a zone and prints texts, so there are
// no output options to explain.
void printInfoHelp() {
  // The parenthesis lists what the summary line holds in each mode, which is why --mode matters
  // even to a command that only prints.
  std::printf(
      "zorvanel-host info ZONE [--mode time|phasor] [--lang CODE]\n"
      "\n"
      "Prints what a host shows of the source stored in ZONE: the one-line summary of\n"
      "InfoCompo (time mode: internal resistance, time scale, power switch; phasor mode:\n"
      "amplitude, phase, frequency, internal resistance) and the PrintCompo lines.\n");
  printCommon();
  printFiles();
  printExitCodes();
}

// The help of export. Its defaults and limits mirror exportOptions and exportTimeDomain: the name
// zv, the nodes 1,0, up to 100000 passes, 2000000 points, a check grid of 20000 times a pass and a
// tolerance of 1e-6 of the peak.
void printExportHelp() {
  // The three forms are listed in the order exportTimeDomain prefers them: SIN is tried first, and
  // PWL follows when SIN does not apply or misses the tolerance. The quotes round the plus sign
  // are escaped because they stand inside a string literal.
  std::printf(
      "zorvanel-host export ZONE --format pwl|csv --out FILE [--passes N] [--tolerance AMPS]\n"
      "                     [--name NAME] [--nodes P,N] [--mode time|phasor] [--lang CODE]\n"
      "\n"
      "Writes the current of the source stored in ZONE in a SPICE form, each value the one\n"
      "CalCompo gives: the power switch, the generator sense, the time scale and once or\n"
      "endless cycle are those of the zone. The form is the exact one where the zone has\n"
      "one, and the summary says which it chose and its largest error against CalCompo on a\n"
      "check grid of 20000 times a pass:\n"
      "  SIN(vo va freq 0 0 phase)  a zone in endless cycle whose every pass is one sine\n"
      "                 (--format pwl without --passes)\n"
      "  exact PWL      a zone of levels and straight pieces, or a point curve: its corners\n"
      "  sampled PWL    curved pieces (functions, powers) split until no probe lies further\n"
      "                 than the tolerance from the line\n"
      "Segment ends and the columns of a point curve are kept as corners, and a jump\n"
      "becomes two points 1 ps apart.\n"
      "\n"
      "  --format pwl   one SPICE line, continued by \"+\" lines:\n"
      "                   I<NAME> P N PWL(t1 i1 t2 i2 ...)\n"
      "                 the current flowing from P through the source to N. An endless\n"
      "                 cycle is written as one pass repeated by r=0 (Xyce; ngspice 39\n"
      "                 takes r= on voltage sources only), or with --passes as N passes\n"
      "                 written out; a source played once as its pass, then 0. A comment\n"
      "                 line gives the internal resistance, which a host adds across it.\n"
      "                 Phasor mode (--mode phasor): I<NAME> P N AC <A> <degrees>\n"
      "                 SIN(0 <A> <Hz> 0 0 <degrees + 90>) from CalOpera's phasor.\n"
      "  --format csv   time_s,current_A, one row a point (--passes passes, 1 by default)\n"
      "  --passes N     passes written out (1 to 100000); more than 2000000 points in all\n"
      "                 are refused before any is built\n"
      "  --tolerance A  the largest straight-line error in amperes; 1e-6 of the waveform's\n"
      "                 peak by default\n"
      "  --name NAME    the source's name after I (letters, digits, underscores): zv\n"
      "  --nodes P,N    its two nodes (the same characters): 1,0\n");
  printCommon();
  printFiles();
  printExitCodes();
}

// The help of import, in two parts, one for a table and one for --spice. The scale options are
// explained once, under the table form, and hold for both.
void printImportHelp() {
  // The limits follow from the scales: a pass is 10 divisions, so the slowest scale of 0.2 s gives
  // 10 * 0.2 = 2 s, and 5 divisions of 5 A give 25 A. Columns lie 1/30 division apart, so the last
  // one, 299, stands at 299 / 30 = 9.97 divisions, just short of the end of the pass. The 8 MB
  // limit is kMaxTableBytes of the import command.
  std::printf(
      "zorvanel-host import TABLE --out ZONE [--time-scale INDEX] [--amplitude-scale INDEX]\n"
      "\n"
      "Reads a table of time (s) and current (A) and stores it as a point curve: 300\n"
      "columns, column i at i/30 divisions of the time scale, each the table's value at\n"
      "that time by straight-line interpolation, 10000 (no point) outside the table's\n"
      "times. The zone is on, in receiver sense (the current keeps the table's sign),\n"
      "played once, ideal (1e15 ohm inside). The module starts each pass from 0 A and\n"
      "leads its end back to column 0's value.\n"
      "\n"
      "TABLE is CSV (two columns or more, the first two taken; commas, semicolons, tabs or\n"
      "spaces apart; a header line allowed; lines starting with # or * skipped) or a SPICE\n"
      "PWL list (PWL(t1 i1 t2 i2 ...), \"+\" continuation lines, scale factors such as 5m\n"
      "or 2u). A non-number, a time before 0 or before the one above, a last time past a\n"
      "pass (2 s at the slowest scale) and a current beyond 5 divisions of the amplitude\n"
      "scale either side (25 A at the largest) are refused with the line named, and\n"
      "nothing is written; so is a table larger than 8 MB, before it is read.\n"
      "\n"
      "  --time-scale I       0 (0.2 s per division) to 17 (0.5 us); by default the fastest\n"
      "                       whose pass of 10 divisions holds the table\n"
      "  --amplitude-scale I  0 (5 A per division) to 14 (0.1 mA); by default the finest\n"
      "                       that holds the table's peak\n"
      "\n"
      "zorvanel-host import --spice STATEMENT --out ZONE [--step H] [--time-scale INDEX]\n"
      "                     [--amplitude-scale INDEX]\n"
      "\n"
      "Stores a SPICE source form, from a netlist line (\"I1 1 0 PULSE(...)\") or alone, as a\n"
      "zone made of the form's own pieces, exactly:\n"
      "  PULSE(v1 v2 td tr tf pw per np) its levels and straight rise and fall, endless\n"
      "                                 with a pass of a whole number of periods (played\n"
      "                                 once without per, or with a count np of pulses)\n"
      "  SIN(vo va freq td theta phase) one sine segment a pass; delayed or damped, played\n"
      "                                 once (the damping an Exp denominator)\n"
      "  EXP(v1 v2 td1 tau1 td2 tau2)   an Exp segment a piece, played once; with tau1 and\n"
      "                                 tau2 apart, a point curve of 300 columns\n"
      "  PWL(t1 v1 ...) [td=T] [r=0]    its straight pieces; r=0 repeats the list\n"
      "The summary gives the largest error of the zone's CalCompo current against the\n"
      "statement over three periods (a pass played once) and what the zone leaves out (a\n"
      "source played once gives 0 A after its pass). A form that no zone holds is refused\n"
      "with the reason: more than 30 segments in a pass, a period beyond the slowest scale's\n"
      "pass of 2 s or that no pass holds a whole number of times, a delay the passes do not\n"
      "repeat, a peak beyond 25 A.\n"
      "  --step H   the .tran step the statement runs with: ngspice reads a 0 (or missing)\n"
      "             rise or fall of PULSE and td1, tau1, tau2 of EXP as it\n");
  // No printCommon here: --mode and --lang are not among the options runImport declares, so
  // listing them would offer options that import does not take.
  printFiles();
  printExitCodes();
}

// The help of ngspice. It is printed in full in a build that cannot run the command, with a notice
// placed before the description.
void printNgspiceHelp() {
  // The %s stands alone in front of the description. Its text carries its own two newlines, so the
  // notice becomes a paragraph of its own, and where ngspice is available the empty argument
  // leaves no gap. The two percent-free resistor and source patterns are literal text, to be kept
  // in step with the names the run really uses.
  std::printf(
      "zorvanel-host ngspice NETLIST --source NAME=ZONE [--source NAME=ZONE ...] [--csv OUT]\n"
      "                      [--png PLOT] [--timeout SECONDS] [--no-breakpoints] [--lang CODE]\n"
      "\n"
      "%s"
      "Runs the transient analysis of NETLIST (a SPICE netlist: a title line, a .tran line,\n"
      ".end) in ngspice's shared library, libngspice.so.0 (Debian libngspice0), loaded when\n"
      "this command runs, in ngspice's background thread. Each source written\n"
      "  I<NAME> n+ n- dc 0 external\n"
      "takes the current that CalCompo gives for ZONE at every time point ngspice asks for,\n"
      "rejected and repeated points included; the zone's internal resistance is added across\n"
      "it as ngspice's own resistor R<NAME>_internal. Each source tells ngspice\n"
      "(ngSpice_SetBkpt), a pass or two ahead, every time at which its waveform has a corner\n"
      "or a jump: segment ends, point-curve columns where the slope changes, the end of\n"
      "every pass; a jump gets breakpoints just before and after it too, so that ngspice's\n"
      "time points on either side carry their own side's current. Nodes joined by a single\n"
      "element are named before the run (ngspice's shared library may loop on them).\n"
      "\n"
      "  --source NAME=ZONE  binds the source I<NAME> to a zone file; every external source\n"
      "                      of the netlist needs one\n"
      "  --csv OUT           ngspice's vectors, one column each (time first), a row per\n"
      "                      time point\n"
      "  --png PLOT          the node voltages against time\n"
      "  --timeout SECONDS   the time limit of the analysis, 300 (5 minutes) by default;\n"
      "                      Ctrl-C halts it as well\n"
      "  --no-breakpoints    leaves ngspice's steps as it chooses them\n"
      "\n"
      "A halted analysis is reported with ngspice's last progress text, the time it had\n"
      "reached, its last warnings and the netlist lines of the nodes and elements they name,\n"
      "and nothing is written. A source name the netlist lacks, a netlist ngspice refuses\n"
      "(its messages follow) or a missing ngspice library end the command the same way.\n",
      ngspiceAvailable() ? "" : "This build does not run ngspice: the command is Linux only.\n\n");
  // The file rules are left out here; the common options and the exit codes still follow.
  printCommon();
  printExitCodes();
}

}  // namespace zorvanel::hosttool
