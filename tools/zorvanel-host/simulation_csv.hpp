// simulate's CSV: one row per step, formatted off the simulation's thread. The loop hands
// each step's values over in blocks; worker threads turn the blocks into text (to_chars,
// the same text as a row written at once) and write them to the file in their order, so
// that the run costs little more than its calls.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "output_file.hpp"
#include "simulation.hpp"

namespace zorvanel::hosttool {

// The header line of the run's CSV, newline included.
[[nodiscard]] std::string simulationCsvHeader(const SimulationOptions& options);

// About how many bytes the CSV of `steps` rows takes (for the size check before a run).
[[nodiscard]] std::uint64_t simulationCsvBytes(const SimulationOptions& options,
                                               std::int64_t steps);

class SimulationCsv {
 public:
  // Writes the header; `workers` threads format (0: every row on the caller's thread).
  SimulationCsv(OutputFile& file, const SimulationOptions& options, double loadShare,
                unsigned workers);
  // Stops the workers; what was not finished is dropped (the file is not committed).
  ~SimulationCsv();
  SimulationCsv(const SimulationCsv&) = delete;
  SimulationCsv& operator=(const SimulationCsv&) = delete;

  // The next step's row. Only what the row shows is kept: in time-domain mode a fault is
  // the NaN CalCompo left in the current.
  void add(double t, const StepValues& values) {
    std::vector<double>& numbers = block_->numbers;
    numbers.push_back(t);
    numbers.push_back(values.current);
    if (!options_.timeDomain) {
      numbers.push_back(values.quadrature);
      numbers.push_back(values.frequency);
    }
    if (numbers.size() == kBlockRows * stride_) handOver();
  }
  // Writes what is left and waits for the workers; throws the first write failure.
  void finish();

 private:
  static constexpr std::size_t kBlockRows = 1 << 15;
  static constexpr std::size_t kBlocksInFlight = 8;
  struct Block {
    std::uint64_t index = 0;
    std::vector<double> numbers;  // stride_ numbers a row
    std::string text;
  };

  std::unique_ptr<Block> freshBlock();
  void handOver();
  void format(Block& block) const;
  void work();
  void writeInOrder(std::unique_ptr<Block> block);
  void rethrow();

  OutputFile& file_;
  SimulationOptions options_;
  double loadShare_;
  std::size_t stride_;
  std::unique_ptr<Block> block_;
  std::uint64_t nextIndex_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Block>> waiting_;  // to be formatted
  std::vector<std::unique_ptr<Block>> spare_;   // written, kept for reuse: no fresh pages
  std::uint64_t inFlight_ = 0;                  // handed over, not yet written
  std::uint64_t nextToWrite_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> workers_;
};

}  // namespace zorvanel::hosttool
