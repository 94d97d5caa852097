#include "exec/exclusive_holder.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "base/user_name.h"

namespace vhtool {
namespace {

// The login id of a process that no login has set.
constexpr unsigned long long kNoLoginId = 4294967295ULL;
// The device majors of the pseudo-terminals' and of the virtual consoles' and serial lines'
// terminals; the serial lines are the consoles' minors from 64.
constexpr unsigned kPseudoTerminalMajor = 136;
constexpr unsigned kConsoleMajor = 4;
constexpr unsigned kFirstSerialMinor = 64;
constexpr std::size_t kMaxEpochDigits = 18;
// Enough of /proc/PID/stat for its first fields, whatever the command's name.
constexpr std::size_t kMaxProcFileBytes = 4096;

std::optional<std::string> ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(kMaxProcFileBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

template <typename Number>
std::optional<Number> WholeNumber(std::string_view text) {
  Number number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return number;
}

// The seventh field of /proc/PID/stat: after the command's name in parentheses, which may itself
// hold blanks and parentheses, so the fields are counted from its last ')'.
std::optional<unsigned long long> TtyNumberOf(std::string_view stat) {
  const std::size_t close = stat.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::istringstream fields{std::string(stat.substr(close + 1))};
  std::string state, parent, group, session;
  long long tty = 0;
  if (!(fields >> state >> parent >> group >> session >> tty) || tty < 0) return std::nullopt;
  return static_cast<unsigned long long>(tty);
}

}  // namespace

ExclusiveHolder HolderFromKernel(pid_t pid, uid_t uid, std::string_view procRoot) {
  ExclusiveHolder holder;
  holder.pid = pid;
  const std::string processDir = std::string(procRoot) + "/" + std::to_string(pid);
  uid_t shownUid = uid;
  if (const auto text = ReadSmallFile(processDir + "/loginuid")) {
    const auto login = WholeNumber<unsigned long long>(*text);
    if (login && *login != kNoLoginId) shownUid = static_cast<uid_t>(*login);
  }
  holder.user = UserName(shownUid).value_or(std::to_string(shownUid));
  if (const auto stat = ReadSmallFile(processDir + "/stat")) {
    if (const auto tty = TtyNumberOf(*stat)) holder.terminal = TerminalName(*tty);
  }
  return holder;
}

std::string TerminalName(unsigned long long ttyNumber) {
  // The kernel's encoding of a device number: the major in bits 8 to 19, the minor in bits 0 to 7
  // and from bit 20 up.
  const unsigned major = static_cast<unsigned>((ttyNumber >> 8) & 0xfff);
  const unsigned long long minor = (ttyNumber & 0xff) | ((ttyNumber >> 12) & 0xfff00);
  if (ttyNumber == 0) return "";
  std::string name;
  if (major == kPseudoTerminalMajor) {
    name = "pts/";
    name += std::to_string(minor);
  } else if (major == kConsoleMajor && minor >= 1 && minor < kFirstSerialMinor) {
    name = "tty";
    name += std::to_string(minor);
  } else if (major == kConsoleMajor && minor >= kFirstSerialMinor && minor < 256) {
    name = "ttyS";
    name += std::to_string(minor - kFirstSerialMinor);
  }
  return name;
}

std::string HoldStartLine(std::time_t since) { return std::to_string(since) + "\n"; }

std::optional<std::time_t> ParseHoldStartLine(std::string_view line) {
  if (!line.ends_with('\n')) return std::nullopt;
  const std::string_view digits = line.substr(0, line.size() - 1);
  if (digits.empty() || digits.size() > kMaxEpochDigits) return std::nullopt;
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return WholeNumber<std::time_t>(digits);
}

std::string InUseText(const ExclusiveHolder& holder) {
  std::string text = "in use";
  if (!holder.user.empty()) {
    text += " by ";
    text += holder.user;
  }
  std::string about;
  if (holder.pid) {
    about = "pid ";
    about += std::to_string(*holder.pid);
  }
  if (!holder.terminal.empty()) {
    if (!about.empty()) about += ", ";
    about += holder.terminal;
  }
  if (!about.empty()) {
    text += " (";
    text += about;
    text += ")";
  }
  if (holder.since) {
    struct tm local {};
    char clock[16];
    if (::localtime_r(&*holder.since, &local) != nullptr &&
        std::strftime(clock, sizeof clock, "%H:%M", &local) > 0) {
      text += " since ";
      text += clock;
    }
  }
  return text;
}

}  // namespace vhtool
