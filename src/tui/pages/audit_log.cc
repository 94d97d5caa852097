#include "pages/audit_log.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "base/environment.h"
#include "base/user_name.h"
#include "pages/system_log.h"

namespace vhtool {
namespace {

std::vector<AuditField> CommonFields(std::string_view event, const RunUser& user,
                                     std::string_view stack, const RunRecord& run,
                                     const std::string& uid) {
  std::vector<AuditField> fields{
      {"event", event, false}, {"user", user.login}, {"uid", uid, false}};
  if (user.sudoUser) fields.push_back({"sudo_user", *user.sudoUser});
  fields.push_back({"tty", user.terminal});
  fields.push_back({"stack", stack});
  fields.push_back({"page", run.page});
  fields.push_back({"command", run.commandLine});
  return fields;
}

ErrorValue WriteToSystemLog(const std::string& line) {
  std::string record = SystemLogHeader(::getpid(), std::time(nullptr));
  record += line;
  return SendToSystemLog(record, SystemLogSocket{});
}

}  // namespace

RunUser CurrentRunUser() {
  RunUser user;
  user.uid = ::getuid();
  user.login = UserName(user.uid).value_or(std::to_string(user.uid));
  if (const std::string sudo = GetVariable("SUDO_USER"); !sudo.empty()) user.sudoUser = sudo;
  char terminal[256];
  user.terminal =
      ::ttyname_r(STDIN_FILENO, terminal, sizeof terminal) == 0 ? std::string(terminal) : "none";
  return user;
}

std::string FormatRunStarted(const RunUser& user, std::string_view stack, const RunRecord& run,
                             std::size_t maxBytes) {
  const std::string uid = std::to_string(user.uid);
  return JoinRecordFields(CommonFields("run-start", user, stack, run, uid), maxBytes);
}

std::string FormatRunEnded(const RunUser& user, std::string_view stack, const RunRecord& run,
                           std::string_view outcome, double seconds, std::size_t maxBytes) {
  const std::string uid = std::to_string(user.uid);
  std::vector<AuditField> fields = CommonFields("run-end", user, stack, run, uid);
  fields.push_back({"outcome", outcome});
  char duration[32];
  std::snprintf(duration, sizeof duration, "%.3f", seconds < 0 ? 0.0 : seconds);
  fields.push_back({"seconds", duration, false});
  return JoinRecordFields(fields, maxBytes);
}

std::string AuditFailureLine(std::string_view reason) {
  return "audit record not written: " + std::string(reason);
}

AuditLog AuditLog::ToSystemLog(std::string stack) {
  return AuditLog(WriteToSystemLog, CurrentRunUser(), std::move(stack),
                  kSystemLogRecordBytes - kSystemLogHeaderBytes);
}

ErrorValue AuditLog::RunStarted(const RunRecord& run) const {
  if (!sink_) return std::nullopt;
  return sink_(FormatRunStarted(user_, stack_, run, maxBytes_));
}

ErrorValue AuditLog::RunEnded(const RunRecord& run, std::string_view outcome,
                              double seconds) const {
  if (!sink_) return std::nullopt;
  return sink_(FormatRunEnded(user_, stack_, run, outcome, seconds, maxBytes_));
}

}  // namespace vhtool
