/*
 * Serialises the tool's environment access through one mutex and hands out copies, so results stay
 * valid after later changes.
 */
#include "base/environment.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace vhtool {
namespace {

// Built on first use, so a static initialiser in another file can already take it.
std::mutex& EnvironmentLock() {
  static std::mutex lock;
  return lock;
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

}  // namespace vhtool
