#pragma once

#include <sys/types.h>

#include <chrono>
#include <ctime>
#include <string>
#include <string_view>

#include "base/error_value.h"

namespace vhtool {

// Where the system log takes records, and how long a record may wait for it.
struct SystemLogSocket {
  std::string path = "/dev/log";
  std::chrono::milliseconds wait{200};
};

// The most a record takes, with its header: what the common system log daemons take whole (a
// longer one is cut by them, or refused by the socket).
inline constexpr std::size_t kSystemLogRecordBytes = 8192;
// The most a header takes, whatever the date and the process id.
inline constexpr std::size_t kSystemLogHeaderBytes = 64;

// The start of a record of ident "vhtool" with facility authpriv and priority info, as the system
// log expects it: "<86>Jan  4 12:08:33 vhtool[PID]: ". The month is always in English.
std::string SystemLogHeader(pid_t pid, std::time_t when);

// Sends `record` as one datagram, never waiting longer than the socket's `wait` for a system log
// that is not reading; what kept it from being sent, if anything.
ErrorValue SendToSystemLog(std::string_view record, const SystemLogSocket& socket);

}  // namespace vhtool
