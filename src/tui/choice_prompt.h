#pragma once

#include <string_view>

#include "base/option.h"
#include "tui/menu.h"
#include "tui/screen.h"

namespace vhtool {

// The bars of a prompt that offers Choices.
inline constexpr std::string_view kChoiceText =
    "Type to filter, UP/DOWN to choose, ENTER to continue, or ESC to cancel";
inline constexpr std::string_view kChoiceTextMultiple =
    "Type to filter, SPACE to mark, ENTER to continue, or ESC to cancel";

// The part of a prompt page for an argument with Choices: its filter line at the writer's row
// cursor, and under it the matching choices down to the bottom bar.
void DrawChoices(Menu& menu, const Argument& argument);
// Draws the list of choices again, from its first row down to the bottom bar.
void DrawChoiceList(Menu& menu, bool multiple);
// A key on such a prompt: the list's keys move the highlight, Space marks where several may be
// taken, Enter takes the marked choices or else the highlighted one; the rest edit the filter.
// What changes on the screen is left to Menu::showPromptChanges.
void AnswerChoice(Menu& menu, Argument& argument, const Event& event);

}  // namespace vhtool
