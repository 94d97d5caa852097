#pragma once

#include <string>
#include <string_view>

#include "base/option.h"

namespace vhtool {

// What a secret answer is shown as, wherever the command line is shown or recorded.
inline constexpr std::string_view kSecretShown = "***";

// `word` as a POSIX shell would need it to read it back as one word: as it is when it holds only
// characters no shell treats specially, else in single quotes ('' for an empty word, each ' as
// '\''), and, when it holds a character that does not print (a control character or a byte that
// is not UTF-8), in $'...' with that character escaped, so that none of it reaches the screen.
std::string ShellQuoted(std::string_view word);

// The command line that a run of `cli` with the answers of `args` starts, as the user is shown
// it: built as BuildCommand builds it, each variable an answer sets as NAME=value ahead of the
// words, every word and value quoted as ShellQuoted does, joined by blanks; the value of a Secret
// argument as kSecretShown. A variable that an answer removes is not shown.
std::string DisplayCommand(std::string_view cli, const SharedList<Argument>& args);

}  // namespace vhtool
