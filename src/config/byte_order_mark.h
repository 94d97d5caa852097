#pragma once

#include <string_view>

namespace vhtool {

// The UTF-8 encoding of U+FEFF, which some editors put at the start of a file.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace vhtool
