#include "simulation_csv.hpp"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <utility>

#include "csv_row.hpp"
#include "tool_error.hpp"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zorvanel::hosttool {

std::string simulationCsvHeader(const SimulationOptions& options) {
  std::string header =
      options.timeDomain ? "time_s,current_A" : "time_s,in_phase_A,quadrature_A,frequency_Hz";
  if (options.load)
    header += options.timeDomain ? ",load_current_A,load_voltage_V"
                                 : ",load_in_phase_A,load_quadrature_A";
  return header + "\n";
}

std::uint64_t simulationCsvBytes(const SimulationOptions& options, std::int64_t steps) {
  // A time of up to 12 digits, values of up to 17, as a run's rows measure on average.
  const std::uint64_t values = (options.timeDomain ? 1 : 3) + (options.load ? 2 : 0);
  return simulationCsvHeader(options).size() +
         static_cast<std::uint64_t>(steps) * (8 + 20 * values);
}

SimulationCsv::SimulationCsv(OutputFile& file, const SimulationOptions& options, double loadShare,
                             CsvFormatting formatting, unsigned workers, bool writeHeader)
    : file_(file), options_(options), loadShare_(loadShare), stride_(options.timeDomain ? 1 : 3) {
  if (writeHeader) file_.write(simulationCsvHeader(options_));
  block_ = freshBlock();
#if defined(_WIN32)
  if (formatting == CsvFormatting::ChildProcess) formatting = CsvFormatting::Threads;
#else
  if (formatting == CsvFormatting::ChildProcess) {
    file_.flush();  // the child writes after what is in the file now
    int data[2] = {-1, -1};
    int status[2] = {-1, -1};
    if (pipe(data) != 0 || pipe(status) != 0)
      throw ToolError(kExitInternal, std::string("cannot open a pipe: ") + std::strerror(errno));
#if defined(F_SETPIPE_SZ)
    // A block a write where the system allows it: fewer turns between the two processes.
    (void)fcntl(data[1], F_SETPIPE_SZ, 1 << 20);
#endif
    const pid_t pid = fork();
    if (pid < 0)
      throw ToolError(kExitInternal,
                      std::string("cannot start a process: ") + std::strerror(errno));
    if (pid == 0) {
      close(data[1]);
      close(status[0]);
      runChild(data[0], status[1], workers);
    }
    close(data[0]);
    close(status[1]);
    childPid_ = pid;
    toChild_ = data[1];
    fromChild_ = status[0];
    // A child that failed closes its end: the write says so, the signal would end us.
    oldPipeHandler_ = std::signal(SIGPIPE, SIG_IGN);
    return;
  }
#endif
  if (formatting == CsvFormatting::Threads)
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

SimulationCsv::~SimulationCsv() {
#if !defined(_WIN32)
  if (childPid_ > 0) {  // a run that failed: the child's work is not wanted
    kill(childPid_, SIGKILL);
    endChild();
  }
#endif
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

#if !defined(_WIN32)
void SimulationCsv::sendToChild() {
  const auto* bytes = reinterpret_cast<const char*>(block_->numbers.data());
  std::size_t left = block_->numbers.size() * sizeof(double);
  while (left > 0) {
    const ssize_t sent = ::write(toChild_, bytes, left);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) {
      endChild();  // throws the child's reason
      throw ToolError(kExitOutput, "cannot write " + displayName(file_.target()) +
                                       ": the formatting process ended early");
    }
    bytes += sent;
    left -= static_cast<std::size_t>(sent);
  }
  block_->numbers.clear();
}

void SimulationCsv::runChild(int input, int status, unsigned workers) {
  int code = 0;
  try {
    // The same formatting on this process's threads, its blocks read from the pipe; the
    // header is in the file already.
    SimulationCsv threaded(file_, options_, loadShare_, CsvFormatting::Threads, workers, false);
    const std::size_t blockBytes = kBlockRows * stride_ * sizeof(double);
    for (bool more = true; more;) {
      std::vector<double>& numbers = threaded.block_->numbers;
      numbers.resize(kBlockRows * stride_);
      auto* bytes = reinterpret_cast<char*>(numbers.data());
      std::size_t got = 0;
      while (got < blockBytes) {
        const ssize_t n = ::read(input, bytes + got, blockBytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      more = got == blockBytes;
      numbers.resize(got / sizeof(double));
      if (!numbers.empty()) threaded.handOver();
    }
    threaded.finish();
    file_.flush();
  } catch (const std::exception& error) {
    const std::string message = error.what();
    (void)!::write(status, message.data(), message.size());
    code = 1;
  }
  // No destructor of the parent's objects runs here: the output file is the parent's.
  _exit(code);
}

void SimulationCsv::endChild() {
  if (toChild_ >= 0) close(toChild_);
  toChild_ = -1;
  int status = 0;
  while (waitpid(childPid_, &status, 0) < 0 && errno == EINTR) {
  }
  childPid_ = -1;
  std::string message;
  char buffer[512];
  for (ssize_t n; (n = ::read(fromChild_, buffer, sizeof buffer)) > 0;)
    message.append(buffer, static_cast<std::size_t>(n));
  close(fromChild_);
  fromChild_ = -1;
  std::signal(SIGPIPE, oldPipeHandler_);
  if (!message.empty()) throw ToolError(kExitOutput, message);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw ToolError(kExitOutput, "cannot write " + displayName(file_.target()) +
                                     ": the formatting process failed");
}
#endif

void SimulationCsv::format(Block& block) const {
  CsvRow row;
  block.text.clear();
  block.text.reserve(block.numbers.size() / stride_ * 48);
  const std::uint64_t first = block.index * kBlockRows;
  for (std::size_t i = 0, k = 0; i < block.numbers.size(); i += stride_, ++k) {
    const double* numbers = block.numbers.data() + i;
    const double current = numbers[0];
    const bool present = !options_.timeDomain || !std::isnan(current);
    row.time(static_cast<double>(static_cast<std::int64_t>(first + k)) * options_.step);
    row.value(current, present);
    if (!options_.timeDomain) {
      row.value(numbers[1]);
      row.value(numbers[2]);
    }
    if (options_.load) {
      row.value(current * loadShare_, present);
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
      block->numbers.clear();
      return block;
    }
  }
  auto block = std::make_unique<Block>();
  block->numbers.reserve(kBlockRows * stride_);
  return block;
}

void SimulationCsv::handOver() {
#if !defined(_WIN32)
  if (childPid_ > 0) {
    sendToChild();
    return;
  }
#endif
  if (workers_.empty()) {
    block_->index = nextIndex_++;
    format(*block_);
    file_.write(block_->text);
    block_->numbers.clear();
    return;
  }
  std::unique_ptr<Block> full = std::exchange(block_, freshBlock());
  full->index = nextIndex_++;
  std::unique_lock lock(mutex_);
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
  changed_.wait(lock, [&] { return stopping_ || nextToWrite_ == block->index; });
  if (nextToWrite_ != block->index) return;  // stopped before its turn
  if (!failure_) {
    // The file is this worker's alone until nextToWrite_ moves on.
    lock.unlock();
    try {
      file_.write(block->text);
    } catch (...) {
      lock.lock();
      failure_ = std::current_exception();
    }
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
  inputEnded_ = true;
  if (!block_->numbers.empty()) handOver();
#if !defined(_WIN32)
  if (toChild_ >= 0) {  // the child sees the end of its input
    close(toChild_);
    toChild_ = -1;
  }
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
  if (workers_.empty()) return;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return inFlight_ == 0; });
  }
  rethrow();
}

}  // namespace zorvanel::hosttool
