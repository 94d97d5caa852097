#include "base/terminal_mode.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "base/environment.h"
#include "base/signals.h"

namespace vhtool {
namespace {

// The first field names the layout, so that a value written in another layout is not misread.
constexpr std::string_view kLayout = "1";
constexpr char kSeparator = ':';
constexpr std::string_view kDigits = "0123456789abcdef";

constexpr std::size_t kFlagDigits = 2 * sizeof(tcflag_t);
constexpr std::size_t kCharacterDigits = 2 * sizeof(cc_t);
constexpr std::size_t kSpeedDigits = 2 * sizeof(speed_t);

// The layout, four flag words, the line discipline, the control characters (one field) and the
// two speeds.
constexpr std::size_t kFields = 9;

void AppendHex(std::string& text, std::uint64_t value, std::size_t digits) {
  for (std::size_t shift = digits * 4; shift > 0; shift -= 4) {
    text += kDigits[(value >> (shift - 4)) & 0xF];
  }
}

// The value of exactly `digits` lowercase hexadecimal digits at the start of `text`.
std::optional<std::uint64_t> ReadHex(std::string_view text, std::size_t digits) {
  if (text.size() < digits) return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const std::size_t digit = kDigits.find(text[i]);
    if (digit == std::string_view::npos) return std::nullopt;
    value = value << 4 | digit;
  }
  return value;
}

// The value of a field of exactly `digits` digits.
std::optional<std::uint64_t> HexField(std::string_view field, std::size_t digits) {
  if (field.size() != digits) return std::nullopt;
  return ReadHex(field, digits);
}

std::vector<std::string_view> SplitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t end = text.find(kSeparator);
    fields.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return fields;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

std::string EncodeTerminalMode(const struct termios& mode) {
  std::string text(kLayout);
  for (tcflag_t flags : {mode.c_iflag, mode.c_oflag, mode.c_cflag, mode.c_lflag}) {
    text += kSeparator;
    AppendHex(text, flags, kFlagDigits);
  }
  text += kSeparator;
  AppendHex(text, mode.c_line, kCharacterDigits);
  text += kSeparator;
  for (cc_t c : mode.c_cc) AppendHex(text, c, kCharacterDigits);
  for (speed_t speed : {::cfgetispeed(&mode), ::cfgetospeed(&mode)}) {
    text += kSeparator;
    AppendHex(text, speed, kSpeedDigits);
  }
  return text;
}

std::optional<struct termios> DecodeTerminalMode(std::string_view text) {
  const std::vector<std::string_view> fields = SplitFields(text);
  if (fields.size() != kFields || fields[0] != kLayout) return std::nullopt;
  struct termios mode {};
  const std::array<tcflag_t*, 4> flags = {&mode.c_iflag, &mode.c_oflag, &mode.c_cflag,
                                          &mode.c_lflag};
  for (std::size_t i = 0; i < flags.size(); ++i) {
    const std::optional<std::uint64_t> value = HexField(fields[1 + i], kFlagDigits);
    if (!value) return std::nullopt;
    *flags[i] = static_cast<tcflag_t>(*value);
  }
  const std::optional<std::uint64_t> line = HexField(fields[5], kCharacterDigits);
  if (!line) return std::nullopt;
  mode.c_line = static_cast<cc_t>(*line);
  std::string_view characters = fields[6];
  if (characters.size() != NCCS * kCharacterDigits) return std::nullopt;
  for (cc_t& c : mode.c_cc) {
    const std::optional<std::uint64_t> value = ReadHex(characters, kCharacterDigits);
    if (!value) return std::nullopt;
    c = static_cast<cc_t>(*value);
    characters.remove_prefix(kCharacterDigits);
  }
  const std::optional<std::uint64_t> input = HexField(fields[7], kSpeedDigits);
  const std::optional<std::uint64_t> output = HexField(fields[8], kSpeedDigits);
  // The speeds are set as the C library sets them, and a value it does not know is refused.
  if (!input || !output || ::cfsetispeed(&mode, static_cast<speed_t>(*input)) != 0 ||
      ::cfsetospeed(&mode, static_cast<speed_t>(*output)) != 0) {
    return std::nullopt;
  }
  return mode;
}

std::optional<struct termios> TakeCarriedTerminalMode() {
  const std::string name(kCarriedTerminalModeVariable);
  const std::string text = GetVariable(name);
  UnsetVariable(name);
  if (text.empty()) return std::nullopt;
  return DecodeTerminalMode(text);
}

void CarryTerminalMode(const struct termios& mode) {
  SetVariable(std::string(kCarriedTerminalModeVariable), EncodeTerminalMode(mode));
}

bool SetTerminalMode(int fd, const struct termios& mode) {
  // Blocked before the check, so that a foreground taken away in between cannot stop the tool.
  const TerminalStopSignalBlocked blocked;
  if (::tcgetpgrp(fd) != ::getpgrp()) return false;
  int result = 0;
  do {
    result = ::tcsetattr(fd, TCSADRAIN, &mode);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace vhtool
