// Output the tool must not keep: far more text than anyone reads on a result page, bytes that are
// not text at all, and a line that never ends. The probe notes the moment its output ended, so the
// time the tool then needs to put up the result page is measured from the command's end, not from
// Enter.

#include "output_memory.h"

#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "fixture.h"
#include "report.h"
#include "settings.h"
#include "terminal_session.h"
#include "timed_session.h"

namespace vhtool::bench {
namespace {

// The menu entry in RunOutputMemory carries this as its Fail text and ShowsResultPage accepts it,
// so a capture that ends in failure is still timed instead of running into kCaptureTimeout.
constexpr std::string_view kFailText = "Capture failed.";
constexpr std::string_view kStampFile = "probe-end";

struct OutputCase {
  std::string name;
  std::string variable;
  unsigned long long bytes = 0;
  // Whether the entry run shows its output, and so the end of it while it comes.
  bool printOut = true;
};

// An empty enter_to_page_ms marks a run that never reached the result page; page then holds the
// reason instead of the outcome.
struct OutputResult {
  std::optional<double> peak_mib;
  std::optional<double> end_to_page_ms;
  std::optional<double> enter_to_page_ms;
  std::string page;
};

// The outcome text alone is not enough: the bar must also stand on the last row, which is Rows() -
// 1 because rows count from 0.
bool ShowsResultPage(e2e::TerminalSession& terminal) {
  return (terminal.Contains(kSuccessText) || terminal.Contains(kFailText)) &&
         terminal.Row(terminal.Rows() - 1).find("Press ESC to go back") != std::string::npos;
}

// The probe's CLOCK_MONOTONIC stamp, which is what steady_clock reads on Linux.
std::optional<Clock::time_point> ReadStamp(const std::string& path) {
  // A missing file or one without a leading number gives nullopt, which leaves end_to_page_ms
  // empty without making the run a failure.
  std::ifstream file(path);
  long long ns = 0;
  if (!(file >> ns)) return std::nullopt;
  return Clock::time_point(
      std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns)));
}

OutputResult Measure(const e2e::Fixture& fixture, const OutputCase& c, bool show_screens) {
  OutputResult result;
  e2e::SessionOptions options = e2e::ToolOptions(fixture);
  options.program = VHTOOL_BINARY;
  // The tool hands its own environment to the command it runs.
  options.env[c.variable] = std::to_string(c.bytes);
  const std::string stamp = fixture.Path(kStampFile);
  std::remove(stamp.c_str());
  options.env["PROBE_END_STAMP"] = stamp;
  TimedSession session(options);
  if (!session.WaitUntil([&] { return session.Terminal().Contains("Press ESC to exit"); },
                         kFrameTimeout)) {
    result.page = "no menu";
    return result;
  }
  if (!c.printOut) {
    // The second entry runs the same command without showing its output.
    session.Terminal().Press(e2e::Key::kDown);
  }
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  const Clock::time_point sent = Clock::now();
  session.Terminal().Press(e2e::Key::kEnter);
  const std::optional<Clock::time_point> shown =
      session.WaitUntil([&] { return ShowsResultPage(session.Terminal()); }, kCaptureTimeout);
  if (!shown) {
    result.page = "no result page";
    return result;
  }
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  if (const std::optional<long> peak = session.PeakMemoryKiB()) result.peak_mib = *peak / 1024.0;
  result.enter_to_page_ms = Milliseconds(*shown - sent);
  if (const std::optional<Clock::time_point> ended = ReadStamp(stamp)) {
    result.end_to_page_ms = Milliseconds(*shown - *ended);
  }
  result.page = session.Terminal().Contains(kSuccessText) ? "success" : "failure";
  if (show_screens) {
    std::cout << "---- result page of " << c.name << "\n"
              << e2e::StyledScreen(session.Terminal()) << "\n----\n";
  }
  return result;
}

std::string Cell(const std::optional<double>& value) {
  return value ? FormatNumber(*value) : std::string("—");
}

}  // namespace

int RunOutputMemory(bool show_screens) {
  e2e::Fixture fixture;
  fixture.WriteProperties();
  const auto entry = [](std::string_view title, bool printOut) {
    return "{\"Title\": " + JsonString(title) + ", \"Cli\": " + JsonString(VHTOOL_PROBE) +
           ", \"PrintOut\": " + (printOut ? "true" : "false") +
           ", \"Success\": " + JsonString(kSuccessText) + ", \"Fail\": " + JsonString(kFailText) +
           "}";
  };
  fixture.WriteConfig("[" + entry("Output", true) + "," + entry("Output unseen", false) + "]");
  const std::vector<OutputCase> cases = {
      {"1 GB of text (lines of 100 bytes)", "PROBE_BYTES", 1000000000ULL},
      // The same capture without the end of the output shown while it comes: what that costs.
      {"1 GB of text, output not shown", "PROBE_BYTES", 1000000000ULL, false},
      {"200 MB of NUL bytes", "PROBE_NUL_BYTES", 200000000ULL},
      {"one line of 100 MB, no line feed", "PROBE_LINE_BYTES", 100000000ULL},
  };
  std::cerr << "output memory: capturing 1 GB of text, 200 MB of NUL bytes, a 100 MB line...\n";
  std::vector<OutputResult> results;
  int failures = 0;
  for (const OutputCase& c : cases) {
    results.push_back(Measure(fixture, c, show_screens));
    if (!results.back().enter_to_page_ms) {
      ++failures;
      std::cerr << c.name << ": " << results.back().page << "\n";
    }
  }

  std::vector<std::vector<std::string>> table = {{"captured output", "peak memory (VmHWM), MiB",
                                                  "command's end to result page, ms",
                                                  "Enter to result page, ms", "result page"}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    table.push_back({cases[i].name, Cell(results[i].peak_mib), Cell(results[i].end_to_page_ms),
                     Cell(results[i].enter_to_page_ms), results[i].page});
  }
  std::cout << "\nOutput memory: one capture each\n\n" << FormatTable(table);
  std::cout << "\nOutput memory targets:\n";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const OutputResult& r = results[i];
    if (!r.peak_mib || !r.end_to_page_ms) {
      std::cout << "  " << cases[i].name << ": not measured (" << r.page << ")\n";
      continue;
    }
    std::cout << "  " << cases[i].name << ": peak under 64 MiB: " << Verdict(*r.peak_mib, 64, "MiB")
              << "; result page within 200 ms of the end: " << Verdict(*r.end_to_page_ms, 200, "ms")
              << "\n";
  }
  const OutputResult& shown = results[0];
  const OutputResult& unseen = results[1];
  if (shown.enter_to_page_ms && unseen.enter_to_page_ms) {
    std::cout << "  the output shown while it comes costs the 1 GB capture at most 10 %: "
              << Verdict(*shown.enter_to_page_ms, *unseen.enter_to_page_ms * 1.1, "ms") << "\n";
  }
  return failures;
}

}  // namespace vhtool::bench
