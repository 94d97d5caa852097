#pragma once

#include <chrono>
#include <optional>
#include <string_view>
#include <thread>

#include "base/error_value.h"
#include "base/unique_fd.h"
#include "exec/exclusive_holder.h"

namespace vhtool {

// How long a peer waits for the holder to tell when its hold began; a holder that says nothing
// in that time (stopped, or not a vhtool at all) is described by what the kernel tells alone.
inline constexpr std::chrono::milliseconds kHolderAnswerTime{250};

// A hold on an exclusive name: a listening local socket bound to the name's address in the
// abstract namespace, which needs no file and which the kernel frees the moment its last
// descriptor closes, also when the holding process is killed. Close-on-exec, so that no command
// keeps it. While it lives, a thread of its own tells every peer that connects the epoch seconds
// of the hold (HoldStartLine). A default one holds nothing.
class ExclusiveHold {
 public:
  ExclusiveHold() = default;
  ~ExclusiveHold() { Release(); }
  ExclusiveHold(ExclusiveHold&&) noexcept = default;
  ExclusiveHold& operator=(ExclusiveHold&& other) noexcept;
  ExclusiveHold(const ExclusiveHold&) = delete;
  ExclusiveHold& operator=(const ExclusiveHold&) = delete;

  bool Holds() const { return listening_.Get() >= 0; }
  // Frees the name now; the next claim of it succeeds.
  void Release();

 private:
  friend struct ExclusiveClaimer;

  UniqueFd listening_;
  // Closing it ends the thread that answers peers.
  UniqueFd stopAnswering_;
  std::jthread answering_;
};

// The outcome of a claim: exactly one of the three is set.
struct ExclusiveClaim {
  ExclusiveHold hold;
  // Someone holds the name already; what could be learned of who.
  std::optional<ExclusiveHolder> heldBy;
  // The hold could not be tried; why.
  ErrorValue error;
};

// Takes the hold on `name` of the stack `stack` (ExclusiveAddress), or learns who has it: the
// process and user from the socket's peer credentials, which the kernel gives, and the time from
// what the holder tells within `answerTime`.
ExclusiveClaim ClaimExclusive(std::string_view stack, std::string_view name,
                              std::chrono::milliseconds answerTime = kHolderAnswerTime);

}  // namespace vhtool
