// The counting run: only this file needs valgrind's header.
#include <valgrind/callgrind.h>

#include <algorithm>
#include <iostream>

#include "counting.hpp"

namespace zorvanel::bench {

bool countUnderCallgrind(const std::string& filter) {
  if (RUNNING_ON_VALGRIND == 0) return false;
  for (const CountedCase& c : countedCases()) {
    if (!filter.empty() && c.name.find(filter) == std::string::npos) continue;
    // The first calls bind symbols and fill caches of the program's own: not counted.
    c.run(std::min<std::int64_t>(c.calls, 1000));
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    c.run(c.calls);
    CALLGRIND_TOGGLE_COLLECT;
    const std::string label = "count " + std::to_string(c.calls) + " " + c.name;
    CALLGRIND_DUMP_STATS_AT(label.c_str());
    std::cerr << "counted " << c.name << "\n";
  }
  return true;
}

}  // namespace zorvanel::bench
