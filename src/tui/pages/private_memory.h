#pragma once

#include <string>

namespace vhtool {

// From now on the tool's memory is its own: the kernel writes no core image of it, and no other
// process of the user may trace the tool or read its memory (/proc/PID/mem, environ). Called once a
// secret answer may be held, and kept for the rest of this instance: answers stay in the menu until
// their entry is opened again. A fresh instance of the tool after an interactive command holds no
// secret, and starts dumpable again, as every exec does.
void KeepMemoryPrivate();

// Overwrites the characters of `text`, a copy of a secret, when it goes; does nothing for a text
// that is no secret.
class OverwrittenOnExit {
 public:
  OverwrittenOnExit(std::string& text, bool secret) : text_(text), secret_(secret) {}
  ~OverwrittenOnExit();
  OverwrittenOnExit(const OverwrittenOnExit&) = delete;
  OverwrittenOnExit& operator=(const OverwrittenOnExit&) = delete;

 private:
  std::string& text_;
  bool secret_;
};

}  // namespace vhtool
