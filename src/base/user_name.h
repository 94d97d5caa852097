#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace vhtool {

// The name of `uid` in the user database, or none.
std::optional<std::string> UserName(uid_t uid);

}  // namespace vhtool
