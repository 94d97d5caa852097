/*
 * Quotes text as JSON strings and finds programs in the fixed kPath, not the environment's PATH.
 */
#include "settings.h"

#include <unistd.h>

namespace vhtool::bench {

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::optional<std::string> FindProgram(std::string_view name) {
  std::string_view dirs = kPath;
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    const std::string candidate = std::string(dirs.substr(0, colon)) + "/" + std::string(name);
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) break;
    // The break above has handled a missing colon, so colon + 1 cannot wrap npos round to 0.
    dirs.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

}  // namespace vhtool::bench
