// Typing a filter on a long menu. Every key of the query keeps a different part of the 100,000
// entries and draws the page again, so it is compared with a Down key on the same menu, which
// draws two entries; and the key that completes the query is compared with fzf, the usual way to
// filter a long list from a script, filtering the same titles for the same query.
//
// The query is typed one key at a time, each timed on its own, then taken back with Ctrl-U
// (unmeasured), round after round, so that every round starts from the full list.

#include "menu_filter.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "c_strings.h"
#include "fixture.h"
#include "key_samples.h"
#include "menu_scale.h"
#include "report.h"
#include "settings.h"
#include "stats.h"
#include "terminal_session.h"
#include "timed_session.h"

namespace vhtool::bench {
namespace {

constexpr int kEntries = 100000;
constexpr int kFrameEntries = 10;
// Rounds of the query; the first of each kind is not recorded, as the first keys on a page cost
// more while the process touches its code and memory for the first time.
constexpr int kRounds = 11;
constexpr int kDownKeys = 30;
constexpr int kFzfRuns = 11;
// Every entry holds its first key, a few hundred the whole of it.
constexpr std::string_view kQuery = "0999";
constexpr std::string_view kCtrlU = "\x15";

// The 100,000-entry menu's labels, as the scale part has them.
std::string Label(int index) { return EntryLabel(index, kEntries); }

std::string Titles() {
  std::string text;
  for (int i = 0; i < kEntries; ++i) text += Label(i) + "\n";
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// What the bar says once `query` is typed, counted here from the titles themselves.
std::string CountBar(std::string_view query) {
  const std::string folded = Lower(std::string(query));
  int matches = 0;
  for (int i = 0; i < kEntries; ++i) {
    if (Lower(Label(i)).find(folded) != std::string::npos) ++matches;
  }
  return "  " + std::to_string(matches) + " of " + std::to_string(kEntries) + " match";
}

struct FilterResults {
  KeySamples down;
  KeySamples filterKeys;
  // The keys that completed the query.
  KeySamples queryKeys;
  std::vector<double> fzf_ms;
  std::vector<double> fzf_cpu_ms;
  int failures = 0;
};

void Fail(FilterResults& results, const std::string& what, e2e::TerminalSession& terminal) {
  ++results.failures;
  std::cerr << "menu filter: " << what << "; the screen:\n" << e2e::TrimmedScreen(terminal) << "\n";
}

void ShowScreen(bool show, const std::string& title, e2e::TerminalSession& terminal) {
  if (!show) return;
  std::cout << "---- " << title << "\n" << e2e::StyledScreen(terminal) << "\n----\n";
}

bool ShowsAll(e2e::TerminalSession& terminal, const std::vector<std::string>& marks) {
  const std::string screen = terminal.Screen();
  for (const std::string& mark : marks) {
    if (screen.find(mark) == std::string::npos) return false;
  }
  return true;
}

void MeasureTool(const e2e::Fixture& fixture, FilterResults& results, bool show_screens) {
  e2e::SessionOptions options = e2e::ToolOptions(fixture);
  options.program = VHTOOL_BINARY;
  TimedSession session(options);
  e2e::TerminalSession& terminal = session.Terminal();
  std::vector<std::string> marks;
  for (int i = 0; i < kFrameEntries; ++i) marks.push_back(Label(i));
  marks.emplace_back("Press ESC to exit");
  if (!session.WaitUntil([&] { return ShowsAll(terminal, marks); }, kFrameTimeout)) {
    return Fail(results, "no complete menu", terminal);
  }
  session.WaitForQuiet(kQuiet, kKeyTimeout);

  // Down inside the first window and back up, as on the menu scale; the first pass is not kept.
  for (int pass = 0; static_cast<int>(results.down.last_byte_ms.size()) < kDownKeys; ++pass) {
    for (int i = 1; i < kFrameEntries; ++i) {
      const std::optional<KeyTiming> timing =
          session.PressAndTime(e2e::Key::kDown, kQuiet, kKeyTimeout);
      if (!timing) return Fail(results, "no answer to Down", terminal);
      if (pass > 0 && static_cast<int>(results.down.last_byte_ms.size()) < kDownKeys) {
        results.down.Add(*timing);
      }
    }
    for (int i = 1; i < kFrameEntries; ++i) terminal.Press(e2e::Key::kUp);
    if (!session.WaitForQuiet(kQuiet, kKeyTimeout)) {
      return Fail(results, "no end to the answers to Up", terminal);
    }
  }

  terminal.Type("/");
  const std::string allBar = CountBar("");
  if (!session.WaitUntil([&] { return terminal.Row(terminal.Rows() - 1).find(allBar) == 0; },
                         kKeyTimeout)) {
    return Fail(results, "no filter line after /", terminal);
  }
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  const std::string queryBar = CountBar(kQuery);
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t i = 0; i < kQuery.size(); ++i) {
      const std::optional<KeyTiming> timing =
          session.TypeAndTime(kQuery.substr(i, 1), kQuiet, kKeyTimeout);
      if (!timing) return Fail(results, "no answer to a filter key", terminal);
      if (round == 0) continue;
      results.filterKeys.Add(*timing);
      if (i + 1 == kQuery.size()) results.queryKeys.Add(*timing);
    }
    if (terminal.Row(terminal.Rows() - 1).find(queryBar) != 0) {
      return Fail(results, "the bar does not read \"" + queryBar + "\"", terminal);
    }
    if (round == 0) ShowScreen(show_screens, "vhtool, 100,000 entries filtered", terminal);
    terminal.Type(kCtrlU);
    if (!session.WaitUntil([&] { return terminal.Row(terminal.Rows() - 1).find(allBar) == 0; },
                           kKeyTimeout) ||
        !session.WaitForQuiet(kQuiet, kKeyTimeout)) {
      return Fail(results, "the filter did not empty on Ctrl-U", terminal);
    }
  }
  terminal.Press(e2e::Key::kEscape);
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  if (!session.PressUntilExit(e2e::Key::kEscape, kExitTimeout)) {
    Fail(results, "did not end on Escape", terminal);
  }
}

// One run of fzf --filter with the titles on its standard input: the time from its start to its
// end, and its CPU time.
bool TimeFzf(const std::string& program, const std::string& titles, FilterResults& results,
             bool record) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, titles.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string filter = "--filter=" + std::string(kQuery);
  std::vector<std::string> args = {program, filter};
  std::vector<std::string> env = {"PATH=" + std::string(kPath)};
  std::vector<char*> argv = e2e::NullTerminated(args);
  std::vector<char*> envp = e2e::NullTerminated(env);
  const Clock::time_point started = Clock::now();
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) return false;
  }
  const Clock::time_point ended = Clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  if (!record) return true;
  results.fzf_ms.push_back(Milliseconds(ended - started));
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  results.fzf_cpu_ms.push_back(cpu);
  return true;
}

std::vector<std::string> KeyRow(const std::string& name, const KeySamples& samples) {
  return {name, MedianCell(samples.first_byte_ms), MedianCell(samples.last_byte_ms),
          MedianCell(samples.cpu_ms), MedianCell(samples.bytes)};
}

}  // namespace

int RunMenuFilter(bool show_screens) {
  e2e::Fixture fixture;
  fixture.WriteProperties();
  fixture.WriteConfig(NumberedMenuDefinition(kEntries));
  fixture.WriteFile("titles.txt", Titles());
  FilterResults results;

  std::cerr << "menu filter: " << kDownKeys << " Down keys and " << kRounds - 1
            << " rounds of the query \"" << kQuery << "\" on 100,000 entries, " << kFzfRuns - 1
            << " runs of fzf...\n";
  MeasureTool(fixture, results, show_screens);
  const std::optional<std::string> fzf = FindProgram("fzf");
  if (fzf) {
    for (int run = 0; run < kFzfRuns; ++run) {
      if (!TimeFzf(*fzf, fixture.Path("titles.txt"), results, run > 0)) {
        ++results.failures;
        std::cerr << "fzf --filter failed\n";
        break;
      }
    }
  } else {
    std::cerr << "fzf is not installed: its row stays empty\n";
  }

  std::vector<std::vector<std::string>> table = {
      {"100,000 entries", "first byte, ms", "last byte, ms", "CPU, ms", "bytes"},
      KeyRow("vhtool, Down", results.down),
      KeyRow("vhtool, a key of the filter", results.filterKeys),
      KeyRow("vhtool, the key completing \"" + std::string(kQuery) + "\"", results.queryKeys),
  };
  if (fzf) {
    table.push_back({"fzf --filter=" + std::string(kQuery) + ", the whole run", "—",
                     MedianCell(results.fzf_ms), MedianCell(results.fzf_cpu_ms), "—"});
  } else {
    table.push_back({"fzf --filter", "not installed", "", "", ""});
  }
  std::cout << "\nMenu filter: medians of " << kDownKeys << " Down keys, "
            << results.filterKeys.last_byte_ms.size() << " filter keys and " << kFzfRuns - 1
            << " runs of fzf\n\n"
            << FormatTable(table);

  std::cout << "\nMenu filter targets:\n";
  if (!results.down.empty() && !results.filterKeys.empty()) {
    std::cout << "  a filter key within 2× of a Down key (first byte): "
              << Verdict(Median(results.filterKeys.first_byte_ms),
                         2 * Median(results.down.first_byte_ms), "ms")
              << "\n";
  }
  if (!results.queryKeys.empty() && !results.fzf_ms.empty()) {
    std::cout << "  the key completing the query no slower than fzf --filter (last byte against "
                 "its whole run): "
              << Verdict(Median(results.queryKeys.last_byte_ms), Median(results.fzf_ms), "ms")
              << "\n";
  }
  return results.failures;
}

}  // namespace vhtool::bench
