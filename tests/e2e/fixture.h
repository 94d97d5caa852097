#pragma once

#include <string>
#include <string_view>

#include "terminal_session.h"

namespace vhtool::e2e {

// The smallest properties file the tool starts with.
inline constexpr std::string_view kDefaultProperties =
    "[General]\n"
    "base_stack_name = Demo\n"
    "base_stack_key = demo-key\n";

// A fresh working directory for one run of the tool, removed with everything in it on destruction.
class Fixture {
 public:
  Fixture();
  ~Fixture();

  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  const std::string& Dir() const { return dir_; }
  // Absolute path of a file inside the directory.
  std::string Path(std::string_view relative) const;

  // Writes a file (relative to the directory), creating parent directories; replaces old content.
  void WriteFile(std::string_view relative, std::string_view content) const;
  void WriteProperties(std::string_view text = kDefaultProperties) const;
  // vhtool/vhtool.json
  void WriteConfig(std::string_view json) const;

  bool Exists(std::string_view relative) const;
  // Throws std::runtime_error when the file cannot be read.
  std::string ReadFile(std::string_view relative) const;

 private:
  std::string dir_;
};

// Runs the tool in the fixture directory with a small fixed environment (TERM, LANG, HOME, PATH);
// callers may change or add entries before starting the session.
SessionOptions ToolOptions(const Fixture& fixture);

}  // namespace vhtool::e2e
