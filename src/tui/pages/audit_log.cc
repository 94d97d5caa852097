#include "pages/audit_log.h"

#include <pwd.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "base/environment.h"

namespace vhtool {
namespace {

constexpr char kIdent[] = "vhtool";

bool NeedsQuotes(std::string_view value) {
  if (value.empty()) return true;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == 0x7f || c == '"' || c == '\\' || c == '=') return true;
  }
  return false;
}

void AppendField(std::string& line, std::string_view key, std::string_view value) {
  if (!line.empty()) line += ' ';
  line += key;
  line += '=';
  if (!NeedsQuotes(value)) {
    line += value;
    return;
  }
  line += '"';
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      line += '\\';
      line += c;
    } else if (byte < ' ' || byte == 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      line += escaped;
    } else {
      line += c;
    }
  }
  line += '"';
}

std::string CommonFields(std::string_view event, const RunUser& user, std::string_view stack,
                         const RunRecord& run) {
  std::string line;
  AppendField(line, "event", event);
  AppendField(line, "user", user.login);
  AppendField(line, "uid", std::to_string(user.uid));
  if (user.sudoUser) AppendField(line, "sudo_user", *user.sudoUser);
  AppendField(line, "tty", user.terminal);
  AppendField(line, "stack", stack);
  AppendField(line, "page", run.page);
  AppendField(line, "command", run.commandLine);
  return line;
}

// The name of `uid` from the user database, or none.
std::optional<std::string> LoginName(uid_t uid) {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  return std::string(found->pw_name);
}

void WriteToSystemLog(const std::string& line) {
  // openlog only sets what each record carries; the connection is made by the first record and
  // closed on exec (glibc opens it close-on-exec), so no command inherits it.
  ::openlog(kIdent, LOG_PID, LOG_AUTHPRIV);
  ::syslog(LOG_AUTHPRIV | LOG_INFO, "%s", line.c_str());
}

}  // namespace

RunUser CurrentRunUser() {
  RunUser user;
  user.uid = ::getuid();
  user.login = LoginName(user.uid).value_or(std::to_string(user.uid));
  if (const std::string sudo = GetVariable("SUDO_USER"); !sudo.empty()) user.sudoUser = sudo;
  char terminal[256];
  user.terminal =
      ::ttyname_r(STDIN_FILENO, terminal, sizeof terminal) == 0 ? std::string(terminal) : "none";
  return user;
}

std::string FormatRunStarted(const RunUser& user, std::string_view stack, const RunRecord& run) {
  return CommonFields("run-start", user, stack, run);
}

std::string FormatRunEnded(const RunUser& user, std::string_view stack, const RunRecord& run,
                           std::string_view outcome, double seconds) {
  std::string line = CommonFields("run-end", user, stack, run);
  AppendField(line, "outcome", outcome);
  char duration[32];
  std::snprintf(duration, sizeof duration, "%.3f", seconds < 0 ? 0.0 : seconds);
  AppendField(line, "seconds", duration);
  return line;
}

AuditLog AuditLog::ToSystemLog(std::string stack) {
  return AuditLog(WriteToSystemLog, CurrentRunUser(), std::move(stack));
}

void AuditLog::RunStarted(const RunRecord& run) const {
  if (sink_) sink_(FormatRunStarted(user_, stack_, run));
}

void AuditLog::RunEnded(const RunRecord& run, std::string_view outcome, double seconds) const {
  if (sink_) sink_(FormatRunEnded(user_, stack_, run, outcome, seconds));
}

}  // namespace vhtool
