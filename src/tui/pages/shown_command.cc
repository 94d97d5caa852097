#include "pages/shown_command.h"

#include "exec/command_display.h"
#include "pages/menu.h"
#include "terminal/cell_glyph.h"

namespace vhtool {

std::string ShownCommand(const Option& option, Widths widths) {
  return DisplayCommand(OwnCommandWords(option), option.Args,
                        [widths](char32_t c) { return LeavesVisibleTrace(c, widths); });
}

RunRecord RecordOf(const Option& option, const Menu& menu) {
  return RunRecord{BreadCrum(option, menu), ShownCommand(option, menu.p->widths())};
}

}  // namespace vhtool
