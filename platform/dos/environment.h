#pragma once

#include <optional>
#include <string>
#include <string_view>

// A variable as a DOS program sees it: empty when it is not set. BLASTER and COMSPEC have defaults.
std::string GetEnvironment(std::string_view name);

// A variable as the host has it.
std::optional<std::string> HostVariable(std::string_view name);

// Ends the program because a FERNOKS_ setting holds a value that cannot be used.
[[noreturn]] void RefuseSetting(std::string_view name, std::string_view reason);
