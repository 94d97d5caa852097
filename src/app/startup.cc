#include "app/startup.h"

#include <cstdio>

#include "app/program_options.h"
#include "config/menu_definition.h"
#include "config/menu_drop_ins.h"
#include "config/read_file.h"
#include "pages/menu_place.h"
#include "pages/pages.h"
#include "terminal/locale_setting.h"

namespace vhtool {

std::string RootTitle(const Stack& stack) { return stack.Name + " Frequently Run Commands"; }

std::string Banner() {
  return std::string(R"(__  __       _              _
\ \/ /__ _ _| |_  _ _ _  __| |
 \  / _ \ '_| | || | ' \/ _` |
  \/\___/_| |_|\_,_|_||_\__,_|

Welcome to Vorlund Helper Tool ()") +
         VHTOOL_VERSION +
         "), please select from the list below what activities you would like to perform";
}

AuditLog AuditLogFor(const Stack& stack) {
  return stack.auditToSystemLog ? AuditLog::ToSystemLog(stack.Name) : AuditLog();
}

MainMenuResult generateMainMenu(const Stack& stack, const ConfigPaths& paths,
                                const ScreenFactory& makeScreen) {
  MainMenuResult result;
  NewMenuResult made =
      NewMenu(DefaultStyle(), Widths{EastAsianSettingFromEnvironment()}, makeScreen);
  if (!made.context) {
    result.exitStatus = 1;
    result.error = std::move(made.error);
    return result;
  }
  Menu& menu = made.context->menu;
  menu.Title = RootTitle(stack);
  menu.Description = Banner();

  // The file's usual line and, when there is one, the line that says why.
  const auto refuse = [&](ErrorValue reason) {
    menu.Quit();
    result.exitStatus = 1;
    result.stdoutLines = {"could not find vhtool.json file " + paths.vhtoolFile};
    if (reason) result.stdoutLines.push_back(std::move(*reason));
    return std::move(result);
  };
  const ReadFileResult file = ReadWholeFile(paths.vhtoolFile);
  if (!file.opened) {
    return refuse(file.missing ? NotFoundInEitherPlace(paths.vhtoolFile, paths.vhtoolFileNotFoundAt)
                               : ErrorValue(paths.vhtoolFile + ": " + *file.error));
  }
  DecodeResult decoded;
  if (file.error) {
    decoded.error = "read " + paths.vhtoolFile + ": " + *file.error;
    decoded.problems = {*decoded.error};
  } else {
    decoded = DecodeMenuDefinition(file.bytes, paths.vhtoolFile);
    // Refused like a file too large to read: what it holds would not fit in memory.
    if (decoded.refusal) return refuse(std::move(decoded.refusal));
  }
  // The drop-ins never stop the start-up: one that cannot be taken is a problem like another.
  decoded = WithDropIns(std::move(decoded), paths.vhtoolFile);
  menu.Options = decoded.options;
  const ErrorValue& problem = decoded.error;
  if (problem) {
    // On the root page, so that the author sees why entries are missing; and once more when the
    // screen is given back, where it stays readable after the page is gone.
    menu.Problem = *problem;
    made.context->Defer("error: " + *problem);
  }
  result.context = std::move(made.context);
  return result;
}

int RunTool(std::string programPath, ConfigPaths paths, const RestartRecord& carried) {
  const LoadStackResult loaded = LoadStack(paths);
  if (!loaded.stack) {
    std::printf("%s\n", loaded.error->c_str());
    return 1;
  }
  ScreenFactory makeScreen = NewTerminalScreen;
  if (carried.terminalModes) {
    makeScreen = [&carried] { return NewTerminalScreenGivingBack(*carried.terminalModes); };
  }
  MainMenuResult root = generateMainMenu(*loaded.stack, paths, makeScreen);
  if (!root.context) {
    if (root.error) std::fprintf(stderr, "%s\n", root.error->c_str());
    for (const std::string& line : root.stdoutLines) std::printf("%s\n", line.c_str());
    return root.exitStatus;
  }
  root.context->pages->run.Configure({AuditLogFor(*loaded.stack), std::move(programPath),
                                      NamedFileArguments(paths), loaded.stack->Name});
  Menu& menu = root.context->menu;
  if (carried.place) OpenPlace(menu, *carried.place);
  menu.PrintMenu();
  const NextLoop end = RunLoops(menu);
  menu.Quit();
  return end == NextLoop::kInterrupted ? kInterruptedExitStatus : 0;
}

}  // namespace vhtool
