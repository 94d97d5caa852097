// Measures the tool against dialog and whiptail, the usual way to put a menu on a terminal from a
// script, on the same ten-entry menu in the same pseudo-terminal: how soon the menu is up, what it
// costs in memory, how quickly an arrow key is answered and with how many bytes, how long Escape
// takes to end it; and, for the tool alone, how fast it captures a command's large output compared
// with a plain pipe into cat.
//
// Further parts measure how the tool copes with size: menus of up to 100,000 entries beside
// dialog's and whiptail's of 1,000, a result page of 20,000 rows and a search on one of 1,000,000,
// a paste of 100,000 characters into a prompt, keys on a prompt that holds 10,000 characters or
// lists 10,000 choices, the memory a command's huge output costs, how a command's 30 million short
// rows are captured beside the same rows piped into cat, a filter typed on the 100,000-entry menu
// beside fzf, menu definitions made to fill memory, and a prompt whose 100,000 choices a command
// lists.
//
// Usage: vhtool_peer_bench [--screens] [--parts=LIST]
//   --screens     also prints the screens the measurements wait for, with a mark of the colours
//                 where they change, to check what they recognise and where the cursor is.
//   --parts=LIST  runs only the listed parts, separated by commas: peers (the ten-entry menu and
//                 the capture), scale, result, paste, prompt, memory, pace, filter, hostile,
//                 probes, probed. All of them by default.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "c_strings.h"
#include "fixture.h"
#include "hostile_menus.h"
#include "menu_filter.h"
#include "menu_scale.h"
#include "output_memory.h"
#include "paste.h"
#include "pipe_pace.h"
#include "probed_choices.h"
#include "prompt_keys.h"
#include "report.h"
#include "result_scroll.h"
#include "settings.h"
#include "stats.h"
#include "status_probes.h"
#include "terminal_session.h"
#include "timed_session.h"

namespace vhtool::bench {
namespace {

using namespace std::chrono_literals;

constexpr int kEntries = 10;
constexpr int kStarts = 20;
constexpr int kKeyPresses = 100;
constexpr int kCaptureRounds = 3;
constexpr unsigned long long kCaptureBytes = 256ULL * 1024 * 1024;

// One program under test, started on the ten-entry menu.
struct Tool {
  std::string name;
  e2e::SessionOptions options;
  // Texts that are all on the screen once the menu is complete.
  std::vector<std::string> frame_marks;
  // Brings the cursor from the last entry back to the first, outside the measurement: the peers
  // do not wrap around at the end of the list, the tool does.
  e2e::Key back_to_top = e2e::Key::kHome;
  bool available = true;
};

struct ToolResults {
  std::vector<double> first_frame_ms;
  std::vector<double> first_frame_cpu_ms;
  std::vector<double> start_peak_kib;
  std::vector<double> escape_ms;
  std::vector<double> first_byte_ms;
  std::vector<double> last_byte_ms;
  std::vector<double> key_bytes;
  std::vector<double> key_cpu_ms;
  std::vector<double> keys_peak_kib;
  int failures = 0;
};

struct CaptureResults {
  std::vector<double> tool_ms;
  std::vector<double> cat_ms;
  std::vector<double> peak_kib;
  int failures = 0;
};

bool g_show_screens = false;

std::string EntryLabel(int index) {
  std::string number = std::to_string(index + 1);
  if (number.size() < 2) number.insert(0, "0");
  return "Entry " + number;
}

// Every entry runs the probe captured, so the same menu serves the capture run as well.
std::string MenuDefinition() {
  std::string json = "[\n";
  for (int i = 0; i < kEntries; ++i) {
    json += "  {\"Title\": " + JsonString(EntryLabel(i)) +
            ", \"Cli\": " + JsonString(VHTOOL_PROBE) +
            ", \"PrintOut\": true, \"Success\": " + JsonString(kSuccessText) +
            ", \"Fail\": \"Capture failed.\"}";
    json += i + 1 < kEntries ? ",\n" : "\n";
  }
  return json + "]\n";
}

Tool VhtoolTool(const e2e::Fixture& fixture) {
  Tool tool;
  tool.name = "vhtool";
  tool.options = e2e::ToolOptions(fixture);
  tool.options.program = VHTOOL_BINARY;
  for (int i = 0; i < kEntries; ++i) tool.frame_marks.push_back(EntryLabel(i));
  tool.frame_marks.push_back("Press ESC to exit");
  // Down on the last entry wraps to the first.
  tool.back_to_top = e2e::Key::kDown;
  return tool;
}

Tool PeerTool(const e2e::Fixture& fixture, const std::string& name,
              std::vector<std::string> buttons) {
  Tool tool;
  tool.name = name;
  tool.options = e2e::ToolOptions(fixture);
  const std::optional<std::string> program = FindProgram(name);
  tool.available = program.has_value();
  tool.options.program = program.value_or(name);
  tool.options.args = {"--menu", "Choose an entry", "20", "60", std::to_string(kEntries)};
  for (int i = 0; i < kEntries; ++i) {
    tool.options.args.push_back(std::to_string(i + 1));
    tool.options.args.push_back(EntryLabel(i));
    tool.frame_marks.push_back(EntryLabel(i));
  }
  for (std::string& button : buttons) tool.frame_marks.push_back(std::move(button));
  return tool;
}

bool ShowsAll(e2e::TerminalSession& terminal, const std::vector<std::string>& marks) {
  // One pass over the cells, then plain searches: far cheaper than a screen scan per mark.
  const std::string screen = terminal.Screen();
  for (const std::string& mark : marks) {
    if (screen.find(mark) == std::string::npos) return false;
  }
  return true;
}

// The result page, not the page shown while the command runs (which has the same bottom bar):
// the success text, output down to the row above the bar, and the bar.
bool ShowsResultPage(e2e::TerminalSession& terminal) {
  const int rows = terminal.Rows();
  return terminal.Contains(kSuccessText) &&
         terminal.Row(rows - 2).find("xxxxxxxxxx") != std::string::npos &&
         terminal.Row(rows - 1).find("Press ESC to go back") != std::string::npos;
}

void ShowScreen(const std::string& title, e2e::TerminalSession& terminal) {
  if (!g_show_screens) return;
  std::cout << "---- " << title << "\n" << e2e::StyledScreen(terminal) << "\n----\n";
}

void Fail(const Tool& tool, ToolResults& results, const std::string& what,
          e2e::TerminalSession& terminal) {
  ++results.failures;
  std::cerr << tool.name << ": " << what << "; the screen:\n"
            << e2e::TrimmedScreen(terminal) << "\n";
}

std::optional<Clock::time_point> WaitForMenu(const Tool& tool, TimedSession& session) {
  return session.WaitUntil([&] { return ShowsAll(session.Terminal(), tool.frame_marks); },
                           kFrameTimeout);
}

// One start: until the menu is complete, then Escape until the process has gone.
void MeasureStart(const Tool& tool, ToolResults& results, bool record) {
  TimedSession session(tool.options);
  const std::optional<Clock::time_point> frame = WaitForMenu(tool, session);
  if (!frame) return Fail(tool, results, "no complete menu", session.Terminal());
  const std::optional<Clock::duration> cpu = session.CpuTime();
  // Whatever follows the frame (cursor placement, flushes) must not race the Escape.
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  const std::optional<long> peak = session.PeakMemoryKiB();
  const std::optional<Clock::duration> exit =
      session.PressUntilExit(e2e::Key::kEscape, kExitTimeout);
  if (!record) return;
  if (!exit || !peak) return Fail(tool, results, "did not end on Escape", session.Terminal());
  results.first_frame_ms.push_back(Milliseconds(*frame - session.Started()));
  if (cpu) results.first_frame_cpu_ms.push_back(Milliseconds(*cpu));
  results.start_peak_kib.push_back(static_cast<double>(*peak));
  results.escape_ms.push_back(Milliseconds(*exit));
}

// Down through the list, over and over; the move back to the top is not measured.
void MeasureKeys(const Tool& tool, ToolResults& results) {
  TimedSession session(tool.options);
  if (!WaitForMenu(tool, session))
    return Fail(tool, results, "no complete menu", session.Terminal());
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  ShowScreen(tool.name + ": first frame", session.Terminal());
  int position = 0;
  int measured = 0;
  while (measured < kKeyPresses) {
    if (position == kEntries - 1) {
      if (!session.PressAndTime(tool.back_to_top, kQuiet, kKeyTimeout)) {
        return Fail(tool, results, "no answer to the key back to the top", session.Terminal());
      }
      if (measured == kEntries - 1) ShowScreen(tool.name + ": back at the top", session.Terminal());
      position = 0;
      continue;
    }
    const std::optional<KeyTiming> timing =
        session.PressAndTime(e2e::Key::kDown, kQuiet, kKeyTimeout);
    if (!timing) return Fail(tool, results, "no answer to Down", session.Terminal());
    if (measured == 0) ShowScreen(tool.name + ": after one Down", session.Terminal());
    results.first_byte_ms.push_back(Milliseconds(timing->first_byte));
    results.last_byte_ms.push_back(Milliseconds(timing->last_byte));
    results.key_bytes.push_back(static_cast<double>(timing->bytes));
    results.key_cpu_ms.push_back(Milliseconds(timing->cpu));
    ++position;
    ++measured;
  }
  const std::optional<long> peak = session.PeakMemoryKiB();
  const std::optional<Clock::duration> exit =
      session.PressUntilExit(e2e::Key::kEscape, kExitTimeout);
  if (!exit || !peak) return Fail(tool, results, "did not end on Escape", session.Terminal());
  results.keys_peak_kib.push_back(static_cast<double>(*peak));
  results.escape_ms.push_back(Milliseconds(*exit));
}

// The same bytes through a pipe into cat, started the way a shell would run the pipeline.
std::optional<double> TimeCatPipe() {
  return TimeShellScript(
      "\"$0\" | cat > /dev/null", {VHTOOL_PROBE},
      {"PROBE_BYTES=" + std::to_string(kCaptureBytes), "PATH=" + std::string(kPath)});
}

// Enter on an entry whose command prints kCaptureBytes: until the result page is up.
void MeasureCapture(const Tool& tool, CaptureResults& results) {
  e2e::SessionOptions options = tool.options;
  // The tool hands its own environment to the command it runs.
  options.env["PROBE_BYTES"] = std::to_string(kCaptureBytes);
  TimedSession session(options);
  ToolResults ignored;
  if (!WaitForMenu(tool, session)) {
    ++results.failures;
    return Fail(tool, ignored, "no complete menu before the capture", session.Terminal());
  }
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  const Clock::time_point sent = Clock::now();
  session.Terminal().Press(e2e::Key::kEnter);
  const std::optional<Clock::time_point> shown =
      session.WaitUntil([&] { return ShowsResultPage(session.Terminal()); }, kCaptureTimeout);
  if (!shown) {
    ++results.failures;
    return Fail(tool, ignored, "no result page after the capture", session.Terminal());
  }
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  ShowScreen(tool.name + ": result page of the capture", session.Terminal());
  const std::optional<long> peak = session.PeakMemoryKiB();
  results.tool_ms.push_back(Milliseconds(*shown - sent));
  if (peak) results.peak_kib.push_back(static_cast<double>(*peak));
  session.Terminal().Press(e2e::Key::kEscape);
  if (session.WaitUntil([&] { return ShowsAll(session.Terminal(), tool.frame_marks); },
                        kKeyTimeout)) {
    session.PressUntilExit(e2e::Key::kEscape, kExitTimeout);
  }
}

std::string LoadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

struct Row {
  std::string metric;
  std::function<Summary(const ToolResults&)> summary;
  // How a cell shows the summary, and which value the ratio compares.
  std::function<std::string(const Summary&)> cell;
  std::function<double(const Summary&)> value;
};

int RunPeers() {
  const unsigned cpus = std::thread::hardware_concurrency();
  const std::string load_before = LoadAverage();

  e2e::Fixture fixture;
  fixture.WriteProperties();
  fixture.WriteConfig(MenuDefinition());

  std::vector<Tool> tools = {
      VhtoolTool(fixture),
      PeerTool(fixture, "dialog", {"<  OK  >", "<Cancel>"}),
      PeerTool(fixture, "whiptail", {"<Ok>", "<Cancel>"}),
  };
  std::vector<ToolResults> results(tools.size());
  for (const Tool& tool : tools) {
    if (!tool.available) std::cerr << tool.name << " is not installed: its column stays empty\n";
  }

  std::cerr << "peer benchmark: " << kStarts << " starts per tool...\n";
  // One unrecorded start each first, so that no tool pays alone for a cold page cache.
  for (std::size_t t = 0; t < tools.size(); ++t) {
    if (tools[t].available) MeasureStart(tools[t], results[t], false);
  }
  // Interleaved, so that a change in the machine's load hits every tool alike.
  for (int run = 0; run < kStarts; ++run) {
    for (std::size_t t = 0; t < tools.size(); ++t) {
      if (tools[t].available) MeasureStart(tools[t], results[t], true);
    }
  }
  std::cerr << "peer benchmark: " << kKeyPresses << " Down keys per tool...\n";
  for (std::size_t t = 0; t < tools.size(); ++t) {
    if (tools[t].available) MeasureKeys(tools[t], results[t]);
  }
  std::cerr << "peer benchmark: capturing " << (kCaptureBytes >> 20) << " MiB, " << kCaptureRounds
            << " rounds...\n";
  CaptureResults capture;
  for (int round = 0; round < kCaptureRounds; ++round) {
    if (std::optional<double> ms = TimeCatPipe()) {
      capture.cat_ms.push_back(*ms);
    } else {
      ++capture.failures;
      std::cerr << "probe | cat failed\n";
    }
    MeasureCapture(tools[0], capture);
  }
  const std::string load_after = LoadAverage();

  const auto median = [](const Summary& s) { return s.median; };
  const auto p90 = [](const Summary& s) { return s.p90; };
  const auto range = [](const Summary& s) { return Range(s); };
  const auto mib_range = [](const Summary& s) { return Range(s, 1.0 / 1024); };
  const auto just_median = [](const Summary& s) {
    return s.count == 0 ? std::string("n/a") : FormatNumber(s.median);
  };
  const auto just_p90 = [](const Summary& s) {
    return s.count == 0 ? std::string("n/a") : FormatNumber(s.p90);
  };
  const std::string presses = std::to_string(kKeyPresses);
  const std::vector<Row> rows = {
      {"first frame, ms (median, min–max)",
       [](const ToolResults& r) { return Summarize(r.first_frame_ms); }, range, median},
      {"CPU time to first frame, ms (median, min–max)",
       [](const ToolResults& r) { return Summarize(r.first_frame_cpu_ms); }, range, median},
      {"peak memory (VmHWM) on the menu, MiB",
       [](const ToolResults& r) { return Summarize(r.start_peak_kib); }, mib_range, median},
      {"peak memory after " + presses + " Down keys, MiB",
       [](const ToolResults& r) { return Summarize(r.keys_peak_kib); }, mib_range, median},
      {"Down to first byte, ms, median",
       [](const ToolResults& r) { return Summarize(r.first_byte_ms); }, just_median, median},
      {"Down to first byte, ms, p90",
       [](const ToolResults& r) { return Summarize(r.first_byte_ms); }, just_p90, p90},
      {"Down to last byte, ms, median",
       [](const ToolResults& r) { return Summarize(r.last_byte_ms); }, just_median, median},
      {"Down to last byte, ms, p90", [](const ToolResults& r) { return Summarize(r.last_byte_ms); },
       just_p90, p90},
      {"bytes per Down key (median, min–max)",
       [](const ToolResults& r) { return Summarize(r.key_bytes); }, range, median},
      {"CPU time per Down key, ms (median, min–max)",
       [](const ToolResults& r) { return Summarize(r.key_cpu_ms); }, range, median},
      {"Escape to exit, ms (median, min–max)",
       [](const ToolResults& r) { return Summarize(r.escape_ms); }, range, median},
  };

  std::vector<std::vector<std::string>> table = {
      {"metric", "vhtool", "dialog", "whiptail", "vhtool/dialog", "vhtool/whiptail"}};
  for (const Row& row : rows) {
    std::vector<std::string> line = {row.metric};
    std::vector<Summary> summaries;
    for (const ToolResults& r : results) summaries.push_back(row.summary(r));
    for (const Summary& s : summaries) line.push_back(row.cell(s));
    for (std::size_t peer = 1; peer < summaries.size(); ++peer) {
      const bool known = summaries[0].count > 0 && summaries[peer].count > 0;
      line.push_back(known ? Ratio(row.value(summaries[0]), row.value(summaries[peer])) : "n/a");
    }
    table.push_back(line);
  }

  std::cout << "\nPeer benchmark: ten-entry menu, 80x24, TERM=xterm-256color, LANG=C.UTF-8; "
            << kStarts << " starts and " << kKeyPresses << " Down keys per tool\n"
            << "(load average " << load_before << " before, " << load_after << " after; " << cpus
            << " CPUs: the figures are indicative)\n\n"
            << FormatTable(table);

  const Summary tool_capture = Summarize(capture.tool_ms);
  const Summary cat_capture = Summarize(capture.cat_ms);
  const Summary capture_peak = Summarize(capture.peak_kib);
  const double speed = tool_capture.median > 0 ? cat_capture.median / tool_capture.median : 0;
  std::cout << "\ncaptured " << (kCaptureBytes >> 20) << " MiB (vhtool only, " << kCaptureRounds
            << " rounds): Enter to result page " << Range(tool_capture) << " ms; probe | cat "
            << Range(cat_capture) << " ms; vhtool at " << FormatNumber(speed)
            << "× the speed of cat; peak memory after the run " << Range(capture_peak, 1.0 / 1024)
            << " MiB\n";

  // The targets, each against the figures above.
  const auto med = [&](std::size_t t, auto field) { return Summarize(results[t].*field).median; };
  std::cout << "\nTargets:\n";
  const bool peers = results[1].first_frame_ms.size() > 0 && results[2].first_frame_ms.size() > 0;
  if (peers) {
    const double faster_frame =
        std::min(med(1, &ToolResults::first_frame_ms), med(2, &ToolResults::first_frame_ms));
    std::cout << "  first frame no slower than the faster peer: "
              << Verdict(med(0, &ToolResults::first_frame_ms), faster_frame, "ms") << "\n";
    const double faster_first =
        std::min(med(1, &ToolResults::first_byte_ms), med(2, &ToolResults::first_byte_ms));
    std::cout << "  Down to first byte no slower than the faster peer: "
              << Verdict(med(0, &ToolResults::first_byte_ms), faster_first, "ms") << "\n";
    const double faster_last =
        std::min(med(1, &ToolResults::last_byte_ms), med(2, &ToolResults::last_byte_ms));
    std::cout << "  Down to last byte no slower than the faster peer: "
              << Verdict(med(0, &ToolResults::last_byte_ms), faster_last, "ms") << "\n";
    std::cout << "  bytes per Down key at most dialog's: "
              << Verdict(med(0, &ToolResults::key_bytes), med(1, &ToolResults::key_bytes), "B")
              << "\n";
    std::cout << "  peak memory on the menu at most dialog's: "
              << Verdict(med(0, &ToolResults::start_peak_kib) / 1024,
                         med(1, &ToolResults::start_peak_kib) / 1024, "MiB")
              << "\n";
  } else {
    std::cout << "  the comparisons with the peers need dialog and whiptail\n";
  }
  const Summary escape = Summarize(results[0].escape_ms);
  std::cout << "  Escape to exit under 50 ms: " << Verdict(escape.median, 50, "ms") << " (slowest "
            << FormatNumber(escape.max) << " ms)\n";
  std::cout << "  capture at least half the speed of cat: "
            << (speed >= 0.5 ? "met: " : "NOT met: ") << FormatNumber(speed) << "× against 0.5×"
            << "\n";
  std::cout << "  peak memory after the capture under 64 MiB: "
            << Verdict(capture_peak.max / 1024, 64, "MiB") << "\n";

  int failures = capture.failures;
  for (const ToolResults& r : results) failures += r.failures;
  return failures;
}

struct Parts {
  bool peers = true;
  bool scale = true;
  bool result = true;
  bool paste = true;
  bool prompt = true;
  bool memory = true;
  bool pace = true;
  bool filter = true;
  bool hostile = true;
  bool probes = true;
  bool probed = true;
};

// Every part named, so that none is left running by default when a list is given.
static_assert(sizeof(Parts) == 11 * sizeof(bool), "a part added to Parts is missing below");

std::optional<Parts> ParseParts(std::string_view list) {
  Parts parts{false, false, false, false, false, false, false, false, false, false, false};
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (name == "peers") {
      parts.peers = true;
    } else if (name == "scale") {
      parts.scale = true;
    } else if (name == "result") {
      parts.result = true;
    } else if (name == "paste") {
      parts.paste = true;
    } else if (name == "prompt") {
      parts.prompt = true;
    } else if (name == "memory") {
      parts.memory = true;
    } else if (name == "pace") {
      parts.pace = true;
    } else if (name == "filter") {
      parts.filter = true;
    } else if (name == "hostile") {
      parts.hostile = true;
    } else if (name == "probes") {
      parts.probes = true;
    } else if (name == "probed") {
      parts.probed = true;
    } else {
      return std::nullopt;
    }
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return parts;
}

int Run(const Parts& parts) {
  int failures = 0;
  if (parts.peers) failures += RunPeers();
  if (parts.scale) failures += RunMenuScale(g_show_screens);
  if (parts.hostile) failures += RunHostileMenus();
  if (parts.result) failures += RunResultScroll(g_show_screens);
  if (parts.paste) failures += RunPaste(g_show_screens);
  if (parts.prompt) failures += RunPromptKeys(g_show_screens);
  if (parts.memory) failures += RunOutputMemory(g_show_screens);
  if (parts.pace) failures += RunPipePace(g_show_screens);
  if (parts.filter) failures += RunMenuFilter(g_show_screens);
  if (parts.probes) failures += RunStatusProbes(g_show_screens);
  if (parts.probed) failures += RunProbedChoices(g_show_screens);
  if (failures > 0) std::cout << "\n" << failures << " runs failed; see the messages above\n";
  return failures > 0 ? 1 : 0;
}

}  // namespace
}  // namespace vhtool::bench

int main(int argc, char** argv) {
  vhtool::bench::Parts parts;
  constexpr std::string_view kPartsFlag = "--parts=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::optional<vhtool::bench::Parts> chosen;
    if (arg == "--screens") {
      vhtool::bench::g_show_screens = true;
    } else if (arg.substr(0, kPartsFlag.size()) == kPartsFlag &&
               (chosen = vhtool::bench::ParseParts(arg.substr(kPartsFlag.size())))) {
      parts = *chosen;
    } else {
      std::fprintf(
          stderr,
          "usage: %s [--screens] "
          "[--parts=peers,scale,result,paste,prompt,memory,pace,filter,hostile,probes,probed]\n",
          argv[0]);
      return 2;
    }
  }
  try {
    return vhtool::bench::Run(parts);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "peer benchmark failed: %s\n", error.what());
    return 1;
  }
}
