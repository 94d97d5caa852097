#pragma once

#include <signal.h>

namespace vhtool {

// While it lives, SIGINT and SIGQUIT are ignored, as system(3) does while its command runs: the
// terminal's keys end only the command, which gets them at their defaults.
class InterruptsIgnored {
 public:
  InterruptsIgnored();
  ~InterruptsIgnored();
  InterruptsIgnored(const InterruptsIgnored&) = delete;
  InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

 private:
  struct sigaction previousInterrupt_ {};
  struct sigaction previousQuit_ {};
};

}  // namespace vhtool
