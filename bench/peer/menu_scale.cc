// How the menu's cost grows with its length. The long menus cannot show every entry, so the keys
// are measured twice: inside the window that is visible after the first frame (as on the
// ten-entry menu), and at its bottom edge, where Down has to bring a new entry into view.

#include "menu_scale.h"

#include <algorithm>
#include <iostream>
#include <memory>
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

constexpr int kStarts = 5;
constexpr int kInsideKeys = 30;
constexpr int kScrollKeys = 10;
// Down keys in a row that leave the window where it was before the measurement of scrolling
// keys gives up: the tool built here may not scroll at all.
constexpr int kGiveUpAfter = 3;
// The first entries, which every tool shows on the first frame in an 80x24 terminal.
constexpr int kFrameEntries = 10;
constexpr std::string_view kLabelPrefix = "Entry ";

struct ScaleCase {
  std::string tool;
  int entries = 0;
  e2e::SessionOptions options;
  std::vector<std::string> frame_marks;
  bool available = true;
  // Keeps the tool's menu definition for as long as the case is measured.
  std::shared_ptr<e2e::Fixture> fixture;
};

struct ScaleResults {
  std::vector<double> first_frame_ms;
  std::vector<double> first_frame_cpu_ms;
  // The peak resident set size when the first frame is complete, which is the start-up's peak.
  std::vector<double> first_frame_peak_mib;
  KeySamples inside;
  KeySamples scrolling;
  // Down keys at the bottom of the window after which it still showed the same first entry.
  int unscrolled = 0;
  int failures = 0;
};

int Digits(int number) { return static_cast<int>(std::to_string(number).size()); }

ScaleCase VhtoolCase(int entries) {
  ScaleCase c;
  c.tool = "vhtool";
  c.entries = entries;
  c.fixture = std::make_shared<e2e::Fixture>();
  c.fixture->WriteProperties();
  c.fixture->WriteConfig(NumberedMenuDefinition(entries));
  c.options = e2e::ToolOptions(*c.fixture);
  c.options.program = VHTOOL_BINARY;
  for (int i = 0; i < std::min(entries, kFrameEntries); ++i) {
    c.frame_marks.push_back(EntryLabel(i, entries));
  }
  c.frame_marks.push_back("Press ESC to exit");
  return c;
}

ScaleCase PeerCase(const std::string& name, int entries, std::vector<std::string> buttons) {
  ScaleCase c;
  c.tool = name;
  c.entries = entries;
  c.fixture = std::make_shared<e2e::Fixture>();
  c.options = e2e::ToolOptions(*c.fixture);
  const std::optional<std::string> program = FindProgram(name);
  c.available = program.has_value();
  c.options.program = program.value_or(name);
  // The same window as on the ten-entry menu: ten rows of entries.
  c.options.args = {"--menu", "Choose an entry", "20", "60", "10"};
  for (int i = 0; i < entries; ++i) {
    c.options.args.push_back(std::to_string(i + 1));
    c.options.args.push_back(EntryLabel(i, entries));
  }
  for (int i = 0; i < std::min(entries, kFrameEntries); ++i) {
    c.frame_marks.push_back(EntryLabel(i, entries));
  }
  for (std::string& button : buttons) c.frame_marks.push_back(std::move(button));
  return c;
}

std::string Title(const ScaleCase& c) {
  return c.tool + ", " + std::to_string(c.entries) + " entries";
}

bool ShowsAll(e2e::TerminalSession& terminal, const std::vector<std::string>& marks) {
  const std::string screen = terminal.Screen();
  for (const std::string& mark : marks) {
    if (screen.find(mark) == std::string::npos) return false;
  }
  return true;
}

// The numbers (1-based) of the first and the last entry on the screen, by their labels.
struct Window {
  int first = 0;
  int last = 0;
};

Window VisibleWindow(e2e::TerminalSession& terminal) {
  const std::string screen = terminal.Screen();
  Window window;
  for (std::size_t at = screen.find(kLabelPrefix); at != std::string::npos;
       at = screen.find(kLabelPrefix, at + 1)) {
    std::size_t end = at + kLabelPrefix.size();
    int number = 0;
    bool digits = false;
    while (end < screen.size() && screen[end] >= '0' && screen[end] <= '9') {
      number = number * 10 + (screen[end] - '0');
      digits = true;
      ++end;
    }
    if (!digits) continue;
    if (window.first == 0 || number < window.first) window.first = number;
    window.last = std::max(window.last, number);
  }
  return window;
}

void Fail(const ScaleCase& c, ScaleResults& results, const std::string& what,
          e2e::TerminalSession& terminal) {
  ++results.failures;
  std::cerr << Title(c) << ": " << what << "; the screen:\n"
            << e2e::TrimmedScreen(terminal) << "\n";
}

void ShowScreen(bool show, const std::string& title, e2e::TerminalSession& terminal) {
  if (!show) return;
  std::cout << "---- " << title << "\n" << e2e::StyledScreen(terminal) << "\n----\n";
}

std::optional<Clock::time_point> WaitForMenu(const ScaleCase& c, TimedSession& session) {
  return session.WaitUntil([&] { return ShowsAll(session.Terminal(), c.frame_marks); },
                           kFrameTimeout);
}

// Keys that only move the cursor into place: sent at once, then their answers are let through.
bool Move(TimedSession& session, e2e::Key key, int count) {
  if (count <= 0) return true;
  for (int i = 0; i < count; ++i) session.Terminal().Press(key);
  return session.WaitForQuiet(kQuiet, kKeyTimeout);
}

// One start, until the menu is complete; the process is killed afterwards, because the peers'
// escape timeouts would only add waiting.
void MeasureStart(const ScaleCase& c, ScaleResults& results, bool record) {
  TimedSession session(c.options);
  const std::optional<Clock::time_point> frame = WaitForMenu(c, session);
  if (!frame) return Fail(c, results, "no complete menu", session.Terminal());
  const std::optional<Clock::duration> cpu = session.CpuTime();
  const std::optional<long> peak = session.PeakMemoryKiB();
  if (!record) return;
  results.first_frame_ms.push_back(Milliseconds(*frame - session.Started()));
  if (cpu) results.first_frame_cpu_ms.push_back(Milliseconds(*cpu));
  if (peak) results.first_frame_peak_mib.push_back(static_cast<double>(*peak) / 1024);
}

// The key session of one case. The sessions of all cases are open together and take turns, a key
// each, so that a change in the machine's load hits every menu alike instead of the one whose keys
// happened to come while it lasted.
class KeySession {
 public:
  KeySession(const ScaleCase& c, ScaleResults& results, bool show_screens)
      : case_(c), results_(results), show_screens_(show_screens), session_(c.options) {
    if (!WaitForMenu(c, session_)) {
      Stop("no complete menu");
      return;
    }
    session_.WaitForQuiet(kQuiet, kKeyTimeout);
    ShowScreen(show_screens, Title(c) + ": first frame", session_.Terminal());
    first_window_ = VisibleWindow(session_.Terminal());
    // Down through the entries of the first frame and back up to the first, unmeasured.
    span_ = std::min(first_window_.last, kFrameEntries);
    if (span_ < 2) Stop("fewer than two entries on the first frame");
  }

  // One Down inside the first window, measured; after the last one the window has room for, as
  // many Up keys back to the first entry, which are not. False once this session has all its
  // keys, or failed.
  bool InsideStep() {
    if (failed_ || InsideDone()) return false;
    const std::optional<KeyTiming> timing =
        session_.PressAndTime(e2e::Key::kDown, kQuiet, kKeyTimeout);
    if (!timing) return Stop("no answer to Down");
    results_.inside.Add(*timing);
    ++downs_;
    // Back up by as many as went down: a last round cut short by the count would otherwise go up
    // past the first entry, onto the last.
    if (downs_ + 1 >= span_ || InsideDone()) {
      if (!Move(session_, e2e::Key::kUp, downs_)) return Stop("no end to the answers to Up");
      downs_ = 0;
    }
    return !InsideDone();
  }

  // One Down at the bottom edge of the window, which has to scroll. The cursor's entry is known
  // from the keys sent, because these menus are far longer than the keys that go down them.
  // False once the series has ended.
  bool ScrollStep() {
    if (failed_ || case_.entries <= first_window_.last || ScrollDone()) return false;
    const Window before = VisibleWindow(session_.Terminal());
    if (before.last > cursor_) {
      if (!Move(session_, e2e::Key::kDown, before.last - cursor_)) {
        return Stop("no end to the answers to Down");
      }
      cursor_ = before.last;
    }
    const int first_before = VisibleWindow(session_.Terminal()).first;
    const std::optional<KeyTiming> timing =
        session_.PressAndTime(e2e::Key::kDown, kQuiet, kKeyTimeout);
    ++tries_;
    ++cursor_;
    // No answer at all: a tool that neither scrolls nor draws anything for a cursor below the
    // screen.
    if (!timing || VisibleWindow(session_.Terminal()).first == first_before) {
      ++results_.unscrolled;
      ++unscrolled_in_a_row_;
      return !ScrollDone();
    }
    if (results_.scrolling.empty()) {
      ShowScreen(show_screens_, Title(case_) + ": after a Down that scrolled", session_.Terminal());
    }
    unscrolled_in_a_row_ = 0;
    results_.scrolling.Add(*timing);
    return !ScrollDone();
  }

 private:
  bool InsideDone() const {
    return static_cast<int>(results_.inside.last_byte_ms.size()) >= kInsideKeys;
  }
  bool ScrollDone() const {
    return static_cast<int>(results_.scrolling.last_byte_ms.size()) >= kScrollKeys ||
           tries_ >= kScrollKeys + kGiveUpAfter || unscrolled_in_a_row_ >= kGiveUpAfter;
  }
  // Ends this session's measurement, reporting why with the screen it was left on.
  bool Stop(const std::string& what) {
    failed_ = true;
    Fail(case_, results_, what, session_.Terminal());
    return false;
  }

  const ScaleCase& case_;
  ScaleResults& results_;
  bool show_screens_ = false;
  TimedSession session_;
  Window first_window_;
  int span_ = 0;
  // Down keys since the cursor was last on the first entry.
  int downs_ = 0;
  bool failed_ = false;
  int cursor_ = 1;
  int tries_ = 0;
  // Down keys at the bottom of the window in a row after which it still showed the same first
  // entry.
  int unscrolled_in_a_row_ = 0;
};

// Every available case's keys, the sessions taking turns, one measured key each: first the keys
// inside the first window, then those at its bottom edge.
void MeasureKeys(const std::vector<ScaleCase>& cases, std::vector<ScaleResults>& results,
                 bool show_screens) {
  std::vector<std::unique_ptr<KeySession>> sessions;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (cases[i].available) {
      sessions.push_back(std::make_unique<KeySession>(cases[i], results[i], show_screens));
    }
  }
  for (bool more = true; more;) {
    more = false;
    for (const std::unique_ptr<KeySession>& session : sessions) more |= session->InsideStep();
  }
  for (bool more = true; more;) {
    more = false;
    for (const std::unique_ptr<KeySession>& session : sessions) more |= session->ScrollStep();
  }
}

}  // namespace

std::string EntryLabel(int index, int entries) {
  std::string number = std::to_string(index + 1);
  const std::size_t width = static_cast<std::size_t>(std::max(2, Digits(entries)));
  if (number.size() < width) number.insert(0, width - number.size(), '0');
  return std::string(kLabelPrefix) + number;
}

std::string NumberedMenuDefinition(int entries) {
  std::string json = "[\n";
  for (int i = 0; i < entries; ++i) {
    json += "  {\"Title\": " + JsonString(EntryLabel(i, entries)) + ", \"Cli\": \"true\"}";
    json += i + 1 < entries ? ",\n" : "\n";
  }
  return json + "]\n";
}

int RunMenuScale(bool show_screens) {
  std::vector<ScaleCase> cases = {
      VhtoolCase(10),
      VhtoolCase(1000),
      VhtoolCase(100000),
      PeerCase("dialog", 10, {"<  OK  >", "<Cancel>"}),
      PeerCase("dialog", 1000, {"<  OK  >", "<Cancel>"}),
      PeerCase("whiptail", 10, {"<Ok>", "<Cancel>"}),
      PeerCase("whiptail", 1000, {"<Ok>", "<Cancel>"}),
  };
  std::vector<ScaleResults> results(cases.size());
  std::cerr << "menu scale: " << kStarts << " starts and " << kInsideKeys << " + " << kScrollKeys
            << " Down keys per menu...\n";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (cases[i].available) MeasureStart(cases[i], results[i], false);
  }
  for (int run = 0; run < kStarts; ++run) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      if (cases[i].available) MeasureStart(cases[i], results[i], true);
    }
  }
  MeasureKeys(cases, results, show_screens);

  std::vector<std::vector<std::string>> table = {
      {"menu", "first frame, ms", "CPU to first frame, ms", "peak memory at first frame, MiB",
       "Down first byte, ms", "Down last byte, ms", "CPU per Down, ms", "bytes per Down",
       "scrolling Down last byte, ms", "CPU per scrolling Down, ms", "bytes per scrolling Down"}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const ScaleResults& r = results[i];
    std::vector<std::string> line = {Title(cases[i])};
    if (!cases[i].available) {
      line.push_back("not installed");
      table.push_back(line);
      continue;
    }
    line.push_back(Range(Summarize(r.first_frame_ms)));
    line.push_back(Range(Summarize(r.first_frame_cpu_ms)));
    line.push_back(Range(Summarize(r.first_frame_peak_mib)));
    line.push_back(MedianCell(r.inside.first_byte_ms));
    line.push_back(MedianCell(r.inside.last_byte_ms));
    line.push_back(MedianCell(r.inside.cpu_ms));
    line.push_back(MedianCell(r.inside.bytes));
    if (cases[i].entries <= kFrameEntries) {
      line.insert(line.end(), 3, "—");
    } else if (r.scrolling.empty()) {
      line.insert(line.end(), 3, "did not scroll");
    } else {
      line.push_back(MedianCell(r.scrolling.last_byte_ms));
      line.push_back(MedianCell(r.scrolling.cpu_ms));
      line.push_back(MedianCell(r.scrolling.bytes));
    }
    table.push_back(line);
  }
  std::cout << "\nMenu scale: " << kStarts << " starts (min–max after the median) and "
            << kInsideKeys << " Down keys inside the first window per menu, up to " << kScrollKeys
            << " Down keys at its bottom edge; medians\n\n"
            << FormatTable(table);

  // The indexes of the cases above.
  const ScaleResults& v10 = results[0];
  const ScaleResults& v100k = results[2];
  const ScaleResults& d10 = results[3];
  const ScaleResults& w10 = results[5];
  std::cout << "\nMenu scale targets:\n";
  if (!v10.inside.empty() && !v100k.inside.empty()) {
    const double bound = 1.5 * Median(v10.inside.last_byte_ms);
    std::cout << "  Down with 100,000 entries within 1.5× of Down with 10 (last byte): "
              << Verdict(Median(v100k.inside.last_byte_ms), bound, "ms") << "\n";
    std::cout << "    the same in CPU time per key: "
              << Verdict(Median(v100k.inside.cpu_ms), 1.5 * Median(v10.inside.cpu_ms), "ms")
              << "\n";
    if (v100k.scrolling.empty()) {
      std::cout << "    a Down that scrolls: the window did not scroll (" << v100k.unscrolled
                << " keys at its bottom left it where it was)\n";
    } else {
      std::cout << "    a Down that scrolls: "
                << Verdict(Median(v100k.scrolling.last_byte_ms), bound, "ms") << "\n";
    }
  }
  if (!v100k.first_frame_ms.empty()) {
    std::cout << "  first frame with 100,000 entries under 150 ms: "
              << Verdict(Median(v100k.first_frame_ms), 150, "ms") << " (CPU time "
              << FormatNumber(Median(v100k.first_frame_cpu_ms)) << " ms)\n";
  }
  if (!v10.first_frame_ms.empty() && !v100k.first_frame_ms.empty()) {
    std::cout << "  first frame with 100,000 entries at most 15× the first frame with 10: "
              << Verdict(Median(v100k.first_frame_ms), 15 * Median(v10.first_frame_ms), "ms")
              << "\n";
    std::cout << "    the same in CPU time: "
              << Verdict(Median(v100k.first_frame_cpu_ms), 15 * Median(v10.first_frame_cpu_ms),
                         "ms")
              << "\n";
  }
  if (!v100k.first_frame_peak_mib.empty()) {
    std::cout << "  peak memory with 100,000 entries at most 40 MB: "
              << Verdict(Median(v100k.first_frame_peak_mib), 40e6 / (1024 * 1024), "MiB") << "\n";
  }
  if (!v10.inside.empty() && !w10.inside.empty()) {
    std::cout << "  Down with 10 entries no slower than whiptail's (last byte): "
              << Verdict(Median(v10.inside.last_byte_ms), Median(w10.inside.last_byte_ms), "ms")
              << "\n";
    std::cout << "  CPU time per Down with 10 entries at most whiptail's: "
              << Verdict(Median(v10.inside.cpu_ms), Median(w10.inside.cpu_ms), "ms") << "\n";
  }
  if (!v10.inside.empty() && !d10.inside.empty()) {
    std::cout << "  bytes per Down with 10 entries at most dialog's: "
              << Verdict(Median(v10.inside.bytes), Median(d10.inside.bytes), "B") << "\n";
  }

  int failures = 0;
  for (const ScaleResults& r : results) failures += r.failures;
  return failures;
}

}  // namespace vhtool::bench
