#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

namespace vhtool {

// An unbuffered channel of strings between one sender and one receiver: every Send waits until
// the receiver has taken the string (SendReusing, until it has taken the one before), so a
// command's output advances at the reader's pace.
class OutputChannel {
 public:
  // Returns false, without waiting, when the channel is already closed.
  bool Send(std::string text);
  // Sends `text`, but returns as soon as it is in the channel: the sender can read its next piece
  // while the receiver takes this one, and the next send waits until it has been taken, so the
  // sender is never more than one string ahead. `text` then holds the string the receiver gave up
  // for the one it took before (see ReceiveFor), whose memory can take the next piece: a sender
  // that reads into it each time copies and allocates nothing for the strings it sends, and a
  // command that prints as fast as it can keeps both threads busy instead of waking them in turn.
  bool SendReusing(std::string& text);
  enum class Received { kText, kNothingYet, kClosed };
  // The next string goes to `text`, whose string before goes back to a sender that reuses its
  // strings; kClosed once the channel is closed and every sent string has been taken, kNothingYet
  // when neither happened within `timeout`.
  Received ReceiveFor(std::chrono::milliseconds timeout, std::string& text);
  // Ends the channel; a second call does nothing.
  void Close();

  // The receiver asks the sender to stop what produces the strings: Cancel gently, with time to
  // end in good order; Kill at once, as a second request does. The channel stays open, so that
  // what is sent meanwhile still arrives. The sender looks at the requests on its own schedule.
  void Cancel() { cancelled_.store(true); }
  void Kill() {
    killed_.store(true);
    cancelled_.store(true);
  }
  bool CancelRequested() const { return cancelled_.load(); }
  bool KillRequested() const { return killed_.load(); }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::string> slot_;
  // What the receiver gave up for the string it took last.
  std::string givenUp_;
  bool closed_ = false;
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> killed_{false};
};

}  // namespace vhtool
