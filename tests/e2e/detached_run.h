#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "terminal_session.h"

namespace vhtool::e2e {

// Where one standard stream of a detached run goes.
enum class Stream {
  kNull,      // /dev/null
  kFile,      // a file in the run's directory
  kTerminal,  // a fresh pseudo-terminal that is not the program's controlling terminal
};

struct DetachedRun {
  // The exit status, 128+signal when a signal ended the program; nullopt when it did not end in
  // time and was killed.
  std::optional<int> status;
  std::string out;       // what reached standard output: the file, or the terminal
  std::string err;       // standard error, always a file
  std::string terminal;  // everything written to the pseudo-terminal, if there was one
};

// Runs the program of `options` (its cwd and environment; cols, rows and args are ignored except
// args) in a session of its own, so that it has no controlling terminal, the way `setsid` starts
// it, with standard input and output connected as asked. The files are written under `dir`.
DetachedRun RunDetached(const SessionOptions& options, Stream input, Stream output,
                        const std::string& dir,
                        std::chrono::milliseconds timeout = kDefaultTimeout);

}  // namespace vhtool::e2e
