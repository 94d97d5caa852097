#pragma once

#include <string_view>

#include "pages/restart_record.h"

namespace vhtool {

// How the record reaches the fresh instance: a sealed memory file of this name, at this
// descriptor, which only the instance about to replace itself leaves open across its exec. A
// variable of the environment would be honoured whoever set it.
inline constexpr std::string_view kRestartRecordFileName = "vhtool-restart";
inline constexpr int kRestartRecordDescriptor = 63;

// The variables that carried the record in earlier versions, and carry nothing now: a value in
// them was set by someone else, and is removed unread so that no command sees it either.
inline constexpr std::string_view kFormerRestartVariables[] = {
    "VHTOOL_RESTART", "VHTOOL_TERMINAL_MODE", "VHTOOL_MENU_PLACE"};

// Hands `record` to the instance about to replace this one, at `fd`; called only once the last
// command of this instance has ended and right before the exec, so that it reaches that instance
// alone. A place too long to hand on goes without its toggles, or not at all, and that instance
// then starts at the root.
void WriteRestartRecordForNextInstance(const RestartRecord& record,
                                       int fd = kRestartRecordDescriptor);

// The record this instance was handed at `fd`, read only from a sealed memory file of the
// record's name and closed in any case, so that no command inherits it; empty on a first start.
// A descriptor there that is not the record's is left alone. Removes the former variables too.
// Called at start-up before anything else.
RestartRecord TakeRestartRecord(int fd = kRestartRecordDescriptor);

}  // namespace vhtool
