#include "model/option.h"

namespace vhtool {

void ResetAnswers(Argument& argument) {
  if (!argument.startingAnswers) {
    argument.startingAnswers = Argument::Answers{argument.Value, argument.Valuebool};
    return;
  }
  argument.Value = argument.startingAnswers->Value;
  argument.Valuebool = argument.startingAnswers->Valuebool;
}

bool IsDisabled(const Option& option) {
  if (option.Disable) return true;
  return !option.Commands->EnableCli.empty() && option.Probed->enabled != ProbeState::kYes;
}

bool IsSelected(const Option& option) {
  if (option.Commands->StateCli.empty()) return option.Selected;
  return option.Probed->selected == ProbeState::kYes;
}

void SetSelected(Option& option, bool selected) {
  if (option.Commands->StateCli.empty()) {
    option.Selected = selected;
    return;
  }
  option.Probed->selected = selected ? ProbeState::kYes : ProbeState::kNo;
}

bool HasProbes(const Option& option) {
  return !option.Commands->StatusCli.empty() ||
         (!option.Commands->EnableCli.empty() && !option.Disable) ||
         (option.Optional && !option.Commands->StateCli.empty());
}

bool ToggleActs(const Option& option) {
  return option.Optional && (!option.Commands->OnCli.empty() || !option.Commands->OffCli.empty());
}

bool OpensSubMenu(const Option& option) {
  return !option.SubOptions.empty() && !option.Exit && !option.Disable && !option.Optional;
}

}  // namespace vhtool
