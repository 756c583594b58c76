// zorvanel-host's readings of what a user types and gives it: SPICE numbers, options,
// tables as spreadsheets write them, the times of the CSV, output paths that are links,
// devices or a file of the user's, and the warning for a zone of the other mode.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "arguments.hpp"
#include "csv_row.hpp"
#include "output_file.hpp"
#include "simulation_csv.hpp"
#include "spice_number.hpp"
#include "table_import.hpp"
#include "tests/support/temporary_directory.hpp"
#include "tool_error.hpp"
#include "zone_file.hpp"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zorvanel::hosttool {
namespace {

// ---- Numbers -------------------------------------------------------------------------

TEST(SpiceNumbers, ScaleFactorsAndUnitsReadAsSpiceReadsThem) {
  struct Case {
    const char* token;
    const char* unit;
    std::optional<double> value;  // nothing: refused
  };
  // The unit must match what follows the factor: 1ms is the factor m and then the unit s, while in
  // 1min the rest "in" is not the unit and the token is refused. Meg has to win over m in either
  // case, or 1meg would read as 1e-3. An exponent may stand before a factor, so 1e-3k is 1e-3 *
  // 1e3 = 1. The bytes C2 B5 are the micro sign in UTF-8.
  const Case cases[] = {
      {"1m", "s", 1e-3},
      {"1ms", "s", 1e-3},
      {"10u", "s", 1e-5},
      {"10us", "s", 1e-5},
      {"1meg", "s", 1e6},
      {"1MEG", "s", 1e6},
      {"2.5k", "ohm", 2500},
      {"2.5kohm", "ohm", 2500},
      {"1s", "s", 1},
      {"0.005", "s", 0.005},
      {"+3", "", 3},
      {"5n", "", 5e-9},
      {"1e-3k", "", 1},
      {"1e+3", "", 1000},
      {"2.5E+3k", "", 2.5e6},
      {"-4E-2", "", -0.04},
      {"2\xc2\xb5s", "s", 2e-6},
      {"7A", "A", 7},
      {"1min", "s", {}},
      {"2x", "s", {}},
      {"0,5", "s", {}},
      {"", "s", {}},
      {"m", "s", {}},
      {"1e999", "", {}},
      {"++1", "", {}},
      {"nan", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    // The same double as the number written out in full: 10u is 1e-5 exactly, not 10 * 1e-6.
    EXPECT_EQ(spiceQuantity(c.token, c.unit), c.value);
  }
  // SPICE's own reading takes any unit after the factor.
  EXPECT_EQ(spiceValue("1mA"), 1e-3);
  EXPECT_EQ(spiceValue("3kHz"), 3e3);
  // Mil has to be matched before the factor m: 4mil is 4 * 25.4e-6 = 1.016e-4, not 4e-3 with the
  // unit "il".
  EXPECT_EQ(spiceValue("4mil"), 4 * 25.4e-6);
  EXPECT_EQ(spiceValue("1.5.2"), std::nullopt);
}

// The words are taken by value because argv needs writable char pointers. Those pointers lead into
// the strings held here, so the strings must not be moved or resized once argv is filled. No
// program name is put in front, unlike the argv of main. The flag beside each option name tells
// whether it takes a value.
Arguments parse(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  return Arguments("simulate", static_cast<int>(argv.size()), argv.data(), 0,
                   {{"t-end", true}, {"step", true}, {"force", false}});
}

TEST(CommandLine, TakesNameEqualsValueAndSpiceNumbers) {
  const Arguments arguments = parse({"--t-end=1ms", "--step", "10u", "--force"});
  EXPECT_EQ(arguments.positiveNumber("t-end", "s"), 1e-3);
  EXPECT_EQ(arguments.positiveNumber("step", "s"), 1e-5);
  EXPECT_TRUE(arguments.has("force"));
  // An empty text after the equals sign is a value that was given, not a missing one.
  EXPECT_EQ(parse({"--t-end="}).text("t-end"), "");
  // Parsing and reading the number both happen inside the try, so a message from either step comes
  // back. An empty string means that nothing was refused, which fails each comparison below.
  const auto refusal = [](std::vector<std::string> words) {
    try {
      (void)parse(std::move(words)).positiveNumber("t-end", "s");
    } catch (const ToolError& error) {
      return std::string(error.what());
    }
    return std::string();
  };
  EXPECT_EQ(refusal({"--force=yes"}), "option --force takes no value");
  EXPECT_EQ(refusal({"--t-end=1", "--t-end", "2"}), "option --t-end is given twice");
  EXPECT_NE(refusal({"--t-end", "1min"}).find("--t-end 1min: expected a number above 0"),
            std::string::npos);
  // The word after --t-end is its value even though it starts with a dash, so the refusal is about
  // the number and not about an unknown option.
  EXPECT_NE(refusal({"--t-end", "-1m"}).find("expected a number above 0"), std::string::npos);
}

// ---- Tables --------------------------------------------------------------------------

struct Row {
  double t, value;
};

// Cuts the parsed rows down to time and current, so that a whole table can be compared in one
// step. A refused table throws through here and fails the test.
std::vector<Row> rowsOf(const std::string& text) {
  std::vector<Row> rows;
  for (const TableRow& row : parseTable(text, "t.csv")) rows.push_back({row.t, row.value});
  return rows;
}

// Exact on purpose: 0,0001 and 100u must give the same double. It stands in the namespace of Row
// because the comparison of two vectors finds it through that namespace.
bool operator==(const Row& a, const Row& b) {
  return a.t == b.t && a.value == b.value;
}

// Returns the whole message of the refusal. "taken" stands for a table that was accepted, so a
// case that should be refused then fails with a readable difference.
std::string refusalOf(const std::string& text) {
  try {
    (void)parseTable(text, "t.csv");
  } catch (const ToolError& error) {
    return error.what();
  }
  return "taken";
}

TEST(Tables, EachSpreadsheetFormReadsAsTheValuesMeant) {
  const std::vector<Row> meant{{0, 0}, {0.0001, 0.5}, {0.0002, 1}};
  // A comma can be a decimal comma when something else separates the columns, as in "0,0001;0,5".
  // With commas between the columns the numbers need the point or an SI factor. The time 0.0001 is
  // also written as 100u and 0.1ms.
  const char* forms[] = {
      "time;current\n0;0\n0,0001;0,5\n0,0002;1\n",              // decimal comma, semicolons
      "time,current\n0,0\n0.0001,0.5\n0.0002,1\n",              // the point and commas
      "time\tcurrent\r\n0\t0\r\n0,0001\t0,5\r\n0,0002\t1\r\n",  // tabs, CRLF
      "\xEF\xBB\xBF"
      "0;0\n0,0001;0,5\n0,0002;1\n",  // a byte order mark, no header
      "\xEF\xBB\xBF"
      "t (s),i (A)\n0,0\n100u,500m\n200us,1A\n",                // SI factors and units
      "# a comment\n0 0\n0.1ms   0.5\n  0.2m 1\n",              // blanks, a comment
      "time_s;current_A\n0 s;0 A\n0,1 ms;0,5 A\n0,2 ms;1 A\n",  // a blank before the unit
  };
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    EXPECT_EQ(rowsOf(form), meant);
  }
}

TEST(Tables, WhatCannotBeToldApartIsRefusedNamingTheFileAndTheLine) {
  struct Case {
    const char* text;
    const char* refusal;
  };
  const Case cases[] = {
      {"time,current\n0,0\n0,0001,0,5\n",
       "t.csv:3: 4 fields where the header has 2: a decimal comma between comma separators "
       "cannot be told apart; separate the columns with ';' or a tab"},
      {"0;0\n0,5;1\n1.5;2\n",
       "t.csv:3: \"1.5\" has a decimal point where \"0,5\" (line 2) has a decimal comma: "
       "write every number of the table with the same one"},
      {"0;1.000,5\n", "t.csv:1: the current \"1.000,5\" is not a number"},
      {"0;0\n1min;1\n", "t.csv:2: the time \"1min\" is not a number"},
      {"0;0\n1;2V\n", "t.csv:2: the current \"2V\" is not a number"},
      {"time;current\n", "t.csv: the table holds no point"},
      {"0;0\n5\n", "t.csv:2: expected a time and a current, found \"5\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(refusalOf(c.text), c.refusal);
  }
}

// ---- The CSV's times -----------------------------------------------------------------

std::string general12(double t) {
  char text[64];
  // to_chars writes no terminating zero, so the string is built from the start of the buffer and
  // the end pointer it returns. This is the reference text: 12 significant digits, trailing zeros
  // dropped.
  return {text, std::to_chars(text, text + sizeof text, t, std::chars_format::general, 12).ptr};
}

// The writer under test, wrapped the same way: writeTime12 also returns the end of what it wrote.
std::string time12(double t) {
  char text[64];
  return {text, writeTime12(text, text + sizeof text, t)};
}

TEST(CsvTimes, AreTheTextToCharsWritesForEveryTimeOfARun) {
  // The times of runs: k * h for many steps, and the numbers around every boundary the
  // integer path has (powers of ten, halves of the last digit), and random ones.
  for (const double h : {1e-5, 1e-6, 3e-7, 1e-3, 0.1, 7e-4, 1.0 / 3, 2.5e-5, 1e-9})
    for (std::int64_t k = 0; k < 200'000; k += (k < 2000 ? 1 : 7)) {
      // The time is a product, not a running sum, so its rounding error does not grow with k. The
      // first 2000 steps are checked one by one and then every seventh, which makes 30286 times
      // for each h.
      const double t = static_cast<double>(k) * h;
      ASSERT_EQ(time12(t), general12(t)) << k << " * " << h;
      // At k = 0 this is the negative zero, whose sign has to come out as to_chars writes it.
      ASSERT_EQ(time12(-t), general12(-t)) << "-" << k << " * " << h;
    }
  for (int e = -16; e <= 16; ++e) {
    const double p = std::pow(10.0, e);
    // With p = 1, 0.5e-11 * p + p lies half a unit above 1 in the twelfth digit. 9.999999999995
    // lies at the half below 10, where rounding up carries into the next power of ten, while
    // 9.9999999999949 must stay at 9.99999999999. The neighbours from nextafter lie one double to
    // each side of the power.
    for (const double t : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), 5 * p,
                           0.5e-11 * p + p, 9.999999999995 * p, 9.9999999999949 * p})
      ASSERT_EQ(time12(t), general12(t)) << t;
  }
  // The seed is fixed, so a failure comes back on the next run with the same library. Drawing the
  // exponent evenly gives small and large magnitudes the same weight, from 1e-20 to 1e20.
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> exponent(-20, 20);
  for (int i = 0; i < 200'000; ++i) {
    const double t = std::pow(10.0, exponent(random));
    ASSERT_EQ(time12(t), general12(t)) << t;
  }
  EXPECT_EQ(time12(0.0), "0");
  EXPECT_EQ(time12(0.0025), "0.0025");
  // The general format turns to an exponent below 1e-4 and writes it with at least two digits.
  EXPECT_EQ(time12(1e-5), "1e-05");
}

// The CSV formatted on worker threads is the same text as the rows written one by one.
TEST(SimulationCsvText, IsTheSameWhateverThreadsFormatIt) {
  const testsupport::TemporaryDirectory directory("zorvanel-host-test-csv");
  const std::filesystem::path& folder = directory.path();
  for (const bool timeDomain : {true, false}) {
    SimulationOptions options;
    options.timeDomain = timeDomain;
    options.step = 1e-5;
    options.load = 47;
    // The expected text starts with the header and gets its rows in the second way of the loop
    // below. The comparison therefore waits until all four files have been read.
    std::string expected = simulationCsvHeader(options);
    CsvRow row;
    std::vector<std::string> texts;
    // The child process first: a fork is taken only while this process has one thread.
    const CsvFormatting ways[] = {CsvFormatting::ChildProcess, CsvFormatting::Inline,
                                  CsvFormatting::Threads, CsvFormatting::Threads};
    for (unsigned way = 0; way < 4; ++way) {
      // The last two ways both use threads, first with one worker and then with three, so that the
      // order of the rows is also tested when several workers share them.
      const unsigned workers = way == 3 ? 3 : 1;
      const std::filesystem::path path = folder / ("w" + std::to_string(way) + ".csv");
      {
        OutputFile file(path);
        // Asked before the SimulationCsv exists, because its constructor may start threads and
        // change the answer. Threads from an earlier round can also change it, so the expected
        // formatting is worked out here and not fixed.
        const bool single = processIsSingleThreaded();
        SimulationCsv csv(file, options, 0.5, ways[way], workers);
        if (way == 0) {
          EXPECT_EQ(csv.formatting(),
                    single ? CsvFormatting::ChildProcess : CsvFormatting::Threads);
        }
        for (std::int64_t k = 0; k < 100'000; ++k) {
          const double t = static_cast<double>(k) * options.step;
          // Rows 5, 982, 1959 and so on are faults, 103 of the 100 000. Their current is not a
          // number, and the fields that depend on it must stay empty.
          const bool fault = timeDomain && k % 977 == 5;
          const StepValues values{fault ? std::nan("") : std::sin(t * 300), std::cos(t), 50, fault,
                                  true};
          csv.add(values);
          // One way builds the expected rows, as each way gets the same values. Doing it in more
          // than one would append the rows twice.
          if (way == 1) {
            row.time(t);
            row.value(values.current, !fault);
            // Phasor rows carry the quadrature and the frequency after the current. The order of
            // these calls is the order of the columns, so it has to follow that of SimulationCsv.
            if (!timeDomain) {
              row.value(values.quadrature);
              row.value(values.frequency);
            }
            // The 0.5 is the factor given to the SimulationCsv above; the two must change
            // together.
            row.value(values.current * 0.5, !fault);
            // In the time domain the last column is the scaled current times the load of 47; in
            // phasor mode it is the scaled quadrature.
            row.value(timeDomain ? values.current * 0.5 * 47 : values.quadrature * 0.5, !fault);
            expected += row.finish();
          }
        }
        // The rows still being formatted have to reach the file before commit gives it its name.
        // The block then closes the file before it is read back.
        csv.finish();
        file.commit();
      }
      // Binary, so that line ends are compared as they were written on each platform.
      std::ifstream in(path, std::ios::binary);
      texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A plain truth check with the two sizes: EXPECT_EQ would print both texts of 100 000 rows on
    // a failure.
    for (const std::string& text : texts)
      EXPECT_TRUE(text == expected) << timeDomain << " " << text.size() << " " << expected.size();
  }
}

// ---- Zones of the other mode ---------------------------------------------------------

// Beside another thread no process is forked (the child could wait for a lock that thread
// held): the same rows come from threads of this process.
TEST(SimulationCsvText, BesideAnotherThreadNoProcessIsForked) {
  // An empty thread is enough. Even after it is joined the process no longer counts as
  // single-threaded, which the assertion below makes sure of before the real check.
  std::thread other([] {});
  other.join();
  ASSERT_FALSE(processIsSingleThreaded());
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "zorvanel-host-test-threaded.csv";
  SimulationOptions options;
  options.step = 0.5;
  {
    OutputFile file(path);
    // The child process is asked for, yet the object must report threads. The factor 0 leaves out
    // the scaled columns, so the expected header has two names.
    SimulationCsv csv(file, options, 0, CsvFormatting::ChildProcess, 1);
    EXPECT_EQ(csv.formatting(), CsvFormatting::Threads);
    csv.add({0.25, 0, 0, false, true});
    csv.add({std::nan(""), 0, 0, true, true});
    csv.add({-1, 0, 0, false, true});
    csv.finish();
    file.commit();
  }
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);  // closed before the removal (Windows)
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // No time is passed to add: it follows from the row's number and the step, here 0, 0.5 and 1.
  // The faulty row keeps its time and its comma with an empty field, so later rows do not shift.
  EXPECT_EQ(text, "time_s,current_A\n0,0.25\n0.5,\n1,-1\n");
  std::filesystem::remove(path);
}

TEST(ZoneMode, AZoneOfTheOtherModeNamesTheModeToUse) {
  // Ipt stays 0, so these three values do not belong to a time segment. The second argument of
  // otherModeHint is true when the run is in the time domain.
  TZonePar phasor{};
  phasor.Dpt[0] = 1.5;
  phasor.Dpt[1] = 0.25;
  phasor.Dpt[2] = 50;
  EXPECT_NE(otherModeHint(phasor, true).find("use --mode phasor"), std::string::npos);
  EXPECT_EQ(otherModeHint(phasor, false), "");
  TZonePar segments{};
  // Ten values and three function entries belong to a segment, so Ipt = 20 and Ifnc = 6 make two.
  segments.Ipt = 20;
  segments.Ifnc = 6;
  EXPECT_EQ(otherModeHint(segments, false),
            "the zone holds 2 time segments: a time-domain source; use --mode time");
  EXPECT_EQ(otherModeHint(segments, true), "");
  TZonePar empty{};  // a new source: zeros, fine in either mode
  EXPECT_EQ(otherModeHint(empty, true), "");
  EXPECT_EQ(otherModeHint(empty, false), "");
}

// ---- Output paths --------------------------------------------------------------------

class OutputPaths : public ::testing::Test {
 protected:
  // Runs before each test, so no test sees the files of another.
  void SetUp() override {
    directory_ = std::make_unique<testsupport::TemporaryDirectory>("zorvanel-host-paths");
    folder_ = directory_->path();
  }
  void TearDown() override { directory_.reset(); }
  // A file that cannot be opened reads as an empty string. On a pipe this waits for a writer and
  // returns once the writer has closed it.
  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Goes through the whole life of an output file: open, write, commit. Errors of any step reach
  // the test as exceptions.
  static void write(const std::filesystem::path& path, const std::string& text) {
    OutputFile file(path);
    file.write(text);
    file.commit();
  }
  std::unique_ptr<testsupport::TemporaryDirectory> directory_;
  std::filesystem::path folder_;
};

TEST_F(OutputPaths, AUsersOwnPartialFileIsNeverTouched) {
  // The unnamed stream is closed at the end of the statement, so its text is on disk before the
  // writer starts. The name is one a temporary file might well have.
  std::ofstream(folder_ / "T.pwl.partial") << "mine";
  write(folder_ / "T.pwl", "new\n");
  EXPECT_EQ(read(folder_ / "T.pwl.partial"), "mine");
  EXPECT_EQ(read(folder_ / "T.pwl"), "new\n");
}

TEST_F(OutputPaths, TwoWritersOfOneFileEachHaveTheirOwnTemporaryFile) {
  const std::filesystem::path path = folder_ / "both.csv";
  OutputFile first(path);
  OutputFile second(path);
  // The second text is shorter than the first: if the two shared a file, a tail of the letter a
  // would be left behind the b's.
  const std::string a(300'000, 'a');
  const std::string b(200'000, 'b');
  first.write(a);
  second.write(b);
  first.commit();
  EXPECT_EQ(read(path), a);
  second.commit();  // the last rename wins, whole
  EXPECT_EQ(read(path), b);
  // One entry means that both temporary files are gone from the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(OutputPaths, ADirectoryIsRefused) {
  // Braces are needed: OutputFile(folder_) with parentheses would declare a new variable named
  // folder_ instead of opening the directory.
  EXPECT_THROW(OutputFile{folder_}, ToolError);
  std::filesystem::create_directory(folder_ / "sub");
  EXPECT_THROW(OutputFile{folder_ / "sub"}, ToolError);
}

#if !defined(_WIN32)
TEST_F(OutputPaths, ALinkIsWrittenThroughItsTargetReplacedInTheTargetsFolder) {
  std::filesystem::create_directory(folder_ / "data");
  std::ofstream(folder_ / "data" / "real.csv") << "old";
  // A relative target counts from the folder of the link, not from the working directory, so this
  // leads to data/real.csv in the test's folder.
  std::filesystem::create_symlink("data/real.csv", folder_ / "link.csv");
  // A link to a link, and one that points at no file yet.
  std::filesystem::create_symlink("link.csv", folder_ / "link2.csv");
  std::filesystem::create_symlink("data/later.csv", folder_ / "dangling.csv");
  write(folder_ / "link2.csv", "new");
  write(folder_ / "dangling.csv", "made");
  // A rename onto the path that was given would have put a plain file in place of the link.
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "link.csv"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "link2.csv"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "dangling.csv"));
  EXPECT_EQ(read(folder_ / "data" / "real.csv"), "new");
  EXPECT_EQ(read(folder_ / "data" / "later.csv"), "made");
}

TEST_F(OutputPaths, AFifoAndADeviceAreWrittenDirectly) {
  const std::filesystem::path fifo = folder_ / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // The reader has to run beside the writer, because opening a pipe for writing waits until
  // someone opens it for reading. The received text is looked at after the join, so the two
  // threads do not use it at once.
  std::thread reader([&] { received = read(fifo); });
  write(fifo, "through the pipe\n");
  reader.join();
  EXPECT_EQ(received, "through the pipe\n");
  // Still a pipe: a temporary file renamed over it would have left a regular file here.
  EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
  OutputFile null("/dev/null");
  EXPECT_TRUE(null.direct());
  null.write("nothing\n");
  null.commit();
  EXPECT_EQ(std::filesystem::status("/dev/null").type(), std::filesystem::file_type::character);
  EXPECT_TRUE(std::filesystem::is_empty(folder_ / ".") ||
              std::distance(std::filesystem::directory_iterator(folder_),
                            std::filesystem::directory_iterator()) == 1);
}

TEST_F(OutputPaths, AFullDeviceIsReportedWithWhatWentOut) {
  // This Linux device opens normally and then fails each write with "no space left".
  OutputFile full("/dev/full");
  std::string message;
  try {
    // 3 MiB in one call. Whether the error shows in write or in commit depends on buffering, so
    // both stand in the try. If neither throws, the message stays empty and the check below fails.
    full.write(std::string(3 << 20, 'x'));
    full.commit();
  } catch (const ToolError& error) {
    message = error.what();
  }
  EXPECT_NE(message.find("cannot write /dev/full: the disk is full"), std::string::npos) << message;
}

TEST_F(OutputPaths, TheReplacedFileKeepsItsPermissions) {
  const std::filesystem::path path = folder_ / "kept.csv";
  std::ofstream(path) << "old";
  // Set with chmod because the mode of a new file depends on the umask. A replacement made as a
  // new file does not get 0640 by itself.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  write(path, "new");
  // The word struct is needed, since stat is also the name of the function called below.
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  // The mask drops the bits that hold the file type and keeps the nine permission bits.
  EXPECT_EQ(after.st_mode & 0777, 0640u);
}
#endif

}  // namespace
}  // namespace zorvanel::hosttool
