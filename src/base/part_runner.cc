#include "base/part_runner.h"

#include <exception>
#include <limits>
#include <utility>

#include "base/signals.h"

namespace vhtool {
namespace {

constexpr std::uint64_t kStopRound = std::numeric_limits<std::uint64_t>::max();

}  // namespace

PartRunner::PartRunner(std::size_t helpers) {
  // A new thread inherits the mask of the one that starts it.
  const ResizeSignalBlocked blocked;
  helpers_.reserve(helpers);
  for (std::size_t i = 0; i < helpers; ++i) helpers_.emplace_back([this, i] { serve(i + 1); });
}

PartRunner::~PartRunner() {
  round_.store(kStopRound, std::memory_order_release);
  round_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

void PartRunner::Run(const std::function<void(std::size_t)>& work) {
  work_ = &work;
  running_.store(helpers_.size(), std::memory_order_relaxed);
  // The release publishes work_ and running_ to the helpers that see the new round.
  round_.fetch_add(1, std::memory_order_release);
  round_.notify_all();
  // The helpers use `work` until they end, whatever becomes of this part.
  std::exception_ptr failure;
  try {
    work(0);
  } catch (...) {
    failure = std::current_exception();
  }
  while (running_.load(std::memory_order_acquire) != 0) std::this_thread::yield();
  work_ = nullptr;
  std::exception_ptr helperFailure = std::exchange(helperFailure_, nullptr);
  if (!failure) failure = std::move(helperFailure);
  if (failure) std::rethrow_exception(failure);
}

void PartRunner::serve(std::size_t part) {
  std::uint64_t taken = 0;
  for (;;) {
    round_.wait(taken, std::memory_order_acquire);
    const std::uint64_t round = round_.load(std::memory_order_acquire);
    if (round == kStopRound) return;
    taken = round;
    try {
      (*work_)(part);
    } catch (...) {
      // Told to the caller, which rethrows the first failure of the round it sees.
      const std::lock_guard lock(failureMutex_);
      if (!helperFailure_) helperFailure_ = std::current_exception();
    }
    running_.fetch_sub(1, std::memory_order_acq_rel);
  }
}

}  // namespace vhtool
