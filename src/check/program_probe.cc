#include "check/program_probe.h"

#include <sys/stat.h>
#include <unistd.h>

#include "exec/program_lookup.h"

namespace vhtool::check {

ErrorValue ProbeProgram(const std::string& word) {
  if (word.find('/') == std::string::npos) {
    if (FindProgram(word).error) return "not found in PATH";
    return std::nullopt;
  }
  struct stat status;
  if (::stat(word.c_str(), &status) != 0) return "does not exist";
  if (!S_ISREG(status.st_mode)) return "is not a regular file";
  // access() answers for the real user, which is the user who will run vhtool.
  if (::access(word.c_str(), X_OK) != 0) return "is not executable";
  return std::nullopt;
}

}  // namespace vhtool::check
