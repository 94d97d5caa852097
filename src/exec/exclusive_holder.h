#pragma once

#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace vhtool {

// Who holds an exclusive name, as far as it could be learned; what is unknown stays empty.
struct ExclusiveHolder {
  std::optional<pid_t> pid;
  // The user's name, or the user id itself when it has none.
  std::string user;
  // "pts/3", "tty1", "ttyS0"; empty for a process without a terminal, or one not known.
  std::string terminal;
  // When the hold was taken, as the holder says.
  std::optional<std::time_t> since;
};

// What the kernel tells of the holding process `pid`, whose socket credentials give `uid`: the
// user who logged in (its audit login id, which a change of user such as sudo keeps), else `uid`;
// and its controlling terminal. Read under `procRoot`, the mount point of the process file system.
ExclusiveHolder HolderFromKernel(pid_t pid, uid_t uid, std::string_view procRoot = "/proc");

// The name of the terminal whose device number the process file system gives as `ttyNumber`
// (the seventh field of /proc/PID/stat): "pts/N" for a pseudo-terminal, "ttyN" for a virtual
// console, "ttySN" for a serial line; empty for none (0) and for any other device.
std::string TerminalName(unsigned long long ttyNumber);

// The line a holder sends each peer that connects: the epoch seconds of its hold and a line feed.
std::string HoldStartLine(std::time_t since);
// The time a holder's line tells: nothing unless it is digits, at most 18 of them, then a line
// feed, and nothing after it.
std::optional<std::time_t> ParseHoldStartLine(std::string_view line);

// "in use by alice (pid 4242, pts/3) since 10:02", the time in local time, each unknown part left
// out: "in use" when nothing is known.
std::string InUseText(const ExclusiveHolder& holder);

}  // namespace vhtool
