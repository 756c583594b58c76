/*
 * Turns a run's rows of numbers into CSV text and puts them in the output file in step order. The
 * loop fills a block of plain doubles through a cursor, and handOver() passes each full block on
 * to be formatted: on the calling thread, by worker threads, or by a forked child that reads the
 * rows from shared memory and runs a threaded SimulationCsv of its own. Blocks are numbered as
 * they are handed over, which gives both a row's time and the order of writing. endInput() hands
 * over the last, partly filled block; finish() waits for everything handed over and throws what
 * went wrong.
 */
#include "simulation_csv.hpp"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <utility>

#include "csv_row.hpp"
#include "tool_error.hpp"

#if !defined(_WIN32)
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#define ZORVANEL_SINGLE_THREADED_KNOWN 1
#endif

namespace zorvanel::hosttool {

bool processIsSingleThreaded() noexcept {
#if defined(ZORVANEL_SINGLE_THREADED_KNOWN)
  // May stay 0 after other threads have ended, which costs only the choice of a child process.
  return __libc_single_threaded != 0;
#else
  return false;
#endif
}

// The columns must stay in the order in which format() writes a row's values.
std::string simulationCsvHeader(const SimulationOptions& options) {
  std::string header =
      options.timeDomain ? "time_s,current_A" : "time_s,in_phase_A,quadrature_A,frequency_Hz";
  if (options.load)
    header += options.timeDomain ? ",load_current_A,load_voltage_V"
                                 : ",load_in_phase_A,load_quadrature_A";
  return header + "\n";
}

// An estimate, not a bound. A time-domain run without a load counts 28 bytes a row: 1000 steps
// give the header's 17 bytes + 28000 = 28017.
std::uint64_t simulationCsvBytes(const SimulationOptions& options, std::int64_t steps) {
  // A time of up to 12 digits, values of up to 17, as a run's rows measure on average.
  const std::uint64_t values = (options.timeDomain ? 1 : 3) + (options.load ? 2 : 0);
  return simulationCsvHeader(options).size() +
         static_cast<std::uint64_t>(steps) * (8 + 20 * values);
}

SimulationCsv::SimulationCsv(OutputFile& file, const SimulationOptions& options, double loadShare,
                             CsvFormatting formatting, unsigned workers, bool writeHeader)
    : file_(file),
      options_(options),
      loadShare_(loadShare),
      formatting_(formatting),
      stride_(options.timeDomain ? 1 : 3) {
  if (writeHeader) file_.write(simulationCsvHeader(options_));
  // Never a fork beside other threads: one of them may hold a lock the child would need.
  if (formatting_ == CsvFormatting::ChildProcess && !processIsSingleThreaded())
    formatting_ = CsvFormatting::Threads;
#if !defined(_WIN32)
  if (formatting_ == CsvFormatting::ChildProcess) {
    startChild(workers);
    return;
  }
#endif
  block_ = freshBlock();
  fillBlock(*block_);
  // With no workers the list stays empty, and handOver() formats on the calling thread.
  if (formatting_ == CsvFormatting::Threads)
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

SimulationCsv::~SimulationCsv() {
#if !defined(_WIN32)
  // finish() resets childPid_ by way of endChild(), so a child still known here was never waited
  // for.
  if (childPid_ > 0) {  // a run that failed: the child's work is not wanted
    kill(childPid_, SIGKILL);
    try {
      endChild();
    } catch (const ToolError&) {
      // Killed on purpose: its end says nothing.
    }
  }
  if (shared_ != nullptr) munmap(shared_, kSharedBlocks * kBlockRows * stride_ * sizeof(double));
#endif
  {
    // Set under the lock, so that a worker between testing its condition and going to sleep cannot
    // miss the wake-up.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void SimulationCsv::fillBlock(Block& block) {
  // Row counts come from the distance between cursor_ and rowsBegin_, so the three pointers always
  // move to a new block together.
  rowsBegin_ = cursor_ = block.numbers.data();
  end_ = cursor_ + kBlockRows * stride_;
}

#if !defined(_WIN32)
namespace {

void closeIfOpen(int& descriptor) {
  if (descriptor >= 0) close(descriptor);
  // Marked closed, so a second call does nothing: endChild() may find toChild_ already closed by
  // endInput().
  descriptor = -1;
}

// Reads exactly `size` bytes; false at the end of the input or on an error.
bool readAll(int descriptor, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(descriptor, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes exactly `size` bytes, going on after a partial write or an interruption; false on an
// error, such as a pipe whose reader is gone.
bool writeAll(int descriptor, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(descriptor, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// What names a full shared block: its number and its rows.
struct SharedBlockNote {
  std::uint32_t block;
  std::uint32_t rows;
};

}  // namespace

void SimulationCsv::startChild(unsigned workers) {
  file_.flush();  // the child writes after what is in the file now
  const std::size_t bytes = kSharedBlocks * kBlockRows * stride_ * sizeof(double);
  // Shared, so the child sees the doubles written after the fork; the pipes carry only block
  // numbers, row counts and an error message.
  void* shared = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED)
    throw ToolError(kExitInternal, std::string("cannot map memory: ") + std::strerror(errno));
  shared_ = static_cast<double*>(shared);
  int full[2] = {-1, -1}, freed[2] = {-1, -1}, status[2] = {-1, -1};
  if (pipe(full) != 0 || pipe(freed) != 0 || pipe(status) != 0)
    throw ToolError(kExitInternal, std::string("cannot open a pipe: ") + std::strerror(errno));
  toChild_ = full[1];
  childInput_ = full[0];
  freed_ = freed[0];
  childFrees_ = freed[1];
  fromChild_ = status[0];
  childStatus_ = status[1];
  const pid_t pid = fork();
  if (pid < 0)
    throw ToolError(kExitInternal, std::string("cannot start a process: ") + std::strerror(errno));
  if (pid == 0) runChild(workers);
  childPid_ = pid;
  // While this process held the writing ends of the child's pipes, its reads from them would never
  // see an end, even with the child gone.
  closeIfOpen(childInput_);
  closeIfOpen(childFrees_);
  closeIfOpen(childStatus_);
  // A child that failed closes its ends: the write says so, the signal would end us.
  oldPipeHandler_ = std::signal(SIGPIPE, SIG_IGN);
  // Block 0 is filled first, so the list holds the others with 1 at the back: for four blocks 3,
  // 2, 1.
  for (std::uint32_t i = kSharedBlocks; i-- > 1;) freeBlocks_.push_back(i);
  sharedBlock_ = 0;
  rowsBegin_ = cursor_ = shared_;
  end_ = cursor_ + kBlockRows * stride_;
}

void SimulationCsv::sendToChild() {
  const SharedBlockNote note{
      static_cast<std::uint32_t>(sharedBlock_),
      static_cast<std::uint32_t>(static_cast<std::size_t>(cursor_ - rowsBegin_) / stride_)};
  bool sent = writeAll(toChild_, &note, sizeof note);
  // Freed numbers wait in the pipe until the local list runs out. The read then blocks until the
  // child has copied a block, which holds the loop back to the child's pace.
  if (sent && freeBlocks_.empty()) {
    std::uint32_t block = 0;
    sent = readAll(freed_, &block, sizeof block) && block < kSharedBlocks;
    freeBlocks_.push_back(block);
  }
  if (!sent) {
    endChild();  // throws the child's reason
    throw ToolError(kExitOutput, "cannot write " + displayName(file_.target()) +
                                     ": the formatting process ended early");
  }
  sharedBlock_ = freeBlocks_.back();
  freeBlocks_.pop_back();
  rowsBegin_ = cursor_ = shared_ + sharedBlock_ * kBlockRows * stride_;
  end_ = cursor_ + kBlockRows * stride_;
}

void SimulationCsv::runChild(unsigned workers) {
  // The child's own copy of the writing end would keep childInput_ from ever reaching its end.
  closeIfOpen(toChild_);
  closeIfOpen(freed_);
  closeIfOpen(fromChild_);
  int code = 0;
  try {
    // The same formatting on this process's threads; the header is in the file already.
    SimulationCsv threaded(file_, options_, loadShare_, CsvFormatting::Threads, workers, false);
    childLoop(threaded);
    threaded.finish();
    // _exit() below skips the usual clean-up, so what file_ still buffers must go out here.
    file_.flush();
  } catch (const std::exception& error) {
    const std::string message = error.what();
    (void)writeAll(childStatus_, message.data(), message.size());
    code = 1;
  }
  // No destructor of the parent's objects runs here: the output file is the parent's.
  _exit(code);
}

void SimulationCsv::childLoop(SimulationCsv& threaded) {
  SharedBlockNote note{};
  while (readAll(childInput_, &note, sizeof note)) {
    if (note.block >= kSharedBlocks ||
        threaded.cursor_ + std::size_t{note.rows} * stride_ > threaded.end_)
      throw ToolError(kExitInternal, "the formatting process was handed a bad block");
    // Rows are appended at the threaded writer's cursor. A partial block is expected only at the
    // end: a full one after it would run past end_ and is refused above.
    const double* rows = shared_ + note.block * kBlockRows * stride_;
    std::copy_n(rows, note.rows * stride_, threaded.cursor_);
    threaded.cursor_ += note.rows * stride_;
    // The block is free for the loop again as soon as it is copied.
    if (!writeAll(childFrees_, &note.block, sizeof note.block)) break;
    if (threaded.cursor_ == threaded.end_) threaded.handOver();
  }
}

void SimulationCsv::endChild() {
  // Before the wait: the child leaves its loop only at the end of its input, and otherwise each
  // process would wait for the other.
  closeIfOpen(toChild_);
  int status = 0;
  while (waitpid(childPid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Reset before any throw below, so the destructor neither kills nor waits for a process already
  // reaped.
  childPid_ = -1;
  std::string message;
  char buffer[512];
  for (ssize_t n; (n = ::read(fromChild_, buffer, sizeof buffer)) > 0;)
    message.append(buffer, static_cast<std::size_t>(n));
  closeIfOpen(fromChild_);
  closeIfOpen(freed_);
  std::signal(SIGPIPE, oldPipeHandler_);
  if (!message.empty()) throw ToolError(kExitOutput, message);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw ToolError(kExitOutput, "cannot write " + displayName(file_.target()) +
                                     ": the formatting process failed");
}
#endif

// Changes nothing but `block`, so several workers can run it at once on different blocks.
void SimulationCsv::format(Block& block) const {
  CsvRow row;
  block.text.clear();
  block.text.reserve(block.rows * 48);
  // Holds only if every earlier block was full. The time is then k * step from the run's own step
  // number, as in the loop, with no sum to drift.
  const std::uint64_t first = block.index * kBlockRows;
  const double* numbers = block.numbers.data();
  for (std::size_t k = 0; k < block.rows; ++k, numbers += stride_) {
    const double current = numbers[0];
    // In the time domain a NaN marks a step at which CalCompo wrote nothing; the load columns are
    // then marked absent too.
    const bool present = !options_.timeDomain || !std::isnan(current);
    row.time(static_cast<double>(static_cast<std::int64_t>(first + k)) * options_.step);
    row.value(current, present);
    if (!options_.timeDomain) {
      row.value(numbers[1]);
      row.value(numbers[2]);
    }
    if (options_.load) {
      row.value(current * loadShare_, present);
      // Time domain: volts from the load's current. With 2 A, a share of 0.5 and 10 ohms the
      // columns are 1 A and 10 V. Phasor: the load's share of the quadrature part.
      row.value(
          options_.timeDomain ? current * loadShare_ * *options_.load : numbers[1] * loadShare_,
          present);
    }
    block.text += row.finish();
  }
}

std::unique_ptr<SimulationCsv::Block> SimulationCsv::freshBlock() {
  {
    const std::lock_guard lock(mutex_);
    if (!spare_.empty()) {
      std::unique_ptr<Block> block = std::move(spare_.back());
      spare_.pop_back();
      return block;
    }
  }
  auto block = std::make_unique<Block>();
  block->numbers.resize(kBlockRows * stride_);
  return block;
}

void SimulationCsv::handOver() {
#if !defined(_WIN32)
  if (childPid_ > 0) {
    sendToChild();
    return;
  }
#endif
  block_->rows = static_cast<std::size_t>(cursor_ - rowsBegin_) / stride_;
  // Numbered on the loop's thread, before any worker sees the block, so the numbers follow the
  // order of the steps.
  block_->index = nextIndex_++;
  if (workers_.empty()) {
    format(*block_);
    file_.write(block_->text);
    fillBlock(*block_);
    return;
  }
  std::unique_ptr<Block> full = std::exchange(block_, freshBlock());
  fillBlock(*block_);
  std::unique_lock lock(mutex_);
  // Caps the blocks queued, being formatted or awaiting their turn, and so the memory when the
  // loop outruns the workers. A failure also ends the wait.
  changed_.wait(lock, [&] { return inFlight_ < kBlocksInFlight || failure_; });
  if (failure_) {
    lock.unlock();
    rethrow();
  }
  ++inFlight_;
  waiting_.push_back(std::move(full));
  lock.unlock();
  changed_.notify_all();
}

void SimulationCsv::work() {
  for (;;) {
    std::unique_ptr<Block> block;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
      // Empty here means stopping; blocks still queued at that point are taken first.
      if (waiting_.empty()) return;
      block = std::move(waiting_.front());
      waiting_.pop_front();
    }
    format(*block);
    writeInOrder(std::move(block));
  }
}

void SimulationCsv::writeInOrder(std::unique_ptr<Block> block) {
  std::unique_lock lock(mutex_);
  // A worker done with block 5 before block 4 is written waits here. Blocks leave the queue in
  // order, so the one whose turn it is is already with some worker.
  changed_.wait(lock, [&] { return stopping_ || nextToWrite_ == block->index; });
  if (nextToWrite_ != block->index) return;  // stopped before its turn
  // After a failure later blocks are not written but still counted off below, so those waiting for
  // their turn or for inFlight_ to reach 0 go on.
  if (!failure_) {
    // The file is this worker's alone until nextToWrite_ moves on.
    lock.unlock();
    try {
      file_.write(block->text);
    } catch (...) {
      lock.lock();
      failure_ = std::current_exception();
    }
    // The lock is already held after a failed write, and when writing was skipped.
    if (!lock.owns_lock()) lock.lock();
  }
  ++nextToWrite_;
  --inFlight_;
  spare_.push_back(std::move(block));
  lock.unlock();
  changed_.notify_all();
}

void SimulationCsv::rethrow() {
  const std::lock_guard lock(mutex_);
  if (failure_) std::rethrow_exception(failure_);
}

void SimulationCsv::endInput() {
  if (inputEnded_) return;
  // Set first, so a hand-over that throws is not repeated by a later call.
  inputEnded_ = true;
  if (cursor_ != rowsBegin_) handOver();
#if !defined(_WIN32)
  closeIfOpen(toChild_);  // the child sees the end of its input
#endif
}

void SimulationCsv::finish() {
  endInput();
#if !defined(_WIN32)
  if (childPid_ > 0) {
    endChild();
    return;
  }
#endif
  // Without workers handOver() has already written each block and let its errors through.
  if (workers_.empty()) return;
  {
    std::unique_lock lock(mutex_);
    // Waits for the blocks, not the threads: the workers stay idle until the destructor joins
    // them.
    changed_.wait(lock, [&] { return inFlight_ == 0; });
  }
  rethrow();
}

}  // namespace zorvanel::hosttool
