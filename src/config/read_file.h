#pragma once

#include <cstddef>
#include <string>

#include "base/error_value.h"

namespace vhtool {

// The most of a configuration file that is read: a definition larger than this is no menu anyone
// wrote by hand, and reading it would only fill memory.
inline constexpr std::size_t kMaxConfigFileBytes = 16 * 1024 * 1024;

struct ReadFileResult {
  // False when the file could not be opened, is no regular file, or is larger than
  // kMaxConfigFileBytes; `error` then says which.
  bool opened = false;
  bool missing = false;  // the path names nothing at all
  std::string bytes;
  // Set unless the whole file was read: also when it was opened but reading it failed.
  ErrorValue error;
};

// Reads a whole configuration file; the file is closed again before this returns. Only a regular
// file is read: a FIFO without a writer would block the tool forever, and a device such as
// /dev/zero never ends.
ReadFileResult ReadWholeFile(const std::string& path);

}  // namespace vhtool
