#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vhtool {

// Threads kept waiting to take parts of one piece of work beside the thread that asks for it, so
// that a search through a long list costs what a part of it does. They never receive a resize
// signal (see ResizeSignalBlocked), and they are stopped and joined when the runner goes.
class PartRunner {
 public:
  // `helpers` threads beside the caller: Parts() is one more.
  explicit PartRunner(std::size_t helpers);
  ~PartRunner();
  PartRunner(const PartRunner&) = delete;
  PartRunner& operator=(const PartRunner&) = delete;

  std::size_t Parts() const { return helpers_.size() + 1; }
  // Runs work(0) to work(Parts() - 1) at once, part 0 on the calling thread, and returns once
  // every part has ended. One Run at a time, from the thread that owns the runner. What a part
  // throws is thrown from Run once every part has ended.
  void Run(const std::function<void(std::size_t)>& work);

 private:
  void serve(std::size_t part);

  // Waking a sleeping thread takes tens of microseconds, a lock handed from one woken thread to
  // the next as much again: the helpers sleep on the round alone, and the caller, whose part ends
  // about when theirs do, waits for them awake.
  const std::function<void(std::size_t)>* work_ = nullptr;
  std::atomic<std::uint64_t> round_{0};  // counts the Runs; the highest one ends the helpers
  std::atomic<std::size_t> running_{0};  // helpers still on their part of this round
  std::mutex failureMutex_;
  std::exception_ptr helperFailure_;
  std::vector<std::thread> helpers_;
};

}  // namespace vhtool
