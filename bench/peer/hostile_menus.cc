// What the largest menu definitions cost at start-up: each either starts within a bounded peak of
// memory and CPU time, or is refused with its reason.

#include "hostile_menus.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "c_strings.h"
#include "fixture.h"
#include "report.h"
#include "settings.h"
#include "timed_session.h"

extern char** environ;

namespace vhtool::bench {
namespace {

constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;
constexpr double kBoundMiB = 256e6 / (1024 * 1024);
constexpr double kBoundCpuMs = 3000;

struct Shape {
  std::string name;
  std::string json;
};

// `head`, then as many copies of `element` (joined by commas) as fit in 16 MiB with `tail`.
std::string Filled(const std::string& head, const std::string& element, const std::string& tail) {
  const std::size_t count = (kMaxFileBytes - head.size() - tail.size()) / (element.size() + 1);
  std::string json = head;
  json.reserve(kMaxFileBytes);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) json += ',';
    json += element;
  }
  return json + tail;
}

std::string Entries(int count, const std::string& entry) {
  std::string json = "[";
  for (int i = 0; i < count; ++i) {
    if (i > 0) json += ',';
    json += entry;
  }
  return json + "]";
}

// `count` entries made from `entry`, whose "%06d" becomes the entry's number from 1.
std::string NumberedEntries(int count, const std::string& entry) {
  const std::size_t mark = entry.find("%06d");
  std::string json = "[";
  for (int i = 1; i <= count; ++i) {
    if (i > 1) json += ',';
    const std::string number = std::to_string(i);
    json += entry.substr(0, mark) + std::string(6 - std::min<std::size_t>(6, number.size()), '0') +
            number + entry.substr(mark + 4);
  }
  return json + "]";
}

std::vector<Shape> Shapes() {
  const std::string argument = R"([{"Cli": "true", "Args": [)";
  const std::string deep(4 * 1024 * 1024, '[');
  return {
      {"numbers", Filled("[", "0", "]")},
      {"strings", Filled("[", R"("x")", "]")},
      {"nulls", Filled("[", "null", "]")},
      {"empty objects", Filled("[", "{}", "]")},
      {"values of the wrong kind", Filled("[", R"({"Title":1,"Cli":2,"Exit":"x"})", "]")},
      {"empty arguments", Filled(argument, "{}", "]}]")},
      {"empty texts in Value", Filled(argument + R"({"Value": [)", R"("")", "]}]}]")},
      {"numbers in Value", Filled(argument + R"({"Value": [)", "0", "]}]}]")},
      {"values under an unknown key",
       Filled(R"([{"Title": "t", "Cli": "true", "Junk": [)", R"([0,{"a":"bb"}])", "]}]")},
      {"4 MiB deep under an unknown key",
       R"([{"Title": "t", "Cli": "true", "Junk": )" + deep + std::string(deep.size(), ']') + "}]"},
      {"100,000 entries", Entries(100000, R"({"Title": "Entry", "Cli": "true"})")},
      {"300,000 numbered entries",
       NumberedEntries(300000, R"({"Title":"Entry %06d","Cli":"true"})")},
      // The most entries with texts and an argument each that fit in 16 MiB.
      {"139,000 entries with texts and an argument",
       NumberedEntries(139000, R"({"Title":"Entry %06d","Cli":"true","Description":"Runs true",)"
                               R"("Success":"Done","Fail":"Failed","Args":[{"Name":"-x"}]})")},
      {"499,000 entries", Entries(499000, R"({"Exit": true})")},
  };
}

struct ShapeResult {
  std::string tool_outcome = "failed";
  std::optional<double> tool_peak_mib;
  std::optional<double> tool_cpu_ms;
  std::string check_outcome = "failed";
  std::optional<double> check_peak_mib;
  std::optional<double> check_cpu_ms;
};

// vhtool until its root menu is drawn, or until it has said why it refuses the file.
void MeasureTool(const e2e::Fixture& fixture, ShapeResult& result) {
  e2e::SessionOptions options = e2e::ToolOptions(fixture);
  options.program = VHTOOL_BINARY;
  TimedSession session(options);
  const auto refused = [&] {
    return session.Terminal().Output().find("could not find vhtool.json file") != std::string::npos;
  };
  const std::optional<Clock::time_point> done = session.WaitUntil(
      [&] { return refused() || session.Terminal().Contains("Press ESC to exit"); },
      std::chrono::seconds(30));
  if (!done) return;
  const std::optional<long> peak = session.PeakMemoryKiB();
  const std::optional<Clock::duration> cpu = session.CpuTime();
  result.tool_outcome = refused() ? "refused" : "started";
  // A refusing process may be gone before it can be asked.
  if (peak) result.tool_peak_mib = static_cast<double>(*peak) / 1024;
  if (cpu) result.tool_cpu_ms = Milliseconds(*cpu);
}

// VmHWM of a living process.
std::optional<long> PeakMemoryOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return std::nullopt;
}

// vhtool-check on the two files, with its peak memory and CPU time.
void MeasureCheck(const e2e::Fixture& fixture, ShapeResult& result) {
  std::vector<std::string> args = {"vhtool-check", fixture.Path("properties.ini"),
                                   fixture.Path("vhtool/vhtool.json")};
  std::vector<char*> argv = e2e::NullTerminated(args);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, VHTOOL_CHECK_BINARY, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return;
  // The peak is read from the living process: the rusage of a child started from this large
  // process counts what this one had when it started the child. Read every millisecond until the
  // end, it misses at most the last one.
  int status = 0;
  struct rusage usage {};
  long peak_kib = 0;
  for (;;) {
    const pid_t ended = wait4(pid, &status, WNOHANG, &usage);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) return;
    if (const std::optional<long> now = PeakMemoryOf(pid)) peak_kib = std::max(peak_kib, *now);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!WIFEXITED(status)) return;
  result.check_outcome = WEXITSTATUS(status) == 2 ? "refused" : "checked";
  if (peak_kib > 0) result.check_peak_mib = static_cast<double>(peak_kib) / 1024;
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  result.check_cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
}

std::string Cell(const std::optional<double>& value) { return value ? FormatNumber(*value) : "—"; }

}  // namespace

int RunHostileMenus() {
  const std::vector<Shape> shapes = Shapes();
  std::cerr << "hostile menus: " << shapes.size() << " menu definitions of up to 16 MiB...\n";
  std::vector<std::vector<std::string>> table = {{"menu definition", "MiB", "vhtool", "peak, MiB",
                                                  "CPU, ms", "vhtool-check", "peak, MiB",
                                                  "CPU, ms"}};
  int failures = 0;
  double worst_peak = 0;
  double worst_cpu = 0;
  for (const Shape& shape : shapes) {
    e2e::Fixture fixture;
    fixture.WriteProperties();
    fixture.WriteConfig(shape.json);
    ShapeResult r;
    MeasureTool(fixture, r);
    MeasureCheck(fixture, r);
    if (r.tool_outcome == "failed" || r.check_outcome == "failed") ++failures;
    for (const std::optional<double>& peak : {r.tool_peak_mib, r.check_peak_mib}) {
      if (peak) worst_peak = std::max(worst_peak, *peak);
    }
    for (const std::optional<double>& cpu : {r.tool_cpu_ms, r.check_cpu_ms}) {
      if (cpu) worst_cpu = std::max(worst_cpu, *cpu);
    }
    table.push_back({shape.name,
                     FormatNumber(static_cast<double>(shape.json.size()) / (1024 * 1024)),
                     r.tool_outcome, Cell(r.tool_peak_mib), Cell(r.tool_cpu_ms), r.check_outcome,
                     Cell(r.check_peak_mib), Cell(r.check_cpu_ms)});
  }
  std::cout << "\nHostile menu definitions: vhtool until its root menu is drawn or it has refused "
               "the file (a process that refuses may be gone before its peak can be read), "
               "vhtool-check to its end\n\n"
            << FormatTable(table);
  std::cout << "\nHostile menu definition targets:\n"
            << "  peak memory below 256 MB in both programs: "
            << Verdict(worst_peak, kBoundMiB, "MiB") << "\n"
            << "  CPU time within 3 s in both programs: " << Verdict(worst_cpu, kBoundCpuMs, "ms")
            << "\n";
  return failures;
}

}  // namespace vhtool::bench
