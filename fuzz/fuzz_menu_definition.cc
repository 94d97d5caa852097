// Arbitrary bytes as a menu definition: decoding must neither crash nor break its promises.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "config/menu_definition.h"

namespace vhtool {
namespace {

constexpr std::string_view kFileName = "vhtool/vhtool.json";

// A broken promise is a finding like a crash, so it has to stop the run the same way.
void Check(bool condition) {
  if (!condition) std::abort();
}

// Decoded text reaches the screen and command lines; invalid bytes were to be replaced.
void CheckText(const std::string& text) { Check(SanitizeUtf8(text) == text); }

void CheckArgument(const Argument& argument) {
  CheckText(argument.Envar);
  CheckText(argument.Name);
  CheckText(argument.Title);
  CheckText(argument.Description);
  for (const std::string& value : argument.Value) CheckText(value);
}

// `level` counts the SubOptions steps from the top-level entries down to `option`.
void CheckOption(const Option& option, std::size_t level) {
  Check(level <= kMaxSubOptionsNesting);
  Check(!option.Run->Execute);
  Check(!option.Run->Error.has_value());
  CheckText(option.Title);
  CheckText(option.Description);
  CheckText(option.Cli);
  CheckText(option.Success);
  CheckText(option.Fail);
  CheckText(option.Status);
  for (const Argument& argument : option.Args) CheckArgument(argument);
  for (const Option& sub : option.SubOptions) CheckOption(sub, level + 1);
}

}  // namespace
}  // namespace vhtool

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vhtool;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const DecodeResult result = DecodeMenuDefinition(bytes, kFileName);

  // The problem is shown on one line and names the file.
  const std::string problem = result.error.value_or("");
  Check(!result.error || !result.error->empty());
  Check(problem.find_first_of("\r\n") == std::string::npos);
  Check(problem.empty() || problem.starts_with(std::string(kFileName) + ":"));
  if (bytes.starts_with("\xEF\xBB\xBF")) Check(result.options.empty() && !problem.empty());

  // Only the first problems are kept, the first of them being the one shown.
  Check(result.problems.size() <= kMaxKeptProblems);
  Check(!result.error || (!result.problems.empty() && result.problems.front() == *result.error) ||
        result.error->find("syntax error") != std::string::npos);
  Check(result.moreProblems == 0 || result.problems.size() == kMaxKeptProblems);
  if (result.refusal) Check(result.options.empty());

  for (const Option& option : result.options) CheckOption(option, 0);
  return 0;
}
