#include "exec/program_lookup.h"

#include <sys/stat.h>

#include <string_view>

#include "exec/environment.h"

namespace vhtool {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return false;
  return S_ISREG(status.st_mode) && (status.st_mode & 0111) != 0;
}

ErrorValue NotFound(const std::string& word) {
  return "exec: \"" + word + "\": executable file not found in $PATH";
}

}  // namespace

ProgramLookup FindProgram(const std::string& word) {
  if (word.find('/') != std::string::npos) return {word, std::nullopt};
  if (word.empty()) return {"", NotFound(word)};
  const std::string search_path = GetVariable("PATH");
  // An unset or empty PATH names no directory at all, rather than the working directory.
  if (search_path.empty()) return {"", NotFound(word)};
  std::string_view rest = search_path;
  for (;;) {
    const std::size_t colon = rest.find(':');
    const std::string_view directory = rest.substr(0, colon);
    // "./" keeps a slash in the result, so that the start never searches again by itself.
    const std::string candidate =
        (directory.empty() ? std::string(".") : std::string(directory)) + "/" + word;
    if (IsExecutableFile(candidate)) return {candidate, std::nullopt};
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {"", NotFound(word)};
}

}  // namespace vhtool
