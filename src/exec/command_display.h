#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exec/command_line.h"
#include "model/option.h"

namespace vhtool {

// Whether a character beyond ASCII leaves a visible trace where the screen draws it. Format
// characters (bidirectional overrides, zero-width spaces) do not: shown as they are, a word would
// read otherwise than it runs. Without one, every valid character but a C1 control prints.
using CharacterPrints = std::function<bool(char32_t)>;

// `word` as a POSIX shell would need it to read it back as one word: as it is when it holds only
// characters no shell treats specially, else in single quotes ('' for an empty word, each ' as
// '\''), and, when it holds a character that does not print (a control character, a byte that
// is not UTF-8, or one that `prints` refuses), in $'...' with the bytes of that character escaped,
// so that none of it reaches the screen unseen.
std::string ShellQuoted(std::string_view word, const CharacterPrints& prints = {});

// The command line that a run of `cli` with the answers of `args` starts, as the user is shown
// it: built as BuildCommand builds it, each variable an answer sets as NAME=value ahead of the
// words, every word and value quoted as ShellQuoted does, joined by blanks; the value of a Secret
// argument as kSecretShown. A variable that an answer removes is not shown.
std::string DisplayCommand(std::string_view cli, const SharedList<Argument>& args,
                           const CharacterPrints& prints = {});
// The same, from the command's own words (OwnCommandWords).
std::string DisplayCommand(std::vector<std::string> ownWords, const SharedList<Argument>& args,
                           const CharacterPrints& prints = {});

}  // namespace vhtool
