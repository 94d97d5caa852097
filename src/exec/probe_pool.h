#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "exec/command_line.h"
#include "exec/probe_run.h"

namespace vhtool {

// How many probes run at once, and how long each may take.
inline constexpr int kProbesAtOnce = 8;
inline constexpr std::chrono::milliseconds kProbeTimeLimit{2000};

struct ProbeRequest {
  std::size_t id = 0;  // the caller's, handed back with the outcome
  CommandWords command;
};

struct ProbeResult {
  std::size_t id = 0;
  ProbeOutcome outcome;
};

// Runs probes in the background, at most `atOnce` at a time, each within `limit` of its own start;
// their outcomes wait to be taken by the thread that started them, which never waits for them.
class ProbePool {
 public:
  explicit ProbePool(int atOnce = kProbesAtOnce, std::chrono::milliseconds limit = kProbeTimeLimit)
      : atOnce_(atOnce), limit_(limit) {}
  // Stops what still runs and waits for the stops to be over.
  ~ProbePool();
  ProbePool(const ProbePool&) = delete;
  ProbePool& operator=(const ProbePool&) = delete;

  // Stops the probes of the last batch and starts these. Commands must be built on the caller's
  // thread, which alone changes the environment.
  void Start(std::vector<ProbeRequest> requests);
  // Stops the probes still running or waiting, without waiting for their stop: their outcomes
  // are never handed out.
  void StopAll();
  // The outcomes that have arrived since the last call, in the order they arrived.
  std::vector<ProbeResult> TakeResults();
  // Whether an outcome of the present batch is still to come or to be taken.
  bool Busy();

 private:
  // One batch: its queue, its outcomes, and its workers, which end once the queue is empty.
  struct Batch {
    std::mutex mutex;
    std::deque<ProbeRequest> waiting;
    std::vector<ProbeResult> arrived;
    std::size_t unfinished = 0;
  };

  struct Worker {
    std::shared_ptr<std::atomic<bool>> done;
    std::jthread thread;
  };

  static void Work(Batch& batch, std::chrono::milliseconds limit, const std::stop_token& stop);
  // Joins the workers of stopped batches that are done.
  void ReapFinished();

  int atOnce_;
  std::chrono::milliseconds limit_;
  std::shared_ptr<Batch> batch_;
  std::vector<Worker> workers_;
  // Workers of stopped batches, still stopping their commands.
  std::vector<Worker> stopping_;
};

}  // namespace vhtool
