#include "converters/converter_frame.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <tuple>

#include "common/command_line.h"
#include "common/voc_format.h"
#include "converters/line_reading.h"
#include "platform/dos/names.h"
#include "platform/dos/runtime.h"

namespace {

constexpr size_t kNameColumn = 15;

// Whether an output name names one file. Otherwise each source gets its own output, derived from its name:
// where there is no name, where it holds a wildcard and where it is a folder.
bool NamesOneFile(const std::string& output_name, std::string_view extension) {
  return !output_name.empty() && !HasWildcards(LastComponent(output_name)) &&
         !IsFolderName(output_name, extension);
}

// The folder that an output name written as one stands for.
Path OutputFolder(const std::string& name, std::string_view extension) {
  return IsWrittenAsFolder(name) ? Path(name) : Path(WithDefaultExtension(name, extension));
}

std::vector<Path> PathsOf(const std::vector<DirectoryEntry>& entries) {
  std::vector<Path> paths;
  paths.reserve(entries.size());
  for (const DirectoryEntry& entry : entries) paths.push_back(entry.path);
  return paths;
}

// Where derived outputs land: in the current directory, in a folder that the output name is, or in a
// pattern's folder. A name of one file derives none.
Path FolderOfDerivedOutputs(const std::string& explicit_name, std::string_view extension) {
  if (explicit_name.empty()) return Path(".");
  if (HasWildcards(LastComponent(explicit_name))) {
    const std::string folder = DirectoryPart(explicit_name);
    return Path(folder.empty() ? "." : folder);
  }
  return IsFolderName(explicit_name, extension) ? OutputFolder(explicit_name, extension) : Path(".");
}

std::string DerivedLeaf(const DirectoryEntry& source, std::string_view extension) {
  return Concat(WithoutExtension(source.path.Leaf()), extension);
}

// The source's name with the output extension; as on DOS, an existing file that differs from it only in
// case is replaced, unless that file is the very name of another source's output.
Path DeriveOutputName(const DirectoryEntry& source, std::string_view extension,
                      const DirectorySnapshot& folder, const std::set<std::string>& own_leaves) {
  const std::string leaf = DerivedLeaf(source, extension);
  const Path found = folder.Find(leaf);
  return found.Leaf() != leaf && own_leaves.contains(found.Leaf()) ? found.Parent().Child(leaf) : found;
}

// Which file a target is: the one that it names, or for a file yet to be made, its folder and its name, also
// at the end of a link that leads to no file yet.
using TargetFile = std::tuple<std::optional<FileIdentity>, std::optional<FileIdentity>, std::string>;

TargetFile TargetFileOf(const Path& target) {
  if (const auto file = target.Identity()) return {file, std::nullopt, ""};
  const Path end = BehindLinks(target);
  return {std::nullopt, end.Parent().Identity(), end.Leaf()};
}

bool WritesFile(const Job& job) { return job.refusal == Refusal::None && !job.to_standard_output; }

std::set<TargetFile> FilesWritten(const std::vector<Job>& jobs) {
  std::set<TargetFile> files;
  for (const Job& job : jobs) {
    if (WritesFile(job)) files.insert(TargetFileOf(job.target));
  }
  return files;
}

bool IsAnyOf(const Path& file, const std::vector<Path>& files) {
  return std::any_of(files.begin(), files.end(), [&](const Path& each) { return each.IsSameFile(file); });
}

// "a.sam, b.sam und c.sam"; of many, the first three and how many more.
std::string NamesText(const std::vector<DirectoryEntry>& all_sources) {
  std::vector<DirectoryEntry> sources;
  std::set<std::optional<FileIdentity>> named;
  for (const DirectoryEntry& source : all_sources) {
    if (named.insert(source.path.Identity()).second) sources.push_back(source);
  }
  constexpr size_t kShown = 3;
  const size_t shown = sources.size() > kShown + 1 ? kShown : sources.size();
  std::string text;
  for (size_t i = 0; i < shown; ++i) {
    text += Concat(i == 0 ? "" : (i + 1 == shown && shown == sources.size() ? " und " : ", "),
                   sources[i].path.Host());
  }
  if (shown < sources.size()) text += Concat(" und ", sources.size() - shown, " weitere");
  return text;
}

// The first line of a text, without "Fehler: " and its line end.
std::string ReasonOf(const std::string& refusal) {
  std::string reason = refusal.substr(0, refusal.find('\n'));
  if (reason.starts_with("Fehler: ")) reason.erase(0, std::string_view("Fehler: ").size());
  return reason;
}

// Where the folder of an output that the user has named is not there.
std::optional<std::string> MissingOutputFolder(const std::string& name, std::string_view extension) {
  if (name.empty()) return std::nullopt;
  if (!HasWildcards(LastComponent(name)) && IsFolderName(name, extension)) {
    if (OutputFolder(name, extension).IsDirectory()) return std::nullopt;
    return Concat("Fehler: Das Verzeichnis ", name, " gibt es nicht.\n");
  }
  const std::string folder_part = name.substr(0, name.find_last_of("/\\") + 1);
  if (folder_part.empty() || Path(folder_part).IsDirectory()) return std::nullopt;
  return Concat("Fehler: Das Verzeichnis ", folder_part, " gibt es nicht.\n");
}

// A line that is refused before anything is written: what is wrong, and a line that works where one is known.
struct LineRefusal {
  int exit_code = kFailedFile;
  std::string text;
};

// One reading of a line, planned: what it writes, or why it cannot be meant.
struct ReadingPlan {
  Reading reading;
  std::vector<Job> jobs;
  std::optional<LineRefusal> refusal;
  // The frame refuses it whole (several inputs into one output, an input that the tool does not read), or it
  // would write onto one of its own inputs: no one means that.
  bool cannot_be_meant = false;
  bool several_into_one = false;
  std::string reason;  // Why it cannot be meant, as a clause.
};

// What a line does: the files in their order, or a refusal.
struct LinePlan {
  std::vector<Job> jobs;
  std::string preface;  // Above the first file's line, so that a file that ends the batch cannot hide it.
  std::optional<LineRefusal> refusal;
  // Below the files' lines: why none was written. The batch then ends with exit code 2.
  std::string withheld;
};

struct BatchRun {
  const Parameters& parameters;
  const Converter& converter;
  Keyboard keyboard;
  std::optional<uint16_t> default_rate;

  BatchKinds Kinds() const {
    return {converter.input_extension, converter.output_extension, converter.reads_its_output};
  }

  // Returns whether every file was whole.
  bool Convert(const LinePlan& plan) {
    AnnounceStandardOutput(plan.jobs);
    Write(plan.preface);
    bool all_whole = true;
    for (const Job& job : plan.jobs) {
      if (!CanOpen(job.source.path)) RefuseUnreadableInput(job.source.path.Host());
      BeginStatusLine(job.source);
      if (job.refusal != Refusal::None) {
        WriteLine(job.RefusalText());
        all_whole = false;
        continue;
      }
      Conversion file = {parameters,      keyboard, job.source.name, default_rate, InputFile(job.source.path),
                         job.OpenOutput()};
      converter.convert(file);
      file.output.Commit();
      WriteLine(file.damage.empty() ? " -> OK" : file.damage);
      all_whole = all_whole && file.damage.empty();
    }
    Write(plan.withheld);
    return all_whole && plan.withheld.empty();
  }

  [[noreturn]] void RefuseUnreadableInput(const std::string& name) const {
    RefuseSpecialInput(name, kFailedFile);
    RefuseMissingInput(converter.message_end);
  }

  // The one route of a line: its names as typed, and where the shell made some of them of a wildcard, also
  // with the wildcard put back. A line that no one can mean as typed is read as the wildcard only where all
  // of its names are one listing; anywhere else it is refused, so that no typed name is passed over. Where
  // both readings may be meant, only what both allow is written.
  LinePlan PlanLine(const Parameters& line, bool offer_spellings) const {
    const std::vector<PlacedName> placed = PlacedNames(line, false);
    if (placed.empty()) return {.refusal = LineRefusal{kFailedFile, UnreadableInputText(line[1])}};
    if (const auto missing = MissingName(placed, converter.input_extension)) {
      return {.refusal =
                  LineRefusal{kFailedFile, Concat("Fehler: insoundefile ", *missing, " nicht gefunden.\n")}};
    }
    const std::vector<ShellListing> listings = BatchListings(placed);
    const ReadingPlan typed =
        PlanReading(ReadNames(TypedNames(placed), Kinds()), converter.onto_input, placed.front().name);
    if (listings.empty()) {
      if (!typed.refusal) return {typed.jobs};
      return {.refusal = WithSpellings(*typed.refusal, typed, line, placed, listings, offer_spellings)};
    }
    return PlanBothReadings(line, placed, listings, typed, offer_spellings);
  }

  // A line with listings, read as typed and with the listings put back as their patterns.
  LinePlan PlanBothReadings(const Parameters& line, const std::vector<PlacedName>& placed,
                            const std::vector<ShellListing>& listings, const ReadingPlan& typed,
                            bool offer_spellings) const {
    const Reading wildcard_names = ReadNames(WildcardNames(placed, listings), Kinds());
    // Where no file is named, a match whose output would be itself is refused, not sent to standard output.
    const ReadingPlan wildcard = PlanReading(
        wildcard_names,
        NamesOneFile(wildcard_names.output_name, converter.output_extension) ? converter.onto_input
                                                                             : OntoInput::Refused,
        placed.front().name);
    const ListingTexts texts = TextsOf(placed, listings);
    if (typed.cannot_be_meant && IsOneWholeListing(placed, listings) && !wildcard.refusal) {
      return WildcardAlone(wildcard, listings.front(), texts, typed.reason);
    }
    if (typed.refusal) {
      LineRefusal refusal = WithSpellings(*typed.refusal, typed, line, placed, listings, offer_spellings);
      if (offer_spellings && !wildcard.refusal) refusal.text += QuotedSpelling(line, listings, wildcard);
      return {.refusal = refusal};
    }
    if (wildcard.refusal && wildcard.reading.sources.empty()) {
      return {.refusal = LineRefusal{wildcard.refusal->exit_code,
                                     Concat("Fehler: ", texts.names, ", und ", texts.none_found, ".\n",
                                            offer_spellings ? TypedSpelling(typed, line) : "")}};
    }
    if (wildcard.refusal) {
      LineRefusal refusal = *wildcard.refusal;
      refusal.text += Concat(texts.names, ".\n");
      return {.refusal = WithSpellings(refusal, wildcard, line, placed, listings, offer_spellings)};
    }
    // Outside one whole listing, the wildcard's reading may not pass over a file that the typed names
    // convert.
    if (const auto passed_over = PassedOver(typed, wildcard);
        passed_over && !IsOneWholeListing(placed, listings)) {
      return {.refusal = LineRefusal{
                  kFailedFile,
                  Concat("Fehler: ", texts.names, ", und als ", texts.made_of, " gelesen bliebe die Datei ",
                         passed_over->Host(), " liegen, die die getippten Namen umwandeln.\n",
                         offer_spellings ? TypedSpelling(typed, line) : "",
                         offer_spellings ? QuotedSpelling(line, listings, wildcard) : "")}};
    }
    return WhatBothAllow(wildcard, typed, line, listings, texts, offer_spellings);
  }

  // A source of the typed reading that the wildcard's does not convert.
  static std::optional<Path> PassedOver(const ReadingPlan& typed, const ReadingPlan& wildcard) {
    const std::vector<Path> wildcard_sources = PathsOf(wildcard.reading.sources);
    for (const DirectoryEntry& source : typed.reading.sources) {
      if (!IsAnyOf(source.path, wildcard_sources)) return source.path;
    }
    return std::nullopt;
  }

  // How a line with the shell's names is told.
  struct ListingTexts {
    std::string names;       // "Die Namen sind, was die Shell aus a.sam sub/* macht"
    std::string made_of;     // "a.sam sub/*"
    std::string none_found;  // "sub/*.sam trifft keine Quelldatei"
  };

  ListingTexts TextsOf(const std::vector<PlacedName>& placed,
                       const std::vector<ShellListing>& listings) const {
    std::string searched;
    for (const ShellListing& listing : listings) {
      // Names that may be all of "*" are searched as DOS searches that.
      const std::string pattern =
          IsEveryName(listing) ? DirectoryPart(listing.pattern) + "*" : listing.pattern;
      searched +=
          Concat(searched.empty() ? "" : " ", WithDefaultExtension(pattern, converter.input_extension));
    }
    return {ShellExpansionText(placed, listings), NamesAsTyped(placed, listings),
            Concat(searched, " trifft keine Quelldatei")};
  }

  ReadingPlan PlanReading(const Reading& reading, OntoInput onto_input, const std::string& first_name) const {
    ReadingPlan plan = {reading};
    const auto refuse = [&](std::string text, bool cannot_be_meant) {
      plan.refusal = LineRefusal{kFailedFile, std::move(text)};
      plan.cannot_be_meant = cannot_be_meant;
      plan.reason = ReasonOf(plan.refusal->text);
      return plan;
    };
    if (!reading.foreign_names.empty()) return refuse(ForeignNameText(reading.foreign_names.front()), true);
    if (!reading.missing_names.empty()) {
      return refuse(Concat("Fehler: insoundefile ", reading.missing_names.front(), " nicht gefunden.\n"),
                    false);
    }
    if (reading.sources.empty()) {
      return refuse(UnreadableInputText(first_name), false);
    }
    if (const auto folder = MissingOutputFolder(reading.output_name, converter.output_extension)) {
      return refuse(*folder, false);
    }
    std::set<std::optional<FileIdentity>> distinct;
    for (const DirectoryEntry& source : reading.sources) distinct.insert(source.path.Identity());
    if (distinct.size() > 1 && NamesOneFile(reading.output_name, converter.output_extension)) {
      const Path target = NamedOutput(reading.output_name, converter.output_extension, kFailedFile);
      // A device or a pipe takes one conversion after the other.
      if (!target.IsSpecialFile() && !target.IsStandardOutput()) {
        plan.several_into_one = true;
        return refuse(Concat("Fehler: ", NamesText(reading.sources), " gingen alle in die eine Zieldatei ",
                             target.Host(), ", die nur die letzte behielte.\n"),
                      true);
      }
    }
    plan.jobs = PlanWrites(reading.sources, reading.output_name, converter.output_extension, onto_input);
    const std::vector<Path> inputs = PathsOf(reading.sources);
    for (const Job& job : plan.jobs) {
      if (job.refusal == Refusal::OntoInput && !job.target.IsSameFile(job.source.path)) {
        plan.cannot_be_meant = true;
        plan.reason = ReasonOf(OutputOntoInputText(job.target));
        break;
      }
    }
    return plan;
  }

  // The wildcard's reading of a line that is one listing, where the typed one cannot be meant. It may replace
  // the files of the listing, which the line names, but no other existing file.
  LinePlan WildcardAlone(const ReadingPlan& wildcard, const ShellListing& listing, const ListingTexts& texts,
                         const std::string& reason) const {
    std::vector<Path> listed;
    for (const std::string& name : listing.names) listed.push_back(Path(name));
    LinePlan plan = {wildcard.jobs,
                     Concat(texts.names, ", und gelten als ", texts.made_of,
                            ", denn einzeln getippt wären sie ", "verweigert: ", reason, "\n")};
    for (const Job& job : plan.jobs) {
      if (WritesFile(job) && job.target.Exists() && !IsAnyOf(job.target, listed)) {
        return Withhold(
            std::move(plan.jobs), job.target,
            Concat(texts.names, ", und als ", texts.made_of, " gelesen würde die vorhandene Datei ",
                   job.target.Host(), " ersetzt, die die Zeile nicht nennt.\n"));
      }
    }
    return plan;
  }

  // Each file of the batch is left alone, since one of them would replace `file`.
  static LinePlan Withhold(std::vector<Job> jobs, const Path& file, std::string why) {
    for (Job& job : jobs) {
      if (!WritesFile(job) && !job.to_standard_output) continue;
      job.refusal =
          WritesFile(job) && job.target.IsSameFile(file) ? Refusal::Withheld : Refusal::OtherWithheld;
      job.withheld_file = file.Host();
      job.to_standard_output = false;
    }
    return {.jobs = std::move(jobs), .withheld = std::move(why)};
  }

  // Writes what the wildcards' reading writes, but a file that exists only where the typed reading writes it
  // too, and never a file that the typed reading takes for an input.
  LinePlan WhatBothAllow(const ReadingPlan& wildcard, const ReadingPlan& typed, const Parameters& line,
                         const std::vector<ShellListing>& listings, const ListingTexts& texts,
                         bool offer_spellings) const {
    const std::set<TargetFile> typed_files = FilesWritten(typed.jobs);
    const std::set<TargetFile> wildcard_files = FilesWritten(wildcard.jobs);
    const auto hints = [&] {
      if (!offer_spellings) return std::string();
      return TypedSpelling(typed, line) + QuotedSpelling(line, listings, wildcard);
    };
    // Typed, the line replaces a file of the kind that the tool writes, which the wildcard neither reads nor
    // writes: either reading may be the one meant, so neither is taken.
    for (const Job& job : typed.jobs) {
      const bool untouched = std::none_of(wildcard.jobs.begin(), wildcard.jobs.end(), [&](const Job& each) {
        return each.source.path.IsSameFile(job.target) ||
               (WritesFile(each) && each.target.IsSameFile(job.target));
      });
      const bool of_output_kind = ExtensionIs(job.target.Host(), converter.output_extension);
      if (WritesFile(job) && job.target.IsRegularFile() && of_output_kind && untouched) {
        LinePlan plan = Withhold(wildcard.jobs, job.target, "");
        for (Job& each : plan.jobs) {
          if (each.refusal == Refusal::OtherWithheld || each.refusal == Refusal::Withheld) {
            each.refusal = Refusal::TypedOutputWithheld;
            each.withheld_file = job.target.Host();
          }
        }
        plan.withheld = Concat(texts.names, ", und getippt würde die vorhandene Datei ", job.target.Host(),
                               " ersetzt, die ", texts.made_of, " weder liest noch schreibt.\n", hints());
        return plan;
      }
    }
    LinePlan plan = {wildcard.jobs};
    const std::vector<Path> typed_inputs = PathsOf(typed.reading.sources);
    for (Job& job : plan.jobs) {
      if (WritesFile(job) && IsAnyOf(job.target, typed_inputs)) job.refusal = Refusal::OntoInput;
    }
    for (const Job& job : plan.jobs) {
      if (WritesFile(job) && job.target.Exists() && !typed_files.contains(TargetFileOf(job.target))) {
        return Withhold(
            std::move(plan.jobs), job.target,
            Concat(texts.names, ", und als ", texts.made_of, " gelesen würde die vorhandene Datei ",
                   job.target.Host(), " ersetzt, die die getippten Namen nicht ersetzen.\n", hints()));
      }
    }
    if (FilesWritten(plan.jobs) != typed_files) {
      plan.preface = Concat(texts.names, ", und gelten als ", texts.made_of, ".\n", hints());
    }
    return plan;
  }

  // The line with its listings quoted, where that writes what the wildcards' reading writes.
  std::string QuotedSpelling(const Parameters& line, const std::vector<ShellListing>& listings,
                             const ReadingPlan& wildcard) const {
    const Spelling quoted = QuotedWildcardLine(line, listings);
    if (!WritesJust(quoted, FilesWritten(wildcard.jobs))) return "";
    return Concat("Ist der Platzhalter gemeint, so ihn in Anführungszeichen angeben: ", quoted.typed, "\n");
  }

  // Whether the line, typed in this folder, writes these files and nothing else, and refuses nothing.
  bool WritesJust(const Spelling& spelling, const std::set<TargetFile>& files) const {
    const LinePlan plan = PlanLine(Parameters(spelling.words), false);
    if (plan.refusal || !plan.withheld.empty()) return false;
    // None is offered that reads a pipe or a device, which ends the batch, nor one that writes behind a link,
    // onto a file that it does not name.
    const bool all_written = std::all_of(plan.jobs.begin(), plan.jobs.end(), [](const Job& job) {
      return WritesFile(job) && job.source.path.IsRegularFile() && !IsLink(job.target);
    });
    return all_written && !files.empty() && FilesWritten(plan.jobs) == files;
  }

  // The first of the lines that does what it is meant to, typed as it stands.
  std::optional<Spelling> FirstThatWorks(const std::vector<Spelling>& lines,
                                         const std::set<TargetFile>& files) const {
    for (const Spelling& candidate : lines) {
      if (WritesJust(candidate, files)) return candidate;
    }
    return std::nullopt;
  }

  std::vector<std::string> Switches(const Parameters& line) const {
    std::vector<std::string> switches;
    for (const std::string& word : line.All()) {
      if (IsSwitchParameter(word)) switches.push_back(word);
    }
    return switches;
  }

  // The line with its names replaced.
  Spelling LineOf(const std::vector<std::string>& names, const Parameters& line) const {
    Spelling spelling;
    for (const std::string& name : names) spelling.Add(name);
    for (const std::string& word : Switches(line)) spelling.Add(word);
    return spelling;
  }

  // How to type the line so that it is read as typed: the output named apart, else the inputs that the typed
  // reading takes, on their own, and the output named apart.
  std::string TypedSpelling(const ReadingPlan& typed, const Parameters& line) const {
    const std::string& output = typed.reading.output_name;
    if (typed.refusal || output.empty() || HasWildcards(LastComponent(output))) return "";
    std::vector<std::string> names;
    for (const PlacedName& name : PlacedNames(line, false)) names.push_back(name.name);
    names.back() = NamedApart(output);
    std::vector<std::string> inputs;
    for (const DirectoryEntry& source : typed.reading.sources) inputs.push_back(source.path.Host());
    inputs.push_back(NamedApart(output));
    const std::set<TargetFile> files = FilesWritten(typed.jobs);
    if (IsFolderName(output, converter.output_extension)) {
      std::string folder =
          IsWrittenAsFolder(output) ? output : WithDefaultExtension(output, converter.output_extension);
      while (IsWrittenAsFolder(folder)) folder.pop_back();
      names.back() = inputs.back() = NamedApart(folder) + "/";
      const auto works = FirstThatWorks({LineOf(names, line), LineOf(inputs, line)}, files);
      return works ? Concat("Soll ", folder,
                            "/ das Zielverzeichnis sein, so mit Verzeichnis angeben: ", works->typed, "\n")
                   : "";
    }
    const std::string file = WithDefaultExtension(output, converter.output_extension);
    if (WritesJust(LineOf(names, line), files)) {
      return Concat("Soll ", file,
                    " die Zieldatei sein, so mit Verzeichnis angeben: ", LineOf(names, line).typed, "\n");
    }
    if (WritesJust(LineOf(inputs, line), files)) {
      return Concat("Soll ", file,
                    " die Zieldatei sein, so die Quelldateien einzeln und sie mit Verzeichnis angeben: ",
                    LineOf(inputs, line).typed, "\n");
    }
    return "";
  }

  // A refused line, with what to type instead where the frame reads that back as meant.
  LineRefusal WithSpellings(LineRefusal refusal, const ReadingPlan& typed, const Parameters& line,
                            const std::vector<PlacedName>& placed, const std::vector<ShellListing>& listings,
                            bool offer_spellings) const {
    const Reading& reading = typed.reading;
    if (!offer_spellings || !typed.several_into_one) return refusal;
    const Path target = NamedOutput(reading.output_name, converter.output_extension, kFailedFile);
    std::vector<std::string> one = {reading.sources.front().path.Host(), reading.output_name};
    std::vector<Spelling> one_at_a_time = {LineOf(one, line)};
    one.back() = NamedApart(reading.output_name);
    one_at_a_time.push_back(LineOf(one, line));
    if (const auto works = FirstThatWorks(one_at_a_time, {TargetFileOf(target)})) {
      refusal.text += Concat("Eine Quelldatei je Zieldatei angeben, etwa: ", works->typed, "\n");
    }
    // The inputs as the line gives them, each into a file of its own in the output's folder.
    const std::string folder = DirectoryPart(reading.output_name);
    std::vector<Spelling> into_folder;
    size_t placed_inputs = 0;
    for (const std::string& name : {folder.empty() ? std::string("./") : folder, NamedApart(folder)}) {
      Spelling spelling;
      for (const PlacedName& each : placed) {
        if (&each == &placed.back()) break;
        const auto listing = std::find_if(listings.begin(), listings.end(),
                                          [&](const ShellListing& l) { return l.Holds(each.word); });
        if (listing == listings.end()) {
          spelling.Add(each.name);
        } else if (listing->first_word == each.word) {
          spelling.AddListing(*listing);
        }
      }
      placed_inputs = spelling.words.size();
      spelling.Add(name);
      for (const std::string& word : Switches(line)) spelling.Add(word);
      into_folder.push_back(spelling);
    }
    const std::vector<Job> derived = PlanWrites(reading.sources, into_folder.front().words[placed_inputs],
                                                converter.output_extension, converter.onto_input);
    if (const auto works = FirstThatWorks(into_folder, FilesWritten(derived))) {
      refusal.text += Concat("Oder jede in eine eigene Zieldatei im Verzeichnis: ", works->typed, "\n");
    }
    return refusal;
  }

  std::string ForeignNameText(const std::string& name) const {
    if (Path(name).IsDirectory()) {
      return Concat("Fehler: ", name, " ist ein Verzeichnis, keine Quelldatei.\n");
    }
    return Concat("Fehler: Die Quelldatei ", name, " ist nicht vom Typ *", converter.input_extension,
                  converter.reads_its_output ? Concat(" oder *", converter.output_extension) : "", ".\n");
  }

  std::string UnreadableInputText(const std::string& name) const {
    if (Path(name).IsSpecialFile()) {
      return Concat("Fehler: insoundefile ", name, " ist keine Datei, sondern eine Pipe oder ein Gerät.\n");
    }
    return Concat("Fehler: insoundefile nicht gefunden.", converter.message_end);
  }
};

// Returns whether every file was whole.
bool ConvertLine(const Parameters& parameters, const Converter& converter) {
  BatchRun run = {
      parameters, converter, Keyboard(),
      converter.takes_rate_switch ? ParseRateSwitch(parameters, converter.message_end) : std::nullopt};
  const LinePlan plan = run.PlanLine(parameters, true);
  if (plan.refusal) Refuse(plan.refusal->exit_code, plan.refusal->text);
  return run.Convert(plan);
}

}  // namespace

bool BatchNeedsUsage(const Parameters& parameters) {
  return parameters.Count() == 0 || AsksForUsage(parameters);
}

int RunConverter(int argc, char** argv, const Converter& converter) {
  return RunProgram(argc, argv, [&](const Parameters& parameters) {
    StartConverter(converter.banner, converter.usage, converter.needs_usage(parameters));
    if (!ConvertLine(parameters, converter)) Halt(kFailedFile);
  });
}

void ShowRate(uint32_t rate) { Write("(Samplrat: ", rate, ") "); }

uint32_t ConfirmRateOverride(Keyboard& keyboard, uint32_t file_rate, std::optional<uint16_t> default_rate) {
  ShowRate(file_rate);
  if (!default_rate || *default_rate == file_rate) return file_rate;
  Write("<> ", *default_rate, " überschreiben (j/n) ");
  Key answer = 0;
  while (answer != 'j' && answer != 'n') answer = keyboard.ReadAnswer();
  Write(static_cast<char>(answer), ' ');
  return answer == 'j' ? *default_rate : file_rate;
}

void WriteWavHeader(OutputFile& output, const RiffWaveHeader& header, int exit_code) {
  if (header.data_length > RiffWaveHeader::kLargestDataLength) {
    Refuse(exit_code, "Fehler: Die Sounddaten sind zu lang für eine WAV-Datei.\n");
  }
  output.Write(header.Encode());
}

void StartConverter(std::string_view banner, std::string_view usage, bool needs_usage) {
  WriteLine(banner);
  if (needs_usage) Refuse(0, usage);
}

std::optional<uint16_t> ParseRateSwitch(const Parameters& parameters, std::string_view message_end) {
  const auto text = FindSwitch(parameters, "r");
  if (!text) return std::nullopt;
  const auto refuse = [&](std::string_view message) { Refuse(kBadArgument, message, message_end); };
  const std::optional<int64_t> rate = ParseInteger(*text);
  if (!rate) refuse("Sampling Rate ungültig.");
  if (*rate > kHighestSampleRate) refuse("Zu grosse Samplingrate. (Maximal 65535)");
  if (*rate < kLowestSampleRate) refuse("Zu kleine Samplingrate. (Mindestens 3907)");
  return *rate;
}

std::string Job::RefusalText() const {
  switch (refusal) {
    case Refusal::None: return "";
    case Refusal::OntoInput: return OutputOntoInputText(target);
    case Refusal::WrittenBefore:
      // A link or another spelling: the earlier output may have been written under its own name alone.
      if (written_as != target.Host()) {
        return Concat("Fehler: Die Zieldatei ", target.Host(), " ist dieselbe Datei wie ", written_as,
                      " und wird für ", source.path.Host(), " nicht überschrieben.");
      }
      return Concat("Fehler: Die Zieldatei ", target.Host(), " wurde soeben erzeugt und wird für ",
                    source.path.Host(), " nicht überschrieben.");
    case Refusal::NotNamed:
      return Concat("Fehler: ", pattern, " nennt die Zieldatei ", target.Host(), " nicht.");
    case Refusal::Withheld:
      return Concat("Fehler: Die Zieldatei ", target.Host(), " gibt es schon und wird nicht ersetzt.");
    case Refusal::OtherWithheld:
      return Concat("Fehler: Nicht umgewandelt, da die Zieldatei ", withheld_file, " schon da ist.");
    case Refusal::TypedOutputWithheld:
      return Concat("Fehler: Nicht umgewandelt, da auch ", withheld_file, " die Zieldatei sein kann.");
  }
  return "";
}

OutputFile Job::OpenOutput() const {
  if (to_standard_output) return OutputFile::StandardOutput();
  if (refusal != Refusal::None) Refuse(kFailedFile, RefusalText(), "\n");
  return OutputFile(target);
}

namespace {

// An output onto its own input goes to standard output where that may be, or is refused. A derived output
// onto another input of the batch is refused, since that would be gone before its turn.
void KeepOffInputs(Job& job, bool onto_own_input, bool onto_other_input, bool may_go_to_standard_output) {
  if (onto_own_input) {
    job.to_standard_output = may_go_to_standard_output;
    if (!job.to_standard_output) job.refusal = Refusal::OntoInput;
  } else if (onto_other_input) {
    job.refusal = Refusal::OntoInput;
  } else {
    job.to_standard_output = job.target.IsStandardOutput();
  }
}

}  // namespace

std::vector<Job> PlanWrites(const std::vector<DirectoryEntry>& sources, const std::string& explicit_name,
                            std::string_view output_extension, OntoInput onto_input) {
  std::set<std::optional<FileIdentity>> input_files;
  bool appends_to_input = false;
  for (const DirectoryEntry& input : sources) {
    input_files.insert(input.path.Identity());
    appends_to_input = appends_to_input || input.path.IsStandardOutput();
  }
  // An output name with a wildcard names the derived outputs that it matches.
  const bool is_pattern = HasWildcards(LastComponent(explicit_name));
  const bool derived = !NamesOneFile(explicit_name, output_extension);
  if (const auto missing = MissingOutputFolder(explicit_name, output_extension); missing && derived) {
    Refuse(kFailedFile, *missing);
  }
  const DirectorySnapshot here(FolderOfDerivedOutputs(explicit_name, output_extension));
  std::set<std::string> own_leaves;
  for (const DirectoryEntry& source : sources) own_leaves.insert(DerivedLeaf(source, output_extension));
  std::set<std::optional<FileIdentity>> planned_sources;
  std::map<TargetFile, std::string> derived_targets;
  std::vector<Job> jobs;
  for (const DirectoryEntry& source : sources) {
    // A name given twice, or a wildcard that matches a file once more under another name.
    if (!planned_sources.insert(source.path.Identity()).second) continue;
    Job job = {source, derived ? DeriveOutputName(source, output_extension, here, own_leaves)
                               : NamedOutput(explicit_name, output_extension, kFailedFile)};
    const bool onto_input_file = job.target.Exists() && input_files.contains(job.target.Identity());
    KeepOffInputs(job, derived ? job.target.IsSameFile(source.path) : onto_input_file, onto_input_file,
                  onto_input == OntoInput::ToStandardOutput && !appends_to_input);
    // Two outputs that are one file, under two names or behind a link.
    if (derived && WritesFile(job)) {
      const auto [earlier, first] = derived_targets.emplace(TargetFileOf(job.target), job.target.Host());
      if (!first) {
        job.refusal = Refusal::WrittenBefore;
        job.written_as = earlier->second;
      }
    }
    // "*" stands for the whole name here, as in the shell, not for a name without an extension.
    const std::string pattern = WithDefaultExtension(LastComponent(explicit_name), ".*");
    if (is_pattern && !MatchesWildcards(pattern, job.target.Leaf())) {
      job = {source, job.target, explicit_name, false, Refusal::NotNamed};
    }
    jobs.push_back(job);
  }
  return jobs;
}

void AnnounceStandardOutput(const std::vector<Job>& jobs) {
  const bool any = std::any_of(jobs.begin(), jobs.end(), [](const Job& job) {
    return job.to_standard_output || job.source.path.IsStandardOutput();
  });
  if (any) SendTextsToStandardError();
}

std::vector<Job> PlanJobs(const std::vector<DirectoryEntry>& sources, const std::string& explicit_name,
                          std::string_view output_extension, OntoInput onto_input) {
  std::vector<Job> jobs = PlanWrites(sources, explicit_name, output_extension, onto_input);
  AnnounceStandardOutput(jobs);
  return jobs;
}

Path NamedOutput(const std::string& name, std::string_view extension, int exit_code) {
  const Path as_typed(name);
  if (IsUnmatchedPattern(name)) {
    Refuse(kBadArgument, "Fehler: ", name, " ist ein Platzhalter und nennt keine Zieldatei.\n");
  }
  if (const auto missing = MissingOutputFolder(name, extension)) {
    Refuse(exit_code, *missing);
  }
  if (IsFolderName(name, extension)) {
    const std::string folder = OutputFolder(name, extension).Host();
    Refuse(kBadArgument, "Fehler: ", name,
           " ist ein Verzeichnis. Die Zieldatei darin mit Namen angeben, etwa ",
           ShellWord(Concat(folder, folder.ends_with('/') ? "" : "/", "ziel", extension)), "\n");
  }
  return as_typed.IsSpecialFile() || as_typed.IsStandardOutput() ? as_typed
                                                                 : WithDefaultExtension(name, extension);
}

std::string OutputOntoInputText(const Path& target) {
  return Concat("Fehler: Die Zieldatei ", target.Host(), " ist zugleich eine Eingabedatei.");
}

void RefuseOutputOntoInput(const Path& target, int exit_code) {
  Refuse(exit_code, OutputOntoInputText(target), "\n");
}

std::string ShellExpansionText(const std::vector<PlacedName>& placed,
                               const std::vector<ShellListing>& listings) {
  return Concat("Die Namen sind, was die Shell aus ", NamesAsTyped(placed, listings), " macht");
}

namespace {

// A listing among the names that reaches the output's place.
const ShellListing* ListingInOutputPlace(const std::vector<PlacedName>& names,
                                         const std::vector<ShellListing>& listings, size_t output) {
  if (names.size() <= output) return nullptr;
  const auto reaching = std::find_if(listings.begin(), listings.end(), [&](const ShellListing& listing) {
    return listing.Holds(names[output].word);
  });
  return reaching == listings.end() ? nullptr : &*reaching;
}

// Whether the names, typed in this folder, write a file of the name in the output's place, one that no other
// place names, and are taken as they stand.
bool PlacedLineWorks(const std::vector<PlacedName>& names, const NamePlaces& places) {
  const size_t output = places.count - 1;
  if (names.size() < places.count || (names.size() > places.count && !places.ignores_more)) return false;
  if (ListingInOutputPlace(names, ShellListingsIn(names), output)) return false;
  const std::string& name = names[output].name;
  const Path target(WithDefaultExtension(name, places.output_extension));
  if (IsFolderName(name, places.output_extension) || target.IsSpecialFile() ||
      !BehindLinks(target).Parent().IsDirectory()) {
    return false;
  }
  for (size_t place = 0; place < output; ++place) {
    const std::string& input = names[place].name;
    if (Path(input).IsSameFile(target) ||
        Path(WithDefaultExtension(input, places.input_extension)).IsSameFile(target)) {
      return false;
    }
  }
  return true;
}

// "Soll out.wav die Zieldatei sein, so mit Verzeichnis angeben: ./out.wav", where the names with that one
// named apart are taken as they stand.
std::optional<std::string> PlacedOutputSpelling(std::vector<PlacedName> names, const NamePlaces& places,
                                                const std::string& name) {
  const size_t output = places.count - 1;
  names[output].name = NamedApart(name);
  if (!PlacedLineWorks(names, places)) return std::nullopt;
  std::string line;
  for (size_t place = 0; place <= output; ++place) {
    line += Concat(place == 0 ? "" : " ", ShellWord(names[place].name));
  }
  return Concat("Soll ", WithDefaultExtension(name, places.output_extension),
                " die Zieldatei sein, so mit Verzeichnis angeben: ", line);
}

}  // namespace

void RefuseNamesOutOfPlace(const Parameters& parameters, const NamePlaces& places) {
  const std::vector<PlacedName> names =
      PlacedNames(parameters, places.dash_holds_a_place, places.places_take_any_word ? places.count : 0);
  const std::vector<ShellListing> listings = ShellListingsIn(names);
  const size_t output = places.count - 1;
  // One of the names was meant for a place that the tool does not have. A tool that leaves such names alone
  // says so only of a listing in its places, below.
  if (names.size() > places.count && !places.ignores_more) {
    Refuse(kBadArgument, "Fehler: Zu viele Namen: ", places.tool, " nimmt ", places.meaning, ".\n",
           listings.empty() ? "" : Concat(ShellExpansionText(names, listings), ".\n"));
  }
  if (!ListingInOutputPlace(names, listings, output)) return;
  auto how = PlacedOutputSpelling(names, places, names[output].name);
  if (!how) {
    const std::string example = Concat("ziel", places.output_extension);
    if (PlacedOutputSpelling(names, places, example)) {
      std::string line;
      for (size_t place = 0; place < output; ++place) line += Concat(ShellWord(names[place].name), " ");
      how =
          Concat("Eine Zieldatei mit Verzeichnis an ihrer Stelle angeben, etwa: ", line, NamedApart(example));
    }
  }
  Refuse(kBadArgument, "Fehler: ", ShellExpansionText(names, listings),
         ", und ein Platzhalter nennt keine Zieldatei.\n", how ? Concat(*how, "\n") : "");
}

void RefuseSpecialInput(const std::string& name, int exit_code, const InputWords& words) {
  if (Path(name).IsSpecialFile()) {
    Refuse(exit_code, words.before, name, " ist keine Datei, sondern eine Pipe oder ein Gerät", words.after);
  }
}

void RefuseSpecialInput(const std::string& typed, std::string_view extension, int exit_code,
                        const InputWords& words) {
  RefuseSpecialInput(typed, exit_code, words);
  RefuseSpecialInput(WithDefaultExtension(typed, extension), exit_code, words);
}

void RefuseMissingInput(std::string_view message_end) {
  Refuse(kFailedFile, "Fehler: insoundefile nicht gefunden.", message_end);
}

void BeginStatusLine(const DirectoryEntry& source) { Write(NameColumn(source.name, kNameColumn)); }
