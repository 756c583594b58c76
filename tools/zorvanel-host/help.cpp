#include <cstdio>
#include <string>

#include "arguments.hpp"
#include "commands.hpp"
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
      "Every output file appears whole or not at all: it is written under NAME.partial\n"
      "and renamed once complete; a refusal or a failure leaves no file behind.\n");
}

void printExitCodes() {
  std::printf(
      "\n"
      "Exit codes: 0 done; 2 bad command line; 3 a zone or script file that cannot be read or\n"
      "is refused; 4 the window closed without being validated (a script error, or a script\n"
      "that ends before validating); 5 an output file that cannot be written; 6 a module that\n"
      "cannot be loaded or lacks an export, or a call the library refused; 1 anything else.\n"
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
      "  zorvanel-host simulate ZONE --t-end T --step H --csv OUT [--png PLOT] [--m M]\n"
      "                [--mode M] [--load OHMS] [--lang L] [--progress]\n"
      "  zorvanel-host info ZONE [--mode M] [--lang L]\n"
      "  zorvanel-host [COMMAND] --help\n"
      "\n"
      "  edit      places a new source (MakeCompo) or edits a stored one (ChangeCompo),\n"
      "            the window driven by a UI script, and writes the validated zone\n"
      "  simulate  InitParCompo, then CalCompo and CalOpera at every time step; writes the\n"
      "            current per step as CSV%s and prints a summary\n"
      "  info      the InfoCompo and PrintCompo texts of a stored source\n",
      plotAvailable() ? " and as a PNG plot" : "");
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
      "zorvanel-host simulate ZONE --t-end T --step H --csv OUT [--png PLOT] [--m M]\n"
      "                       [--mode time|phasor] [--load OHMS] [--lang CODE] [--progress]\n"
      "\n"
      "Runs a host's transient loop over the source stored in ZONE, alone in a circuit:\n"
      "InitParCompo builds its two operation records (the source and its internal\n"
      "resistance), then at every time step t = k * H, from 0 to T, CalCompo (call kind 2)\n"
      "and CalOpera are called as a simulator calls them.\n"
      "\n"
      "  --t-end T     the end of the run in seconds (a number above 0: 0.03, 3e-2)\n"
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
      "                load_quadrature_A. Numbers use a decimal point.\n"
      "  --png PLOT    a PNG plot of the current against time, with labelled axes and a\n"
      "                dashed line where each pass of the waveform (phasor: each period)\n"
      "                begins%s\n"
      "  --progress    a progress bar on standard error (shown anyway for runs of 200000\n"
      "                steps or more when standard error is a terminal)\n"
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

}  // namespace zorvanel::hosttool
