#include "converters/line_reading.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "common/command_line.h"
#include "platform/dos/names.h"
#include "platform/dos/text.h"

namespace {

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

// Whether a shell could have written the names in this order: by their bytes, as in the C locale, without
// regard to case, or by their letters and digits alone, as the usual locales sort.
bool InShellOrder(const std::vector<std::string>& names) {
  const auto letters_and_digits = [](const std::string& name) {
    std::string key;
    for (const char letter : name) {
      if (std::isalnum(static_cast<unsigned char>(letter))) key += letter;
    }
    return FoldCase(key);
  };
  const auto sorted_by = [&](const auto& key) {
    return std::is_sorted(names.begin(), names.end(),
                          [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
  };
  return sorted_by([](const std::string& name) { return name; }) ||
         sorted_by([](const std::string& name) { return FoldCase(name); }) || sorted_by(letters_and_digits);
}

struct ListingStart {
  size_t count;
  std::string pattern;
  bool any_case = false;  // Only a shell that ignores case makes it.
};

// The leaves of the names, from the first on, as long as they stand in that directory and none comes twice,
// since the shell writes no match twice.
std::vector<std::string> DistinctLeavesIn(const std::string& directory,
                                          const std::vector<std::string>& names) {
  std::vector<std::string> leaves;
  std::set<std::string> distinct;
  for (const std::string& name : names) {
    if (ShellDirectoryPart(name) != directory || !distinct.insert(name.substr(directory.size())).second) {
      break;
    }
    leaves.push_back(name.substr(directory.size()));
  }
  return leaves;
}

// How many of the names, from the first on, are every match of a pattern in their directory, in an order that
// a shell gives them, and the pattern. The first name's ending is the only one that "*.EXT" can have.
std::optional<ListingStart> LongestShellListing(const std::vector<std::string>& names) {
  const std::string directory = ShellDirectoryPart(names.front());
  const std::vector<std::string> leaves = DistinctLeavesIn(directory, names);
  if (leaves.size() < 2) return std::nullopt;
  const std::vector<std::string> entries =
      DirectorySnapshot(Path::OnHost(directory.empty() ? "." : directory)).Names();
  const size_t dot = leaves.front().rfind('.');
  std::vector<std::optional<std::string>> endings;
  if (dot != std::string::npos && dot > 0) endings.push_back(leaves.front().substr(dot));
  endings.push_back(std::nullopt);
  std::optional<ListingStart> longest;
  for (const auto& ending : endings) {
    for (const ShellGlobbing globbing : kShellGlobbings) {
      const std::set<std::string> matches = ShellMatches(entries, ending, globbing);
      const size_t count = matches.size();
      // Where a shell that compares case makes as many names, its pattern is the one to name.
      const bool better = !longest || longest->count < count ||
                          (longest->count == count && longest->any_case && !globbing.any_case);
      if (count < 2 || count > leaves.size() || !better) continue;
      const auto end = leaves.begin() + static_cast<std::ptrdiff_t>(count);
      if (std::set<std::string>(leaves.begin(), end) == matches && InShellOrder({leaves.begin(), end})) {
        longest = {count, directory + Concat('*', ending.value_or("")), globbing.any_case};
      }
    }
  }
  return longest;
}

ShellListing ListingAt(const std::vector<PlacedName>& placed, size_t first, const ListingStart& start) {
  ShellListing listing = {start.pattern, {}, placed[first].word};
  for (size_t i = first; i < first + start.count; ++i) listing.names.push_back(placed[i].name);
  return listing;
}

// The words one blank apart.
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += Concat(text.empty() ? "" : " ", word);
  return text;
}

// As on DOS, a wildcard matches no directory.
void DropDirectories(Reading& reading) {
  std::erase_if(reading.sources, [](const DirectoryEntry& source) { return source.path.IsDirectory(); });
}

// A name that the tool cannot take for an input: one that names no file yet, not even with the default
// extension, a device or pipe, a folder (which stands for a file of that name or for the folder itself), or a
// file of the kind that the tool writes and does not read.
bool NamesAnOutput(const std::string& name, const BatchKinds& kinds) {
  const Path path(name);
  if (!path.Exists()) return !Path(WithDefaultExtension(name, kinds.input_extension)).IsRegularFile();
  if (!path.IsRegularFile()) return true;
  const bool reads_anything = kinds.input_extension == "." || kinds.reads_its_output;
  return !reads_anything && path.IsRegularFile() && ExtensionIs(name, kinds.output_extension) &&
         !ExtensionIs(name, kinds.input_extension);
}

// Whether the tool reads files of this name's kind.
bool IsOfInputKind(const std::string& name, const BatchKinds& kinds) {
  return kinds.input_extension == "." || ExtensionIs(name, kinds.input_extension) ||
         (kinds.reads_its_output && ExtensionIs(name, kinds.output_extension));
}

// Typed folders, and files of a kind that the tool does not read.
std::vector<std::string> ForeignNames(const std::vector<std::string>& names, const BatchKinds& kinds) {
  std::vector<std::string> foreign;
  for (const std::string& name : names) {
    const Path path(name);
    if (path.IsDirectory() || (!IsOfInputKind(name, kinds) && path.IsRegularFile())) foreign.push_back(name);
  }
  return foreign;
}

// Three names or more: inputs, and an output where the last name is one. A name that names no file as it
// stands gets the default extension, as the first does, and a pattern stands for its matches.
// `typed_alone`: for each name, whether it was typed one by one, so that it counts, rather than made by the
// shell of a "*" in a line of the shell's order.
Reading ReadManyNames(std::vector<std::string> names, const BatchKinds& kinds, NameOrder order,
                      const std::vector<bool>& typed_alone) {
  std::string output_name;
  // A tool that reads the kind that it writes takes such a name for its output where it stands behind inputs
  // of the default kind alone, as in `tirvan a.w16 b.w16 out.wav`.
  const auto of_input_kind = [&](const std::string& name) {
    return kinds.input_extension != "." && ExtensionIs(name, kinds.input_extension);
  };
  const bool behind_inputs = std::all_of(names.begin(), names.end() - 1, of_input_kind) &&
                             !of_input_kind(names.back()) &&
                             ExtensionIs(names.back(), kinds.output_extension);
  if (NamesAnOutput(names.back(), kinds) || behind_inputs) {
    output_name = names.back();
    names.pop_back();
  }
  std::vector<std::string> inputs;
  std::vector<std::string> typed_inputs;
  for (size_t place = 0; place < names.size(); ++place) {
    const std::string& name = names[place];
    if (!HasWildcards(LastComponent(name))) {
      inputs.push_back(Path(name).Exists() ? name : WithDefaultExtension(name, kinds.input_extension));
      if (typed_alone[place]) typed_inputs.push_back(inputs.back());
      continue;
    }
    for (const DirectoryEntry& match : FindFiles(WithDefaultExtension(name, kinds.input_extension))) {
      inputs.push_back(match.path.Host());
    }
  }
  if (inputs.size() == 1) return {FindFiles(inputs.front()), output_name};
  // Names typed one by one count each, also among the shell's names.
  Reading reading = {{}, output_name, ForeignNames(typed_inputs, kinds)};
  // Among the shell's names, only those of the default kind count, as DOS would have searched "*.SAM" for
  // "*".
  if (order == NameOrder::Shell) {
    reading.sources = ExpandedMatches(inputs, kinds.input_extension).value_or(std::vector<DirectoryEntry>{});
    return reading;
  }
  for (const std::string& name : inputs) {
    if (Path(name).Exists()) reading.sources.push_back(DirectoryEntry::Of(name));
  }
  return reading;
}

// Names given one by one: "in out", unless more inputs stand where the output would, as in `fenrow a.vmf
// b.vmf`.
std::optional<Reading> ReadOneByOne(const std::vector<std::string>& names, const BatchKinds& kinds,
                                    NameOrder order, const std::vector<bool>& typed_alone) {
  if (names.size() > 2) return ReadManyNames(names, kinds, order, typed_alone);
  if (names.size() < 2) return std::nullopt;
  const Path second(names[1]);
  const bool is_input_kind = kinds.input_extension != "." && ExtensionIs(names[1], kinds.input_extension);
  if (!is_input_kind || !second.IsRegularFile() || Path(names[0]).IsSameFile(second)) return std::nullopt;
  // A file of the tool's own input kind behind a pattern is one more input, as behind a name, unless it is
  // named apart as an output.
  if (HasWildcards(LastComponent(names[0])) && !IsNamedApart(names[1])) {
    std::vector<DirectoryEntry> sources = FindFiles(WithDefaultExtension(names[0], kinds.input_extension));
    sources.push_back(DirectoryEntry::Of(names[1]));
    return Reading{sources, ""};
  }
  const auto matches = ExpandedMatches(names, kinds.input_extension);
  if (!matches) return std::nullopt;
  return Reading{*matches, ""};
}

// A last name that is all that the shell makes of "DIR/*" or "DIR/*.EXT" in a folder of its own.
std::optional<ShellListing> LoneListingAtEnd(const std::vector<PlacedName>& placed) {
  if (placed.size() < 2) return std::nullopt;
  const std::string& last = placed.back().name;
  const std::string directory = ShellDirectoryPart(last);
  if (directory.empty() || IsNamedApart(last) || directory == ShellDirectoryPart(placed.end()[-2].name) ||
      HasWildcards(LastComponent(last)) || !Path(last).Exists()) {
    return std::nullopt;
  }
  const std::string leaf = last.substr(directory.size());
  const std::vector<std::string> entries = DirectorySnapshot(Path::OnHost(directory)).Names();
  const size_t dot = leaf.rfind('.');
  std::vector<std::optional<std::string>> endings;
  if (dot != std::string::npos && dot > 0) endings.push_back(leaf.substr(dot));
  endings.push_back(std::nullopt);
  for (const auto& ending : endings) {
    for (const ShellGlobbing globbing : kShellGlobbings) {
      if (ShellMatches(entries, ending, globbing) == std::set<std::string>{leaf}) {
        return ListingAt(placed, placed.size() - 1, {1, directory + Concat('*', ending.value_or(""))});
      }
    }
  }
  return std::nullopt;
}

}  // namespace

bool IsWrittenAsFolder(std::string_view name) { return name.ends_with('/') || name.ends_with('\\'); }

bool IsNamedApart(const std::string& name) {
  const std::string directory = ShellDirectoryPart(name);
  return directory.starts_with("./") || directory.find("/./") != std::string::npos;
}

std::string NamedApart(const std::string& name) {
  if (!name.starts_with('/')) return "./" + name;
  const size_t leaf = name.rfind('/') + 1;
  return Concat(name.substr(0, leaf), "./", name.substr(leaf));
}

bool IsFolderName(const std::string& name, std::string_view extension) {
  return IsWrittenAsFolder(name) || Path(WithDefaultExtension(name, extension)).IsDirectory();
}

std::vector<PlacedName> PlacedNames(const Parameters& parameters, bool dash_holds_a_place,
                                    size_t leading_names) {
  std::vector<PlacedName> names;
  bool after_name = false;
  const std::vector<std::string>& all = parameters.All();
  for (size_t word = 0; word < all.size(); ++word) {
    const std::string& parameter = all[word];
    const bool is_name =
        word < leading_names || (dash_holds_a_place && parameter == "-") || !IsSwitchParameter(parameter);
    if (is_name) names.push_back({parameter, after_name, word});
    after_name = is_name;
  }
  return names;
}

std::vector<ShellListing> ShellListingsIn(const std::vector<PlacedName>& placed) {
  std::vector<ShellListing> listings;
  for (size_t first = 0; first < placed.size();) {
    std::vector<std::string> run;
    for (size_t i = first; i < placed.size() && (i == first || placed[i].follows) && placed[i].name != "-";
         ++i) {
      run.push_back(placed[i].name);
    }
    const auto start = run.size() < 2 ? std::nullopt : LongestShellListing(run);
    if (!start) {
      ++first;
      continue;
    }
    listings.push_back(ListingAt(placed, first, *start));
    first += start->count;
  }
  return listings;
}

Reading ReadAsTyped(const Parameters& parameters, const BatchKinds& kinds, NameOrder order,
                    const std::vector<ShellListing>& listings) {
  // In a line of the shell's order, a name that no listing holds was typed one by one among the shell's.
  std::vector<bool> typed_alone;
  const std::vector<std::string>& all = parameters.All();
  for (size_t word = 0; word < all.size(); ++word) {
    if (IsSwitchParameter(all[word])) continue;
    const auto holds = [&](const ShellListing& listing) { return listing.Holds(word); };
    typed_alone.push_back(order == NameOrder::Typed ||
                          (!listings.empty() && std::none_of(listings.begin(), listings.end(), holds)));
  }
  Reading reading;
  if (auto one_by_one = ReadOneByOne(FileParameters(parameters), kinds, order, typed_alone)) {
    reading = *one_by_one;
  } else {
    reading = {FindFiles(WithDefaultExtension(parameters[1], kinds.input_extension)),
               LooksLikeSwitch(parameters[2]) ? "" : parameters[2]};
  }
  DropDirectories(reading);
  return reading;
}

std::optional<std::string> MissingName(const Parameters& parameters, std::string_view input_extension) {
  const std::vector<std::string> names = FileParameters(parameters);
  if (names.size() < 3) return std::nullopt;
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    const std::string& name = names[i];
    if (HasWildcards(LastComponent(name)) || Path(name).Exists()) continue;
    if (!Path(WithDefaultExtension(name, input_extension)).Exists()) return name;
  }
  return std::nullopt;
}

std::vector<ShellListing> BatchListings(const std::vector<PlacedName>& placed) {
  std::vector<ShellListing> listings = ShellListingsIn(placed);
  const bool reaches_the_end = !listings.empty() && listings.back().EndWord() > placed.back().word;
  if (!reaches_the_end) {
    if (auto lone = LoneListingAtEnd(placed)) listings.push_back(*lone);
  }
  return listings;
}

std::string NamesAsTyped(const std::vector<PlacedName>& placed, const std::vector<ShellListing>& listings) {
  std::vector<std::string> names;
  for (const PlacedName& name : placed) {
    const auto listing = std::find_if(listings.begin(), listings.end(),
                                      [&](const ShellListing& each) { return each.Holds(name.word); });
    if (listing == listings.end()) {
      names.push_back(name.name);
    } else if (listing->first_word == name.word) {
      names.push_back(listing->pattern);
    }
  }
  return Joined(names);
}

WildcardLine WildcardLineOf(const Parameters& parameters, const std::vector<ShellListing>& listings) {
  std::vector<std::string> names;
  std::vector<std::string> typed_names;
  std::vector<std::string> switches;
  const std::vector<std::string>& all = parameters.All();
  for (size_t word = 0; word < all.size(); ++word) {
    const auto listing = std::find_if(listings.begin(), listings.end(),
                                      [&](const ShellListing& each) { return each.first_word == word; });
    if (listing != listings.end()) {
      names.push_back(listing->pattern);
      typed_names.push_back(ShellQuoted(listing->pattern));
      word = listing->EndWord() - 1;
    } else if (IsSwitchParameter(all[word])) {
      switches.push_back(all[word]);
    } else {
      names.push_back(all[word]);
      typed_names.push_back(ShellWord(all[word]));
    }
  }
  for (const std::string& word : switches) typed_names.push_back(ShellWord(word));
  names.insert(names.end(), switches.begin(), switches.end());
  return {names, Joined(typed_names)};
}

std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (const char letter : word) quoted += letter == '\'' ? std::string("'\\''") : std::string(1, letter);
  return quoted + "'";
}

std::string ShellWord(const std::string& word) {
  const auto plain = [](char letter) {
    return std::isalnum(static_cast<unsigned char>(letter)) || static_cast<unsigned char>(letter) >= 0x80 ||
           std::string_view("._-/+,:@%").find(letter) != std::string_view::npos;
  };
  return !word.empty() && std::all_of(word.begin(), word.end(), plain) ? word : ShellQuoted(word);
}
