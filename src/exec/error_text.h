#pragma once

#include <string>

#include "base/error_value.h"

namespace vhtool {

// `text` with its first word in lower case when that word is plainly an ordinary one (a capital
// and small letters only, as "Terminated" or "Segmentation"), so that it reads as the tail of a
// longer message; any other first word ("CPU", "I/O") stays as the system wrote it.
std::string LowerOrdinaryFirstWord(std::string text);

// The system's description of an errno value, its first word as LowerOrdinaryFirstWord leaves it.
std::string DescribeErrno(int error_number);

// "fork/exec PATH: ", what every failure to start `path` begins with.
std::string DescribeStartFailurePrefix(const std::string& path);

// "fork/exec PATH: " and the description of the errno value that kept `path` from being started.
std::string DescribeStartFailure(const std::string& path, int error_number);

// The outcome of a child from its wait status: none for exit status 0, "exit status N", or
// "signal: " and the signal's description (first word as LowerOrdinaryFirstWord leaves it), with
// " (core dumped)" when a core image was written.
ErrorValue DescribeWaitStatus(int status);

// How a child ended, from its wait status, as a result page's bar tells it: "exit N", or the
// signal as DescribeWaitStatus gives it ("signal: terminated").
std::string DescribeEnd(int status);

// A process ended by the signal, as DescribeWaitStatus tells it: "signal: terminated" for SIGTERM.
std::string DescribeSignalEnd(int signal_number);

// The outcome of a child that a signal stopped, and that was ended for it: "stopped by signal: "
// and the signal's description as DescribeWaitStatus gives it ("stopped (signal)" for SIGSTOP).
std::string DescribeStopSignal(int signal_number);

}  // namespace vhtool
