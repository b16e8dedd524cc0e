#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/directory_search.h"

constexpr std::string_view kSourceNotFound = "FEHLER: sourcefile nicht gefunden.";

// Whether the file can be opened. The empty name stands for standard input, which can.
bool FileExists(const std::string& name);

// The files that a tool with one place for a name is meant to work on: those that the shell has put there
// for a wildcard, or else the matches of `pattern`.
std::vector<DirectoryEntry> FindSources(const Parameters& parameters, const std::string& pattern,
                                        std::string_view default_extension);
