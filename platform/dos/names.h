// File names as texts. Nothing here looks at the disk. "/" and "\" both separate.
#pragma once

#include <string>
#include <string_view>

// Everything up to and including the last separator (or the drive), and what follows it.
std::string DirectoryPart(std::string_view name);
std::string LastComponent(std::string_view name);

// The name up to the last dot of its last component, and from that dot on: "a.b" and ".wav".
std::string WithoutExtension(std::string_view name);
std::string Extension(std::string_view name);

// True also for a name that ends in a dot, which says "no extension".
bool HasExtension(std::string_view name);

// Compares without regard to case; `extension` is "." for none.
bool ExtensionIs(std::string_view name, std::string_view extension);

// Appends `extension` (with its dot) unless the name has one.
std::string WithDefaultExtension(std::string_view name, std::string_view extension);

bool HasWildcards(std::string_view name);

// Matches one component as DOS does: without regard to case, the name and the extension each for itself,
// and with "?" standing for nothing at the end of either.
bool MatchesWildcards(std::string_view pattern, std::string_view name);
