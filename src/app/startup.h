#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/stack.h"
#include "pages/audit_log.h"
#include "pages/menu.h"
#include "pages/restart_record.h"

namespace vhtool {

// The root menu, or how start-up ends instead.
struct MainMenuResult {
  std::unique_ptr<MenuContext> context;  // null when the tool ends here
  int exitStatus = 0;
  // Lines for standard output, printed by the caller after the screen's shut-down.
  std::vector<std::string> stdoutLines;
  // The line for standard error (printed by the caller after the screen's shut-down), when the
  // screen could not be had.
  ErrorValue error;
};

// The title and banner of the root page.
std::string RootTitle(const Stack& stack);
std::string Banner();

// The audit log the properties file asks for: the system log, or one that records nothing.
AuditLog AuditLogFor(const Stack& stack);

// Opens the screen and builds the root menu from the menu definition named by paths.vhtoolFile and
// the drop-ins beside it.
[[nodiscard]] MainMenuResult generateMainMenu(const Stack& stack, const ConfigPaths& paths,
                                              const ScreenFactory& makeScreen = NewTerminalScreen);

// The whole tool: start-up, the loops, the shut-down. `programPath` is the word the tool was
// started through (empty when the argument list was); `paths`, where the two files are looked for;
// `carried`, what an instance restarting after
// an interactive command handed on: its terminal modes are what the tool gives back in the end
// instead of the modes it finds, and its place in the menus is where this one opens when the menu
// still has it. Returns the exit status.
int RunTool(std::string programPath, ConfigPaths paths = {}, const RestartRecord& carried = {});

}  // namespace vhtool
