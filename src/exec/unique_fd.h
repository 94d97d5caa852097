#pragma once

#include "config/option.h"

namespace vhtool {

// Owns one file descriptor and closes it when it goes, so that no way out of a run leaks one.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }

  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Closes the descriptor now (if any).
  void Reset(int fd = -1);
  // Gives up ownership without closing.
  int Release();

 private:
  int fd_ = -1;
};

// Both ends of a new pipe, each close-on-exec, so that no other child inherits them.
struct PipeEnds {
  UniqueFd read;
  UniqueFd write;
};

// Creates a pipe; on failure `ends` stays empty and the error's text is returned.
ErrorValue OpenPipe(PipeEnds& ends);

}  // namespace vhtool
