#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/error_value.h"
#include "base/unique_fd.h"

namespace vhtool {

// A file that lives in memory alone and that, once written, nobody can change, grow, shrink or
// unseal: a way to hand data across exec that whoever starts a program cannot imitate by setting
// a variable, and that nobody holding the descriptor can alter on the way.

struct SealedMemoryFile {
  // Closed on exec until the holder says otherwise.
  UniqueFd fd;
  ErrorValue error;
};

// A memory file named `name`, holding `content`, sealed.
SealedMemoryFile MakeSealedMemoryFile(const std::string& name, std::string_view content);

// Whether `fd` is a memory file made under `name`, sealed or not.
bool IsMemoryFileNamed(int fd, std::string_view name);

// The content of `fd` when it is a memory file made under `name`, sealed as MakeSealedMemoryFile
// seals it, and no larger than `maxBytes`; nothing otherwise. The descriptor stays open.
std::optional<std::string> ReadSealedMemoryFile(int fd, std::string_view name,
                                                std::size_t maxBytes);

}  // namespace vhtool
