#include "exec/program_lookup.h"

#include <sys/stat.h>

#include <string_view>

#include "base/environment.h"

namespace vhtool {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return false;
  return S_ISREG(status.st_mode) && (status.st_mode & 0111) != 0;
}

}  // namespace

std::string ProgramNotFound(const std::string& word) {
  return "exec: \"" + word + "\": executable file not found in $PATH";
}

ProgramLookup FindProgram(const std::string& word, const std::string& searchPath) {
  // A word with a NUL byte cannot name a file; taken as it is, the start refuses it whole instead
  // of a search finding what its first part names.
  if (word.find('/') != std::string::npos || word.find('\0') != std::string::npos) {
    return {word, std::nullopt};
  }
  if (word.empty()) return {"", ProgramNotFound(word)};
  // An unset or empty PATH names no directory at all, rather than the working directory.
  if (searchPath.empty()) return {"", ProgramNotFound(word)};
  std::string_view rest = searchPath;
  for (;;) {
    const std::size_t colon = rest.find(':');
    const std::string_view directory = rest.substr(0, colon);
    // Only an absolute directory: an empty or relative entry means wherever the tool was started,
    // where anyone may have left a program of the same name.
    if (directory.starts_with('/')) {
      const std::string candidate = std::string(directory) + "/" + word;
      if (IsExecutableFile(candidate)) return {candidate, std::nullopt};
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {"", ProgramNotFound(word)};
}

ProgramLookup FindProgram(const std::string& word) {
  return FindProgram(word, GetVariable("PATH"));
}

}  // namespace vhtool
