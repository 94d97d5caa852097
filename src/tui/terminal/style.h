#pragma once

#include "terminal/screen.h"

namespace vhtool {

// The tool's colours: white and silver on dark blue.
inline constexpr CellStyle styleText{15, 17, true};
inline constexpr CellStyle styleTextHighlight{17, 15, true};
inline constexpr CellStyle styleMenu{17, 7, true};
inline constexpr CellStyle styleInput{10, 17, false};
inline constexpr CellStyle styleDisable{7, 17, false};

// The style of cleared cells: the page background.
inline constexpr CellStyle kScreenDefaultStyle{15, 17, false};

// One set of cell styles and the page margin.
struct Style {
  int Indent = 2;
  CellStyle Hightlight;
  CellStyle Default;
  CellStyle Menu;
  CellStyle H1;
  CellStyle Input;
  CellStyle Disable;
};

Style DefaultStyle();

}  // namespace vhtool
