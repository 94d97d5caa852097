#pragma once

#include <sys/types.h>

namespace vhtool {

// The captured command running now, or 0. A fatal signal ends it together with the tool, which
// would otherwise leave it running without anyone to wait for it. Safe to read in a signal handler.
pid_t RunningCapturedCommand();

// Marks a started captured command as running for as long as it lives.
class RunningCommandMark {
 public:
  explicit RunningCommandMark(pid_t pid);
  ~RunningCommandMark();
  RunningCommandMark(const RunningCommandMark&) = delete;
  RunningCommandMark& operator=(const RunningCommandMark&) = delete;
};

}  // namespace vhtool
