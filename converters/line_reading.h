// How a converter reads the names on its line. A shell may have made some of them of an unquoted wildcard, or
// the user may have typed them one by one: this finds the shell's listings, puts them back as the wildcards
// that they were made of, and reads a line's names into the files that it takes and the output that it
// names. What the readings would write is the frame's to compare.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/directory_search.h"
#include "platform/dos/parameters.h"

// What the shell made of an unquoted "*" or "*.EXT": a run of the line's words.
struct ShellListing {
  std::string pattern;             // "sub/*.wav": the names' directory part and the shell's pattern.
  std::vector<std::string> names;  // Its matches, as the shell wrote them.
  size_t first_word = 0;           // Where the first of them stands among the parameters, counted from 0.

  size_t EndWord() const { return first_word + names.size(); }
  bool Holds(size_t word) const { return first_word <= word && word < EndWord(); }
};

// A name of a line and whether it stands right behind the name before it, with no switch between them.
struct PlacedName {
  std::string name;
  bool follows = false;
  size_t word = 0;  // Its place among all the parameters, counted from 0.
};

// The names of a line in their places; switches, wherever they stand, take none. `dash_holds_a_place`: a
// lone "-" leaves a place empty, and is no switch. The first `leading_names` parameters are names, whatever
// they look like, where the tool reads them so.
std::vector<PlacedName> PlacedNames(const Parameters& parameters, bool dash_holds_a_place,
                                    size_t leading_names = 0);

// Whether a shell could have written the names in this order. Shells sort by bytes (the C locale), without
// regard to case, or by the user's locale, where letters and digits come first and case, accents and
// punctuation count only between names that are otherwise alike; zsh's numericglobsort puts runs of digits
// in the order of their numbers.
bool InShellOrder(const std::vector<std::string>& names);

// A run of names is a listing when it is what an unquoted "*" or "*.EXT" becomes in a shell: names one after
// another, each once, in an order that a shell sorts them in, written with one and the same directory part,
// and every entry of that directory that the shell's pattern matches, none left out and none added. Shells
// differ in what they match: by default a name that begins with a dot is left out and the ending compared
// case by case, but bash's dotglob and zsh's globdots take the dot names too, and nocaseglob ignores case;
// any of these fits. At each place the longest such run of two names or more counts, and where both patterns
// fit, "*.EXT" is taken. This gives every listing among the names, wherever it starts.
std::vector<ShellListing> ShellListingsIn(const std::vector<PlacedName>& placed);

// The listings of a batch converter's line: those among its names, and a last name that is all that the shell
// makes of its folder, as `bolvek *.sam sub/*` makes of a folder sub that holds one file. A name set apart is
// no such listing.
std::vector<ShellListing> BatchListings(const std::vector<PlacedName>& placed);

// Whether the names are also all that a shell makes of "*" in their folder.
bool IsEveryName(const ShellListing& listing);

// Whether a shell lists the same names for the listing's pattern whatever it is set to: with or without the
// dot names, and with or without regard to case.
bool IsListedAlikeInEveryShell(const ShellListing& listing);

// Whether the line's names are one listing and nothing else: every match of one pattern in one folder.
bool IsOneWholeListing(const std::vector<PlacedName>& placed, const std::vector<ShellListing>& listings);

// The names as the user typed them, as far as that can be told: each listing put back as its pattern, "a.sam
// sub/*".
std::string NamesAsTyped(const std::vector<PlacedName>& placed, const std::vector<ShellListing>& listings);

// A line to offer: the words that the program then gets, and how to type them. A listing is typed as its
// pattern, unquoted, so that the shell lists the same files again.
struct Spelling {
  std::vector<std::string> words;
  std::string typed;

  void Add(const std::string& word);
  void AddListing(const ShellListing& listing);
};

// The line with each listing put back as its quoted pattern: the reading of the wildcards.
Spelling QuotedWildcardLine(const Parameters& parameters, const std::vector<ShellListing>& listings);

// The word as a shell reads it back, wildcards and all: '*.wav'
std::string ShellQuoted(const std::string& word);

// The word as it is typed into a shell: quoted only where a shell would take it apart or expand it.
std::string ShellWord(const std::string& word);

// A name with "." for a folder in its directory part, as "./z.wav" or "/abs/sub/./z.wav": how a name is set
// apart from what a shell's wildcard writes.
bool IsNamedApart(const std::string& name);
std::string NamedApart(const std::string& name);

// A name that ends with a separator, as "sub/".
bool IsWrittenAsFolder(std::string_view name);

// A name that stands for a folder: written as one, or a folder once it has the extension.
bool IsFolderName(const std::string& name, std::string_view extension);

// What a batch converter takes and makes.
struct BatchKinds {
  std::string_view input_extension;  // "." for none.
  std::string_view output_extension;
  // Whether its inputs may be of the kind that it writes, as Tirvan's 16-bit and its 8-bit WAVs.
  bool reads_its_output;
};

// A name as one reading takes it: a word as it stands, or a listing put back as its pattern, which stands
// for the files that the shell listed and for no others, so that it leaves out what the shell left out.
struct LineName {
  std::string word;
  const ShellListing* listing = nullptr;
};

// Every name of the line as it stands, so that each counts.
std::vector<LineName> TypedNames(const std::vector<PlacedName>& placed);

// The names with each listing put back as its pattern.
std::vector<LineName> WildcardNames(const std::vector<PlacedName>& placed,
                                    const std::vector<ShellListing>& listings);

// What a line's names say, read one way: the sources, and the output if the user named one.
struct Reading {
  std::vector<DirectoryEntry> sources;
  std::string output_name;
  // Folders, and files of a kind that the tool does not read, among the names that stand as typed.
  std::vector<std::string> foreign_names;
  // Of several inputs, names of no file and patterns that match none.
  std::vector<std::string> missing_names;
};

// One name is the input, or a pattern for the inputs. Of two names or more, the last is the output where it
// can be no input: a pattern that matches no file of a kind that the tool reads, a name that names no file
// (also with the default extension), a device or a pipe, or a file of the kind that the tool writes and does
// not read, or where the tool reads that kind, one behind inputs of the default kind alone, as in `tirvan
// a.w16 b.w16 out.wav`; of two names, also the first's own file under another name. A word shaped like a
// switch is never the output. The other names are inputs: each gets the default extension where it names no
// file as it stands, a pattern stands for its matches, and a listing for the shell's names of the tool's own
// kind where its pattern gives no ending.
Reading ReadNames(const std::vector<LineName>& names, const BatchKinds& kinds);

// The first name of three or more, the last not counted, that names no file, also with the default extension.
// A pattern is no such name.
std::optional<std::string> MissingName(const std::vector<PlacedName>& placed,
                                       std::string_view input_extension);
