#pragma once

#include <string>

namespace vhtool {

struct ReadFileResult {
  bool opened = false;  // false: the file could not be opened at all
  std::string bytes;
  std::string error;  // empty when the whole file was read
};

// Reads a whole file; the file is closed again before this returns.
ReadFileResult ReadWholeFile(const std::string& path);

}  // namespace vhtool
