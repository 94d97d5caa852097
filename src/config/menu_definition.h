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
  // The first problem found, if any. Unless the file is malformed, the entries decoded are usable
  // anyway: a field of the wrong kind only keeps its default.
  ErrorValue error;
};

// Decodes the first JSON value of `bytes` (whatever follows it is ignored) into menu entries.
// Values of the wrong kind leave their field at its default and decoding goes on; a malformed
// file yields no entries. `fileName` only names the file in the error's text, which is one line.
DecodeResult DecodeMenuDefinition(std::string_view bytes, std::string_view fileName);

}  // namespace vhtool
