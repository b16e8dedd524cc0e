// The ways in which the tools find switches and requests for help.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/parameters.h"

// Finds the first parameter that begins with "-" or "/" and the letters, in either case, and returns
// what is glued to them.
std::optional<std::string> FindSwitch(const Parameters& parameters, std::string_view letters);

// Whether a whole parameter is "-" or "/" and the lower-case letters, or all of them in upper case.
bool HasWholeSwitch(const Parameters& parameters, std::string_view letters);

// Whether the first parameter is "?", "-?" or "/?".
bool AsksForUsage(const Parameters& parameters);

// The rule of the tools that need names: too few parameters, or a "?" anywhere in the first.
bool NeedsUsage(const Parameters& parameters, size_t least_parameters = 1);
