// zorvanel-host against ngspice (Linux): exported PWL sources simulated by the ngspice
// program give CalCompo's current at every ngspice time point; the source live inside
// ngspice gives the node voltages of its exported PWL; export against simulate; import
// then export round-trips a table.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commands.hpp"
#include "simulation.hpp"
#include "waveform_export.hpp"
#include "zone_file.hpp"

namespace zorvanel::hosttool {
namespace {

namespace fs = std::filesystem;

// Each test's files in a folder of its own: the tests run side by side, each in a process
// of its own, and two of them writing one file would read each other's.
fs::path testFolder() {
  return fs::path(ZORVANEL_TEST_OUT) / "interop" /
         ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

int tool(const std::string& arguments) {
  return std::system(("\"" ZORVANEL_TOOL "\" " + arguments + " > /dev/null").c_str());
}

// The tool's exit code, its standard error kept in `errors`.
int tool(const std::string& arguments, std::string& errors) {
  const fs::path log = testFolder() / "stderr.txt";
  const int status = std::system(
      ("\"" ZORVANEL_TOOL "\" " + arguments + " > /dev/null 2> " + log.string()).c_str());
  std::ifstream file(log);
  errors.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path writeZone(const std::string& name, const TZonePar& zone) {
  const fs::path path = testFolder() / (name + ".zone");
  std::ofstream file(path, std::ios::binary);
  const auto bytes = zoneBytes(zone);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

TZonePar baseZone(int timeScale, bool endless, int sense) {
  TZonePar zone{};
  zone.Dfnc[ZV_DFNC_POWER] = 1;
  zone.Dfnc[ZV_DFNC_SENSE] = sense;
  zone.Dfnc[ZV_DFNC_CYCLE] = endless ? 1 : 0;
  zone.Dfnc[ZV_DFNC_TIME_SCALE] = timeScale;
  zone.ResInt = 1e15;
  return zone;
}

// Adds Y = g*FNC1[((a*X+b)**e)] + h over (.., T2].
void addSegment(TZonePar& zone, int fnc1, double a, double b, double e, double g, double h,
                double t1, double t2) {
  const int k = zone.Ipt / 10;
  double* v = &zone.Dpt[static_cast<std::size_t>(10 * k)];
  v[0] = a, v[1] = b, v[2] = e, v[3] = 0, v[4] = 0, v[5] = 0, v[6] = g, v[7] = h, v[8] = t1,
  v[9] = t2;
  zone.Dfnc[static_cast<std::size_t>(3 * k)] = fnc1;
  zone.Ipt += 10;
  zone.Ifnc += 3;
}

struct NamedZone {
  std::string name;
  fs::path path;
};

std::vector<NamedZone> zones() {
  std::vector<NamedZone> list{{"triangle", fs::path(ZORVANEL_EXAMPLES) / "triangle.zone"}};
  TZonePar sine = baseZone(7, true, 1);  // 2 sin(2 pi X / 10), curved
  addSegment(sine, ZV_FNC_SIN, 2 * 3.141592653589793 / 10, 0, 1, 2, 0, 0, 10);
  list.push_back({"sine", writeZone("sine", sine)});
  TZonePar saw = baseZone(10, false, -1);  // a power, then a jump; played once, generator
  addSegment(saw, 0, 0.1, 0, 2, 3, 0, 0, 6);
  addSegment(saw, 0, 0, 0, 0, 1, -0.5, 6, 10);
  list.push_back({"power_jump_once", writeZone("power_jump_once", saw)});
  TZonePar curve = baseZone(12, true, 1);
  curve.Ipt = 300;
  curve.Dfnc[ZV_DFNC_KIND] = 1;
  for (int i = 0; i < 300; ++i)
    curve.Dpt[static_cast<std::size_t>(i)] = i % 7 == 0 ? 0.01 * (i % 5) : ZV_MISSING_VALUE;
  curve.Dpt[0] = 0.02;
  list.push_back({"point_curve", writeZone("point_curve", curve)});
  return list;
}

// The columns of an ngspice ASCII raw file, time first.
std::vector<std::vector<double>> readRaw(const fs::path& path) {
  std::ifstream file(path);
  std::string line;
  int variables = 0;
  while (std::getline(file, line) && line != "Values:")
    if (line.rfind("No. Variables:", 0) == 0) variables = std::stoi(line.substr(14));
  std::vector<std::vector<double>> columns(static_cast<std::size_t>(variables));
  std::string token;
  int index = 0;
  bool pointNumber = true;
  while (file >> token) {
    if (pointNumber) {
      pointNumber = false;
      continue;
    }
    columns[static_cast<std::size_t>(index)].push_back(std::stod(token));
    if (++index == variables) index = 0, pointNumber = true;
  }
  return columns;
}

// The ngspice program run on `netlist`, and the columns it wrote to `raw`. ngspice -b
// ends with 1 when the netlist has no .print line: the raw file tells.
std::vector<std::vector<double>> ngspiceColumns(const fs::path& netlist, const fs::path& raw) {
  fs::remove(raw);
  [[maybe_unused]] const int status =
      std::system(("ngspice -b " + netlist.string() + " > /dev/null 2>&1").c_str());
  return readRaw(raw);
}

std::vector<WavePoint> readCsv(const fs::path& path, std::size_t column = 1) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  std::vector<WavePoint> points;
  while (std::getline(file, line)) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');) fields.push_back(field);
    points.push_back({std::stod(fields[0]), std::stod(fields[column])});
  }
  return points;
}

// Times within a few picoseconds of a jump of the lines, where a time's last digit decides
// the side.
bool nearJump(const std::vector<WavePoint>& points, double t) {
  for (std::size_t i = 1; i < points.size(); ++i)
    if (points[i].t - points[i - 1].t < 1.5 * kJumpWidth && std::fabs(t - points[i].t) < 4e-12)
      return true;
  return false;
}

class Interop : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(testFolder()); }
};

TEST_F(Interop, ExportedPwlInNgspiceGivesCalCompoAtEveryTimePoint) {
  const std::unique_ptr<testhost::HostSession> host = openHost(9);
  for (const NamedZone& z : zones()) {
    SCOPED_TRACE(z.name);
    TZonePar zone = readZoneFile(z.path);
    SourceCircuit circuit(*host, zone, true, 9);
    const double period = passShape(zone).period;
    const fs::path pwl = testFolder() / (z.name + ".pwl");
    const fs::path csv = testFolder() / (z.name + ".csv");
    ASSERT_EQ(tool("export " + z.path.string() + " --format pwl --passes 2 --nodes 0,1 --out " +
                   pwl.string()),
              0);
    ASSERT_EQ(tool("export " + z.path.string() + " --format csv --passes 2 --out " + csv.string()),
              0);
    const std::vector<WavePoint> points = readCsv(csv);
    double peak = 0;
    for (const WavePoint& p : points) peak = std::max(peak, std::fabs(p.value));
    const fs::path netlist = testFolder() / (z.name + ".cir");
    const fs::path raw = testFolder() / (z.name + ".raw");
    {
      std::ofstream file(netlist);
      std::ifstream source(pwl);
      file << "exported source into 1 ohm\n"
           << source.rdbuf() << "R1 1 0 1\n.tran " << period / 1000 << " " << 2 * period
           << "\n.control\nset filetype=ascii\nrun\nwrite " << raw.string()
           << " v(1)\n.endc\n.end\n";
    }
    const auto columns = ngspiceColumns(netlist, raw);
    ASSERT_EQ(columns.size(), 2u);
    ASSERT_GT(columns[0].size(), 100u);
    // The tolerance, and the last digits of ngspice's 16-digit text.
    const double allowed = 1e-6 * peak + 1e-12;
    int compared = 0;
    for (std::size_t i = 0; i < columns[0].size(); ++i) {
      const double t = columns[0][i];
      if (nearJump(points, t)) continue;
      ++compared;
      EXPECT_NEAR(columns[1][i], circuit.calCompo(t, 1e-9, 1), allowed) << "t = " << t;
    }
    EXPECT_GT(compared, 100);
  }
}

TEST_F(Interop, ExportedCsvAgreesWithSimulate) {
  for (const NamedZone& z : zones()) {
    SCOPED_TRACE(z.name);
    const TZonePar zone = readZoneFile(z.path);
    const double period = passShape(zone).period;
    const fs::path exported = testFolder() / (z.name + "_export.csv");
    const fs::path simulated = testFolder() / (z.name + "_simulate.csv");
    ASSERT_EQ(
        tool("export " + z.path.string() + " --format csv --passes 2 --out " + exported.string()),
        0);
    std::ostringstream step;
    step << period / 997;
    std::ostringstream end;
    end << 2 * period;
    ASSERT_EQ(tool("simulate " + z.path.string() + " --t-end " + end.str() + " --step " +
                   step.str() + " --csv " + simulated.string()),
              0);
    const std::vector<WavePoint> points = readCsv(exported);
    double peak = 0;
    for (const WavePoint& p : points) peak = std::max(peak, std::fabs(p.value));
    const std::vector<WavePoint> rows = readCsv(simulated);
    ASSERT_GT(rows.size(), 1000u);
    for (const WavePoint& row : rows) {
      if (nearJump(points, row.t)) continue;
      EXPECT_NEAR(lineValue(points, row.t, 0), row.value, 1e-6 * peak + 1e-12) << "t = " << row.t;
    }
  }
}

TEST_F(Interop, ImportThenExportRoundTripsWithinOneColumn) {
  // 1.5 sin over 8 ms, 400 rows: at 1 ms per division a column is 1/30 ms.
  const fs::path table = testFolder() / "sine_table.csv";
  {
    std::ofstream file(table);
    file << "time,current\n";
    for (int i = 0; i <= 400; ++i) {
      const double t = 8e-3 * i / 400;
      file << t << "," << 1.5 * std::sin(2 * 3.141592653589793 * t / 8e-3) << "\n";
    }
  }
  const fs::path zone = testFolder() / "sine_table.zone";
  const fs::path back = testFolder() / "sine_table_back.csv";
  ASSERT_EQ(tool("import " + table.string() + " --out " + zone.string()), 0);
  const TZonePar stored = readZoneFile(zone);
  EXPECT_EQ(stored.Dfnc[ZV_DFNC_TIME_SCALE], 7);
  ASSERT_EQ(tool("export " + zone.string() + " --format csv --out " + back.string()), 0);
  const std::vector<WavePoint> points = readCsv(back);
  const std::vector<WavePoint> rows = readCsv(table);
  // A column's straight line strays from the table's lines by at most twice what it
  // would from the sine itself, c^2 / 8 * max|f''|.
  const double column = 1e-3 / 30;
  const double w = 2 * 3.141592653589793 / 8e-3;
  const double bound = 2 * column * column / 8 * 1.5 * w * w + 1e-6 * 1.5;
  for (const WavePoint& row : rows) {
    if (row.t < column) continue;  // a pass starts from 0 A: the first column leads up
    EXPECT_NEAR(lineValue(points, row.t, 0), row.value, bound) << "t = " << row.t;
  }
}

TEST_F(Interop, SourceLiveInNgspiceGivesTheVoltagesOfItsExportedPwl) {
  const fs::path zone = fs::path(ZORVANEL_EXAMPLES) / "triangle.zone";
  const std::string circuit = "R1 1 2 100\nC1 2 0 10u\n.tran 1e-5 0.03\n.end\n";
  const fs::path live = testFolder() / "rc_live.cir";
  std::ofstream(live) << "rc, the source live\nIa 0 1 dc 0 external\n" << circuit;
  const fs::path pwl = testFolder() / "rc_a.pwl";
  ASSERT_EQ(tool("export " + zone.string() +
                 " --format pwl --passes 3 --name a --nodes 0,1 --out " + pwl.string()),
            0);
  const fs::path played = testFolder() / "rc_pwl.cir";
  {
    std::ofstream file(played);
    std::ifstream source(pwl);
    file << "rc, the exported PWL\n" << source.rdbuf() << "Ra_internal 0 1 47\n" << circuit;
  }
  const fs::path liveCsv = testFolder() / "rc_live.csv";
  const fs::path pwlCsv = testFolder() / "rc_pwl.csv";
  ASSERT_EQ(tool("ngspice " + live.string() + " --source a=" + zone.string() + " --csv " +
                 liveCsv.string()),
            0);
  ASSERT_EQ(tool("ngspice " + played.string() + " --csv " + pwlCsv.string()), 0);
  for (std::size_t node : {1u, 2u}) {
    SCOPED_TRACE(node);
    const std::vector<WavePoint> a = readCsv(liveCsv, node);
    const std::vector<WavePoint> b = readCsv(pwlCsv, node);
    ASSERT_GT(a.size(), 1000u);
    double peak = 0;
    for (const WavePoint& p : b) peak = std::max(peak, std::fabs(p.value));
    // The two runs step differently; between its points a run is read by straight lines.
    for (const WavePoint& p : a) EXPECT_NEAR(lineValue(b, p.t, 0), p.value, 1e-4 * peak);
  }
}

// The netlist of the issue: node 10 is joined by R1 only, and ngspice's shared library
// loops on it where the ngspice program ends at once.
fs::path hangingNetlist() {
  const fs::path path = testFolder() / "hang.cir";
  std::ofstream(path) << "hang\nIa 0 1 dc 0 external\nR1 10 2 100\nC1 2 0 10u\n"
                         ".tran 1e-5 0.01\n.end\n";
  return path;
}

TEST_F(Interop, NgspiceLoopEndsAtItsTimeLimitNamingTheNodeAndItsLine) {
  const std::string zone = (fs::path(ZORVANEL_EXAMPLES) / "triangle.zone").string();
  std::string errors;
  const std::string line = hangingNetlist().string() + ":3: R1 10 2 100";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(tool("ngspice " + hangingNetlist().string() + " --source a=" + zone +
                     " --timeout 1 --csv " + (testFolder() / "hang.csv").string(),
                 errors),
            3);
  // The limit, and the few seconds ngspice is given to stop.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_NE(errors.find("warning: node 10 has a single connection, " + line), std::string::npos)
      << errors;
  EXPECT_NE(errors.find("halted by the time limit"), std::string::npos) << errors;
  EXPECT_NE(errors.find("at " + line), std::string::npos) << errors;
  EXPECT_FALSE(fs::exists(testFolder() / "hang.csv"));
}

TEST_F(Interop, NgspiceHaltsOnCtrlC) {
  const std::string zone = (fs::path(ZORVANEL_EXAMPLES) / "triangle.zone").string();
  const fs::path log = testFolder() / "interrupt.txt";
  const int status = std::system(("\"" ZORVANEL_TOOL "\" ngspice " + hangingNetlist().string() +
                                  " --source a=" + zone + " > /dev/null 2> " + log.string() +
                                  " & pid=$!; sleep 1; kill -INT $pid; wait $pid")
                                     .c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 3);
  std::ifstream file(log);
  const std::string errors{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_NE(errors.find("halted by Ctrl-C"), std::string::npos) << errors;
}

// The source live in ngspice across 1 ohm: its current is v(1). Around each jump the
// run's straight lines give CalCompo's current 1 ns either side with breakpoints; without
// them ngspice steps over the jump and smears it.
TEST_F(Interop, BreakpointsLandNgspiceOnEveryJump) {
  TZonePar square = baseZone(7, true, 1);
  addSegment(square, 0, 0, 0, 0, 0, 1, 0, 5);
  addSegment(square, 0, 0, 0, 0, 0, -1, 5, 10);
  TZonePar saw = baseZone(7, true, 1);  // -1 A to 1 A over the pass, back at its end
  addSegment(saw, 0, 0.2, -1, 1, 1, 0, 0, 10);
  const std::vector<std::pair<std::string, TZonePar>> cases{{"square", square}, {"saw", saw}};
  const std::unique_ptr<testhost::HostSession> host = openHost(9);
  for (auto [name, zone] : cases) {
    SCOPED_TRACE(name);
    const fs::path zonePath = writeZone("jumps_" + name, zone);
    SourceCircuit circuit(*host, zone, true, 9);
    const fs::path netlist = testFolder() / ("jumps_" + name + ".cir");
    std::ofstream(netlist)
        << "jumps\nIa 0 1 dc 0 external\nR1 1 0 1\n.tran 1e-5 0.03 0 2e-6\n.end\n";
    for (const bool breakpoints : {true, false}) {
      SCOPED_TRACE(breakpoints ? "breakpoints" : "none");
      const fs::path csv =
          testFolder() / ("jumps_" + name + (breakpoints ? "_on" : "_off") + ".csv");
      ASSERT_EQ(tool("ngspice " + netlist.string() + " --source a=" + zonePath.string() +
                     (breakpoints ? "" : " --no-breakpoints") + " --csv " + csv.string()),
                0);
      const std::vector<WavePoint> run = readCsv(csv);
      const std::vector<double> jumps = name == "square"
                                            ? std::vector<double>{5e-3, 10e-3, 15e-3, 20e-3, 25e-3}
                                            : std::vector<double>{10e-3, 20e-3};
      int smeared = 0;
      for (const double jump : jumps)
        for (const double side : {-1e-9, 1e-9}) {
          const double t = jump + side;
          const double expected = circuit.calCompo(t, 1e-9, 1);
          const double got = lineValue(run, t, 0);
          if (breakpoints) {
            EXPECT_NEAR(got, expected, 1e-9) << "t = " << t;
          } else if (std::fabs(got - expected) > 1e-9) {
            ++smeared;
          }
        }
      if (!breakpoints) {
        EXPECT_GT(smeared, 0);
      }
    }
  }
}

TEST_F(Interop, ExportOfTooManyPassesIsRefusedBeforeItTakesMemory) {
  TZonePar sine = baseZone(7, true, 1);
  addSegment(sine, ZV_FNC_SIN, 2 * 3.141592653589793 / 10, 0, 1, 2, 0, 0, 10);
  const std::string zone = writeZone("many_passes", sine).string();
  const std::string out = (testFolder() / "many_passes.csv").string();
  // Run directly, so that the child's own peak is measured.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(ZORVANEL_TOOL, ZORVANEL_TOOL, "export", zone.c_str(), "--format", "csv", "--passes",
          "100000", "--out", out.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(child, &status, 0, &usage), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "kilobytes";
  EXPECT_FALSE(fs::exists(out));
}

// Each statement imported, then its zone's CalCompo current against ngspice's own source
// of the same statement (a voltage source, so that r= and td= apply) at every time point
// of three periods, or three passes of a form played once.
TEST_F(Interop, ImportedSpiceStatementsFollowNgspicesOwnSource) {
  struct Case {
    std::string name, statement;
    double span;  // three periods; three passes of a form played once
  };
  const std::vector<Case> cases{
      {"pulse", "PULSE(0 1 1m 10u 10u 2m 5m)", 15e-3},
      {"pulse_count", "PULSE(0 1 1m 10u 10u 1m 3m 2)", 30e-3},  // two pulses in a pass of 10 ms
      {"sin", "SIN(0 2 50 0 0 30)", 60e-3},
      {"exp", "EXP(0 1 0 1m 2m 1m)", 60e-3},
      {"pwl", "PWL(0 0 1m 1 2m 1 3m -0.5 4m 0) r=0", 12e-3},
      {"pwl_delay", "PWL(0 0 1m 1 2m 0 4m 0) td=1m r=0", 12e-3},
  };
  const std::unique_ptr<testhost::HostSession> host = openHost(9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    const fs::path zonePath = testFolder() / ("spice_" + c.name + ".zone");
    const double span = c.span;
    std::ostringstream step;
    step << span / 3000;
    // --step: ngspice reads EXP's td1 = 0 as its .tran step.
    ASSERT_EQ(tool("import --spice \"" + c.statement + "\" --step " + step.str() + " --out " +
                   zonePath.string()),
              0);
    TZonePar zone = readZoneFile(zonePath);
    SourceCircuit circuit(*host, zone, true, 9);
    const fs::path netlist = testFolder() / ("spice_" + c.name + ".cir");
    const fs::path raw = testFolder() / ("spice_" + c.name + ".raw");
    std::ofstream(netlist) << "ngspice's own source\nV1 1 0 " << c.statement << "\nR1 1 0 1\n.tran "
                           << span / 3000 << " " << span
                           << "\n.control\nset filetype=ascii\nrun\nwrite " << raw.string()
                           << " v(1)\n.endc\n.end\n";
    const auto columns = ngspiceColumns(netlist, raw);
    ASSERT_EQ(columns.size(), 2u);
    ASSERT_GT(columns[0].size(), 1000u);
    double peak = 0;
    for (const double v : columns[1]) peak = std::max(peak, std::fabs(v));
    for (std::size_t i = 0; i < columns[0].size(); ++i) {
      const double t = columns[0][i];
      EXPECT_NEAR(circuit.calCompo(t, 1e-9, 1), columns[1][i], 1e-6 * peak) << "t = " << t;
    }
  }
}

}  // namespace
}  // namespace zorvanel::hosttool
