#include "terminal/style.h"

namespace vhtool {

Style DefaultStyle() {
  Style style;
  style.Indent = 2;
  style.Hightlight = styleTextHighlight;
  style.Default = styleText;
  style.Menu = styleMenu;
  style.H1 = styleTextHighlight;
  style.Input = styleInput;
  style.Disable = styleDisable;
  return style;
}

}  // namespace vhtool
