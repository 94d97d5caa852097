// Arbitrary bytes as a menu definition, read by vhtool's decoder and by vhtool-check: whatever the
// decoder refuses or reports a problem in, the checker must report as an error, so that a file the
// checker passes is one vhtool takes whole.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check/finding.h"
#include "check/menu_check.h"
#include "config/menu_definition.h"

namespace vhtool {
namespace {

constexpr std::string_view kFileName = "vhtool/vhtool.json";
// The input shown with a disagreement: enough to see what the file is about.
constexpr std::size_t kShownBytes = 400;

// Every program is taken to exist: whether it does is no concern of the decoder.
ErrorValue EveryProgramFound(const std::string&) { return std::nullopt; }

std::string Escaped(std::string_view bytes) {
  std::string text;
  for (const char c : bytes.substr(0, kShownBytes)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      text += c;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      text += escape;
    }
  }
  if (bytes.size() > kShownBytes) text += "...";
  return text;
}

// Stops the run with what each side said, so that the finding explains itself.
[[noreturn]] void Disagree(std::string_view why, std::string_view bytes,
                           const DecodeResult& decoded, const check::MenuCheck& checked) {
  std::fprintf(stderr, "decoder and checker disagree: %.*s\n", static_cast<int>(why.size()),
               why.data());
  std::fprintf(stderr, "input (%zu bytes): %s\n", bytes.size(), Escaped(bytes).c_str());
  const std::string problem = decoded.refusal.value_or(decoded.error.value_or("(none)"));
  std::fprintf(stderr, "decoder: %s\n", problem.c_str());
  std::fprintf(stderr, "checker: %zu findings, %zu more%s%s\n", checked.findings.size(),
               checked.moreFindings, checked.refusal ? ", refused: " : "",
               checked.refusal.value_or("").c_str());
  for (const check::Finding& finding : checked.findings) {
    std::fprintf(stderr, "  %s\n", check::FormatFinding(kFileName, finding).c_str());
  }
  std::abort();
}

bool HasError(const check::MenuCheck& checked) {
  for (const check::Finding& finding : checked.findings) {
    if (finding.severity == check::Severity::kError) return true;
  }
  return false;
}

}  // namespace
}  // namespace vhtool

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vhtool;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const DecodeResult decoded = DecodeMenuDefinition(bytes, kFileName);
  const check::MenuCheck checked = check::CheckMenuFile(bytes, kFileName, EveryProgramFound);

  if (decoded.refusal && checked.refusal != decoded.refusal) {
    Disagree("the decoder refuses the file, the checker does not in the same words", bytes, decoded,
             checked);
  }
  const bool problem = decoded.error || !decoded.problems.empty() || decoded.moreProblems > 0;
  if (!problem || checked.refusal || HasError(checked)) return 0;
  // Only the first findings are kept: an error may be among those dropped.
  if (checked.findings.size() >= kMaxKeptProblems && checked.moreFindings > 0) return 0;
  Disagree("the decoder reports a problem, the checker reports no error", bytes, decoded, checked);
}
