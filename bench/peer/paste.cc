// A paste arrives as one burst of characters, each of which the prompt echoes. What matters is
// how soon the tool has taken all of them in and shown the end of the input; the echo of a long
// paste wraps over far more rows than the screen has, so its end need not be visible, and the
// end of the work is recognised instead by the tool falling silent and idle.

#include "paste.h"

#include <algorithm>
#include <exception>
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

constexpr std::string_view kValueBar = "Type your answer and press ENTER to continue";
// How long the tool must write nothing, and how little CPU time it may use meanwhile, to count
// as done with the paste.
constexpr auto kIdle = 100ms;
constexpr auto kIdleCpu = 2ms;
constexpr auto kPasteTimeout = 30s;
// A paste that took longer than this makes the longer ones pointless to wait for.
constexpr auto kSkipLonger = 5s;
// Ends the paste; the body is letters only, so the digits are found only where the end is.
constexpr std::string_view kEndMark = "0123456789";

struct PasteResult {
  int characters = 0;
  std::optional<double> settled_ms;
  std::optional<double> cpu_ms;
  std::optional<double> bytes;
  bool end_visible = false;
  std::string note;
};

std::string PasteText(int characters) {
  std::string text;
  text.reserve(static_cast<std::size_t>(characters));
  const int body = characters - static_cast<int>(kEndMark.size());
  for (int i = 0; i < body; ++i) text += static_cast<char>('a' + i % 26);
  text += kEndMark;
  return text;
}

// The screen's text without line breaks and blanks, so that an echo wrapped over rows reads on.
std::string Joined(e2e::TerminalSession& terminal) {
  std::string joined;
  for (char c : terminal.Screen()) {
    if (c != '\n' && c != ' ') joined += c;
  }
  return joined;
}

PasteResult MeasurePaste(const e2e::SessionOptions& options, int characters, bool show_screens) {
  PasteResult result;
  result.characters = characters;
  TimedSession session(options);
  if (!session.WaitUntil([&] { return session.Terminal().Contains("Press ESC to exit"); },
                         kFrameTimeout)) {
    result.note = "no menu";
    return result;
  }
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  session.Terminal().Press(e2e::Key::kEnter);
  if (!session.WaitUntil([&] { return session.Terminal().Contains(kValueBar); }, kKeyTimeout)) {
    result.note = "no prompt";
    return result;
  }
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  const std::string text = PasteText(characters);
  const std::size_t before = session.Terminal().Output().size();
  const std::optional<Clock::duration> cpu_before = session.CpuTime();
  const Clock::time_point sent = Clock::now();
  try {
    session.Terminal().Send(text);
  } catch (const std::exception& error) {
    result.note = error.what();
    return result;
  }
  const Clock::time_point written = Clock::now();
  const Clock::time_point deadline = sent + kPasteTimeout;
  for (;;) {
    if (Clock::now() >= deadline) {
      result.note = "still busy after " + std::to_string(kPasteTimeout.count()) + " s";
      return result;
    }
    session.WaitForQuiet(kQuiet, kPasteTimeout);
    const std::optional<Clock::duration> cpu_a = session.CpuTime();
    const std::size_t seen = session.Terminal().Output().size();
    const bool more = session.Terminal().WaitFor(
        [&] { return session.Terminal().Output().size() != seen; }, kIdle);
    const std::optional<Clock::duration> cpu_b = session.CpuTime();
    if (more) continue;
    if (cpu_a && cpu_b && *cpu_b - *cpu_a > kIdleCpu) continue;
    break;
  }
  // Output read while the paste was still being written is not stamped; the end of the write
  // bounds it.
  const Clock::time_point settled = std::max(session.LastOutput(), written);
  result.settled_ms = Milliseconds(settled - sent);
  const std::optional<Clock::duration> cpu_after = session.CpuTime();
  if (cpu_before && cpu_after) result.cpu_ms = Milliseconds(*cpu_after - *cpu_before);
  result.bytes = static_cast<double>(session.Terminal().Output().size() - before);
  result.end_visible = Joined(session.Terminal()).find(kEndMark) != std::string::npos;
  if (show_screens) {
    std::cout << "---- paste of " << characters << " characters, settled\n"
              << e2e::StyledScreen(session.Terminal()) << "\n----\n";
  }
  return result;
}

std::string Cell(const std::optional<double>& value) {
  return value ? FormatNumber(*value) : std::string("—");
}

}  // namespace

int RunPaste(bool show_screens) {
  e2e::Fixture fixture;
  fixture.WriteProperties();
  fixture.WriteConfig(
      R"([{"Title": "Paste", "Cli": "true", "Args": [{"Name": "value", "Title": "Value"}]}])");
  e2e::SessionOptions options = e2e::ToolOptions(fixture);
  options.program = VHTOOL_BINARY;

  std::cerr << "paste: 10,000, 30,000 and 100,000 characters into a prompt...\n";
  std::vector<PasteResult> results;
  int failures = 0;
  bool skip = false;
  for (int characters : {10000, 30000, 100000}) {
    if (skip) {
      PasteResult skipped;
      skipped.characters = characters;
      skipped.note =
          "skipped: the shorter paste took over " + std::to_string(kSkipLonger.count()) + " s";
      results.push_back(skipped);
      continue;
    }
    results.push_back(MeasurePaste(options, characters, show_screens));
    const PasteResult& last = results.back();
    if (!last.settled_ms) {
      ++failures;
      std::cerr << "paste of " << characters << " characters: " << last.note << "\n";
      skip = true;
    } else if (*last.settled_ms > Milliseconds(kSkipLonger)) {
      skip = true;
    }
  }

  std::vector<std::vector<std::string>> table = {{"paste, characters", "until settled, ms",
                                                  "CPU time, ms", "bytes written",
                                                  "end of the input on the screen", "note"}};
  for (const PasteResult& r : results) {
    table.push_back({std::to_string(r.characters), Cell(r.settled_ms), Cell(r.cpu_ms),
                     Cell(r.bytes), r.settled_ms ? (r.end_visible ? "yes" : "no") : "—", r.note});
  }
  std::cout << "\nPaste into a prompt for one value, in one write: from the write to the last "
               "output before the tool fell silent and idle\n\n"
            << FormatTable(table);
  std::cout << "\nPaste target:\n";
  const PasteResult& longest = results.back();
  if (longest.settled_ms) {
    std::cout << "  100,000 characters settled under 1 s: "
              << Verdict(*longest.settled_ms, 1000, "ms") << "\n";
  } else {
    std::cout << "  100,000 characters settled under 1 s: NOT met: " << longest.note << "\n";
  }
  return failures;
}

}  // namespace vhtool::bench
