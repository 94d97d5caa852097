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

}  // namespace vhtool
