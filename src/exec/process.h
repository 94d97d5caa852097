#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error_value.h"
#include "model/option.h"

namespace vhtool {

// Runs a command line with the answers of its arguments as a captured run builds it (see
// BuildCommand), attached to the tool's own standard streams, and waits for its end; a NUL byte
// fails it with the same text as a captured run. Returns the outcome: none for success, else the
// error's text. Meanwhile the command's process group is the terminal's foreground job
// (ForegroundJob), so that the terminal's keys reach only the command; a fatal signal sent to the
// tool is passed on to the command's group, and the tool ends with it once the command has ended
// and the terminal is the tool's again. How the command ended lands in `ended`, when given (left
// empty when it never started); its outcome is judged by `successCodes` as a captured run's
// (ApplySuccessCodes).
ErrorValue RunAttached(std::string_view cli, const SharedList<Argument>& args,
                       RunEnd* ended = nullptr, const std::vector<int>& successCodes = {});
// The same, from the command's own words (OwnCommandWords).
ErrorValue RunAttached(std::vector<std::string> ownWords, const SharedList<Argument>& args,
                       RunEnd* ended = nullptr, const std::vector<int>& successCodes = {});

// Replaces the tool with a fresh instance of itself in the same process, with the tool's own
// environment (with the lasting answers' variables, never a secret's): started through
// `programWord` (looked up like a command's program word), or through /proc/self/exe when that is
// empty or cannot be started, and given `arguments` after that word. Returns only when neither
// could; the error then says why.
[[nodiscard]] ErrorValue ReplaceProcess(const std::string& programWord,
                                        const std::vector<std::string>& arguments = {});

}  // namespace vhtool
