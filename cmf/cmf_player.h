// The body of the players for one CMF file.
#pragma once

#include <string_view>

#include "cmf/cmf_unit.h"

struct CmfPlayerTraits {
  std::string_view title;
  CmfUnitTraits unit;
  bool has_shell = false;
};

int RunCmfPlayer(int argc, char** argv, const CmfPlayerTraits& traits);
