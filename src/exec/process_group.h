#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

namespace vhtool {

// How a command's process group is stopped, on request or because the tool ends: SIGTERM, then
// SIGKILL to the group when a process of it is still there after this long.
inline constexpr std::chrono::seconds kStopGrace{3};

// Whether a process of the group `group` still runs. Unlike kill(-group, 0), an ended process
// that is not yet reaped (a zombie, such as a command kept unreaped so that its group's id stays
// reserved) does not count; a process whose first thread has ended while others run does.
bool ProcessGroupHasLiveMembers(pid_t group);

// When the process started, in the system's clock ticks since boot; none when it cannot be told.
std::optional<unsigned long long> ProcessStartTime(pid_t pid);

// Whether the group has a live member and every live member started at `since` or later: a group
// that a command made (a job of a shell run as a command), as opposed to one that was there before
// it, such as the shell that started the tool.
bool ProcessGroupStartedSince(pid_t group, unsigned long long since);

}  // namespace vhtool
