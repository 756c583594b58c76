// zorvanel-host's parts in process: the zone-file reader, output files that appear whole
// or not at all, the step count and the axis ticks of the plot.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "output_file.hpp"
#include "plot.hpp"
#include "simulation.hpp"
#include "tests/support/temporary_directory.hpp"
#include "tool_error.hpp"
#include "zone_file.hpp"

namespace zorvanel::hosttool {
namespace {

// Builds the bytes of a zone that is zero except for the given counts, the kind and ResInt. The
// counts are not checked here, so faulty zones can be made too. ResInt is 47 so that a parsed zone
// differs from one that still holds the 5 set by the test.
std::vector<unsigned char> zoneFileBytes(std::int32_t ipt, std::int32_t ifnc, std::int32_t kind) {
  TZonePar zone{};
  zone.Ipt = ipt;
  zone.Ifnc = ifnc;
  zone.Dfnc[ZV_DFNC_KIND] = kind;
  zone.ResInt = 47;
  const auto bytes = zoneBytes(zone);
  return {bytes.begin(), bytes.end()};
}

// The cases follow two rules. Ipt is a multiple of 10 from 0 to 300, for both kinds. Ifnc is 3 for
// every 10 of Ipt, so 20 needs 6 and 300 needs 90; with kind 1 it is not checked, and 17 passes
// beside 300.
struct ZoneCase {
  const char* name;
  std::int32_t ipt, ifnc, kind;
  const char* fault;  // empty: taken
};

// clang-format off
const ZoneCase kZoneCases[] = {
    {"empty formula zone",      0,   0,  0, ""},
    {"two segments",            20,  6,  0, ""},
    {"thirty segments",         300, 90, 0, ""},
    {"point curve keeps Ifnc",  300, 17, 1, ""},
    {"Ipt negative",            -10, -3, 0, "has Ipt = -10, not a multiple of 10 from 0 to 300"},
    {"Ipt above 300",           310, 93, 0, "has Ipt = 310, not a multiple of 10 from 0 to 300"},
    {"Ipt not a multiple",      15,  4,  0, "has Ipt = 15, not a multiple of 10 from 0 to 300"},
    {"point curve Ipt too big", 400, 0,  1, "has Ipt = 400, not a multiple of 10 from 0 to 300"},
    {"Ifnc too small",          20,  3,  0, "has Ifnc = 3 for Ipt = 20, not 6"},
    {"Ifnc too big",            10,  6,  0, "has Ifnc = 6 for Ipt = 10, not 3"},
};
// clang-format on

TEST(ZoneFile, CountsThatFitAreTakenAndOthersRefusedLeavingTheZoneAlone) {
  for (const ZoneCase& c : kZoneCases) {
    SCOPED_TRACE(c.name);
    const std::vector<unsigned char> bytes = zoneFileBytes(c.ipt, c.ifnc, c.kind);
    TZonePar zone{};
    // A mark to show whether parseZone wrote to the zone.
    zone.ResInt = 5;
    const std::string fault = parseZone(bytes, zone);
    if (*c.fault == '\0') {
      EXPECT_EQ(fault, "");
      // Compares every byte, so a field that was dropped or moved would show.
      EXPECT_EQ(std::memcmp(&zone, bytes.data(), kZoneBytes), 0);
    } else {
      EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
      // After a refusal the mark and the zero count are still there: the faults have to be found
      // before anything is copied to the caller's zone.
      EXPECT_EQ(zone.ResInt, 5);
      EXPECT_EQ(zone.Ipt, 0);
    }
  }
}

TEST(ZoneFile, OnlyExactly2976BytesAreAZone) {
  std::vector<unsigned char> bytes = zoneFileBytes(0, 0, 0);
  // Tries an empty file, a shorter one and one byte to each side of the right length. The same
  // vector is resized from case to case, and bytes added after the empty case are zeros; the
  // refusal depends on the length alone.
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{2964}, kZoneBytes - 1, kZoneBytes + 1}) {
    bytes.resize(size);
    TZonePar zone{};
    EXPECT_EQ(parseZone(bytes, zone), "is " + std::to_string(size) + " bytes long, a zone is 2976")
        << size;
  }
}

// The fixture has the same name as the helper it holds, so the helper is written with
// testsupport:: in front. The aliases below give each group of tests its own suite name over this
// one class.
class TemporaryDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    temporary_ = std::make_unique<testsupport::TemporaryDirectory>("zorvanel-host-test");
    directory_ = temporary_->path();
  }
  void TearDown() override { temporary_.reset(); }
  std::unique_ptr<testsupport::TemporaryDirectory> temporary_;
  std::filesystem::path directory_;
};

using ZoneFileOnDisk = TemporaryDirectory;

TEST_F(ZoneFileOnDisk, ALongerFileIsRefusedNamingTheFile) {
  const std::filesystem::path path = directory_ / "long.zone";
  std::vector<unsigned char> bytes = zoneFileBytes(0, 0, 0);
  // Far more than a zone. The message expected below says "longer than" and gives no actual
  // length, unlike the one from parseZone.
  bytes.resize(5000);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  try {
    (void)readZoneFile(path);
    // FAIL returns from the test and does not throw, so the handler below cannot take it for the
    // refusal.
    FAIL() << "taken";
  } catch (const ToolError& error) {
    EXPECT_EQ(error.code(), kExitBadInput);
    EXPECT_NE(std::string(error.what()).find("long.zone is longer than 2976 bytes"),
              std::string::npos)
        << error.what();
  }
}

TEST_F(ZoneFileOnDisk, AWrittenZoneReadsBackTheSame) {
  TZonePar zone{};
  zone.Ipt = 10;
  // Has to be 3 for an Ipt of 10, or readZoneFile would refuse the file.
  zone.Ifnc = 3;
  zone.Dpt[9] = 10;
  zone.ResInt = 1e15;
  const std::filesystem::path path = directory_ / "z.zone";
  OutputFile file(path);
  file.write(zoneBytes(zone));
  // Until the commit there is no file of this name to read back.
  file.commit();
  const TZonePar back = readZoneFile(path);
  EXPECT_EQ(std::memcmp(&back, &zone, kZoneBytes), 0);
}

using OutputFiles = TemporaryDirectory;

TEST_F(OutputFiles, NothingAppearsUntilCommitAndAnAbandonedFileLeavesNothing) {
  const std::filesystem::path path = directory_ / "out.csv";
  {
    // Leaves its block without a commit, so the destructor has to remove the temporary file.
    OutputFile file(path);
    file.write("time_s,current_A\n");
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  EXPECT_TRUE(std::filesystem::is_empty(directory_));
}

TEST_F(OutputFiles, ACommitReplacesAnOlderFileWhole) {
  const std::filesystem::path path = directory_ / "out.csv";
  // Longer than the new text, so writing over it in place would leave its tail behind.
  std::ofstream(path) << "old content that is longer than the new one\n";
  OutputFile file(path);
  file.write("new\n");
  file.commit();
  std::ifstream in(path);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "new\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory_),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(Steps, EveryMultipleOfTheStepUpToTheEndIsARow) {
  // Cutting the quotient down to a whole number would give 2999 and lose the last row. With the
  // row at t = 0 the right count is 3000 + 1.
  EXPECT_EQ(stepCount(0.03, 1e-5), 3001);  // 0.03 / 1e-5 is a hair below 3000
  EXPECT_EQ(stepCount(1, 0.3), 4);         // 0, 0.3, 0.6, 0.9
  EXPECT_EQ(stepCount(1e-6, 1), 1);        // t = 0 only
  // This would be 1e12 steps, more than stepCount accepts.
  EXPECT_THROW((void)stepCount(1e6, 1e-6), ToolError);
}

TEST(AxisTicks, OneTwoOrFiveTimesAPowerOfTenWithTheirPrefix) {
  // Ten ticks are a wish and not a limit: 0.03 / 10 = 0.003 becomes the spacing 0.002, and from 0
  // to 0.03 that makes 16 ticks.
  const AxisTicks time = axisTicks(0, 0.03, 10);
  EXPECT_DOUBLE_EQ(time.spacing, 0.002);
  EXPECT_EQ(time.count, 16);
  EXPECT_EQ(time.prefix, "m");
  // 2.2 / 8 = 0.275 becomes 0.2. The first tick is the lowest multiple of it inside the range,
  // -1.0, and from there to 1.0 there are 11.
  const AxisTicks current = axisTicks(-1.1, 1.1, 8);
  EXPECT_DOUBLE_EQ(current.spacing, 0.2);
  EXPECT_DOUBLE_EQ(current.first, -1.0);
  EXPECT_EQ(current.count, 11);
  EXPECT_EQ(current.prefix, "");
  EXPECT_EQ(axisTicks(0, 5e-6, 10).prefix, "\u00B5");
}

}  // namespace
}  // namespace zorvanel::hosttool
