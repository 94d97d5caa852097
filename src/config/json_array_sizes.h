#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace vhtool {

// The arrays with at least this many elements are the ones worth sizing in advance.
inline constexpr std::size_t kLongJsonArray = 64;

// What a long array of a JSON text directly holds.
struct JsonArraySize {
  // The array's place among the arrays of the text that are numbered, in the order their opening
  // brackets stand, from 0.
  std::size_t ordinal = 0;
  std::size_t objects = 0;  // elements that are objects
  std::size_t texts = 0;    // elements that are strings or null
};

// The sizes of the long arrays of `text`, by ordinal, found in one quick pass over it, so that the
// lists filled from them can be made at their final size at once instead of growing. Only the
// arrays at most `maxDepth` deep are numbered (the outermost value is 1 deep); deeper ones are
// skipped. For text that is not well-formed JSON the sizes are only estimates.
std::vector<JsonArraySize> LongJsonArraySizes(std::string_view text, std::size_t maxDepth);

}  // namespace vhtool
