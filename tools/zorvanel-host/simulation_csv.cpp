#include "simulation_csv.hpp"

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
    : file_(file), options_(options), loadShare_(loadShare), block_(std::make_unique<Block>()) {
  file_.write(simulationCsvHeader(options_));
  block_->rows.reserve(kBlockRows);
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
  block.text.reserve(block.rows.size() * 48);
  for (const Row& step : block.rows) {
    const StepValues& values = step.values;
    row.time(step.t);
    row.value(values.current, !values.fault);
    if (!options_.timeDomain) {
      row.value(values.quadrature);
      row.value(values.frequency);
    }
    if (options_.load) {
      row.value(values.current * loadShare_, !values.fault);
      row.value(options_.timeDomain ? values.current * loadShare_ * *options_.load
                                    : values.quadrature * loadShare_,
                !values.fault);
    }
    block.text += row.finish();
  }
}

void SimulationCsv::handOver() {
  std::unique_ptr<Block> full = std::exchange(block_, std::make_unique<Block>());
  full->index = nextIndex_++;
  block_->rows.reserve(kBlockRows);
  if (workers_.empty()) {
    format(*full);
    file_.write(full->text);
    return;
  }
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
  lock.unlock();
  changed_.notify_all();
}

void SimulationCsv::rethrow() {
  const std::lock_guard lock(mutex_);
  if (failure_) std::rethrow_exception(failure_);
}

void SimulationCsv::finish() {
  if (!block_->rows.empty()) handOver();
  if (workers_.empty()) return;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return inFlight_ == 0; });
  }
  rethrow();
}

}  // namespace zorvanel::hosttool
