#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vhtool {

// The process environment is shared by every thread, and setenv may move the array that another
// thread is walking. Every access made by the tool goes through these functions, which take one
// process-wide lock. Only the thread that owns the menu changes it, before a command's run starts
// and so while no other thread reads it (SetAnswerVariables); what a command gets is built from a
// snapshot in a CommandEnvironment, which no other thread sees.

// Changes the tool's own environment. A refused change (an empty name, or one holding '=') is
// ignored.
void SetVariable(const std::string& name, const std::string& value);
void UnsetVariable(const std::string& name);

// The value, or an empty string when the variable is not set.
std::string GetVariable(const std::string& name);

// Every "NAME=value" entry, as a child started now would get them.
std::vector<std::string> EnvironmentSnapshot();

// The environment one command is started with: a copy of the tool's, changed without touching the
// tool's own, so that a change made on one thread never races a reader on another.
class CommandEnvironment {
 public:
  // The tool's environment as it is now.
  static CommandEnvironment OfTheTool();

  explicit CommandEnvironment(std::vector<std::string> entries = {})
      : entries_(std::move(entries)) {}

  // As SetVariable and UnsetVariable do to the tool's: a refused name changes nothing, and a name
  // given more than once in the copy is set or removed in every place.
  void Set(std::string_view name, std::string_view value);
  void Unset(std::string_view name);
  // The value, or an empty string when the variable is not set.
  std::string Get(std::string_view name) const;

  // Every "NAME=value" entry, in the order of the tool's, new ones at the end.
  const std::vector<std::string>& Entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

}  // namespace vhtool
