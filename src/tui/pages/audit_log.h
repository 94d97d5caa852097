#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/error_value.h"
#include "pages/audit_fields.h"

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

// The record's text, one line of key=value fields in a fixed order, each value as RecordValue
// writes it, so that a menu definition can neither break the line nor forge a field. Begins
// "event=run-start" or "event=run-end"; the end adds outcome= (the exit status or signal as the
// result page tells it) and seconds= (three decimals). A record longer than `maxBytes` is
// shortened as JoinRecordFields does it.
std::string FormatRunStarted(const RunUser& user, std::string_view stack, const RunRecord& run,
                             std::size_t maxBytes = kNoRecordLimit);
std::string FormatRunEnded(const RunUser& user, std::string_view stack, const RunRecord& run,
                           std::string_view outcome, double seconds,
                           std::size_t maxBytes = kNoRecordLimit);

// The row a run's page ends with when one of its records could not be written.
std::string AuditFailureLine(std::string_view reason);

// Records the start and the end of every run, when the properties file asks for it; a default
// AuditLog records nothing. Copies share nothing but the sink.
class AuditLog {
 public:
  // Takes one record's text; what kept it from being written, if anything.
  using Sink = std::function<ErrorValue(const std::string& line)>;

  AuditLog() = default;
  // Into the system log: ident "vhtool", facility authpriv, one datagram per record, never
  // waiting long for a system log that does not read (see SendToSystemLog).
  static AuditLog ToSystemLog(std::string stack);
  // Into `sink`, with `user` for who runs, each record at most `maxBytes` long.
  AuditLog(Sink sink, RunUser user, std::string stack, std::size_t maxBytes = kNoRecordLimit)
      : sink_(std::move(sink)),
        user_(std::move(user)),
        stack_(std::move(stack)),
        maxBytes_(maxBytes) {}

  bool Records() const { return static_cast<bool>(sink_); }

  // What kept the record from being written, if anything: the run goes on all the same.
  ErrorValue RunStarted(const RunRecord& run) const;
  ErrorValue RunEnded(const RunRecord& run, std::string_view outcome, double seconds) const;

 private:
  Sink sink_;
  RunUser user_;
  std::string stack_;
  std::size_t maxBytes_ = kNoRecordLimit;
};

}  // namespace vhtool
