#pragma once

namespace vhtool {

// Gives every signal whose default action ends the process one handler: it gives the terminal
// back (see tui/terminal_restore.h), ends the running command (see exec/running_command.h) and then
// ends the tool with the signal's own status. Crash signals give the terminal back and end the same
// way at once. A signal that was ignored when the tool started stays ignored. Call once, early in
// main.
void InstallFatalSignalHandlers();

}  // namespace vhtool
