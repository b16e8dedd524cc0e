#include "platform/dos/directory_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <set>

#include "platform/dos/names.h"
#include "platform/dos/text.h"

namespace {

constexpr int kFirstYear = 1980;
constexpr int kYears = 128;

uint32_t PackTime(time_t moment) {
  tm local = {};
  localtime_r(&moment, &local);
  const int year = local.tm_year + 1900 - kFirstYear;
  if (year < 0) return 1 << 21 | 1 << 16;
  return static_cast<uint32_t>(std::min(year, kYears - 1)) << 25 | (local.tm_mon + 1) << 21 |
         local.tm_mday << 16 | local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2;
}

DirectoryEntry Describe(const Path& path, std::string directory) {
  DirectoryEntry entry = {.path = path, .name = UpperCase(path.Leaf()), .directory = std::move(directory)};
  struct stat status = {};
  if (stat(path.Host().c_str(), &status) == 0) {
    entry.size = S_ISREG(status.st_mode) ? status.st_size : 0;
    entry.packed_time = PackTime(status.st_mtime);
  }
  return entry;
}

bool IsSwitch(const std::string& parameter) {
  return LooksLikeSwitch(parameter) && !Path::OnHost(parameter).IsRegularFile();
}

// The file parameters, if they stand one after another.
std::optional<std::vector<std::string>> AdjacentNames(const Parameters& parameters) {
  const std::vector<std::string>& all = parameters.All();
  const auto first = std::find_if_not(all.begin(), all.end(), IsSwitch);
  const auto end = std::find_if(first, all.end(), IsSwitch);
  if (std::find_if_not(end, all.end(), IsSwitch) != all.end()) return std::nullopt;
  return std::vector<std::string>(first, end);
}

// How a shell may have been set to match names.
struct ShellGlobbing {
  bool dot_names;  // bash's dotglob, zsh's globdots
  bool any_case;   // bash's nocaseglob
};

constexpr ShellGlobbing kShellGlobbings[] = {{false, false}, {true, false}, {false, true}, {true, true}};

// The shell's own matching: "*" takes every name, "*.EXT" those that end in ".EXT".
std::set<std::string> ShellMatches(const std::vector<std::string>& entries,
                                   const std::optional<std::string>& ending, ShellGlobbing globbing) {
  const auto matches_ending = [&](const std::string& entry) {
    if (!ending) return true;
    if (!globbing.any_case) return entry.ends_with(*ending);
    return entry.size() >= ending->size() &&
           FoldCase(entry.substr(entry.size() - ending->size())) == FoldCase(*ending);
  };
  std::set<std::string> matches;
  for (const std::string& entry : entries) {
    if ((globbing.dot_names || !entry.starts_with('.')) && matches_ending(entry)) matches.insert(entry);
  }
  return matches;
}

// The directory part that the shell writes before each match: it knows no separator but "/".
std::string ShellDirectoryPart(const std::string& name) { return name.substr(0, name.rfind('/') + 1); }

// How many of the names, from the first on, are every match of a pattern in their directory, and the pattern.
// The first name's ending is the only one that "*.EXT" can have.
std::optional<std::pair<size_t, std::string>> LongestShellListing(const std::vector<std::string>& names) {
  const std::string directory = ShellDirectoryPart(names.front());
  std::vector<std::string> leaves;
  std::set<std::string> distinct;
  for (const std::string& name : names) {
    // The shell writes no match twice.
    if (ShellDirectoryPart(name) != directory || !distinct.insert(name.substr(directory.size())).second) {
      break;
    }
    leaves.push_back(name.substr(directory.size()));
  }
  const std::vector<std::string> entries =
      DirectorySnapshot(Path::OnHost(directory.empty() ? "." : directory)).Names();
  const size_t dot = leaves.front().rfind('.');
  std::vector<std::optional<std::string>> endings;
  if (dot != std::string::npos && dot > 0) endings.push_back(leaves.front().substr(dot));
  endings.push_back(std::nullopt);
  std::optional<std::pair<size_t, std::string>> longest;
  for (const auto& ending : endings) {
    for (const ShellGlobbing globbing : kShellGlobbings) {
      const std::set<std::string> matches = ShellMatches(entries, ending, globbing);
      const size_t count = matches.size();
      if (count < 2 || count > leaves.size() || (longest && longest->first >= count)) continue;
      if (std::set<std::string>(leaves.begin(), leaves.begin() + count) == matches) {
        longest = {count, directory + Concat('*', ending.value_or(""))};
      }
    }
  }
  return longest;
}

}  // namespace

DirectoryEntry DirectoryEntry::Of(const std::string& name) {
  const Path path(name);
  // A backslash may be a letter of a name on this host.
  const bool literal = path.Host() == name;
  return Describe(path, literal ? name.substr(0, name.size() - path.Leaf().size()) : DirectoryPart(name));
}

DateTime UnpackTime(uint32_t packed_time) {
  const auto field = [&](int shift, int bits) {
    return static_cast<int>(packed_time >> shift) & ((1 << bits) - 1);
  };
  return {kFirstYear + field(25, 7), field(21, 4), field(16, 5), field(11, 5), field(5, 6), 2 * field(0, 5)};
}

std::vector<DirectoryEntry> FindFiles(const std::string& pattern) {
  const std::string wanted = LastComponent(pattern);
  if (!HasWildcards(wanted)) {
    if (IsOneOf(wanted, {"", ".", ".."}) || !Path(pattern).Exists()) return {};
    return {DirectoryEntry::Of(pattern)};
  }
  const std::string typed_directory = DirectoryPart(pattern);
  const Path directory(typed_directory.empty() ? "." : typed_directory);
  std::vector<DirectoryEntry> matches;
  for (const std::string& name : DirectorySnapshot(directory).Names()) {
    if (MatchesWildcards(wanted, name)) matches.push_back(Describe(directory.Child(name), typed_directory));
  }
  return matches;
}

std::vector<std::string> FileParameters(const Parameters& parameters) {
  std::vector<std::string> names = parameters.All();
  std::erase_if(names, IsSwitch);
  return names;
}

bool IsUnmatchedPattern(const std::string& name) {
  return HasWildcards(LastComponent(name)) && !Path::OnHost(name).Exists();
}

bool ShellListing::IsWhole() const { return std::all_of(after.begin(), after.end(), IsUnmatchedPattern); }

std::string ShellListing::Typed() const {
  std::string typed = wildcard;
  for (const std::string& name : after) typed += Concat(' ', name);
  return typed;
}

std::optional<ShellListing> ShellListingOf(const Parameters& parameters) {
  const auto names = AdjacentNames(parameters);
  if (!names || names->size() < 2) return std::nullopt;
  const auto longest = LongestShellListing(*names);
  if (!longest) return std::nullopt;
  const auto [count, wildcard] = *longest;
  return ShellListing{
      wildcard, {names->begin(), names->begin() + count}, {names->begin() + count, names->end()}};
}

bool LooksLikeSwitch(std::string_view parameter) {
  return parameter.starts_with('-') ||
         (parameter.starts_with('/') && !IsAbsolutePath(parameter) && !HasExtension(parameter));
}

std::optional<std::vector<DirectoryEntry>> ExpandedMatches(const std::vector<std::string>& names,
                                                           std::string_view default_extension) {
  const auto all = [&](auto test) { return std::all_of(names.begin(), names.end(), test); };
  if (names.size() < 2 || !all([](const std::string& name) { return Path(name).Exists(); })) {
    return std::nullopt;
  }

  const std::string first_extension = Extension(names.front());
  const bool alike = all([&](const std::string& name) { return ExtensionIs(name, first_extension); });
  std::vector<DirectoryEntry> matches;
  for (const std::string& name : names) {
    if (alike || ExtensionIs(name, default_extension)) matches.push_back(DirectoryEntry::Of(name));
  }
  std::stable_sort(matches.begin(), matches.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return FoldCase(a.directory + a.name) < FoldCase(b.directory + b.name);
  });
  return matches;
}
