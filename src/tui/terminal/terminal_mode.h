#pragma once

#include <termios.h>

namespace vhtool {

// Sets the terminal on `fd` to `mode` once what is queued for output has been sent, when the tool
// is in the terminal's foreground; true when it was set. In the background the mode is left alone:
// whoever holds the terminal then works in modes of its own.
bool SetTerminalMode(int fd, const struct termios& mode);

}  // namespace vhtool
