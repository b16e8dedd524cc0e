#pragma once

#include <cstdint>
#include <optional>
#include <string>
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

// A name that holds "*" or "?" and names no file: what a shell passes on for a pattern that matched nothing.
bool IsUnmatchedPattern(const std::string& name);

// What the shell made of an unquoted "*" or "*.EXT", and the names behind it.
struct ShellListing {
  std::string wildcard;            // "sub/*.wav": the names' directory part and the pattern.
  std::vector<std::string> names;  // Its matches, as the shell wrote them.
  std::vector<std::string> after;  // The file parameters behind them.

  // Whether nothing follows but patterns that matched nothing, as "*.wav" in `bolvek *.sam *.wav` where there
  // is no WAV yet.
  bool IsWhole() const;
  // What the user typed, as far as it can be told: "*.sam *.wav".
  std::string Typed() const;
};

// The listing that the file parameters begin with: names that are what an unquoted "*" or "*.EXT" becomes in
// a shell: one after another, each once, written with one and the same directory part, and every entry of
// that directory that the shell's pattern matches, none left out and none added. Shells differ in what they
// match: by default a name that begins with a dot is left out and the ending compared case by case, but
// bash's dotglob and zsh's globdots take the dot names too, and nocaseglob ignores case; any of these fits.
// The longest such run of two names or more counts, and where both patterns fit, "*.EXT" is taken. It takes
// one directory listing.
std::optional<ShellListing> ShellListingOf(const Parameters& parameters);

// Takes names as what the shell made of one wildcard, if there are several and all of them exist.
// Where their extensions differ, the wildcard was "*" and only the default extension counts.
std::optional<std::vector<DirectoryEntry>> ExpandedMatches(const std::vector<std::string>& names,
                                                           std::string_view default_extension);
