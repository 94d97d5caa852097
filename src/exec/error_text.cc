#include "exec/error_text.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <system_error>

#include "base/ascii.h"

namespace vhtool {

std::string LowerOrdinaryFirstWord(std::string text) {
  // Only a capital followed by small letters up to the first blank is plainly an ordinary word;
  // "CPU", "I/O" or "EMT" are names and keep their case.
  const std::size_t end = std::min(text.find(' '), text.size());
  if (end < 2 || !IsUpperAscii(text[0])) return text;
  for (std::size_t i = 1; i < end; ++i) {
    if (!IsLowerAscii(text[i])) return text;
  }
  text[0] = LowerAscii(text[0]);
  return text;
}

std::string DescribeErrno(int error_number) {
  // The category's message is built with strerror_r, which is safe while other threads run.
  return LowerOrdinaryFirstWord(std::generic_category().message(error_number));
}

std::string DescribeStartFailurePrefix(const std::string& path) {
  return "fork/exec " + path + ": ";
}

std::string DescribeStartFailure(const std::string& path, int error_number) {
  return DescribeStartFailurePrefix(path) + DescribeErrno(error_number);
}

namespace {

// The system's description of a signal, its first word as LowerOrdinaryFirstWord leaves it.
std::string DescribeSignal(int signal_number) {
  const char* description = ::strsignal(signal_number);
  return LowerOrdinaryFirstWord(description != nullptr ? description
                                                       : "signal " + std::to_string(signal_number));
}

}  // namespace

ErrorValue DescribeWaitStatus(int status) {
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == 0) return std::nullopt;
    return "exit status " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    std::string text = DescribeSignalEnd(WTERMSIG(status));
    if (WCOREDUMP(status)) text += " (core dumped)";
    return text;
  }
  return "wait status " + std::to_string(status);
}

std::string DescribeEnd(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  return DescribeWaitStatus(status).value_or("exit 0");
}

std::string DescribeSignalEnd(int signal_number) {
  return "signal: " + DescribeSignal(signal_number);
}

std::string DescribeStopSignal(int signal_number) {
  return "stopped by signal: " + DescribeSignal(signal_number);
}

}  // namespace vhtool
