#pragma once

#include <string>
#include <vector>

namespace vhtool {

// The process environment is shared by every thread, and setenv may move the array that another
// thread is walking. Every access made by the tool goes through these functions, which take one
// process-wide lock.

// A refused change (an empty name, or one holding '=') is ignored.
void SetVariable(const std::string& name, const std::string& value);
void UnsetVariable(const std::string& name);

// The value, or an empty string when the variable is not set.
std::string GetVariable(const std::string& name);

// Every "NAME=value" entry, as a child started now would get them.
std::vector<std::string> EnvironmentSnapshot();

}  // namespace vhtool
