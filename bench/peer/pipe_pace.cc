// Capturing output at the pace of a pipe: a command that prints short rows as fast as it can is
// the hardest case for keeping both ends of its output, as every row of it is counted, kept for a
// while and dropped again. cat reading the same pipe is the pace to keep.

#include "pipe_pace.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "c_strings.h"
#include "fixture.h"
#include "report.h"
#include "settings.h"
#include "stats.h"
#include "terminal_session.h"
#include "timed_session.h"

namespace vhtool::bench {
namespace {

constexpr int kRounds = 7;
constexpr std::string_view kCommand = "seq 1 30000000";
constexpr std::string_view kFailText = "Capture failed.";

struct PaceCase {
  std::string name;
  // Whether the entry shows its output, and so the end of it while it comes.
  bool printOut = true;
  std::vector<double> ms;
  std::vector<double> peak_kib;
};

bool ShowsResultPage(e2e::TerminalSession& terminal) {
  return (terminal.Contains(kSuccessText) || terminal.Contains(kFailText)) &&
         terminal.Row(terminal.Rows() - 1).find("Press ESC to go back") != std::string::npos;
}

// The command piped into cat, started the way a shell runs the pipeline: until waitpid returns.
std::optional<double> TimeCatPipe() {
  return TimeShellScript(std::string(kCommand) + " | cat > /dev/null", {},
                         {"PATH=" + std::string(kPath)});
}

// Enter on the case's entry: until the complete result page is up.
bool MeasureCapture(const e2e::Fixture& fixture, PaceCase& c, bool show_screens) {
  e2e::SessionOptions options = e2e::ToolOptions(fixture);
  options.program = VHTOOL_BINARY;
  TimedSession session(options);
  if (!session.WaitUntil([&] { return session.Terminal().Contains("Press ESC to exit"); },
                         kFrameTimeout)) {
    std::cerr << c.name << ": no menu\n";
    return false;
  }
  // The second entry runs the same command without showing its output.
  if (!c.printOut) session.Terminal().Press(e2e::Key::kDown);
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  const Clock::time_point sent = Clock::now();
  session.Terminal().Press(e2e::Key::kEnter);
  const std::optional<Clock::time_point> shown =
      session.WaitUntil([&] { return ShowsResultPage(session.Terminal()); }, kCaptureTimeout);
  if (!shown || !session.Terminal().Contains(kSuccessText)) {
    std::cerr << c.name << ": no result page of success\n";
    return false;
  }
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  c.ms.push_back(Milliseconds(*shown - sent));
  if (const std::optional<long> peak = session.PeakMemoryKiB()) {
    c.peak_kib.push_back(static_cast<double>(*peak));
  }
  if (show_screens) {
    std::cout << "---- result page of " << c.name << "\n"
              << e2e::StyledScreen(session.Terminal()) << "\n----\n";
  }
  return true;
}

}  // namespace

int RunPipePace(bool show_screens) {
  e2e::Fixture fixture;
  fixture.WriteProperties();
  const auto entry = [](std::string_view title, bool printOut) {
    return "{\"Title\": " + JsonString(title) + ", \"Cli\": " + JsonString(kCommand) +
           ", \"PrintOut\": " + (printOut ? "true" : "false") +
           ", \"Success\": " + JsonString(kSuccessText) + ", \"Fail\": " + JsonString(kFailText) +
           "}";
  };
  fixture.WriteConfig("[" + entry("Output", true) + "," + entry("Output unseen", false) + "]");
  std::vector<PaceCase> cases(2);
  cases[0].name = "vhtool, output shown";
  cases[1].name = "vhtool, output not shown";
  cases[1].printOut = false;
  std::vector<double> cat_ms;
  int failures = 0;
  std::cerr << "pipe pace: " << kCommand << ", " << kRounds << " rounds...\n";
  // Taking turns, so that a change in the machine's load hits all three alike.
  for (int round = 0; round < kRounds; ++round) {
    if (std::optional<double> ms = TimeCatPipe()) {
      cat_ms.push_back(*ms);
    } else {
      ++failures;
      std::cerr << kCommand << " | cat failed\n";
    }
    for (PaceCase& c : cases) {
      if (!MeasureCapture(fixture, c, show_screens && round == 0)) ++failures;
    }
  }

  const double cat = Median(cat_ms);
  std::vector<std::vector<std::string>> table = {{std::string(kCommand),
                                                  "Enter to result page, ms (median, min–max)",
                                                  "against cat", "peak memory (VmHWM), MiB"}};
  table.push_back({"| cat > /dev/null", Range(Summarize(cat_ms)), "1×", "—"});
  for (const PaceCase& c : cases) {
    table.push_back({c.name, Range(Summarize(c.ms)), Ratio(Median(c.ms), cat),
                     Range(Summarize(c.peak_kib), 1.0 / 1024)});
  }
  std::cout << "\nPipe pace: " << kCommand << " captured, " << kRounds << " rounds\n\n"
            << FormatTable(table);
  std::cout << "\nPipe pace targets:\n";
  for (const PaceCase& c : cases) {
    if (c.ms.empty() || cat_ms.empty()) {
      std::cout << "  " << c.name << ": not measured\n";
      continue;
    }
    std::cout << "  " << c.name << " at most 1.0× cat's time: " << Verdict(Median(c.ms), cat, "ms")
              << "\n";
  }
  return failures;
}

}  // namespace vhtool::bench
