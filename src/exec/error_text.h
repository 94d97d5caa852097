#pragma once

#include <string>

#include "config/option.h"

namespace vhtool {

// The system's description of an errno value with its first letter in lower case, so that it reads
// as the tail of a longer message.
std::string DescribeErrno(int error_number);

// The outcome of a child from its wait status: none for exit status 0, "exit status N", or
// "signal: " and the signal's description, with " (core dumped)" when a core image was written.
ErrorValue DescribeWaitStatus(int status);

}  // namespace vhtool
