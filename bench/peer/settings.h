#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vhtool::bench {

using namespace std::chrono_literals;

// Longer than any pause inside one redraw, short enough that a hundred keys stay quick.
inline constexpr auto kQuiet = 50ms;
inline constexpr auto kFrameTimeout = 10s;
inline constexpr auto kKeyTimeout = 5s;
// dialog and whiptail wait for their own escape timeout, which can be a second or more.
inline constexpr auto kExitTimeout = 10s;
inline constexpr auto kCaptureTimeout = 120s;
inline constexpr std::string_view kPath = "/usr/local/bin:/usr/bin:/bin";
// The result page of every captured entry the benchmark defines begins with this text.
inline constexpr std::string_view kSuccessText = "Capture finished:";

// A JSON string literal, quotes included.
std::string JsonString(std::string_view text);
// The program's path in kPath, as the tool and the peers would find it.
std::optional<std::string> FindProgram(std::string_view name);

}  // namespace vhtool::bench
