// simulate's CSV: one row per step, formatted off the simulation's thread. The loop hands
// each step's values over in blocks; worker threads turn the blocks into text (to_chars,
// the same text as a row written at once) and write them to the file in their order, so
// that the run costs little more than its calls. While the process has had no second
// thread, the workers run in a child process: the loop fills blocks of memory shared with
// it and names each full one through a pipe, the child hands the block back once it has
// copied it. The simulating process so stays single-threaded, and glibc's mutexes (the
// module takes one per call) keep their path without atomic instructions: one idle thread
// in the process makes the bare CalCompo + CalOpera step about a third dearer. A fork is
// only sound while the process has one thread (the child may then do anything); once it
// has had more, the workers are threads of this process, whose locks pay their atomics by
// then all the same.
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

// Whether the process has never had a second thread (false where that cannot be told).
[[nodiscard]] bool processIsSingleThreaded() noexcept;

// The header line of the run's CSV, newline included.
[[nodiscard]] std::string simulationCsvHeader(const SimulationOptions& options);

// About how many bytes the CSV of `steps` rows takes (for the size check before a run).
[[nodiscard]] std::uint64_t simulationCsvBytes(const SimulationOptions& options,
                                               std::int64_t steps);

// How the rows are formatted.
enum class CsvFormatting : std::uint8_t {
  Inline,        // on the caller's thread, as each block fills
  Threads,       // on worker threads of this process
  ChildProcess,  // on worker threads of a child process (POSIX, while the process is
                 // single-threaded; otherwise Threads)
};

class SimulationCsv {
 public:
  // Writes the header; `workers` threads format (ignored for Inline).
  SimulationCsv(OutputFile& file, const SimulationOptions& options, double loadShare,
                CsvFormatting formatting, unsigned workers, bool writeHeader = true);
  // How the rows are formatted in fact.
  [[nodiscard]] CsvFormatting formatting() const noexcept { return formatting_; }
  // Stops the workers; what was not finished is dropped (the file is not committed).
  ~SimulationCsv();
  SimulationCsv(const SimulationCsv&) = delete;
  SimulationCsv& operator=(const SimulationCsv&) = delete;

  // The next step's row, the steps in their order: the row of step k has the time
  // k * options.step, worked out as the loop works it out. Only what the row shows is
  // kept: in time-domain mode a fault is the NaN CalCompo left in the current.
  void add(const StepValues& values) {
    cursor_[0] = values.current;
    if (!options_.timeDomain) {
      cursor_[1] = values.quadrature;
      cursor_[2] = values.frequency;
    }
    cursor_ += stride_;
    if (cursor_ == end_) handOver();
  }
  // Hands the last rows over: the workers go on while the caller does something else.
  void endInput();
  // Writes what is left and waits for the workers; throws the first write failure.
  void finish();

 private:
  // Small blocks: what is left to format when the loop ends is at most a few of them,
  // shared by the workers (32768 rows took one worker 2 ms more at the end of a run).
  static constexpr std::size_t kBlockRows = 1 << 13;
  static constexpr std::size_t kBlocksInFlight = 8;
  struct Block {
    std::uint64_t index = 0;
    std::vector<double> numbers;  // room for kBlockRows rows of stride_ numbers
    std::size_t rows = 0;         // the rows of steps index * kBlockRows on
    std::string text;
  };

  std::unique_ptr<Block> freshBlock();
  void handOver();
  void fillBlock(Block& block);  // the next rows go to `block`
#if !defined(_WIN32)
  void startChild(unsigned workers);
  void sendToChild();
  [[noreturn]] void runChild(unsigned workers);
  void childLoop(SimulationCsv& threaded);
  void endChild();
#endif
  void format(Block& block) const;
  void work();
  void writeInOrder(std::unique_ptr<Block> block);
  void rethrow();

  OutputFile& file_;
  SimulationOptions options_;
  double loadShare_;
  CsvFormatting formatting_;
  std::size_t stride_;
  std::unique_ptr<Block> block_;
  double* cursor_ = nullptr;  // where add() writes the next row
  double* end_ = nullptr;
  double* rowsBegin_ = nullptr;
  std::uint64_t nextIndex_ = 0;
  bool inputEnded_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Block>> waiting_;  // to be formatted
  std::vector<std::unique_ptr<Block>> spare_;   // written, kept for reuse: no fresh pages
  std::uint64_t inFlight_ = 0;                  // handed over, not yet written
  std::uint64_t nextToWrite_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> workers_;

  // The child process that formats, when there is one, and the blocks shared with it.
  static constexpr std::size_t kSharedBlocks = 8;
  int childPid_ = -1;
  int toChild_ = -1;     // full blocks: their number and rows, parent to child
  int freed_ = -1;       // blocks copied and free again, child to parent
  int fromChild_ = -1;   // the child's failure, in words
  int childInput_ = -1;  // the child's ends of the pipes
  int childFrees_ = -1;
  int childStatus_ = -1;
  double* shared_ = nullptr;     // kSharedBlocks blocks, mapped in both processes
  std::size_t sharedBlock_ = 0;  // the one being filled
  std::vector<std::uint32_t> freeBlocks_;
  void (*oldPipeHandler_)(int) = nullptr;
};

}  // namespace zorvanel::hosttool
