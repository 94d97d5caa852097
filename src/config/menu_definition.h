#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/option.h"
#include "model/shared_list.h"

namespace vhtool {

// How deep "SubOptions" may nest below the top-level entries. The menu tree is walked recursively
// (here and by the menu pages), so a hostile file must not be able to nest it without bound.
inline constexpr std::size_t kMaxSubOptionsNesting = 100;

// How many entries (at every level) and arguments, together, a menu definition may hold. Each
// takes a few hundred bytes once decoded: this keeps the largest menu within a quarter of a
// gigabyte, where a file of 16 MiB could otherwise describe millions of them.
inline constexpr std::size_t kMaxMenuRecords = 500'000;

// How many problems are kept as text; those beyond are only counted.
inline constexpr std::size_t kMaxKeptProblems = 100;

struct DecodeResult {
  SharedList<Option> options;  // every entry decoded (none after a malformed or refused file)
  // The first problem found, if any. Unless the file is malformed, the entries decoded are usable
  // anyway: a field of the wrong kind only keeps its default.
  ErrorValue error;
  // The first kMaxKeptProblems problems in file order, `error` among them, and how many more there
  // are.
  std::vector<std::string> problems;
  std::size_t moreProblems = 0;
  // Set when the file holds more entries and arguments than the limit it was decoded with: then
  // nothing is decoded, and this is the reason, "FILE: more than ... entries and arguments".
  ErrorValue refusal;
  // The entries and arguments of `options`, counted at every level as against the limit; none
  // after a malformed or refused file.
  std::size_t records = 0;
};

// Why a file with more than kMaxMenuRecords entries and arguments is refused: "FILE: more than ...
// entries and arguments".
std::string TooManyRecordsText(std::string_view fileName);

// "… and N more problems", the line that stands for the problems not kept.
std::string MoreProblemsText(std::size_t count);

// Decodes the first JSON value of `bytes` (whatever follows it is ignored) into menu entries.
// Values of the wrong kind leave their field at its default and decoding goes on; an element of a
// list that is not of the list's kind (not an object among entries or arguments, not a string
// among texts) is left out, except that a null among texts stands for the empty text. A
// malformed file yields no entries. `fileName` only names the file in the error's text, which is
// one line. A file with more than `recordLimit` entries and arguments is refused, in the words of
// TooManyRecordsText: a lower limit is the room that other files have left of kMaxMenuRecords.
DecodeResult DecodeMenuDefinition(std::string_view bytes, std::string_view fileName,
                                  std::size_t recordLimit = kMaxMenuRecords);

}  // namespace vhtool
