#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pages/audit_log.h"
#include "pages/menu.h"
#include "pages/page.h"
#include "terminal/screen.h"

namespace vhtool {

class OutputChannel;
class ProgressBar;

// What every run needs beyond its option, from start-up.
struct RunSetup {
  // Where the start and the end of every run are recorded; records nothing unless the properties
  // file asks for it.
  AuditLog audit;
  // The word the tool was started through; an interactive command restarts the tool with it.
  std::string programPath;
  // The words after it that the restart passes on, so that the fresh instance reads the same files.
  std::vector<std::string> restartArguments;
  // The stack's name: the entries' Exclusive names are held for it alone.
  std::string stack;
};

// The page an option runs on: its title and description, and the bar, which during a captured
// run says how to stop it, and once a stop is asked for says so under the spinner too. While a
// captured command runs, the first Escape or Ctrl-C asks it to stop and the next one kills it; a
// resize or Ctrl-L lays the page out again under the spinner; every other key is dropped, so that
// a key typed blind does not act on the result page before it is seen.
class RunPage : public PageView {
 public:
  explicit RunPage(Menu& menu) : menu_(menu) {}

  // Draws the page of a run about to start and shows it.
  void Show(std::string title, std::string description, bool interactive);
  // Serves the events that have arrived while a captured command runs, on `channel`, with
  // `spinner` turning and `repaint` painting the page under it. False once the terminal is gone:
  // the command then ends as on a hang-up.
  bool Watch(ProgressBar& spinner, OutputChannel& channel, const std::function<void()>& repaint);

  // What the runs from this page need, handed over once by start-up.
  void Configure(RunSetup setup) { setup_ = std::move(setup); }
  const RunSetup& Setup() const { return setup_; }

  void Draw() override;
  std::optional<NextLoop> Answer(const Event& key) override;
  void Relayout(Printing& p) override;
  std::optional<NextLoop> Interrupt() override;
  std::optional<NextLoop> TerminalGone() override;

 private:
  // Escape or Ctrl-C during the run.
  void stop();

  Menu& menu_;
  RunSetup setup_;
  std::string title_;
  std::string description_;
  bool interactive_ = false;
  // A stop of the running command has been asked for: its page says so.
  bool stopping_ = false;
  // What a run being watched turns, reads from and paints; none between runs.
  ProgressBar* spinner_ = nullptr;
  OutputChannel* channel_ = nullptr;
  const std::function<void()>* repaint_ = nullptr;
};

}  // namespace vhtool
