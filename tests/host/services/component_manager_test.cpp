/*
 * Checks when a manager library's frequency replaces the time scale of a zone. The case table
 * pairs a library table, two switch parameters and a frequency with the expected time step, or
 * with none where the call stops. One test runs every case through managedTimeScale; the other
 * plugs the same function into the waveform evaluation and looks at the resulting current.
 * Parameters supplies the host's array for both.
 */
#include "host/services/component_manager.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "testhost/test_host.hpp"
#include "tests/waveform/zone_builder.hpp"
#include "waveform/time_step.hpp"

namespace {

using zorvanel::ComponentManager;
using zorvanel::LibraryTable;
using zorvanel::managedTimeScale;
using zorvanel::ParameterArray;
using zorvanel::test::linearFormula;
using zorvanel::test::ZoneBuilder;
using zorvanel::testhost::HostArrayBuffer;
using zorvanel::testhost::setLibraryEntry;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The host's parameter array in time-domain mode with its power switch in use.
struct Parameters {
  explicit Parameters(std::size_t count = 64) : buffer(count) {
    // Each default is stored only if the array has that entry, so that a case can ask for a short
    // array without writing past its end.
    if (count > ZV_PARAM_POWER_SWITCH_USE) buffer[ZV_PARAM_POWER_SWITCH_USE] = 0.0;
    if (count > ZV_PARAM_MODE) buffer[ZV_PARAM_MODE] = 1.0;
  }
  ParameterArray array() { return ParameterArray(buffer.variable()); }
  HostArrayBuffer<double> buffer;
};

struct Entry {
  std::string_view name;
  std::uintptr_t handle;
  // Only the bit of value 8 matters to the walk: 7 and 0xFFF7 both lack it and are not counted.
  std::uint16_t operat;
};

// One run of managedTimeScale. The entries with bit 8, up to and including the manager, decide
// which switch is read: one gives parameter 30, two give parameter 60, and with none neither is
// read, so NaN in both does no harm.
struct ManagerCase {
  const char* what;
  std::vector<Entry> table;
  double parameter30;
  double parameter60;
  // The manager's frequency in Hz. It is looked at only once the switch is on: 0 stops the call
  // with switch 1 but goes unnoticed with switch 0.
  double typeEnvCtrl;
  std::optional<double> expectedDt;  // none: the call stops
  std::size_t parameterCount = 64;
};

// The step passed in, chosen to differ from kManagedDt so that the result tells which of the two
// was used.
constexpr double kScaleDt = 0.001;
constexpr double kManagedDt = 0.002;  // 0.1 / 50 Hz

// Switches are truncated to whole numbers from 0 to 65535: 0.99 counts as 0 and 65535.9 is still
// accepted, while 65536, -1, NaN and infinity stop the call. The switch is checked before the
// frequency, so a bad one stops even when no frequency is set.
const std::vector<ManagerCase> kManagerCases = {
    {"one counted entry before the manager",
     {{"a.dll", 1, 8}, {"wendralux.dll", 2, 0}},
     1,
     0,
     50,
     kManagedDt},
    {"the manager's own bit counts",
     {{"a.dll", 1, 8}, {"wendralux.dll", 2, 8}},
     0,
     1,
     50,
     kManagedDt},
    {"the manager alone with its bit",
     {{"wendralux.dll", 2, 8}, {"a.dll", 1, 8}},
     1,
     0,
     50,
     kManagedDt},
    {"bits of other values do not count",
     {{"a.dll", 1, 7}, {"wendralux.dll", 2, 0xFFF7}},
     kNaN,
     kNaN,
     50,
     kScaleDt},
    {"the name is compared lower-cased",
     {{"a.dll", 1, 8}, {"WendraLux.DLL", 2, 0}},
     1,
     0,
     50,
     kManagedDt},
    {"switch 0", {{"a.dll", 1, 8}, {"wendralux.dll", 2, 0}}, 0, 1, 50, kScaleDt},
    {"a fraction is truncated", {{"a.dll", 1, 8}, {"wendralux.dll", 2, 0}}, 0.99, 0, 50, kScaleDt},
    {"the largest switch", {{"a.dll", 1, 8}, {"wendralux.dll", 2, 0}}, 65535.9, 0, 50, kManagedDt},
    {"a manager without a handle", {{"a.dll", 1, 8}, {"wendralux.dll", 0, 8}}, 1, 1, 50, kScaleDt},
    {"an empty entry ends the walk",
     {{"a.dll", 1, 8}, {"", 0, 8}, {"wendralux.dll", 2, 8}},
     1,
     1,
     50,
     kScaleDt},
    {"the table's end without a manager", {{"a.dll", 1, 8}, {"b.dll", 2, 8}}, 1, 1, 50, kScaleDt},
    {"an empty table", {}, 1, 1, 50, kScaleDt},
    {"a frequency that is not set",
     {{"a.dll", 1, 8}, {"wendralux.dll", 2, 0}},
     1,
     0,
     ZV_FREQUENCY_NOT_SET,
     kScaleDt},
    {"a NaN switch stops", {{"a.dll", 1, 8}, {"wendralux.dll", 2, 0}}, kNaN, 0, 50, std::nullopt},
    {"an infinite switch stops",
     {{"a.dll", 1, 8}, {"wendralux.dll", 2, 0}},
     kInf,
     0,
     50,
     std::nullopt},
    {"a negative switch stops",
     {{"a.dll", 1, 8}, {"wendralux.dll", 2, 0}},
     -1,
     0,
     50,
     std::nullopt},
    {"a switch of 65536 stops",
     {{"a.dll", 1, 8}, {"wendralux.dll", 2, 0}},
     65536,
     0,
     50,
     std::nullopt},
    {"a bad switch stops even with the frequency not set",
     {{"a.dll", 1, 8}, {"wendralux.dll", 2, 0}},
     -1,
     0,
     ZV_FREQUENCY_NOT_SET,
     std::nullopt},
    {"a parameter array too short stops",
     {{"a.dll", 1, 8}, {"wendralux.dll", 2, 0}},
     1,
     0,
     50,
     std::nullopt,
     30},
    {"a frequency of 0 faults", {{"a.dll", 1, 8}, {"wendralux.dll", 2, 0}}, 1, 0, 0, std::nullopt},
    {"a frequency of 0 with the switch off",
     {{"a.dll", 1, 8}, {"wendralux.dll", 2, 0}},
     0,
     0,
     0,
     kScaleDt},
};

TEST(ComponentManager, SwitchAndTimeScale) {
  for (const ManagerCase& c : kManagerCases) {
    SCOPED_TRACE(c.what);
    HostArrayBuffer<TabLibDll> libraries(c.table.size());
    for (std::size_t i = 0; i < c.table.size(); ++i)
      setLibraryEntry(libraries[i], c.table[i].name, c.table[i].handle, c.table[i].operat);
    Parameters parameters(c.parameterCount);
    // The case with 30 entries ends at index 29, so its switch cannot be stored here, and the
    // lookup has to stop for want of it.
    if (c.parameterCount > 30) parameters.buffer[30] = c.parameter30;
    if (c.parameterCount > 60) parameters.buffer[60] = c.parameter60;
    const auto dt =
        managedTimeScale(ComponentManager{LibraryTable(libraries.variable()), c.typeEnvCtrl},
                         parameters.array(), kScaleDt);
    EXPECT_EQ(dt, c.expectedDt);
  }
}

TEST(ComponentManager, FrequencyReplacesTheTimeScaleIndex) {
  // Index 7 says 10 ms a pass; a manager frequency of 50 Hz makes it 20 ms.
  const TZonePar zone = ZoneBuilder().timeScale(7).segment(linearFormula(1, 0), 0, 10);
  HostArrayBuffer<TabLibDll> libraries(2);
  setLibraryEntry(libraries[0], "zorvanel.dll", 1, 8);
  setLibraryEntry(libraries[1], "wendralux.dll", 2, 8);
  Parameters parameters;
  // Both entries carry bit 8, which makes two counted entries and selects parameter 60.
  parameters.buffer[60] = 1;
  const LibraryTable table(libraries.variable());
  const auto valueAt = [&](double t, double typeEnvCtrl) {
    const ComponentManager manager{table, typeEnvCtrl};
    // The callback receives the step that belongs to the zone's index and returns the one to use,
    // which is how the manager gets into the evaluation.
    return zorvanel::waveform::detail::sourceValue(zone, 0.0, t, 1e-6, 1, [&](double scaleDt) {
      return zorvanel::detail::managedTimeScale(manager, parameters.array(), scaleDt);
    });
  };
  // The formula returns the position within ten divisions. At 2 ms a division, 5 ms is position
  // 2.5 and 15 ms is 7.5; without a frequency the division is 1 ms and 5 ms is position 5.
  EXPECT_NEAR(valueAt(0.005, 50.0).value, 2.5, 1e-9);
  EXPECT_NEAR(valueAt(0.015, 50.0).value, 7.5, 1e-9);
  EXPECT_NEAR(valueAt(0.005, ZV_FREQUENCY_NOT_SET).value, 5.0, 1e-9);
}
}  // namespace
