#pragma once

#include <string_view>
#include <vector>

#include "check/finding.h"

namespace vhtool::check {

// The problems of a properties file that would stop vhtool at start-up: a syntax fault (nothing
// more is checked after it), a missing section General, missing keys base_stack_name and
// base_stack_key. The reader reports lines only, so every finding is in column 1.
std::vector<Finding> CheckProperties(std::string_view bytes);

}  // namespace vhtool::check
