// Status commands on a menu page. The page must not wait for them: its first frame comes as fast
// as that of the same page without them, keys are answered as fast while they run, and the 50
// commands, at most 8 at a time, fill in every tag within 4 seconds.

#include "status_probes.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "fixture.h"
#include "report.h"
#include "settings.h"
#include "stats.h"
#include "terminal_session.h"
#include "timed_session.h"

namespace vhtool::bench {
namespace {

constexpr int kEntries = 50;
constexpr int kStarts = 7;
// Down keys per start, spread over the time the commands run.
constexpr int kDownKeys = 12;
constexpr auto kKeyPacing = std::chrono::milliseconds(150);
constexpr double kFrameBound = 1.2;
constexpr double kDownBound = 1.5;
constexpr double kAllTagsBoundMs = 4000;
// Every entry and the page's header fit on the screen, so that every tag can be seen.
constexpr int kRows = kEntries + 16;

std::string Title(int index) {
  std::string title = "Service ";
  if (index + 1 < 10) title += '0';
  title += std::to_string(index + 1);
  return title;
}

std::string Menu(bool probed) {
  std::string json = "[";
  for (int i = 0; i < kEntries; ++i) {
    if (i > 0) json += ",\n";
    json += R"({"Title": ")" + Title(i) + R"(", "Cli": "true")";
    if (probed) json += R"(, "StatusCli": "sh ./status.sh")";
    json += "}";
  }
  return json + "]";
}

struct PageResults {
  std::vector<double> first_frame_ms;
  std::vector<double> all_tags_ms;
  std::vector<double> down_ms;
};

std::optional<int> FirstEntryRow(const e2e::TerminalSession& terminal) {
  for (int y = 0; y < terminal.Rows(); ++y) {
    if (e2e::TrimmedRow(terminal, y).starts_with("  " + Title(0))) return y;
  }
  return std::nullopt;
}

int CountTags(const e2e::TerminalSession& terminal, std::string_view tag) {
  int count = 0;
  for (int y = 0; y < terminal.Rows(); ++y) {
    if (e2e::TrimmedRow(terminal, y).ends_with(tag)) ++count;
  }
  return count;
}

bool CursorOnRow(const e2e::TerminalSession& terminal, int row) {
  const std::vector<int> rows = e2e::HighlightedRows(terminal);
  return rows.size() == 2 && rows[1] == row;
}

// One start of the page: false when it did not behave.
bool MeasureStart(const e2e::Fixture& fixture, bool probed, PageResults& results, bool show) {
  e2e::SessionOptions options = e2e::ToolOptions(fixture);
  options.program = VHTOOL_BINARY;
  options.rows = kRows;
  TimedSession session(options);
  e2e::TerminalSession& terminal = session.Terminal();
  std::optional<int> firstRow;
  const std::string lastTitle = Title(kEntries - 1);
  const auto frame = session.WaitUntil(
      [&] {
        firstRow = FirstEntryRow(terminal);
        return firstRow && terminal.Screen().find(lastTitle) != std::string::npos &&
               terminal.Row(terminal.Rows() - 1).find("Press ESC to exit") != std::string::npos &&
               CursorOnRow(terminal, *firstRow);
      },
      kFrameTimeout);
  if (!frame) {
    std::cerr << "status probes: no first frame; the screen:\n"
              << e2e::TrimmedScreen(terminal) << "\n";
    return false;
  }
  results.first_frame_ms.push_back(Milliseconds(*frame - session.Started()));

  for (int i = 1; i <= kDownKeys; ++i) {
    const Clock::time_point sent = Clock::now();
    terminal.Press(e2e::Key::kDown);
    const auto moved =
        session.WaitUntil([&] { return CursorOnRow(terminal, *firstRow + i); }, kKeyTimeout);
    if (!moved) {
      std::cerr << "status probes: no answer to Down\n" << e2e::TrimmedScreen(terminal) << "\n";
      return false;
    }
    results.down_ms.push_back(Milliseconds(*moved - sent));
    // Reads what comes meanwhile, so that the next key falls later among the commands' ends.
    session.WaitUntil([] { return false; }, kKeyPacing);
  }

  if (probed) {
    const auto filled = session.WaitUntil(
        [&] { return CountTags(terminal, " [active]") == kEntries; }, kFrameTimeout);
    if (!filled) {
      std::cerr << "status probes: not every tag filled in\n"
                << e2e::TrimmedScreen(terminal) << "\n";
      return false;
    }
    results.all_tags_ms.push_back(Milliseconds(*filled - session.Started()));
  }
  if (show)
    std::cout << "---- vhtool, status probes\n" << e2e::StyledScreen(terminal) << "\n----\n";
  return session.PressUntilExit(e2e::Key::kEscape, kExitTimeout).has_value();
}

}  // namespace

int RunStatusProbes(bool show_screens) {
  int failures = 0;
  e2e::Fixture probedFixture;
  probedFixture.WriteProperties();
  probedFixture.WriteConfig(Menu(true));
  probedFixture.WriteFile("status.sh", "sleep 0.5; echo active\n");
  e2e::Fixture plainFixture;
  plainFixture.WriteProperties();
  plainFixture.WriteConfig(Menu(false));

  PageResults probed;
  PageResults plain;
  std::cerr << "status probes: " << kStarts << " starts of each page\n";
  for (int run = 0; run < kStarts; ++run) {
    if (!MeasureStart(plainFixture, false, plain, false)) ++failures;
    if (!MeasureStart(probedFixture, true, probed, show_screens && run == 0)) ++failures;
  }
  if (probed.first_frame_ms.empty() || plain.first_frame_ms.empty() || probed.down_ms.empty() ||
      plain.down_ms.empty() || probed.all_tags_ms.empty()) {
    return failures + 1;
  }

  const double frame = Median(probed.first_frame_ms);
  const double plainFrame = Median(plain.first_frame_ms);
  const double down = Median(probed.down_ms);
  const double plainDown = Median(plain.down_ms);
  const double allTags = Median(probed.all_tags_ms);
  std::cout << "\nStatus probes: a page of " << kEntries
            << " entries, each with a status command of `sleep 0.5; echo active`, against the "
               "same page without them ("
            << kStarts << " starts each, " << kDownKeys << " Down keys a start; ms, median)\n"
            << FormatTable({
                   {"", "with status commands", "without", "ratio"},
                   {"first frame", MedianCell(probed.first_frame_ms),
                    MedianCell(plain.first_frame_ms), Ratio(frame, plainFrame)},
                   {"Down key while they run", MedianCell(probed.down_ms),
                    MedianCell(plain.down_ms), Ratio(down, plainDown)},
                   {"every tag filled in", MedianCell(probed.all_tags_ms), "", ""},
               })
            << "first frame: " << Verdict(frame, plainFrame * kFrameBound, "ms") << " (within "
            << FormatNumber(kFrameBound) << "x the page without them)\n"
            << "Down key: " << Verdict(down, plainDown * kDownBound, "ms") << " (within "
            << FormatNumber(kDownBound) << "x)\n"
            << "every tag: " << Verdict(allTags, kAllTagsBoundMs, "ms") << "\n";
  return failures;
}

}  // namespace vhtool::bench
