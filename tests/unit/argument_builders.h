#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/option.h"

namespace vhtool {

// A yes/no argument with its answer; bound to a variable when `envar` is not empty.
inline Argument Flag(std::string name, bool answer, std::string envar = "") {
  Argument argument;
  argument.Name = std::move(name);
  argument.Envar = std::move(envar);
  argument.IsBoolean = true;
  argument.Valuebool = answer;
  return argument;
}

// A value argument holding `values`; bound to a variable when `envar` is not empty.
inline Argument Values(std::string name, std::vector<std::string> values, std::string envar = "") {
  Argument argument;
  argument.Name = std::move(name);
  argument.Envar = std::move(envar);
  argument.Value = std::move(values);
  return argument;
}

}  // namespace vhtool
