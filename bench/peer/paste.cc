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
constexpr auto kPoll = 5ms;
// More than the reading of /proc and the odd timer tick cost it.
constexpr auto kIdleCpu = 500us;
constexpr auto kPasteTimeout = 30s;
// A paste that took longer than this makes the longer ones pointless to wait for.
constexpr auto kSkipLonger = 5s;
// Ends the paste; the body is letters only, so the digits are found only where the end is.
constexpr std::string_view kEndMark = "0123456789";
// The lists the filters look through for every change of their line.
constexpr int kMenuEntries = 2000;
constexpr int kChoices = 100000;

struct PasteResult {
  std::string target;
  int characters = 0;
  // From the write to the last moment the tool was busy, and to its last output.
  std::optional<double> idle_ms;
  std::optional<double> last_output_ms;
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

// Where a paste goes: the menu the tool starts with, and the keys and the text on the screen that
// bring up the line it is pasted into.
struct PasteTarget {
  std::string name;
  std::string menu;
  std::vector<e2e::Key> keys;
  std::string ready;  // on the screen after the keys, gone once the line is up
  std::string typed;  // typed after the keys
  std::string shown;  // on the screen once the line is up
};

bool OpenTarget(TimedSession& session, const PasteTarget& target, PasteResult& result) {
  e2e::TerminalSession& terminal = session.Terminal();
  if (!session.WaitUntil([&] { return terminal.Contains("Press ESC to exit"); }, kFrameTimeout)) {
    result.note = "no menu";
    return false;
  }
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  for (e2e::Key key : target.keys) terminal.Press(key);
  if (!target.ready.empty() &&
      !session.WaitUntil([&] { return terminal.Contains(target.ready); }, kFrameTimeout)) {
    result.note = "not ready for " + target.name;
    return false;
  }
  if (!target.typed.empty()) terminal.Type(target.typed);
  const auto up = [&] {
    return terminal.Contains(target.shown) &&
           (target.ready.empty() || !terminal.Contains(target.ready));
  };
  if (!session.WaitUntil(up, kFrameTimeout)) {
    result.note = "no " + target.name;
    return false;
  }
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  return true;
}

PasteResult MeasurePaste(const e2e::SessionOptions& options, const PasteTarget& target,
                         int characters, bool show_screens) {
  PasteResult result;
  result.characters = characters;
  result.target = target.name;
  TimedSession session(options);
  if (!OpenTarget(session, target, result)) return result;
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
  // Polls the CPU time every few milliseconds: the last poll at which it had grown (or output had
  // come) is when the tool was last busy; it is done once it has been idle for kIdle.
  const Clock::time_point deadline = sent + kPasteTimeout;
  Clock::time_point last_busy = written;
  std::optional<Clock::duration> cpu_seen = session.CpuTime();
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      result.note = "still busy after " + std::to_string(kPasteTimeout.count()) + " s";
      return result;
    }
    if (now - last_busy >= kIdle) break;
    const std::size_t seen = session.Terminal().Output().size();
    const bool output = session.Terminal().WaitFor(
        [&] { return session.Terminal().Output().size() != seen; }, kPoll);
    const std::optional<Clock::duration> cpu = session.CpuTime();
    const bool computed = cpu && cpu_seen && *cpu - *cpu_seen > kIdleCpu;
    if (output || computed) last_busy = Clock::now();
    cpu_seen = cpu;
  }
  result.idle_ms = Milliseconds(last_busy - sent);
  // Output read while the paste was still being written is not stamped; the end of the write
  // bounds it.
  result.last_output_ms = Milliseconds(std::max(session.LastOutput(), written) - sent);
  const std::optional<Clock::duration> cpu_after = session.CpuTime();
  if (cpu_before && cpu_after) result.cpu_ms = Milliseconds(*cpu_after - *cpu_before);
  result.bytes = static_cast<double>(session.Terminal().Output().size() - before);
  result.end_visible = Joined(session.Terminal()).find(kEndMark) != std::string::npos;
  if (show_screens) {
    std::cout << "---- paste of " << characters << " characters into " << target.name << ", idle\n"
              << e2e::StyledScreen(session.Terminal()) << "\n----\n";
  }
  return result;
}

std::string Cell(const std::optional<double>& value) {
  return value ? FormatNumber(*value) : std::string("—");
}

// The targets of the paste, the plain prompt first: the others are measured against it.
std::vector<PasteTarget> Targets() {
  std::vector<PasteTarget> targets;
  targets.push_back(
      {"a prompt",
       R"([{"Title": "Paste", "Cli": "true", "Args": [{"Name": "v", "Title": "V"}]}])",
       {e2e::Key::kEnter},
       "",
       "",
       std::string(kValueBar)});
  std::string entries = R"([{"Title": "Paste", "Cli": "true"})";
  for (int i = 0; i < kMenuEntries; ++i) {
    entries += R"(, {"Title": "service )" + std::to_string(i) + R"(", "Cli": "true"})";
  }
  targets.push_back({"the menu filter (" + FormatNumber(kMenuEntries + 1) + " entries)",
                     entries + "]",
                     {},
                     "",
                     "/",
                     "of " + std::to_string(kMenuEntries + 1) + " match"});
  std::string choices = R"([{"Title": "Paste", "Cli": "true", "Args": [{"Name": "v", "Choices": [)";
  for (int i = 0; i < kChoices; ++i) {
    choices += (i > 0 ? R"(, "choice )" : R"("choice )") + std::to_string(i) + "\"";
  }
  targets.push_back({"a Choices filter (" + FormatNumber(kChoices) + " choices)",
                     choices + "]}]}]",
                     {e2e::Key::kEnter},
                     "",
                     "",
                     "Type to filter"});
  targets.push_back({"the result search line",
                     R"([{"Title": "Paste", "Cli": "seq 1 10000", "PrintOut": true}])",
                     {e2e::Key::kEnter},
                     "Press ESC to go back",
                     "/",
                     "  /"});
  return targets;
}

}  // namespace

int RunPaste(bool show_screens) {
  e2e::Fixture fixture;
  fixture.WriteProperties();
  e2e::SessionOptions options = e2e::ToolOptions(fixture);
  options.program = VHTOOL_BINARY;

  std::cerr << "paste: 10,000, 30,000 and 100,000 characters into a prompt, 100,000 into the "
               "filters and the search line...\n";
  std::vector<PasteResult> results;
  int failures = 0;
  const std::vector<PasteTarget> targets = Targets();
  for (const PasteTarget& target : targets) {
    fixture.WriteConfig(target.menu);
    bool skip = false;
    const std::vector<int> sizes = &target == &targets.front()
                                       ? std::vector<int>{10000, 30000, 100000}
                                       : std::vector<int>{100000};
    for (int characters : sizes) {
      if (skip) {
        PasteResult skipped;
        skipped.target = target.name;
        skipped.characters = characters;
        skipped.note =
            "skipped: the shorter paste took over " + std::to_string(kSkipLonger.count()) + " s";
        results.push_back(skipped);
        continue;
      }
      results.push_back(MeasurePaste(options, target, characters, show_screens));
      const PasteResult& last = results.back();
      if (!last.idle_ms) {
        ++failures;
        std::cerr << "paste of " << characters << " characters into " << target.name << ": "
                  << last.note << "\n";
        skip = true;
      } else if (*last.idle_ms > Milliseconds(kSkipLonger)) {
        skip = true;
      }
    }
  }

  std::vector<std::vector<std::string>> table = {
      {"paste into", "characters", "until idle, ms", "until the last output, ms", "CPU time, ms",
       "bytes written", "end of the input on the screen", "note"}};
  for (const PasteResult& r : results) {
    table.push_back({r.target, std::to_string(r.characters), Cell(r.idle_ms),
                     Cell(r.last_output_ms), Cell(r.cpu_ms), Cell(r.bytes),
                     r.idle_ms ? (r.end_visible ? "yes" : "no") : "—", r.note});
  }
  std::cout << "\nPaste in one write (the characters typed in a burst, not marked as a paste): "
               "from the write until the tool used no more CPU time (polled every "
            << kPoll.count() << " ms, idle for " << kIdle.count()
            << " ms), and until its last output\n\n"
            << FormatTable(table);
  std::cout << "\nPaste targets:\n";
  // The prompt's 100,000, against which the filters and the search are measured.
  const PasteResult& prompt = results[2];
  if (prompt.idle_ms) {
    std::cout << "  100,000 characters taken in under 1 s: " << Verdict(*prompt.idle_ms, 1000, "ms")
              << "\n";
  } else {
    std::cout << "  100,000 characters taken in under 1 s: NOT met: " << prompt.note << "\n";
  }
  for (std::size_t i = 3; i < results.size(); ++i) {
    const PasteResult& r = results[i];
    std::cout << "  100,000 characters into " << r.target << " within 2x the prompt's: ";
    if (r.idle_ms && prompt.idle_ms) {
      std::cout << Verdict(*r.idle_ms, 2 * *prompt.idle_ms, "ms") << "\n";
    } else {
      std::cout << "NOT met: " << (r.idle_ms ? prompt.note : r.note) << "\n";
    }
  }
  return failures;
}

}  // namespace vhtool::bench
