#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/parameters.h"
#include "platform/dos/path.h"

struct DirectoryEntry {
  Path path;              // What to open, copy or delete.
  std::string name;       // What to show and compare: upper case, without a directory.
  std::string directory;  // The directory part of what the user typed.
  uint64_t size = 0;
  uint32_t packed_time = 0;  // Of the last change, as DOS packs it.

  // The entry for one file, named without wildcards.
  static DirectoryEntry Of(const std::string& name);
};

struct DateTime {
  int year, month, day, hour, minute, second;
};

DateTime UnpackTime(uint32_t packed_time);

// Every entry that matches, directories included, sorted by name. Wildcards count in the last component.
std::vector<DirectoryEntry> FindFiles(const std::string& pattern);

// The parameters that name files rather than switches, for `ExpandedMatches`.
std::vector<std::string> FileParameters(const Parameters& parameters);

// Whether the parameter has the form of a switch: "-x", or "/x" without a dot or a second slash.
bool LooksLikeSwitch(std::string_view parameter);

// A parameter that is a switch: one of that form that names no file.
bool IsSwitchParameter(const std::string& parameter);

// A name that holds "*" or "?" and names no file: what a shell passes on for a pattern that matched nothing.
bool IsUnmatchedPattern(const std::string& name);

// Takes names as what the shell made of one wildcard, if there are several and all of them exist.
// Where their extensions differ, the wildcard was "*" and only the default extension counts.
std::optional<std::vector<DirectoryEntry>> ExpandedMatches(const std::vector<std::string>& names,
                                                           std::string_view default_extension);
