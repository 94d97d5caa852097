#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace vhtool {

// Gives every signal whose default action ends the process one handler: it gives the terminal
// back, ends the running command (see exec/running_command.h) and then ends the tool with the
// signal's own status. Crash signals give the terminal back and end the same way at once. A
// signal that was ignored when the tool started stays ignored. Call once, early in main.
void InstallFatalSignalHandlers();

// What gives the terminal back when a signal ends the tool: `sequence` (the terminal's exit
// sequences) is written to `outFd`, and `savedMode`, when there is one, is set again on `inFd`.
// Set by the screen once it has taken the terminal over, and cleared once it has given it back.
void ArmTerminalRestore(int inFd, int outFd, const struct termios* savedMode,
                        std::string_view sequence);
void DisarmTerminalRestore();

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
