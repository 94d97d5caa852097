#include "exec/probe_pool.h"

#include <algorithm>
#include <utility>

#include "base/signals.h"

namespace vhtool {

ProbePool::~ProbePool() {
  StopAll();
  // The workers' threads are joined as they go: each ends once its command's stop is over.
}

void ProbePool::Work(Batch& batch, std::chrono::milliseconds limit, const std::stop_token& stop) {
  for (;;) {
    ProbeRequest request;
    {
      const std::lock_guard lock(batch.mutex);
      if (batch.waiting.empty() || stop.stop_requested()) return;
      request = std::move(batch.waiting.front());
      batch.waiting.pop_front();
    }
    ProbeOutcome outcome =
        RunProbe(request.command, std::chrono::steady_clock::now() + limit, stop);
    if (stop.stop_requested()) return;
    const std::lock_guard lock(batch.mutex);
    batch.arrived.push_back({request.id, std::move(outcome)});
  }
}

void ProbePool::Start(std::vector<ProbeRequest> requests) {
  StopAll();
  if (requests.empty()) return;
  batch_ = std::make_shared<Batch>();
  batch_->unfinished = requests.size();
  batch_->waiting.assign(std::make_move_iterator(requests.begin()),
                         std::make_move_iterator(requests.end()));
  const std::size_t count = std::min(requests.size(), static_cast<std::size_t>(atOnce_));
  // The workers never take a resize signal, which belongs to the thread that waits for keys.
  const ResizeSignalBlocked blocked;
  for (std::size_t i = 0; i < count; ++i) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread([batch = batch_, limit = limit_, done](const std::stop_token& stop) {
      Work(*batch, limit, stop);
      done->store(true);
    });
    workers_.push_back({std::move(done), std::move(thread)});
  }
}

void ProbePool::StopAll() {
  for (Worker& worker : workers_) {
    worker.thread.request_stop();
    stopping_.push_back(std::move(worker));
  }
  workers_.clear();
  batch_.reset();
  ReapFinished();
}

std::vector<ProbeResult> ProbePool::TakeResults() {
  ReapFinished();
  if (!batch_) return {};
  std::vector<ProbeResult> taken;
  const std::lock_guard lock(batch_->mutex);
  taken.swap(batch_->arrived);
  batch_->unfinished -= std::min(batch_->unfinished, taken.size());
  return taken;
}

bool ProbePool::Busy() {
  if (!batch_) return false;
  const std::lock_guard lock(batch_->mutex);
  return batch_->unfinished > 0;
}

void ProbePool::ReapFinished() {
  std::erase_if(stopping_, [](const Worker& worker) { return worker.done->load(); });
}

}  // namespace vhtool
