#pragma once

#include <chrono>
#include <stop_token>
#include <string>

#include "exec/command_line.h"

namespace vhtool {

// The most of a probe's first line that is kept: a tag, not a page.
inline constexpr std::size_t kProbeLineBytes = 4096;

struct ProbeOutcome {
  // The command exited, with any status, before its time ran out and without being stopped.
  bool exited = false;
  // The command exited 0 before its time ran out and without being stopped.
  bool succeeded = false;
  // The bytes of its output up to the first line end, as the command wrote them.
  std::string firstLine;
};

// Runs a command that only reads the server's state: captured as a run is (no terminal, a session
// and process group of its own, the standard input the null device), its standard error dropped.
// It is given until `deadline`; when that passes, or `stop` is requested, its process group is
// stopped (SIGTERM, SIGKILL once kStopGrace has passed with a process of it left) and the probe
// has failed. Nothing is recorded: a probe changes nothing by intent.
ProbeOutcome RunProbe(const CommandWords& command, std::chrono::steady_clock::time_point deadline,
                      std::stop_token stop);

}  // namespace vhtool
