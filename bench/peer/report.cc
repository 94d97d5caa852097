#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "stats.h"

namespace vhtool::bench {
namespace {

// Columns are padded by characters, not bytes, so that a non-ASCII sign does not shift them.
std::size_t DisplayLength(const std::string& text) {
  // UTF-8 continuation bytes start with the bits 10, so skipping them counts "×", two bytes long,
  // as one.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// How much slower, bigger or longer ours is than the bound, as a readable phrase.
std::string Excess(double ours, double bound, std::string_view unit) {
  // For 18 against 12 the ratio 1.5 gives "(+50.0 %)".
  return "NOT met: " + FormatNumber(ours) + " " + std::string(unit) + " against " +
         FormatNumber(bound) + " " + std::string(unit) + " (+" +
         FormatNumber((ours / bound - 1) * 100) + " %)";
}

}  // namespace

std::string FormatNumber(double value) {
  const double magnitude = std::fabs(value);
  // Decimals are chosen before rounding, so 9.999 prints as "10.00".
  const int decimals = magnitude >= 100 ? 0 : magnitude >= 10 ? 1 : magnitude >= 1 ? 2 : 3;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

std::string FormatTable(const std::vector<std::vector<std::string>>& rows) {
  if (rows.empty()) return {};
  // The header fixes the column count; three is the least width, which keeps the rule at three
  // dashes or more.
  std::vector<std::size_t> widths(rows.front().size(), 3);
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
      widths[i] = std::max(widths[i], DisplayLength(row[i]));
    }
  }
  const auto line = [&](const std::vector<std::string>& cells) {
    std::string out = "|";
    for (std::size_t i = 0; i < widths.size(); ++i) {
      // Short rows get blank cells, and cells beyond the header are dropped.
      const std::string cell = i < cells.size() ? cells[i] : "";
      out += " " + cell + std::string(widths[i] - DisplayLength(cell), ' ') + " |";
    }
    return out + "\n";
  };
  std::string table = line(rows.front());
  std::vector<std::string> rule;
  for (std::size_t width : widths) rule.push_back(std::string(width, '-'));
  table += line(rule);
  for (std::size_t i = 1; i < rows.size(); ++i) table += line(rows[i]);
  return table;
}

std::string Range(const Summary& s, double scale) {
  if (s.count == 0) return "n/a";
  // Scaling comes first, so decimals suit the printed value.
  return FormatNumber(s.median * scale) + " (" + FormatNumber(s.min * scale) + "–" +
         FormatNumber(s.max * scale) + ")";
}

std::string Ratio(double ours, double theirs) {
  if (theirs <= 0) return "n/a";
  return FormatNumber(ours / theirs) + "×";
}

std::string Verdict(double ours, double bound, std::string_view unit) {
  // Equality counts as met.
  if (ours <= bound) {
    return "met: " + FormatNumber(ours) + " " + std::string(unit) + " against " +
           FormatNumber(bound) + " " + std::string(unit);
  }
  return Excess(ours, bound, unit);
}

std::string MedianCell(const std::vector<double>& samples) {
  const Summary s = Summarize(samples);
  return s.count == 0 ? std::string("n/a") : FormatNumber(s.median);
}

}  // namespace vhtool::bench
