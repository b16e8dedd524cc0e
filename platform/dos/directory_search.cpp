/*
 * Turns what the user typed into entries that pair the path to open with the name to show.
 * FindFiles matches a pattern against a directory itself, while ExpandedMatches takes a list that
 * a shell has already expanded, from which FileParameters has removed the switches. Both fill
 * their entries through Describe, so sizes and packed times agree.
 */
#include "platform/dos/directory_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "platform/dos/names.h"
#include "platform/dos/text.h"

namespace {

constexpr int kFirstYear = 1980;
constexpr int kYears = 128;

// From the top bit down: 7 bits of year since 1980, 4 of month, 5 of day, 5 of hour, 6 of minute
// and 5 of halved seconds. 10:30:21 is stored as 10, 30 and 10, and comes back as 10:30:20.
uint32_t PackTime(time_t moment) {
  tm local = {};
  localtime_r(&moment, &local);
  const int year = local.tm_year + 1900 - kFirstYear;
  // Anything earlier becomes midnight on 1 January 1980, as a negative year has no place in the
  // field.
  if (year < 0) return 1 << 21 | 1 << 16;
  // Seven bits end at 127, so later years stay at 2107.
  return static_cast<uint32_t>(std::min(year, kYears - 1)) << 25 | (local.tm_mon + 1) << 21 |
         local.tm_mday << 16 | local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2;
}

DirectoryEntry Describe(const Path& path, std::string directory) {
  DirectoryEntry entry = {.path = path, .name = UpperCase(path.Leaf()), .directory = std::move(directory)};
  struct stat status = {};
  // An entry that stat cannot reach, such as a dangling link, is still listed, with size and time
  // zero.
  if (stat(path.Host().c_str(), &status) == 0) {
    entry.size = S_ISREG(status.st_mode) ? status.st_size : 0;
    entry.packed_time = PackTime(status.st_mtime);
  }
  return entry;
}

}  // namespace

DirectoryEntry DirectoryEntry::Of(const std::string& name) {
  const Path path(name);
  // A backslash may be a letter of a name on this host.
  const bool literal = path.Host() == name;
  // Cutting the leaf off keeps the directory as typed: "sub/File.txt" has 12 characters, its leaf
  // 8, which leaves "sub/".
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
  // The search needs a real directory, but the entries keep the empty one that was typed.
  const Path directory(typed_directory.empty() ? "." : typed_directory);
  std::vector<DirectoryEntry> matches;
  for (const std::string& name : DirectorySnapshot(directory).Names()) {
    if (MatchesWildcards(wanted, name)) matches.push_back(Describe(directory.Child(name), typed_directory));
  }
  return matches;
}

std::vector<std::string> FileParameters(const Parameters& parameters) {
  std::vector<std::string> names = parameters.All();
  std::erase_if(names, IsSwitchParameter);
  return names;
}

bool IsSwitchParameter(const std::string& parameter) {
  return LooksLikeSwitch(parameter) && !Path::OnHost(parameter).IsRegularFile();
}

bool IsUnmatchedPattern(const std::string& name) {
  return HasWildcards(LastComponent(name)) && !Path::OnHost(name).Exists();
}

bool LooksLikeSwitch(std::string_view parameter) {
  return parameter.starts_with('-') ||
         (parameter.starts_with('/') && !IsAbsolutePath(parameter) && !HasExtension(parameter));
}

std::optional<std::vector<DirectoryEntry>> ExpandedMatches(const std::vector<std::string>& names,
                                                           std::string_view default_extension) {
  const auto all = [&](auto test) { return std::all_of(names.begin(), names.end(), test); };
  // No value means that the names are no expansion; an empty list means that they are, but none
  // has the default extension.
  if (names.size() < 2 || !all([](const std::string& name) { return Path(name).Exists(); })) {
    return std::nullopt;
  }

  const std::string first_extension = Extension(names.front());
  // A.TXT and B.TXT are both kept whatever the default is; of A.TXT and B.DAT only the one with
  // the default extension is.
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
