#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "exec/command_line.h"
#include "exec/process.h"
#include "tui/menu.h"

namespace vhtool {
namespace {

constexpr const char* kSeparator =
    "\n----------------------------------------------------------------------------\n";

// Returns at the first line feed, the first character that is not white space, or the end of
// input; the rest of that line stays unread.
void WaitForEnter(int fd) {
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') return;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f') return;
  }
}

}  // namespace

void Menu::runInteractive(Option& option) {
  Quit();
  std::fputs(kSeparator, stdout);
  std::printf("Executing %s...\n\n", option.Cli.c_str());
  std::fflush(stdout);

  std::vector<std::string> words = SplitCommandLine(option.Cli);
  ApplyArguments(option.Args, words);
  // Whatever the command's fate, the user sees its own output and comes back to the prompt.
  (void)RunAttached(words);

  std::fputs(kSeparator, stdout);
  std::fputs("\nPress the Enter Key to return to the menu\n", stdout);
  std::fflush(stdout);
  WaitForEnter(STDIN_FILENO);

  // A fresh instance on the same terminal; this one ends with it.
  const std::string self =
      context != nullptr && !context->programPath.empty() ? context->programPath : "/proc/self/exe";
  (void)RunAttached({self});
  Wait->Close();
}

}  // namespace vhtool
