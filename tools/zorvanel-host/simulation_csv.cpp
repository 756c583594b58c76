#include "simulation_csv.hpp"

#include <cmath>
#include <utility>

#include "csv_row.hpp"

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
                             unsigned workers)
    : file_(file), options_(options), loadShare_(loadShare), stride_(options.timeDomain ? 2 : 4) {
  file_.write(simulationCsvHeader(options_));
  block_ = freshBlock();
  for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

SimulationCsv::~SimulationCsv() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void SimulationCsv::format(Block& block) const {
  CsvRow row;
  block.text.clear();
  block.text.reserve(block.numbers.size() / stride_ * 48);
  for (std::size_t i = 0; i < block.numbers.size(); i += stride_) {
    const double* numbers = block.numbers.data() + i;
    const double current = numbers[1];
    const bool present = !options_.timeDomain || !std::isnan(current);
    row.time(numbers[0]);
    row.value(current, present);
    if (!options_.timeDomain) {
      row.value(numbers[2]);
      row.value(numbers[3]);
    }
    if (options_.load) {
      row.value(current * loadShare_, present);
      row.value(
          options_.timeDomain ? current * loadShare_ * *options_.load : numbers[2] * loadShare_,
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
  if (workers_.empty()) {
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

void SimulationCsv::finish() {
  if (!block_->numbers.empty()) handOver();
  if (workers_.empty()) return;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return inFlight_ == 0; });
  }
  rethrow();
}

}  // namespace zorvanel::hosttool
