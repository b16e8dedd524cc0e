// What Pelvor and Quabel have in common.
#pragma once

#include "common/command_line.h"

// "-?" or "/?" counts in any place. A bare "?" is a wildcard, since raw files have no default extension.
inline bool RawToolNeedsUsage(const Parameters& parameters) {
  return parameters.Count() == 0 || FindSwitch(parameters, "?");
}
