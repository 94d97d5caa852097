#pragma once

#include <sys/types.h>

namespace vhtool {

// Whether a process of the group `group` still runs. Unlike kill(-group, 0), an ended process
// that is not yet reaped (a zombie, such as a command kept unreaped so that its group's id stays
// reserved) does not count; a process whose first thread has ended while others run does.
bool ProcessGroupHasLiveMembers(pid_t group);

}  // namespace vhtool
