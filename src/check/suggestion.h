#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "config/menu_fields.h"

namespace vhtool::check {

// Edits (insertions, deletions, substitutions, swaps of neighbours) that turn `a` into `b`,
// ignoring the letter case of ASCII letters.
std::size_t EditDistanceIgnoringCase(std::string_view a, std::string_view b);

// The field name closest to `key` within two edits, or an empty view; on a tie the field listed
// first wins.
std::string_view SuggestField(std::string_view key, std::span<const MenuField> fields);

// The same for a key among `names`.
std::string_view SuggestName(std::string_view key, std::span<const std::string_view> names);

}  // namespace vhtool::check
