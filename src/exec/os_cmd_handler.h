#pragma once

#include "exec/output_channel.h"
#include "model/option.h"

namespace vhtool {

// Runs the option's command line as a child process without a shell, with the answers of its
// arguments as words or environment variables; sends the child's standard output on `output`,
// keeps the end of its standard error in option.Run->bufferErr, leaves the outcome in
// option.Run->Error and closes `output` on every way out. A cancel or kill request on `output`
// stops the command with its process group (see ReadCapturedStreams); the outcome then tells the
// signal that ended it. A command that a signal stops is ended, and its outcome is
// "stopped by signal: " and the signal.
void OSCmdHandler(Option& option, OutputChannel& output);

}  // namespace vhtool
