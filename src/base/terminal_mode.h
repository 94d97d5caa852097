#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

namespace vhtool {

// The terminal's modes as the tool found them before its first start, carried over the restarts
// that follow interactive commands: the restarted instance would otherwise take whatever mode a
// command left behind (raw, without echo) for the one to give back when the tool ends.

// The variable that carries them into the restarted instance. Read and removed at start-up, before
// anything else, so that no command ever sees it.
inline constexpr std::string_view kCarriedTerminalModeVariable = "VHTOOL_TERMINAL_MODE";

// `mode` as text that DecodeTerminalMode reads back: every field of it, in hexadecimal.
std::string EncodeTerminalMode(const struct termios& mode);

// The modes in `text`, or none when it is not exactly what EncodeTerminalMode writes: the text
// comes from the environment, where anyone may have put anything.
std::optional<struct termios> DecodeTerminalMode(std::string_view text);

// The modes carried by the variable, which is removed in any case; none when it was not set or
// did not hold valid modes.
std::optional<struct termios> TakeCarriedTerminalMode();

// Sets the variable to `mode`, for the instance about to replace this one.
void CarryTerminalMode(const struct termios& mode);

// Sets the terminal on `fd` to `mode` once what is queued for output has been sent, when the tool
// is in the terminal's foreground; true when it was set. In the background the mode is left alone:
// whoever holds the terminal then works in modes of its own.
bool SetTerminalMode(int fd, const struct termios& mode);

}  // namespace vhtool
