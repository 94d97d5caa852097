#include "pages/restart_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace vhtool {
namespace {

// The record: its layout, its terminal modes, its place, each field ended by kPartEnd; a part that
// is missing is an empty field. The first field names the layout, so that a record written in
// another layout is not misread; ending every field, rather than separating them, lets a record cut
// short be told from a whole one, whose last field is always empty.
constexpr std::string_view kLayout = "2";
constexpr char kPartEnd = ';';
constexpr std::size_t kRecordFields = 4;

// The terminal modes: four flag words, the line discipline, the control characters (one field)
// and the two speeds, each in a fixed number of hexadecimal digits.
constexpr char kModeSeparator = ':';
constexpr std::size_t kModeFields = 8;
constexpr std::size_t kFlagDigits = 2 * sizeof(tcflag_t);
constexpr std::size_t kCharacterDigits = 2 * sizeof(cc_t);
constexpr std::size_t kSpeedDigits = 2 * sizeof(speed_t);

// The place: its steps, then its toggles, each a mark and the steps to it; an entry is its index,
// then its title byte by byte.
constexpr char kStepSeparator = ':';
constexpr char kToggleSeparator = '+';
constexpr char kTitleSeparator = '.';
constexpr char kSelected = 'y';
constexpr char kNotSelected = 'n';
constexpr std::size_t kByteDigits = 2;
// Indexes fit an int with room to spare; more digits are refused rather than overflowed.
constexpr std::size_t kMaxIndexDigits = 9;

constexpr std::string_view kDigits = "0123456789abcdef";

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t end = text.find(separator);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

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

std::string EncodeModes(const struct termios& mode) {
  std::string text;
  for (tcflag_t flags : {mode.c_iflag, mode.c_oflag, mode.c_cflag, mode.c_lflag}) {
    AppendHex(text, flags, kFlagDigits);
    text += kModeSeparator;
  }
  AppendHex(text, mode.c_line, kCharacterDigits);
  text += kModeSeparator;
  for (cc_t c : mode.c_cc) AppendHex(text, c, kCharacterDigits);
  for (speed_t speed : {::cfgetispeed(&mode), ::cfgetospeed(&mode)}) {
    text += kModeSeparator;
    AppendHex(text, speed, kSpeedDigits);
  }
  return text;
}

std::optional<struct termios> DecodeModes(std::string_view text) {
  const std::vector<std::string_view> fields = Split(text, kModeSeparator);
  if (fields.size() != kModeFields) return std::nullopt;
  struct termios mode {};
  const std::array<tcflag_t*, 4> flags = {&mode.c_iflag, &mode.c_oflag, &mode.c_cflag,
                                          &mode.c_lflag};
  for (std::size_t i = 0; i < flags.size(); ++i) {
    const std::optional<std::uint64_t> value = HexField(fields[i], kFlagDigits);
    if (!value) return std::nullopt;
    *flags[i] = static_cast<tcflag_t>(*value);
  }
  const std::optional<std::uint64_t> line = HexField(fields[4], kCharacterDigits);
  if (!line) return std::nullopt;
  mode.c_line = static_cast<cc_t>(*line);
  std::string_view characters = fields[5];
  if (characters.size() != NCCS * kCharacterDigits) return std::nullopt;
  for (cc_t& c : mode.c_cc) {
    const std::optional<std::uint64_t> value = ReadHex(characters, kCharacterDigits);
    if (!value) return std::nullopt;
    c = static_cast<cc_t>(*value);
    characters.remove_prefix(kCharacterDigits);
  }
  const std::optional<std::uint64_t> input = HexField(fields[6], kSpeedDigits);
  const std::optional<std::uint64_t> output = HexField(fields[7], kSpeedDigits);
  // The speeds are set as the C library sets them, and a value it does not know is refused.
  if (!input || !output || ::cfsetispeed(&mode, static_cast<speed_t>(*input)) != 0 ||
      ::cfsetospeed(&mode, static_cast<speed_t>(*output)) != 0) {
    return std::nullopt;
  }
  return mode;
}

void AppendStep(std::string& text, const MenuPlace::Step& step) {
  text += std::to_string(step.index);
  text += kTitleSeparator;
  for (unsigned char c : step.title) AppendHex(text, c, kByteDigits);
}

void AppendSteps(std::string& text, const std::vector<MenuPlace::Step>& steps) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (i > 0) text += kStepSeparator;
    AppendStep(text, steps[i]);
  }
}

std::string EncodePlace(const MenuPlace& place) {
  std::string text;
  AppendSteps(text, place.path);
  for (const MenuPlace::Toggle& toggle : place.toggles) {
    text += kToggleSeparator;
    text += toggle.selected ? kSelected : kNotSelected;
    AppendSteps(text, toggle.entry);
  }
  return text;
}

std::optional<int> DecodeIndex(std::string_view text) {
  if (text.empty() || text.size() > kMaxIndexDigits) return std::nullopt;
  if (text.size() > 1 && text.front() == '0') return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<std::string> DecodeTitle(std::string_view text) {
  if (text.size() % kByteDigits != 0) return std::nullopt;
  std::string title;
  for (; !text.empty(); text.remove_prefix(kByteDigits)) {
    const std::optional<std::uint64_t> byte = ReadHex(text, kByteDigits);
    if (!byte) return std::nullopt;
    title += static_cast<char>(*byte);
  }
  return title;
}

std::optional<MenuPlace::Step> DecodeStep(std::string_view text) {
  const std::size_t dot = text.find(kTitleSeparator);
  if (dot == std::string_view::npos) return std::nullopt;
  const std::optional<int> index = DecodeIndex(text.substr(0, dot));
  std::optional<std::string> title = DecodeTitle(text.substr(dot + 1));
  if (!index || !title) return std::nullopt;
  return MenuPlace::Step{*index, std::move(*title)};
}

// One step or more; none is refused, as an empty step is.
std::optional<std::vector<MenuPlace::Step>> DecodeSteps(std::string_view text) {
  std::vector<MenuPlace::Step> steps;
  for (std::string_view field : Split(text, kStepSeparator)) {
    std::optional<MenuPlace::Step> step = DecodeStep(field);
    if (!step) return std::nullopt;
    steps.push_back(std::move(*step));
  }
  return steps;
}

std::optional<MenuPlace::Toggle> DecodeToggle(std::string_view text) {
  if (text.empty() || (text.front() != kSelected && text.front() != kNotSelected)) {
    return std::nullopt;
  }
  std::optional<std::vector<MenuPlace::Step>> entry = DecodeSteps(text.substr(1));
  if (!entry) return std::nullopt;
  return MenuPlace::Toggle{std::move(*entry), text.front() == kSelected};
}

std::optional<MenuPlace> DecodePlace(std::string_view text) {
  const std::vector<std::string_view> parts = Split(text, kToggleSeparator);
  std::optional<std::vector<MenuPlace::Step>> path = DecodeSteps(parts.front());
  if (!path) return std::nullopt;
  MenuPlace place{std::move(*path), {}};
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::optional<MenuPlace::Toggle> toggle = DecodeToggle(parts[i]);
    if (!toggle) return std::nullopt;
    place.toggles.push_back(std::move(*toggle));
  }
  return place;
}

}  // namespace

std::string EncodeRestartRecord(const RestartRecord& record) {
  std::string text(kLayout);
  text += kPartEnd;
  if (record.terminalModes) text += EncodeModes(*record.terminalModes);
  text += kPartEnd;
  if (record.place) text += EncodePlace(*record.place);
  text += kPartEnd;
  return text;
}

RestartRecord DecodeRestartRecord(std::string_view text) {
  const std::vector<std::string_view> fields = Split(text, kPartEnd);
  if (fields.size() != kRecordFields || fields[0] != kLayout || !fields[3].empty()) return {};
  RestartRecord record;
  if (!fields[1].empty()) record.terminalModes = DecodeModes(fields[1]);
  if (!fields[2].empty()) record.place = DecodePlace(fields[2]);
  return record;
}

}  // namespace vhtool
