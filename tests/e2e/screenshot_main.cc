// Draws the tool's root menu on the example stack as an SVG picture, for the README:
//   vhtool_screenshot OUTPUT.svg
// The tool runs in the end-to-end harness at 80x18, lower than the menu, and the cursor is moved
// down to the seventh entry, so that the picture shows a highlighted entry in a scrolled list with
// both of its markers. Every cell keeps the colours and the weight the tool drew it
// in; runs of cells in one style become one rectangle or one piece of text, to keep the file small.

#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fixture.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

constexpr int kCols = 80;
constexpr int kRows = 18;
// Downs from the first entry.
constexpr int kDowns = 6;
// Pixels of one cell, and the font size whose monospace advance fills it.
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 18;
constexpr int kFontSize = 15;
// From the top of a cell to the baseline of its text.
constexpr int kBaseline = 14;
// Used for a cell that keeps the terminal's default colour; the tool sets its own everywhere.
constexpr std::uint32_t kDefaultForeground = 0xC0C0C0;
constexpr std::uint32_t kDefaultBackground = 0x000000;

// The xterm 256-colour palette: 16 system colours, a 6x6x6 cube and 24 greys.
std::uint32_t PaletteRgb(int index) {
  static constexpr std::array<std::uint32_t, 16> kSystem = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
  };
  if (index < 16) return kSystem[static_cast<size_t>(index)];
  if (index < 232) {
    static constexpr std::array<std::uint32_t, 6> kLevels = {0, 95, 135, 175, 215, 255};
    const int cube = index - 16;
    return kLevels[static_cast<size_t>(cube / 36)] << 16 |
           kLevels[static_cast<size_t>(cube / 6 % 6)] << 8 | kLevels[static_cast<size_t>(cube % 6)];
  }
  const auto grey = static_cast<std::uint32_t>(8 + 10 * (index - 232));
  return grey << 16 | grey << 8 | grey;
}

std::uint32_t CellRgb(int index, int rgb, std::uint32_t fallback) {
  if (index >= 0 && index <= 255) return PaletteRgb(index);
  if (rgb >= 0) return static_cast<std::uint32_t>(rgb);
  return fallback;
}

std::string Hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

std::string EscapeXml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// What one cell looks like in the picture.
struct Look {
  std::uint32_t fg;
  std::uint32_t bg;
  bool bold;
};

Look LookOf(const Cell& cell) {
  Look look{CellRgb(cell.fg, cell.fg_rgb, kDefaultForeground),
            CellRgb(cell.bg, cell.bg_rgb, kDefaultBackground), cell.bold};
  if (cell.reverse) std::swap(look.fg, look.bg);
  return look;
}

std::string Svg(const TerminalSession& session) {
  const int width = session.Cols() * kCellWidth;
  const int height = session.Rows() * kCellHeight;
  std::vector<std::vector<Cell>> cells(static_cast<size_t>(session.Rows()));
  std::map<std::uint32_t, int> backgrounds;
  for (int y = 0; y < session.Rows(); ++y) {
    for (int x = 0; x < session.Cols(); ++x) {
      cells[static_cast<size_t>(y)].push_back(session.At(x, y));
      ++backgrounds[LookOf(cells[static_cast<size_t>(y)].back()).bg];
    }
  }
  // The commonest background fills the picture; only the other ones need rectangles.
  std::uint32_t page = kDefaultBackground;
  int most = 0;
  for (const auto& [rgb, count] : backgrounds) {
    if (count > most) {
      page = rgb;
      most = count;
    }
  }

  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << " " << height
      << "\" font-family=\"DejaVu Sans Mono,Menlo,Consolas,monospace\" font-size=\"" << kFontSize
      << "\" xml:space=\"preserve\">\n";
  svg << "<rect width=\"" << width << "\" height=\"" << height << "\" fill=\"" << Hex(page)
      << "\"/>\n";

  for (int y = 0; y < session.Rows(); ++y) {
    const std::vector<Cell>& row = cells[static_cast<size_t>(y)];
    for (int x = 0; x < session.Cols();) {
      const std::uint32_t bg = LookOf(row[static_cast<size_t>(x)]).bg;
      int end = x + 1;
      while (end < session.Cols() && LookOf(row[static_cast<size_t>(end)]).bg == bg) ++end;
      if (bg != page) {
        svg << "<rect x=\"" << x * kCellWidth << "\" y=\"" << y * kCellHeight << "\" width=\""
            << (end - x) * kCellWidth << "\" height=\"" << kCellHeight << "\" fill=\"" << Hex(bg)
            << "\"/>\n";
      }
      x = end;
    }
  }

  for (int y = 0; y < session.Rows(); ++y) {
    const std::vector<Cell>& row = cells[static_cast<size_t>(y)];
    const auto blank = [&](int x) {
      const std::string& text = row[static_cast<size_t>(x)].text;
      return text == " " || text.empty();
    };
    for (int x = 0; x < session.Cols();) {
      if (blank(x)) {
        ++x;
        continue;
      }
      // A piece of text runs over blanks as long as the next visible cell has the same look.
      const Look look = LookOf(row[static_cast<size_t>(x)]);
      const auto same = [&](int at) {
        const Look other = LookOf(row[static_cast<size_t>(at)]);
        return other.fg == look.fg && other.bold == look.bold;
      };
      int end = x + 1;
      for (int next = x + 1; next < session.Cols(); ++next) {
        if (blank(next)) continue;
        if (!same(next)) break;
        end = next + 1;
      }
      std::string text;
      int cells_wide = 0;
      for (int at = x; at < end; ++at) {
        text += row[static_cast<size_t>(at)].text;
        ++cells_wide;
      }
      svg << "<text x=\"" << x * kCellWidth << "\" y=\"" << y * kCellHeight + kBaseline
          << "\" textLength=\"" << cells_wide * kCellWidth << "\" fill=\"" << Hex(look.fg) << "\""
          << (look.bold ? " font-weight=\"bold\"" : "") << ">" << EscapeXml(text) << "</text>\n";
      x = end;
    }
  }
  svg << "</svg>\n";
  return svg.str();
}

std::string ReadExample(const std::string& relative) {
  const std::string path = std::string(VHTOOL_EXAMPLES) + "/" + relative;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bottom bar arrives last; its last cell takes the bar's look only once the row is whole.
bool PageComplete(const TerminalSession& session) {
  const int y = session.Rows() - 1;
  const Cell first = session.At(0, y);
  const Cell last = session.At(session.Cols() - 1, y);
  return TrimmedRow(session, y) == "  Press ESC to exit" && first.bg == last.bg &&
         TrimmedRow(session, 0) == "  Debian Server Frequently Run Commands";
}

int Run(const std::string& output) {
  Fixture fixture;
  fixture.WriteProperties(ReadExample("properties.ini"));
  fixture.WriteConfig(ReadExample("vhtool/vhtool.json"));
  SessionOptions options = ToolOptions(fixture);
  options.cols = kCols;
  options.rows = kRows;
  TerminalSession session(options);

  const bool started = session.WaitFor([&] {
    return PageComplete(session) && HighlightedRows(session).size() == 2 &&
           HighlightedRows(session)[0] == 0;
  });
  if (!started) {
    std::fprintf(stderr, "the root menu did not appear:\n%s\n", session.Screen().c_str());
    return 1;
  }
  for (int i = 0; i < kDowns; ++i) session.Press(Key::kDown);
  const std::string cursor_title = "Installed package version";
  if (!session.WaitFor([&] {
        const std::optional<int> row = FindLine(session, cursor_title);
        const std::vector<int> rows = HighlightedRows(session);
        return PageComplete(session) && row && rows.size() == 2 && rows[1] == *row &&
               session.Contains("\u2191 more") && session.Contains("\u2193 more");
      })) {
    std::fprintf(stderr, "the cursor did not reach the entry %s:\n%s\n", cursor_title.c_str(),
                 session.Screen().c_str());
    return 1;
  }

  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << Svg(session);
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", output.c_str());
    return 1;
  }
  session.Press(Key::kEscape);
  if (session.WaitForExit() != 0) {
    std::fprintf(stderr, "the tool did not end normally\n");
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace vhtool::e2e

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.svg\n", argv[0]);
    return 2;
  }
  try {
    return vhtool::e2e::Run(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
