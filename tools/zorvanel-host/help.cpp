#include <cstdio>
#include <string>

#include "arguments.hpp"
#include "commands.hpp"
#include "ngspice_run.hpp"
#include "plot.hpp"

namespace zorvanel::hosttool {

namespace {

void printCommon() {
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

void printFiles() {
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

void printExitCodes() {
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

void printHelp() {
  std::printf(
      "zorvanel-host: a host program for the Zorvanel current source, to try the library\n"
      "without a circuit program: place or edit a source through its window, simulate it as\n"
      "a host's transient loop would, and show its texts.\n"
      "\n"
      "Usage:\n"
      "  zorvanel-host edit --script FILE --out ZONE [--zone EXISTING] [--mode M] [--lang L]\n"
      "  zorvanel-host simulate ZONE --t-end T --step H [--csv OUT] [--png PLOT] [--m M]\n"
      "                [--mode M] [--load OHMS] [--lang L] [--progress] [--force]\n"
      "  zorvanel-host info ZONE [--mode M] [--lang L]\n"
      "  zorvanel-host export ZONE --format pwl|csv --out FILE [--passes N] [--tolerance A]\n"
      "                [--name NAME] [--nodes P,N] [--mode M]\n"
      "  zorvanel-host import TABLE --out ZONE [--time-scale I] [--amplitude-scale I]\n"
      "  zorvanel-host ngspice NETLIST --source NAME=ZONE [--source ...] [--csv OUT]\n"
      "                [--png PLOT]\n"
      "  zorvanel-host [COMMAND] --help\n"
      "\n"
      "  edit      places a new source (MakeCompo) or edits a stored one (ChangeCompo),\n"
      "            the window driven by a UI script, and writes the validated zone\n"
      "  simulate  InitParCompo, then CalCompo and CalOpera at every time step; writes the\n"
      "            current per step as CSV%s and prints a summary\n"
      "  info      the InfoCompo and PrintCompo texts of a stored source\n"
      "  export    the source's current as a SPICE PWL source or a time,current CSV\n"
      "  import    a time,current table (CSV or SPICE PWL) as a point-curve zone\n"
      "  ngspice   a transient analysis in ngspice with the source inside it%s\n",
      plotAvailable() ? " and as a PNG plot" : "", ngspiceAvailable() ? "" : " (Linux only)");
  if (!plotAvailable())
    std::printf(
        "\nThis build draws no plot (--png): Debian has no Cairo for mingw-w64; the Linux\n"
        "build of zorvanel-host draws it.\n");
  printCommon();
  printFiles();
  printExitCodes();
}

void printEditHelp() {
  std::printf(
      "zorvanel-host edit --script FILE --out ZONE [--zone EXISTING] [--mode time|phasor]\n"
      "                   [--lang CODE]\n"
      "\n"
      "Places a new current source (MakeCompo, on a zeroed 2976-byte zone) or, with --zone,\n"
      "edits the source stored in EXISTING (ChangeCompo). The window that opens (the\n"
      "waveform editor in time mode, the amplitude-and-phase dialog in phasor mode) is\n"
      "driven by the UI script FILE instead of a user: the tool hands FILE to the library\n"
      "through ZORVANEL_UI_SCRIPT (docs/UI-SCRIPT.md lists the script lines). When the\n"
      "script validates the window, the zone is checked and written to ZONE; EXISTING is\n"
      "never changed (ZONE may name the same file: it is replaced whole).\n"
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
  printCommon();
  printFiles();
  printExitCodes();
}

void printSimulateHelp() {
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

void printInfoHelp() {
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

void printExportHelp() {
  std::printf(
      "zorvanel-host export ZONE --format pwl|csv --out FILE [--passes N] [--tolerance AMPS]\n"
      "                     [--name NAME] [--nodes P,N] [--mode time|phasor] [--lang CODE]\n"
      "\n"
      "Writes the current of the source stored in ZONE as straight lines between points,\n"
      "each point's value the one CalCompo gives at that time: the power switch, the\n"
      "generator sense, the time scale and once or endless cycle are those of the zone.\n"
      "Straight pieces are exact; curved pieces (functions, powers) are split until no\n"
      "probe lies further than the tolerance from the line; segment ends and the columns\n"
      "of a point curve are kept as corners, and a jump becomes two points 1 ps apart.\n"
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
      "  --passes N     passes written out (1 to 100000)\n"
      "  --tolerance A  the largest straight-line error in amperes; 1e-6 of the waveform's\n"
      "                 peak by default\n"
      "  --name NAME    the source's name after I (letters, digits, underscores): zv\n"
      "  --nodes P,N    its two nodes (the same characters): 1,0\n"
      "\n"
      "The summary gives the points written and the largest error of the lines against\n"
      "CalCompo on a check grid of 20000 times a pass.\n");
  printCommon();
  printFiles();
  printExitCodes();
}

void printImportHelp() {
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
      "nothing is written.\n"
      "\n"
      "  --time-scale I       0 (0.2 s per division) to 17 (0.5 us); by default the fastest\n"
      "                       whose pass of 10 divisions holds the table\n"
      "  --amplitude-scale I  0 (5 A per division) to 14 (0.1 mA); by default the finest\n"
      "                       that holds the table's peak\n");
  printFiles();
  printExitCodes();
}

void printNgspiceHelp() {
  std::printf(
      "zorvanel-host ngspice NETLIST --source NAME=ZONE [--source NAME=ZONE ...] [--csv OUT]\n"
      "                      [--png PLOT] [--lang CODE]\n"
      "\n"
      "%s"
      "Runs the transient analysis of NETLIST (a SPICE netlist: a title line, a .tran line,\n"
      ".end) in ngspice's shared library, libngspice.so.0 (Debian libngspice0), loaded when\n"
      "this command runs. Each source written\n"
      "  I<NAME> n+ n- dc 0 external\n"
      "takes the current that CalCompo gives for ZONE at every time point ngspice asks for,\n"
      "rejected and repeated points included; the zone's internal resistance is added across\n"
      "it as ngspice's own resistor R<NAME>_internal.\n"
      "\n"
      "  --source NAME=ZONE  binds the source I<NAME> to a zone file; every external source\n"
      "                      of the netlist needs one\n"
      "  --csv OUT           ngspice's vectors, one column each (time first), a row per\n"
      "                      time point\n"
      "  --png PLOT          the node voltages against time\n"
      "\n"
      "A source name the netlist lacks, a netlist ngspice refuses (its messages follow) or a\n"
      "missing ngspice library end the command without writing anything.\n",
      ngspiceAvailable() ? "" : "This build does not run ngspice: the command is Linux only.\n\n");
  printCommon();
  printExitCodes();
}

}  // namespace zorvanel::hosttool
