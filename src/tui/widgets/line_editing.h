#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "terminal/screen.h"

namespace vhtool {

// What an editing key does to an input line and the cursor in it (a code point index, 0 to the
// text's length): characters go in at the cursor; Left, Right, Home, End, Ctrl-A and Ctrl-E move
// it; Backspace and Delete take the character before or under it; Ctrl-U takes everything before
// it, Ctrl-K everything from it on, Ctrl-W the word before it (with the blanks after that word).
// False, with nothing changed, for a key that does not edit.
bool EditLine(std::u32string& text, std::size_t& cursor, const Event& key);
// Whether EditLine takes `key` (a character or an editing key).
bool IsEditingKey(KeyCode key);
// Whether `key` moves the highlight of a list under a filter line (Up, Down, PgUp, PgDn, Home,
// End) rather than editing the line.
bool MovesInList(KeyCode key);

// What a paste types: its characters, bytes that are not UTF-8 as U+FFFD, without line feeds and
// other control characters (C0, DEL and C1), which would answer or edit rather than be text.
std::u32string PastedText(std::string_view bytes);

}  // namespace vhtool
