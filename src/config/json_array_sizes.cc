#include "config/json_array_sizes.h"

#include <algorithm>

namespace vhtool {
namespace {

// One open array or object within the numbered depth.
struct OpenContainer {
  bool isArray = false;
  bool awaitingElement = false;  // in an array: after "[" or ",", before the element
  JsonArraySize size;
  std::size_t elements = 0;
};

}  // namespace

std::vector<JsonArraySize> LongJsonArraySizes(std::string_view text, std::size_t maxDepth) {
  std::vector<JsonArraySize> sizes;
  std::vector<OpenContainer> open;
  std::size_t deeper = 0;  // containers open beyond maxDepth, which are only counted
  std::size_t ordinal = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (deeper == 0 && !open.empty() && open.back().awaitingElement && c != ']') {
      OpenContainer& array = open.back();
      array.awaitingElement = false;
      ++array.elements;
      if (c == '{') ++array.size.objects;
      if (c == '"' || c == 'n') ++array.size.texts;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (deeper > 0 || open.size() >= maxDepth) {
          ++deeper;
        } else {
          OpenContainer& added = open.emplace_back();
          added.isArray = c == '[';
          added.awaitingElement = added.isArray;
          if (added.isArray) added.size.ordinal = ordinal++;
        }
        break;
      case ']':
      case '}':
        if (deeper > 0) {
          --deeper;
        } else if (!open.empty()) {
          if (open.back().isArray && open.back().elements >= kLongJsonArray) {
            sizes.push_back(open.back().size);
          }
          open.pop_back();
        }
        break;
      case ',':
        if (deeper == 0 && !open.empty() && open.back().isArray) open.back().awaitingElement = true;
        break;
      default:
        break;
    }
  }
  // Arrays close inner ones first; their sizes are wanted in the order they open.
  std::sort(sizes.begin(), sizes.end(),
            [](const JsonArraySize& a, const JsonArraySize& b) { return a.ordinal < b.ordinal; });
  return sizes;
}

}  // namespace vhtool
