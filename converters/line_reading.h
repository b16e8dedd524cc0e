// How a converter reads the names on its line. A shell may have made them of an unquoted wildcard, or the
// user may have typed them one by one; this reads a line both ways, into the files that each reading takes
// and the places that it gives them. What the readings would write is the frame's to compare.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/directory_search.h"
#include "platform/dos/parameters.h"

// What the shell made of an unquoted "*" or "*.EXT", and the names around it.
struct ShellListing {
  std::string wildcard;             // "sub/*.wav": the names' directory part and the pattern.
  std::vector<std::string> names;   // Its matches, as the shell wrote them.
  std::vector<std::string> before;  // The names in front of them.
  std::vector<std::string> after;   // The names behind them.

  // Whether nothing follows but patterns that matched nothing, as "*.wav" in `bolvek *.sam *.wav` where there
  // is no WAV yet.
  bool IsWhole() const;
  // What the user typed, as far as it can be told: "../intro.wav *.wav mix.wav".
  std::string Typed() const;
  // The place of its first name, counted from 0.
  size_t First() const { return before.size(); }
  size_t End() const { return before.size() + names.size(); }
};

// A run of names is a listing when it is what an unquoted "*" or "*.EXT" becomes in a shell: names one after
// another, each once, in an order that a shell sorts them in, written with one and the same directory part,
// and every entry of that directory that the shell's pattern matches, none left out and none added. Shells
// differ in what they match: by default a name that begins with a dot is left out and the ending compared
// case by case, but bash's dotglob and zsh's globdots take the dot names too, and nocaseglob ignores case;
// any of these fits. At each place the longest such run of two names or more counts, and where both patterns
// fit, "*.EXT" is taken.

// The listing that the file parameters begin with, where they stand one after another.
std::optional<ShellListing> ShellListingOf(const Parameters& parameters);

// A name of a line and whether it stands right behind the name before it, with no switch between them.
struct PlacedName {
  std::string name;
  bool follows = false;
  size_t word = 0;  // Its place among all the parameters, counted from 0.
};

// The names of a line in their places. `dash_holds_a_place`: a lone "-" leaves a place empty, and is no
// switch. The first `leading_names` parameters are names, whatever they look like, where the tool reads them
// so.
std::vector<PlacedName> PlacedNames(const Parameters& parameters, bool dash_holds_a_place,
                                    size_t leading_names = 0);

// Every listing among the names, wherever it starts.
std::vector<ShellListing> ShellListingsIn(const std::vector<PlacedName>& placed);

// A name with "." for a folder in its directory part, as "./z.wav" or "/abs/sub/./z.wav": how a name is set
// apart from what a shell's wildcard writes.
bool IsNamedApart(const std::string& name);

// A name that ends with a separator, as "sub/".
bool IsWrittenAsFolder(std::string_view name);

// A name that stands for a folder: written as one, or a folder once it has the extension.
bool IsFolderName(const std::string& name, std::string_view extension);

// What a line names, read one way: the sources, and the output if the user named one.
struct Reading {
  std::vector<DirectoryEntry> sources;
  std::string output_name;
  // Typed files of a kind that the tool does not read, in a line that no shell wrote.
  std::vector<std::string> foreign_names;
};

// What a batch converter takes and makes.
struct BatchKinds {
  std::string_view input_extension;  // "." for none.
  std::string_view output_extension;
  // Whether its inputs may be of the kind that it writes, as Tirvan's 16-bit and its 8-bit WAVs.
  bool reads_its_output;
};

// The shell's listing read as the wildcard that it was made of: what the tool takes of that wildcard quoted.
Reading ReadAsWildcard(const ShellListing& listing, const BatchKinds& kinds);

// Whether a line holds what a shell made of a wildcard, or only names typed one by one.
enum class NameOrder { Shell, Typed };

// The line read as the names that were typed: a wildcard or names for the inputs, and maybe an output. In a
// line of the shell's names, only those of the default kind count where the kinds differ, as of a "*"; in
// one typed name by name, each counts, and a file of a kind that the tool does not read is a foreign name.
Reading ReadAsTyped(const Parameters& parameters, const BatchKinds& kinds, NameOrder order);

// The first name of three or more, the last not counted, that names no file, also with the default extension.
// A pattern is no such name.
std::optional<std::string> MissingName(const Parameters& parameters, std::string_view input_extension);

// A last name that is all that the shell makes of "DIR/*" or "DIR/*.EXT" in a folder other than that of the
// name before it, as `bolvek *.sam sub/*` makes of a folder sub that holds one file. A name set apart is
// none.
std::optional<ShellListing> LoneListingAtEnd(const std::vector<PlacedName>& placed);
