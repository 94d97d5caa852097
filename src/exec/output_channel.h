#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

namespace vhtool {

// An unbuffered channel of strings between one sender and one receiver: every Send waits until
// the receiver has taken the string, so a command's output advances at the reader's pace.
class OutputChannel {
 public:
  // Returns false, without waiting, when the channel is already closed.
  bool Send(std::string text);
  // The next string; none once the channel is closed and every sent string has been taken.
  std::optional<std::string> Receive();
  enum class Received { kText, kNothingYet, kClosed };
  // As Receive, but gives up after `timeout`: the next string goes to `text`.
  Received ReceiveFor(std::chrono::milliseconds timeout, std::string& text);
  // Ends the channel; a second call does nothing.
  void Close();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::string> slot_;
  bool closed_ = false;
};

}  // namespace vhtool
