#pragma once

#include "config/option.h"
#include "exec/output_channel.h"

namespace vhtool {

// Runs the option's command line as a child process without a shell, with the answers of its
// arguments as words or environment variables; sends the child's standard output on `output`,
// leaves the outcome in option.Error and closes `output` on every way out.
void OSCmdHandler(Option& option, OutputChannel& output);

}  // namespace vhtool
