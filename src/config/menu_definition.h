#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/option.h"
#include "base/shared_list.h"

namespace vhtool {

// How deep "SubOptions" may nest below the top-level entries. The menu tree is walked recursively
// (here and by the menu pages), so a hostile file must not be able to nest it without bound.
inline constexpr std::size_t kMaxSubOptionsNesting = 100;

struct DecodeResult {
  SharedList<Option> options;  // every entry decoded (none after a malformed file)
  std::string problem;  // empty when there was none; else the description of the FIRST problem
};

// Decodes the first JSON value of `bytes` (whatever follows it is ignored) into menu entries.
// Values of the wrong kind leave their field at its default and decoding goes on; a malformed
// file yields no entries. `fileName` only names the file in the problem text, which is one line.
DecodeResult DecodeMenuDefinition(std::string_view bytes, std::string_view fileName);

}  // namespace vhtool
