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

// "Soll out.wav die Zieldatei sein, so mit Verzeichnis angeben: ./out": the file that the name gives, and how
// to write the name so that it is read as typed. Only where typed so it writes a file that no input is.
std::optional<std::string> OutputSpelling(const std::string& name, std::string_view extension,
                                          const std::vector<Path>& inputs) {
  if (IsFolderName(name, extension)) {
    std::string folder = IsWrittenAsFolder(name) ? name : WithDefaultExtension(name, extension);
    while (IsWrittenAsFolder(folder)) folder.pop_back();
    return Concat("Soll ", folder, "/ das Zielverzeichnis sein, so mit Verzeichnis angeben: ",
                  ShellWord(NamedApart(folder) + "/"));
  }
  const std::string file = WithDefaultExtension(name, extension);
  const Path target(file);
  const auto is_target = [&](const Path& input) { return input.IsSameFile(target); };
  if (target.IsSpecialFile() || std::any_of(inputs.begin(), inputs.end(), is_target)) return std::nullopt;
  // Behind a link, the file that it leads to is written, and its folder must be there.
  if (!BehindLinks(target).Parent().IsDirectory()) return std::nullopt;
  return Concat("Soll ", file,
                " die Zieldatei sein, so mit Verzeichnis angeben: ", ShellWord(NamedApart(name)));
}

std::vector<Path> PathsOf(const std::vector<DirectoryEntry>& entries) {
  std::vector<Path> paths;
  paths.reserve(entries.size());
  for (const DirectoryEntry& entry : entries) paths.push_back(entry.path);
  return paths;
}

Path DeriveOutputName(const DirectoryEntry& source, std::string_view extension,
                      const DirectorySnapshot& folder) {
  return folder.Find(Concat(WithoutExtension(source.path.Leaf()), extension));
}

// Which file a target is: the one that it names, or for a file yet to be made, its folder and its name.
using TargetFile = std::tuple<std::optional<FileIdentity>, std::optional<FileIdentity>, std::string>;

TargetFile TargetFileOf(const Path& target) {
  if (const auto file = target.Identity()) return {file, std::nullopt, ""};
  return {std::nullopt, target.Parent().Identity(), target.Leaf()};
}

bool WritesFile(const Job& job) { return job.refusal == Refusal::None && !job.to_standard_output; }

// Whether a plan reads the file or writes it.
bool TouchesFile(const std::vector<Job>& jobs, const Path& file) {
  return std::any_of(jobs.begin(), jobs.end(), [&](const Job& job) {
    return job.source.path.IsSameFile(file) || (WritesFile(job) && job.target.IsSameFile(file));
  });
}

std::set<TargetFile> FilesWritten(const std::vector<Job>& jobs) {
  std::set<TargetFile> files;
  for (const Job& job : jobs) {
    if (WritesFile(job)) files.insert(TargetFileOf(job.target));
  }
  return files;
}

// What the typed reading of a line would write, and how it names its output.
struct TypedPlan {
  std::set<TargetFile> files;
  // How to write the output's name so that the line is read as typed; empty where that cannot be had.
  std::string spelling;
  // The existing file of the tool's output kind that the typed reading names for its output.
  std::optional<Path> existing_output;
};

struct BatchRun {
  const Parameters& parameters;
  const Converter& converter;
  Keyboard keyboard;
  std::optional<uint16_t> default_rate;

  BatchKinds Kinds() const {
    return {converter.input_extension, converter.output_extension, converter.reads_its_output};
  }

  // Returns whether every file was whole. The preface stands above the first file's line, so that a file
  // that ends the batch cannot hide it.
  bool Convert(const std::vector<Job>& jobs, const std::string& preface = "") {
    AnnounceStandardOutput(jobs);
    Write(preface);
    bool all_whole = true;
    for (const Job& job : jobs) {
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
    return all_whole;
  }

  // A line that holds what the shell made of wildcards may also be names typed one by one. It is read with
  // each listing put back as its quoted wildcard, and as typed: each match gets its own output, as the
  // wildcard asks, but a file that exists is written only where the typed reading writes it too.
  bool ConvertBothReadings(const std::vector<PlacedName>& placed, const std::vector<ShellListing>& listings,
                           const Reading& typed) {
    const WildcardLine line = WildcardLineOf(parameters, listings);
    const Reading quoted = ReadAsTyped(Parameters(line.words), Kinds(), NameOrder::Shell);
    // Where no file is named, a match whose output would be itself is refused, not sent to standard output.
    const std::vector<Job> jobs =
        PlanWrites(quoted.sources, quoted.output_name, converter.output_extension,
                   NamesOneFile(quoted.output_name, converter.output_extension) ? converter.onto_input
                                                                                : OntoInput::Refused);
    std::string searched;
    for (const ShellListing& listing : listings) {
      searched += Concat(searched.empty() ? "" : " ",
                         WithDefaultExtension(listing.pattern, converter.input_extension));
    }
    return ConvertWhatBothAllow(
        jobs, typed,
        {NamesAsTyped(placed, listings), line.typed, Concat(searched, " trifft keine Quelldatei")});
  }

  // How a line with the shell's names is told.
  struct ListingTexts {
    std::string made_of;     // "a.sam sub/*"
    std::string quoted;      // How to type it so that the wildcards stay: "a.sam 'sub/*'"
    std::string none_found;  // "sub/*.sam trifft keine Quelldatei"
  };

  // Writes what the wildcards' reading writes, but a file that exists only where the typed reading writes it
  // too, and never a file that the typed reading takes for an input.
  bool ConvertWhatBothAllow(std::vector<Job> jobs, const Reading& typed, const ListingTexts& texts) {
    const TypedPlan other = PlanTyped(typed);
    const std::string how = other.spelling.empty() ? "" : Concat(other.spelling, "\n");
    const std::string names = Concat("Die Namen sind, was die Shell aus ", texts.made_of, " macht");
    if (jobs.empty()) Refuse(kFailedFile, "Fehler: ", names, ", und ", texts.none_found, ".\n", how);
    const std::string quote_it =
        Concat("Ist der Platzhalter gemeint, so ihn in Anführungszeichen angeben: ", texts.quoted, "\n");
    // Typed, the line replaces a file of the kind that the tool writes, which the wildcard leaves alone:
    // either reading may be the one meant, so neither is taken.
    if (other.existing_output && !TouchesFile(jobs, *other.existing_output)) {
      for (Job& job : jobs) {
        if (WritesFile(job) || job.to_standard_output) {
          job.refusal = Refusal::TypedOutputWithheld;
          job.typed_output = other.existing_output->Host();
        }
      }
      Convert(jobs);
      Write(names, ", oder die vorhandene Datei ", other.existing_output->Host(),
            " ist als Zieldatei gemeint.\n", how, quote_it);
      return false;
    }
    bool withheld = false;
    for (Job& job : jobs) {
      if (!WritesFile(job) || !job.target.Exists()) continue;
      const bool typed_input =
          std::any_of(typed.sources.begin(), typed.sources.end(),
                      [&](const DirectoryEntry& source) { return source.path.IsSameFile(job.target); });
      if (typed_input) {
        job.refusal = Refusal::OntoInput;
      } else if (!other.files.contains(TargetFileOf(job.target))) {
        job.refusal = Refusal::Withheld;
        withheld = true;
      }
    }
    if (withheld) {
      for (Job& job : jobs) {
        if (WritesFile(job)) job.refusal = Refusal::OtherWithheld;
      }
      Convert(jobs);
      Write(names, ", und so gelesen würde eine vorhandene Datei ersetzt.\n", how, quote_it);
      return false;
    }
    const bool alike = FilesWritten(jobs) == other.files;
    return Convert(jobs, alike ? "" : Concat(names, ", und gelten als ", texts.made_of, ".\n", how));
  }

  [[noreturn]] void RefuseForeignName(const std::string& name) const {
    if (Path(name).IsDirectory()) {
      Refuse(kFailedFile, "Fehler: ", name, " ist ein Verzeichnis, keine Quelldatei.\n");
    }
    Refuse(kFailedFile, "Fehler: Die Quelldatei ", name, " ist nicht vom Typ *", converter.input_extension,
           converter.reads_its_output ? Concat(" oder *", converter.output_extension) : "", ".\n");
  }

  [[noreturn]] void RefuseUnreadableInput(const std::string& name) const {
    RefuseSpecialInput(name, kFailedFile);
    RefuseMissingInput(converter.message_end);
  }

  // Whether a line of these words is read with no name of a kind that the tool does not read. A line with a
  // name set apart is no line of the shell's, so there every name counts, also one that the shell's "*"
  // passed over.
  bool ReadsEveryName(const std::vector<std::string>& words) const {
    const Parameters line(words);
    const std::vector<ShellListing> listings = BatchListings(PlacedNames(line, false));
    return ReadAsTyped(line, Kinds(), listings.empty() ? NameOrder::Typed : NameOrder::Shell, listings)
        .foreign_names.empty();
  }

  // How to type the line so that it is read as typed: the output named apart, and where the other names would
  // then count one by one, the inputs that the typed reading takes, on their own.
  std::string TypedSpelling(const Reading& typed, const std::string& output_spelling) const {
    std::vector<std::string> words = parameters.All();
    const auto output = std::find(words.rbegin(), words.rend(), typed.output_name);
    if (output == words.rend()) return "";
    *output = NamedApart(typed.output_name);
    if (ReadsEveryName(words)) return output_spelling;
    if (IsFolderName(typed.output_name, converter.output_extension)) return "";
    std::vector<std::string> line;
    for (const DirectoryEntry& source : typed.sources) line.push_back(source.path.Host());
    line.push_back(NamedApart(typed.output_name));
    for (const std::string& word : words) {
      if (IsSwitchParameter(word)) line.push_back(word);
    }
    if (!ReadsEveryName(line)) return "";
    std::string typed_line;
    for (const std::string& word : line) typed_line += Concat(typed_line.empty() ? "" : " ", ShellWord(word));
    return Concat(
        "Soll ", WithDefaultExtension(typed.output_name, converter.output_extension),
        " die Zieldatei sein, so die Quelldateien einzeln und sie mit Verzeichnis angeben: ", typed_line);
  }

  TypedPlan PlanTyped(const Reading& typed) const {
    const std::vector<Job> jobs =
        PlanWrites(typed.sources, typed.output_name, converter.output_extension, converter.onto_input);
    const bool names_an_output = !typed.sources.empty() && !typed.output_name.empty() &&
                                 !HasWildcards(LastComponent(typed.output_name));
    const auto spelling = names_an_output ? OutputSpelling(typed.output_name, converter.output_extension,
                                                           PathsOf(typed.sources))
                                          : std::nullopt;
    std::optional<Path> existing_output;
    if (spelling && NamesOneFile(typed.output_name, converter.output_extension)) {
      const Path target(WithDefaultExtension(typed.output_name, converter.output_extension));
      if (target.IsRegularFile() && ExtensionIs(target.Host(), converter.output_extension)) {
        existing_output = target;
      }
    }
    return {FilesWritten(jobs), spelling ? TypedSpelling(typed, *spelling) : "", existing_output};
  }
};

// Returns whether every file was whole.
bool ForEachMatchingFile(const Parameters& parameters, const Converter& converter) {
  BatchRun run = {
      parameters, converter, Keyboard(),
      converter.takes_rate_switch ? ParseRateSwitch(parameters, converter.message_end) : std::nullopt};
  if (const auto missing = MissingName(parameters, converter.input_extension)) {
    Refuse(kFailedFile, "Fehler: insoundefile ", *missing, " nicht gefunden.\n");
  }
  const std::vector<PlacedName> placed = PlacedNames(parameters, false);
  const std::vector<ShellListing> listings = BatchListings(placed);
  const Reading typed =
      ReadAsTyped(parameters, run.Kinds(), listings.empty() ? NameOrder::Typed : NameOrder::Shell, listings);
  // Names typed one by one all count: one that the tool does not read is neither passed over nor written
  // onto.
  if (!typed.foreign_names.empty()) run.RefuseForeignName(typed.foreign_names.front());
  if (!listings.empty()) return run.ConvertBothReadings(placed, listings, typed);
  if (typed.sources.empty()) run.RefuseUnreadableInput(parameters[1]);
  return run.Convert(
      PlanWrites(typed.sources, typed.output_name, converter.output_extension, converter.onto_input));
}

}  // namespace

bool BatchNeedsUsage(const Parameters& parameters) {
  return parameters.Count() == 0 || AsksForUsage(parameters);
}

int RunConverter(int argc, char** argv, const Converter& converter) {
  return RunProgram(argc, argv, [&](const Parameters& parameters) {
    StartConverter(converter.banner, converter.usage, converter.needs_usage(parameters));
    if (!ForEachMatchingFile(parameters, converter)) Halt(kFailedFile);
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
    case Refusal::OtherWithheld: return "Fehler: Nicht umgewandelt, da eine andere Zieldatei schon da ist.";
    case Refusal::TypedOutputWithheld:
      return Concat("Fehler: Nicht umgewandelt, da auch ", typed_output, " die Zieldatei sein kann.");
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
  const bool into_folder = derived && !explicit_name.empty() && !is_pattern;
  const Path folder = into_folder ? OutputFolder(explicit_name, output_extension) : Path(".");
  if (!folder.IsDirectory()) {
    Refuse(kFailedFile, "Fehler: Das Verzeichnis ", explicit_name, " gibt es nicht.\n");
  }
  const DirectorySnapshot here(folder);
  std::set<std::optional<FileIdentity>> planned_sources;
  std::map<TargetFile, std::string> derived_targets;
  std::vector<Job> jobs;
  for (const DirectoryEntry& source : sources) {
    // A name given twice, or a wildcard that matches a file once more under another name.
    if (!planned_sources.insert(source.path.Identity()).second) continue;
    Job job = {source, derived ? DeriveOutputName(source, output_extension, here)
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
  const std::string folder_part = name.substr(0, name.find_last_of("/\\") + 1);
  if (!folder_part.empty() && !Path(folder_part).IsDirectory()) {
    Refuse(exit_code, "Fehler: Das Verzeichnis ", folder_part, " gibt es nicht.\n");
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

// Where a name in the place of the output would be read as typed: no listing reaches that place, and it names
// a file that the other places do not.
std::optional<std::string> PlacedOutputSpelling(std::vector<PlacedName> names, size_t output,
                                                const std::string& name, std::string_view extension) {
  std::vector<Path> inputs;
  for (size_t place = 0; place < names.size(); ++place) {
    if (place != output && Path(names[place].name).Exists()) inputs.push_back(Path(names[place].name));
  }
  names[output].name = NamedApart(name);
  const std::vector<ShellListing> listings = ShellListingsIn(names);
  const bool reached = std::any_of(listings.begin(), listings.end(), [&](const ShellListing& listing) {
    return listing.Holds(names[output].word);
  });
  if (reached || IsFolderName(name, extension)) return std::nullopt;
  return OutputSpelling(name, extension, inputs);
}

}  // namespace

void RefuseNamesOutOfPlace(const Parameters& parameters, const NamePlaces& places) {
  const std::vector<PlacedName> names =
      PlacedNames(parameters, places.dash_holds_a_place, places.places_take_any_word ? places.count : 0);
  const std::vector<ShellListing> listings = ShellListingsIn(names);
  const size_t output = places.count - 1;
  const auto reaching = std::find_if(listings.begin(), listings.end(), [&](const ShellListing& listing) {
    return listing.Holds(names[output].word);
  });
  // One of the names was meant for a place that the tool does not have. A tool that leaves such names alone
  // says so only of a listing in its places, below.
  if (names.size() > places.count && !places.ignores_more) {
    Refuse(kBadArgument, "Fehler: Zu viele Namen: ", places.tool, " nimmt ", places.meaning, ".\n",
           listings.empty() ? "" : Concat(ShellExpansionText(names, listings), ".\n"));
  }
  if (reaching == listings.end()) return;
  auto how = PlacedOutputSpelling(names, output, names[output].name, places.output_extension);
  if (!how) {
    const std::string example = Concat("ziel", places.output_extension);
    if (PlacedOutputSpelling(names, output, example, places.output_extension)) {
      how = Concat("Eine Zieldatei mit Verzeichnis angeben, etwa ", NamedApart(example));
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
