#include "exec/output_channel.h"

#include <utility>

namespace vhtool {

bool OutputChannel::Send(std::string text) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return closed_ || !slot_.has_value(); });
  if (closed_) return false;
  slot_ = std::move(text);
  changed_.notify_all();
  // A close while the string waits leaves it in the slot, so the receiver still drains it.
  changed_.wait(lock, [this] { return closed_ || !slot_.has_value(); });
  // True means the string reached the slot, not that it was taken: a close ends the wait too.
  return true;
}

bool OutputChannel::SendReusing(std::string& text) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return closed_ || !slot_.has_value(); });
  if (closed_) return false;
  slot_ = std::move(text);
  // What the receiver gave up when it took the string before.
  text = std::move(givenUp_);
  givenUp_ = std::string();
  changed_.notify_all();
  return true;
}

OutputChannel::Received OutputChannel::ReceiveFor(std::chrono::milliseconds timeout,
                                                  std::string& text) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!changed_.wait_for(lock, timeout, [this] { return closed_ || slot_.has_value(); })) {
    return Received::kNothingYet;
  }
  if (!slot_.has_value()) return Received::kClosed;
  text.swap(*slot_);
  givenUp_ = std::move(*slot_);
  slot_.reset();
  changed_.notify_all();
  return Received::kText;
}

void OutputChannel::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

}  // namespace vhtool
