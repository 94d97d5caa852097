// Scrolling a result page: each key should cost the same whether the command printed forty rows
// or twenty thousand. Both pages are taller than the screen, and both are measured near their top,
// so that the keys do the same work on each and only the length differs.
//
// Searching one: `n` on a page of a million rows must answer well within a frame's time, the
// rows that hold the text having been listed once, on Enter.

#include "result_scroll.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "fixture.h"
#include "key_samples.h"
#include "report.h"
#include "settings.h"
#include "stats.h"
#include "terminal_session.h"
#include "timed_session.h"

namespace vhtool::bench {
namespace {

constexpr int kDownKeys = 24;
// Down keys before the page goes back to its top: fewer than the forty-row page can scroll.
constexpr int kDownsPerRound = 8;
constexpr int kPageDownKeys = 12;
// A page that does not scroll does not answer at all; no need to wait as long as for a redraw.
constexpr auto kNoAnswer = 1s;
// The text searched for on the million-row page: 19 rows hold it, far apart.
constexpr std::string_view kSearchText = "77777";
constexpr int kSearchSteps = 24;
constexpr double kSearchStepBoundMs = 20;

struct PageCase {
  std::string name;
  int rows = 0;
};

struct PageResults {
  KeySamples down;
  KeySamples page_down;
  // Keys after which the screen showed what it had shown before.
  int unchanged_down = 0;
  int unchanged_page_down = 0;
  std::string bar_after_key;
  int failures = 0;
};

std::string MenuDefinition(const std::vector<PageCase>& pages, const std::string& seq) {
  std::string json = "[\n";
  for (std::size_t i = 0; i < pages.size(); ++i) {
    json += "  {\"Title\": " + JsonString(pages[i].name) +
            ", \"Cli\": " + JsonString(seq + " 1 " + std::to_string(pages[i].rows)) +
            ", \"PrintOut\": true, \"Success\": " + JsonString(kSuccessText) +
            ", \"Fail\": \"Capture failed.\"}";
    json += i + 1 < pages.size() ? ",\n" : "\n";
  }
  return json + "]\n";
}

bool ShowsResultPage(e2e::TerminalSession& terminal) {
  return terminal.Contains(kSuccessText) &&
         terminal.Row(terminal.Rows() - 1).find("Press ESC to go back") != std::string::npos;
}

// Presses the key; the timing when the screen changed, nothing (and one more unchanged key) when
// it did not.
std::optional<KeyTiming> TimeScroll(TimedSession& session, e2e::Key key, int& unchanged) {
  const std::string before = session.Terminal().Screen();
  const std::optional<KeyTiming> timing = session.PressAndTime(key, kQuiet, kNoAnswer);
  if (!timing || session.Terminal().Screen() == before) {
    ++unchanged;
    return std::nullopt;
  }
  return timing;
}

// Home, unmeasured; whatever it draws is let through.
void BackToTop(TimedSession& session) {
  session.Terminal().Press(e2e::Key::kHome);
  session.WaitForQuiet(kQuiet, kKeyTimeout);
}

void MeasurePage(const e2e::SessionOptions& options, int index, const PageCase& page,
                 PageResults& results, bool show_screens) {
  TimedSession session(options);
  if (!session.WaitUntil([&] { return session.Terminal().Contains("Press ESC to exit"); },
                         kFrameTimeout)) {
    ++results.failures;
    std::cerr << page.name << ": no menu\n" << e2e::TrimmedScreen(session.Terminal()) << "\n";
    return;
  }
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  for (int i = 0; i < index; ++i) session.Terminal().Press(e2e::Key::kDown);
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  session.Terminal().Press(e2e::Key::kEnter);
  if (!session.WaitUntil([&] { return ShowsResultPage(session.Terminal()); }, kCaptureTimeout)) {
    ++results.failures;
    std::cerr << page.name << ": no result page\n"
              << e2e::TrimmedScreen(session.Terminal()) << "\n";
    return;
  }
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  if (show_screens) {
    std::cout << "---- " << page.name << ": result page\n"
              << e2e::StyledScreen(session.Terminal()) << "\n----\n";
  }

  // The first key that changes nothing ends the series: the page does not scroll, or no further.
  bool scrolls = true;
  while (scrolls && static_cast<int>(results.down.last_byte_ms.size()) < kDownKeys) {
    for (int i = 0; i < kDownsPerRound; ++i) {
      const std::optional<KeyTiming> timing =
          TimeScroll(session, e2e::Key::kDown, results.unchanged_down);
      if (!timing) {
        scrolls = false;
        break;
      }
      if (results.down.empty()) {
        results.bar_after_key = e2e::TrimmedRow(session.Terminal(), session.Terminal().Rows() - 1);
        if (show_screens) {
          std::cout << "---- " << page.name << ": after one Down\n"
                    << e2e::StyledScreen(session.Terminal()) << "\n----\n";
        }
      }
      results.down.Add(*timing);
    }
    BackToTop(session);
  }
  while (static_cast<int>(results.page_down.last_byte_ms.size()) < kPageDownKeys) {
    const std::optional<KeyTiming> timing =
        TimeScroll(session, e2e::Key::kPageDown, results.unchanged_page_down);
    if (!timing) break;
    results.page_down.Add(*timing);
    BackToTop(session);
  }
}

struct SearchResults {
  KeySamples enter;  // the Enter that runs the search
  KeySamples next;   // n
  std::string bar_after_enter;
  int failures = 0;
};

std::string BarRow(e2e::TerminalSession& terminal) {
  return e2e::TrimmedRow(terminal, terminal.Rows() - 1);
}

// Opens the page of entry `index`, then for a few rounds: the search line, the text, Enter
// (timed), and `n` keys (timed), each of which must change the bar's "match k of N".
void MeasureSearch(const e2e::SessionOptions& options, int index, const PageCase& page,
                   SearchResults& results, bool show_screens) {
  TimedSession session(options);
  e2e::TerminalSession& terminal = session.Terminal();
  if (!session.WaitUntil([&] { return terminal.Contains("Press ESC to exit"); }, kFrameTimeout)) {
    ++results.failures;
    std::cerr << page.name << ": no menu\n" << e2e::TrimmedScreen(terminal) << "\n";
    return;
  }
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  for (int i = 0; i < index; ++i) terminal.Press(e2e::Key::kDown);
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  terminal.Press(e2e::Key::kEnter);
  if (!session.WaitUntil([&] { return ShowsResultPage(terminal); }, kCaptureTimeout)) {
    ++results.failures;
    std::cerr << page.name << ": no result page\n" << e2e::TrimmedScreen(terminal) << "\n";
    return;
  }
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  constexpr int kRounds = 3;
  for (int round = 0; round < kRounds; ++round) {
    terminal.Press(e2e::Key::kHome);
    session.WaitForQuiet(kQuiet, kKeyTimeout);
    std::string typed = "/";
    typed += kSearchText;
    terminal.Type(typed);
    session.WaitForQuiet(kQuiet, kKeyTimeout);
    const std::optional<KeyTiming> enter =
        session.PressAndTime(e2e::Key::kEnter, kQuiet, kKeyTimeout);
    if (!enter || !BarRow(terminal).starts_with("  match ")) {
      ++results.failures;
      std::cerr << page.name << ": no match after Enter\n" << e2e::TrimmedScreen(terminal) << "\n";
      return;
    }
    results.enter.Add(*enter);
    if (round == 0) {
      results.bar_after_enter = BarRow(terminal);
      if (show_screens) {
        std::cout << "---- " << page.name << ": after Enter on the search line\n"
                  << e2e::StyledScreen(terminal) << "\n----\n";
      }
    }
    for (int i = 0; i < kSearchSteps / kRounds; ++i) {
      const std::string before = BarRow(terminal);
      const std::optional<KeyTiming> timing = session.TypeAndTime("n", kQuiet, kKeyTimeout);
      if (!timing || BarRow(terminal) == before) {
        ++results.failures;
        std::cerr << page.name << ": n did not move\n" << e2e::TrimmedScreen(terminal) << "\n";
        return;
      }
      results.next.Add(*timing);
    }
    // Leaves the search for the next round.
    terminal.Press(e2e::Key::kEscape);
    session.WaitForQuiet(kQuiet, kKeyTimeout);
  }
}

void PrintVerdict(const std::string& what, const KeySamples& ours, const KeySamples& base) {
  if (ours.empty() || base.empty()) {
    std::cout << "  " << what << ": the page did not change on the key\n";
    return;
  }
  std::cout << "  " << what << " within 1.5× of 40 rows (last byte): "
            << Verdict(Median(ours.last_byte_ms), 1.5 * Median(base.last_byte_ms), "ms")
            << "; CPU: " << Verdict(Median(ours.cpu_ms), 1.5 * Median(base.cpu_ms), "ms")
            << "; bytes: " << Verdict(Median(ours.bytes), 1.5 * Median(base.bytes), "B") << "\n";
}

}  // namespace

int RunResultScroll(bool show_screens) {
  const std::vector<PageCase> pages = {{"40 rows", 40}, {"20,000 rows", 20000}};
  const PageCase searched = {"1,000,000 rows", 1000000};
  const std::optional<std::string> seq = FindProgram("seq");
  if (!seq) {
    std::cerr << "result page: seq is not installed\n";
    return 1;
  }
  e2e::Fixture fixture;
  fixture.WriteProperties();
  std::vector<PageCase> entries = pages;
  entries.push_back(searched);
  fixture.WriteConfig(MenuDefinition(entries, *seq));
  e2e::SessionOptions options = e2e::ToolOptions(fixture);
  options.program = VHTOOL_BINARY;

  std::cerr << "result page: " << kDownKeys << " Down and " << kPageDownKeys
            << " PgDn keys on pages of 40 and 20,000 rows...\n";
  std::vector<PageResults> results(pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    MeasurePage(options, static_cast<int>(i), pages[i], results[i], show_screens);
  }

  std::vector<std::vector<std::string>> table = {
      {"result page (seq 1 N)", "Down first byte, ms", "Down last byte, ms", "CPU per Down, ms",
       "bytes per Down", "PgDn last byte, ms", "CPU per PgDn, ms", "bytes per PgDn",
       "unchanged Down / PgDn", "bottom bar after the first Down"}};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const PageResults& r = results[i];
    table.push_back(
        {pages[i].name, MedianCell(r.down.first_byte_ms), MedianCell(r.down.last_byte_ms),
         MedianCell(r.down.cpu_ms), MedianCell(r.down.bytes), MedianCell(r.page_down.last_byte_ms),
         MedianCell(r.page_down.cpu_ms), MedianCell(r.page_down.bytes),
         std::to_string(r.unchanged_down) + " / " + std::to_string(r.unchanged_page_down),
         r.bar_after_key.empty() ? "—" : r.bar_after_key});
  }
  std::cout << "\nResult page: up to " << kDownKeys << " Down keys (" << kDownsPerRound
            << " from the top each time) and " << kPageDownKeys
            << " PgDn keys (one from the top each time); medians. A key after which the screen "
               "stayed as it was ends its series.\n\n"
            << FormatTable(table);
  std::cout << "\nResult page targets:\n";
  PrintVerdict("Down on 20,000 rows", results[1].down, results[0].down);
  PrintVerdict("PgDn on 20,000 rows", results[1].page_down, results[0].page_down);

  std::cerr << "result page: /" << kSearchText << ", Enter and " << kSearchSteps
            << " n keys on a page of 1,000,000 rows...\n";
  SearchResults search;
  MeasureSearch(options, static_cast<int>(pages.size()), searched, search, show_screens);
  const std::vector<std::vector<std::string>> searchTable = {
      {"result page search (seq 1 1000000)", "first byte, ms", "last byte, ms", "CPU, ms", "bytes"},
      {"Enter on /" + std::string(kSearchText), MedianCell(search.enter.first_byte_ms),
       MedianCell(search.enter.last_byte_ms), MedianCell(search.enter.cpu_ms),
       MedianCell(search.enter.bytes)},
      {"n", MedianCell(search.next.first_byte_ms), MedianCell(search.next.last_byte_ms),
       MedianCell(search.next.cpu_ms), MedianCell(search.next.bytes)},
  };
  std::cout << "\nResult page search: 3 rounds of /" << kSearchText << " and Enter from the top, "
            << "then " << kSearchSteps / 3 << " n keys; medians. Bar after the first Enter: "
            << (search.bar_after_enter.empty() ? "—" : search.bar_after_enter) << "\n\n"
            << FormatTable(searchTable);
  std::cout << "\nResult page search target:\n";
  if (search.next.empty()) {
    std::cout << "  n on 1,000,000 rows: no answer\n";
  } else {
    std::cout << "  n on 1,000,000 rows under " << kSearchStepBoundMs << " ms (first byte): "
              << Verdict(Median(search.next.first_byte_ms), kSearchStepBoundMs, "ms")
              << "; slowest: " << FormatNumber(Summarize(search.next.first_byte_ms).max) << " ms\n";
  }

  int failures = search.failures;
  for (const PageResults& r : results) failures += r.failures;
  return failures;
}

}  // namespace vhtool::bench
