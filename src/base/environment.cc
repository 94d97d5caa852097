#include "base/environment.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string_view>
#include <utility>

namespace vhtool {
namespace {

// Built on first use, so a static initialiser in another file can already take it.
std::mutex& EnvironmentLock() {
  static std::mutex lock;
  return lock;
}

bool RefusedName(std::string_view name) {
  return name.empty() || name.find('=') != std::string_view::npos;
}

// Whether `entry` ("NAME=value") sets `name`.
bool Sets(const std::string& entry, std::string_view name) {
  return entry.size() > name.size() && entry[name.size()] == '=' && entry.starts_with(name);
}

}  // namespace

void SetVariable(const std::string& name, const std::string& value) {
  std::lock_guard<std::mutex> hold(EnvironmentLock());
  (void)::setenv(name.c_str(), value.c_str(), 1);
}

void UnsetVariable(const std::string& name) {
  std::lock_guard<std::mutex> hold(EnvironmentLock());
  (void)::unsetenv(name.c_str());
}

std::string GetVariable(const std::string& name) {
  std::lock_guard<std::mutex> hold(EnvironmentLock());
  const char* value = std::getenv(name.c_str());
  // Copied while the lock is held: a later setenv may overwrite or move the text.
  return value != nullptr ? std::string(value) : std::string();
}

std::vector<std::string> EnvironmentSnapshot() {
  std::lock_guard<std::mutex> hold(EnvironmentLock());
  std::vector<std::string> entries;
  // environ itself can be null, for instance after clearenv.
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    entries.emplace_back(*entry);
  }
  return entries;
}

CommandEnvironment CommandEnvironment::OfTheTool() {
  return CommandEnvironment(EnvironmentSnapshot());
}

void CommandEnvironment::Set(std::string_view name, std::string_view value) {
  if (RefusedName(name)) return;
  std::string entry(name);
  entry += '=';
  entry += value;
  bool found = false;
  for (std::string& existing : entries_) {
    if (!Sets(existing, name)) continue;
    existing = entry;
    found = true;
  }
  if (!found) entries_.push_back(std::move(entry));
}

void CommandEnvironment::Unset(std::string_view name) {
  if (RefusedName(name)) return;
  std::erase_if(entries_, [name](const std::string& entry) { return Sets(entry, name); });
}

std::string CommandEnvironment::Get(std::string_view name) const {
  for (const std::string& entry : entries_) {
    if (Sets(entry, name)) return entry.substr(name.size() + 1);
  }
  return {};
}

}  // namespace vhtool
