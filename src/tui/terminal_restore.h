#pragma once

#include <termios.h>

#include <string_view>

namespace vhtool {

// What gives the terminal back when a signal ends the tool: `sequence` (the terminal's exit
// sequences) is written to `outFd`, and `savedMode`, when there is one, is set again on `inFd`.
// Set by the screen once it has taken the terminal over, and cleared once it has given it back.
void ArmTerminalRestore(int inFd, int outFd, const struct termios* savedMode,
                        std::string_view sequence);
void DisarmTerminalRestore();

// Gives the terminal back as armed, once; does nothing when not armed. Async-signal-safe: the
// fatal signal handlers (app/signals.h) call it.
void RestoreTerminal();

}  // namespace vhtool
