#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vhtool {

// The JSON grammar allows two things that the parser library refuses outright, which would make a
// well-formed file count as malformed: a \u escape of a surrogate without its partner, and a number
// beyond the range of a double.

// Whether `number`, which must follow the JSON number grammar, is too large in magnitude for a
// double. A number too small for one is not: it reads as zero.
bool NumberOutOfRange(std::string_view number);

struct LenientText {
  // The text to parse: the input itself when nothing had to change, otherwise `storage`.
  std::string_view text;
  std::size_t loneSurrogates = 0;
  std::size_t numbersOutOfRange = 0;
};

// Rewrites each lone surrogate escape inside a string as "\ufffd", and each number out of range as
// "0" padded with blanks, so that the parser reads U+FFFD and a number of the same kind. Every
// rewrite keeps the length, so byte offsets, lines and columns still point into the original text.
// One pass; `storage` is written only when something changes.
LenientText MakeLenient(std::string_view text, std::string& storage);

}  // namespace vhtool
