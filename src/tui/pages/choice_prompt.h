#pragma once

#include <string_view>

#include "widgets/choice_list.h"
#include "widgets/printing.h"

namespace vhtool {

// The bars of a prompt that offers Choices.
inline constexpr std::string_view kChoiceText =
    "Type to filter, UP/DOWN to choose, ENTER to continue, or ESC to cancel";
inline constexpr std::string_view kChoiceTextMultiple =
    "Type to filter, SPACE to mark, ENTER to continue, or ESC to cancel";

// Draws the list of choices, from its first row (ChoiceList::shownRow) down to the bottom bar: a
// marker row where matches are hidden above or below, then one row a match, cut at the margin so
// that every match takes one row; where several may be taken, each with its mark.
void DrawChoiceList(Printing& p, ChoiceList& list, bool multiple);

}  // namespace vhtool
