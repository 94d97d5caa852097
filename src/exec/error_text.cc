#include "exec/error_text.h"

#include <sys/wait.h>

#include <cctype>
#include <cstring>
#include <system_error>

namespace vhtool {
namespace {

std::string LowerFirst(std::string text) {
  if (!text.empty()) {
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  }
  return text;
}

}  // namespace

std::string DescribeErrno(int error_number) {
  // The category's message is built with strerror_r, which is safe while other threads run.
  return LowerFirst(std::generic_category().message(error_number));
}

ErrorValue DescribeWaitStatus(int status) {
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == 0) return std::nullopt;
    return "exit status " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    const int signal_number = WTERMSIG(status);
    const char* description = ::strsignal(signal_number);
    std::string text =
        "signal: " + LowerFirst(description != nullptr ? description
                                                       : "signal " + std::to_string(signal_number));
    if (WCOREDUMP(status)) text += " (core dumped)";
    return text;
  }
  return "wait status " + std::to_string(status);
}

}  // namespace vhtool
