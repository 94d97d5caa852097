#pragma once

namespace vhtool {

// Owns one file descriptor and closes it when it goes, so that no way out leaks one.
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
  // Closes the descriptor now (if any).
  void Reset(int fd = -1);
  // Gives up ownership without closing.
  int Release();

 private:
  int fd_ = -1;
};

}  // namespace vhtool
