#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vhtool {

// Who starts runs: the real user and the terminal of the process, found once.
struct RunUser {
  std::string login;  // the name of the real user id, or the id itself when it has none
  uid_t uid = 0;
  std::optional<std::string> sudoUser;  // SUDO_USER, when set
  std::string terminal;                 // the terminal of standard input, or "none"
};

// The user of this process as RunUser describes it.
RunUser CurrentRunUser();

// One run of a command, as the pages show it.
struct RunRecord {
  std::string page;         // the page title of the entry: "Root > Sub > Entry"
  std::string commandLine;  // as the Confirm page shows it
};

// The record's text, one line of key=value fields in a fixed order; a value with a blank, a quote,
// a backslash, an '=' or a control character (or an empty one) is quoted, with '"' and '\' escaped
// by a backslash and control characters written as \xHH, so that a menu definition can neither
// break the line nor forge a field. Begins "event=run-start" or "event=run-end"; the end adds
// outcome= (the exit status or signal as the result page tells it) and seconds= (three decimals).
std::string FormatRunStarted(const RunUser& user, std::string_view stack, const RunRecord& run);
std::string FormatRunEnded(const RunUser& user, std::string_view stack, const RunRecord& run,
                           std::string_view outcome, double seconds);

// Records the start and the end of every run, when the properties file asks for it; a default
// AuditLog records nothing. Copies share nothing but the sink.
class AuditLog {
 public:
  using Sink = std::function<void(const std::string& line)>;

  AuditLog() = default;
  // Into the system log: ident "vhtool", facility authpriv, one record per line.
  static AuditLog ToSystemLog(std::string stack);
  // Into `sink`, with `user` for who runs: for tests.
  AuditLog(Sink sink, RunUser user, std::string stack)
      : sink_(std::move(sink)), user_(std::move(user)), stack_(std::move(stack)) {}

  bool Records() const { return static_cast<bool>(sink_); }

  void RunStarted(const RunRecord& run) const;
  void RunEnded(const RunRecord& run, std::string_view outcome, double seconds) const;

 private:
  Sink sink_;
  RunUser user_;
  std::string stack_;
};

}  // namespace vhtool
