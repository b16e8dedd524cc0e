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

// The base letters of U+00C0 to U+00FF, as the usual locales compare them first; "" for the two signs.
constexpr std::string_view kLatin1Letters[] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",  //
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",  //
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y"};

using SortKey = std::u32string;

SortKey ByteKey(const std::string& name) { return {name.begin(), name.end()}; }

SortKey FoldedKey(const std::string& name) {
  const std::string folded = FoldCase(name);
  return {folded.begin(), folded.end()};
}

// What a locale such as de_DE or en_US compares first: the letters and digits, without case or accents.
SortKey CollationKey(const std::string& name) {
  SortKey key;
  for (std::string_view rest = name; !rest.empty();) {
    const char32_t character = TakeCharacter(rest);
    if (character < 0x80) {
      if (std::isalnum(static_cast<int>(character))) {
        key += static_cast<char32_t>(std::tolower(static_cast<int>(character)));
      }
    } else if (character >= 0xC0 && character <= 0xFF) {
      for (const char letter : kLatin1Letters[character - 0xC0]) key += static_cast<char32_t>(letter);
    } else if (character > 0xFF) {
      key += character;
    }
  }
  return key;
}

bool IsDigit(char32_t character) { return character >= '0' && character <= '9'; }

// Runs of digits compare as the numbers that they write.
bool NumericLess(const SortKey& a, const SortKey& b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const auto number_end = [](const SortKey& key, size_t from) {
        while (from < key.size() && IsDigit(key[from])) ++from;
        return from;
      };
      const auto skip_zeros = [](const SortKey& key, size_t from, size_t end) {
        while (from + 1 < end && key[from] == '0') ++from;
        return from;
      };
      const size_t a_end = number_end(a, i);
      const size_t b_end = number_end(b, j);
      const size_t a_start = skip_zeros(a, i, a_end);
      const size_t b_start = skip_zeros(b, j, b_end);
      const SortKey a_number = a.substr(a_start, a_end - a_start);
      const SortKey b_number = b.substr(b_start, b_end - b_start);
      if (a_number.size() != b_number.size()) return a_number.size() < b_number.size();
      if (a_number != b_number) return a_number < b_number;
      i = a_end;
      j = b_end;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  return a.size() - i < b.size() - j;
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

// A name that the tool cannot take for an input: one that names no file yet, not even with the default
// extension, a device or pipe, a folder (which stands for a file of that name or for the folder itself), or a
// file of the kind that the tool writes and does not read.
bool CanBeNoInput(const std::string& name, const BatchKinds& kinds) {
  const Path path(name);
  if (!path.Exists()) return !Path(WithDefaultExtension(name, kinds.input_extension)).IsRegularFile();
  if (!path.IsRegularFile()) return true;
  const bool reads_anything = kinds.input_extension == "." || kinds.reads_its_output;
  return !reads_anything && ExtensionIs(name, kinds.output_extension) &&
         !ExtensionIs(name, kinds.input_extension);
}

// Whether the tool reads files of this name's kind.
bool IsOfInputKind(const std::string& name, const BatchKinds& kinds) {
  return kinds.input_extension == "." || ExtensionIs(name, kinds.input_extension) ||
         (kinds.reads_its_output && ExtensionIs(name, kinds.output_extension));
}

bool IsPattern(const LineName& name) { return name.listing || HasWildcards(LastComponent(name.word)); }

// A name that stands as typed, as a file of its own.
std::string InputFileName(const std::string& word, std::string_view extension) {
  return Path(word).Exists() ? word : WithDefaultExtension(word, extension);
}

// Whether a pattern stands for files that the tool reads: then it is no pattern for the outputs.
bool MatchesAnInput(const LineName& name, const BatchKinds& kinds) {
  const auto is_input = [&](const Path& path) {
    return path.IsRegularFile() && IsOfInputKind(path.Host(), kinds);
  };
  if (name.listing) {
    return std::any_of(name.listing->names.begin(), name.listing->names.end(),
                       [&](const std::string& match) { return is_input(Path(match)); });
  }
  const std::vector<DirectoryEntry> matches =
      FindFiles(WithDefaultExtension(name.word, kinds.input_extension));
  return std::any_of(matches.begin(), matches.end(),
                     [&](const DirectoryEntry& match) { return is_input(match.path); });
}

// Whether the last of two names or more is the output.
bool IsOutputPlace(const std::vector<LineName>& names, const BatchKinds& kinds) {
  const LineName& last = names.back();
  if (IsPattern(last)) return !MatchesAnInput(last, kinds);
  if (LooksLikeSwitch(last.word)) return false;
  // Of two names, the second is the output unless it is another file of the tool's default kind, or of the
  // first's kind where that is not the one that the tool writes, as the shell lists them: "in out".
  if (names.size() == 2) {
    const Path first(IsPattern(names.front()) ? ""
                                              : InputFileName(names.front().word, kinds.input_extension));
    const Path second(InputFileName(last.word, kinds.input_extension));
    const bool of_first_kind = first.IsRegularFile() && ExtensionIs(second.Host(), Extension(first.Host())) &&
                               !ExtensionIs(second.Host(), kinds.output_extension);
    const bool of_default_kind =
        kinds.input_extension != "." && ExtensionIs(second.Host(), kinds.input_extension);
    const bool another_input =
        (of_default_kind || of_first_kind) && second.IsRegularFile() && !first.IsSameFile(second);
    return !another_input;
  }
  if (CanBeNoInput(last.word, kinds)) return true;
  // A tool that reads the kind that it writes takes such a name for its output where it stands behind inputs
  // of the default kind alone.
  const auto of_input_kind = [&](const LineName& name) {
    return kinds.input_extension != "." && ExtensionIs(name.word, kinds.input_extension);
  };
  return std::all_of(names.begin(), names.end() - 1, of_input_kind) && !of_input_kind(last) &&
         ExtensionIs(last.word, kinds.output_extension);
}

// A last name that is all that the shell makes of "DIR/*" or "DIR/*.EXT" in a folder of its own, also where
// it is the line's one name.
std::optional<ShellListing> LoneListingAtEnd(const std::vector<PlacedName>& placed) {
  if (placed.empty()) return std::nullopt;
  const std::string& last = placed.back().name;
  const std::string directory = ShellDirectoryPart(last);
  const bool after_its_folder = placed.size() >= 2 && directory == ShellDirectoryPart(placed.end()[-2].name);
  if (directory.empty() || IsNamedApart(last) || after_its_folder || HasWildcards(LastComponent(last)) ||
      !Path(last).Exists()) {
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

const ShellListing* ListingAtWord(const std::vector<ShellListing>& listings, size_t word) {
  const auto listing = std::find_if(listings.begin(), listings.end(),
                                    [&](const ShellListing& each) { return each.Holds(word); });
  return listing == listings.end() ? nullptr : &*listing;
}

// The leaves of a listing's names.
std::set<std::string> LeavesOf(const ShellListing& listing) {
  const size_t directory = ShellDirectoryPart(listing.pattern).size();
  std::set<std::string> leaves;
  for (const std::string& name : listing.names) leaves.insert(name.substr(directory));
  return leaves;
}

// Whether a shell that is set one way or another makes just these names of the pattern's folder and ending.
bool IsListedBy(const ShellListing& listing, const std::optional<std::string>& ending, bool in_every_shell) {
  const std::string directory = ShellDirectoryPart(listing.pattern);
  const std::vector<std::string> entries =
      DirectorySnapshot(Path::OnHost(directory.empty() ? "." : directory)).Names();
  const std::set<std::string> leaves = LeavesOf(listing);
  const auto lists_them = [&](ShellGlobbing globbing) {
    return ShellMatches(entries, ending, globbing) == leaves;
  };
  return in_every_shell ? std::all_of(std::begin(kShellGlobbings), std::end(kShellGlobbings), lists_them)
                        : std::any_of(std::begin(kShellGlobbings), std::end(kShellGlobbings), lists_them);
}

std::optional<std::string> EndingOf(const ShellListing& listing) {
  const std::string leaf = LastComponent(listing.pattern);
  return leaf.size() > 1 ? std::optional<std::string>(leaf.substr(1)) : std::nullopt;
}

// As DOS would have searched "*.SAM" for "*": where the shell's pattern gives no ending, only the tool's own
// kind counts. Names that are all that "*" makes of their folder may have been typed so, even where they
// share an ending: of them, only those that the tool reads count.
void AddListed(const ShellListing& listing, const BatchKinds& kinds, Reading& reading) {
  const bool may_be_every_name = EndingOf(listing) && IsEveryName(listing);
  const std::string wanted = WithDefaultExtension(LastComponent(listing.pattern), kinds.input_extension);
  for (const std::string& match : listing.names) {
    const bool counts =
        may_be_every_name ? IsOfInputKind(match, kinds) : MatchesWildcards(wanted, LastComponent(match));
    if (Path(match).IsRegularFile() && counts) reading.sources.push_back(DirectoryEntry::Of(match));
  }
}

// The matches of a pattern, or of a lone name. As on DOS, a wildcard matches no directory, nor a link that
// leads to no file.
void AddMatches(const std::string& word, const BatchKinds& kinds, Reading& reading) {
  for (const DirectoryEntry& match : FindFiles(WithDefaultExtension(word, kinds.input_extension))) {
    if (match.path.Exists() && !match.path.IsDirectory()) reading.sources.push_back(match);
  }
}

// One of several names typed: a source, or a name that the tool does not read.
void AddTypedFile(const std::string& word, const BatchKinds& kinds, Reading& reading) {
  const std::string file = InputFileName(word, kinds.input_extension);
  const Path path(file);
  if (path.IsDirectory() || (path.IsRegularFile() && !IsOfInputKind(file, kinds))) {
    reading.foreign_names.push_back(file);
  } else if (path.Exists()) {
    reading.sources.push_back(DirectoryEntry::Of(file));
  } else {
    reading.missing_names.push_back(word);
  }
}

}  // namespace

bool InShellOrder(const std::vector<std::string>& names) {
  const auto sorted_by = [&](SortKey (*key)(const std::string&), auto less) {
    return std::is_sorted(names.begin(), names.end(),
                          [&](const std::string& a, const std::string& b) { return less(key(a), key(b)); });
  };
  const auto plain = [](const SortKey& a, const SortKey& b) { return a < b; };
  for (SortKey (*key)(const std::string&) : {ByteKey, FoldedKey, CollationKey}) {
    if (sorted_by(key, plain) || sorted_by(key, NumericLess)) return true;
  }
  return false;
}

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

std::vector<ShellListing> BatchListings(const std::vector<PlacedName>& placed) {
  std::vector<ShellListing> listings = ShellListingsIn(placed);
  const bool reaches_the_end = !listings.empty() && listings.back().EndWord() > placed.back().word;
  if (!reaches_the_end) {
    if (auto lone = LoneListingAtEnd(placed)) listings.push_back(*lone);
  }
  return listings;
}

bool IsEveryName(const ShellListing& listing) { return IsListedBy(listing, std::nullopt, false); }

bool IsListedAlikeInEveryShell(const ShellListing& listing) {
  return IsListedBy(listing, EndingOf(listing), true);
}

bool IsOneWholeListing(const std::vector<PlacedName>& placed, const std::vector<ShellListing>& listings) {
  return listings.size() == 1 && listings.front().names.size() == placed.size();
}

std::string NamesAsTyped(const std::vector<PlacedName>& placed, const std::vector<ShellListing>& listings) {
  std::vector<std::string> names;
  for (const PlacedName& name : placed) {
    const ShellListing* listing = ListingAtWord(listings, name.word);
    if (!listing) {
      names.push_back(name.name);
    } else if (listing->first_word == name.word) {
      names.push_back(listing->pattern);
    }
  }
  return Joined(names);
}

void Spelling::Add(const std::string& word) {
  words.push_back(word);
  typed += Concat(typed.empty() ? "" : " ", ShellWord(word));
}

void Spelling::AddListing(const ShellListing& listing) {
  if (!IsListedAlikeInEveryShell(listing)) {
    for (const std::string& name : listing.names) Add(name);
    return;
  }
  words.insert(words.end(), listing.names.begin(), listing.names.end());
  typed += Concat(typed.empty() ? "" : " ", listing.pattern);
}

Spelling QuotedWildcardLine(const Parameters& parameters, const std::vector<ShellListing>& listings) {
  Spelling line;
  const std::vector<std::string>& all = parameters.All();
  for (size_t word = 0; word < all.size(); ++word) {
    const ShellListing* listing = ListingAtWord(listings, word);
    if (!listing) {
      line.Add(all[word]);
      continue;
    }
    line.words.push_back(listing->pattern);
    line.typed += Concat(line.typed.empty() ? "" : " ", ShellQuoted(listing->pattern));
    word = listing->EndWord() - 1;
  }
  return line;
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

std::vector<LineName> TypedNames(const std::vector<PlacedName>& placed) {
  std::vector<LineName> names;
  names.reserve(placed.size());
  for (const PlacedName& name : placed) names.push_back({name.name});
  return names;
}

std::vector<LineName> WildcardNames(const std::vector<PlacedName>& placed,
                                    const std::vector<ShellListing>& listings) {
  std::vector<LineName> names;
  for (const PlacedName& name : placed) {
    const ShellListing* listing = ListingAtWord(listings, name.word);
    if (!listing) {
      names.push_back({name.name});
    } else if (listing->first_word == name.word) {
      names.push_back({listing->pattern, listing});
    }
  }
  return names;
}

Reading ReadNames(const std::vector<LineName>& names, const BatchKinds& kinds) {
  Reading reading;
  if (names.empty()) return reading;
  std::vector<LineName> inputs = names;
  if (names.size() >= 2 && IsOutputPlace(names, kinds)) {
    reading.output_name = names.back().word;
    inputs.pop_back();
  }
  for (const LineName& name : inputs) {
    if (name.listing) {
      AddListed(*name.listing, kinds, reading);
    } else if (inputs.size() == 1 || HasWildcards(LastComponent(name.word))) {
      const size_t before = reading.sources.size();
      AddMatches(name.word, kinds, reading);
      if (inputs.size() > 1 && reading.sources.size() == before) reading.missing_names.push_back(name.word);
    } else {
      AddTypedFile(name.word, kinds, reading);
    }
  }
  return reading;
}

std::optional<std::string> MissingName(const std::vector<PlacedName>& placed,
                                       std::string_view input_extension) {
  if (placed.size() < 3) return std::nullopt;
  for (size_t i = 0; i + 1 < placed.size(); ++i) {
    const std::string& name = placed[i].name;
    if (HasWildcards(LastComponent(name)) || Path(name).Exists()) continue;
    if (!Path(WithDefaultExtension(name, input_extension)).Exists()) return name;
  }
  return std::nullopt;
}
