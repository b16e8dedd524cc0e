#include "converters/converter_frame.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "common/command_line.h"
#include "common/voc_format.h"
#include "platform/dos/names.h"
#include "platform/dos/runtime.h"

namespace {

constexpr size_t kNameColumn = 15;

// What a line names, read one way: the sources, and the output if the user named one.
struct Batch {
  std::vector<DirectoryEntry> sources;
  std::string output_name;
};

// The name with a directory part that no wildcard of the shell writes for it.
std::string NamedApart(const std::string& name) {
  if (!name.starts_with('/')) return "./" + name;
  const size_t leaf = name.rfind('/') + 1;
  return Concat(name.substr(0, leaf), "./", name.substr(leaf));
}

// As on DOS, a wildcard matches no directory.
void DropDirectories(Batch& batch) {
  std::erase_if(batch.sources, [](const DirectoryEntry& source) { return source.path.IsDirectory(); });
}

// The shell's listing read as the wildcard that it was made of: what the tool takes of that wildcard quoted.
Batch WildcardBatch(const ShellListing& listing, std::string_view input_extension) {
  const std::string pattern = LastComponent(WithDefaultExtension(listing.wildcard, input_extension));
  Batch batch;
  for (const std::string& name : listing.names) {
    if (MatchesWildcards(pattern, LastComponent(name))) batch.sources.push_back(DirectoryEntry::Of(name));
  }
  std::sort(batch.sources.begin(), batch.sources.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return FoldCase(a.name) < FoldCase(b.name);
  });
  DropDirectories(batch);
  return batch;
}

// Names given one by one: "in out", unless more inputs stand where the output would, as in `fenrow a.vmf
// b.vmf`.
std::optional<Batch> ListedBatch(std::vector<std::string> names, std::string_view input_extension) {
  std::string output_name;
  if (names.size() > 2 && !Path(names.back()).IsRegularFile() && !Path(names.back()).IsDirectory()) {
    output_name = names.back();
    names.pop_back();
  } else if (names.size() == 2) {
    const Path second(names[1]);
    const bool is_input_kind = input_extension != "." && ExtensionIs(names[1], input_extension);
    if (!is_input_kind || !second.IsRegularFile() || Path(names[0]).IsSameFile(second)) return std::nullopt;
  }
  const auto matches = ExpandedMatches(names, input_extension);
  if (!matches) return std::nullopt;
  return Batch{*matches, output_name};
}

// The line read as the names that were typed: a wildcard or a name for the input, and maybe an output.
Batch TypedBatch(const Parameters& parameters, std::string_view input_extension) {
  Batch batch;
  if (auto listed = ListedBatch(FileParameters(parameters), input_extension)) {
    batch = *listed;
  } else {
    batch = {FindFiles(WithDefaultExtension(parameters[1], input_extension)),
             LooksLikeSwitch(parameters[2]) ? "" : parameters[2]};
  }
  DropDirectories(batch);
  return batch;
}

Path DeriveOutputName(const DirectoryEntry& source, std::string_view extension,
                      const DirectorySnapshot& here) {
  return here.Find(Concat(WithoutExtension(source.path.Leaf()), extension));
}

// A file that a plan writes, and its source: the source, the target's directory and the target's name.
using FileWrite = std::tuple<std::optional<FileIdentity>, std::optional<FileIdentity>, std::string>;

bool WritesFile(const Job& job) { return job.refusal == Refusal::None && !job.to_standard_output; }

FileWrite WriteOf(const Job& job) {
  return {job.source.path.Identity(), job.target.Parent().Identity(), job.target.Leaf()};
}

std::set<FileWrite> FileWrites(const std::vector<Job>& jobs) {
  std::set<FileWrite> writes;
  for (const Job& job : jobs) {
    if (WritesFile(job)) writes.insert(WriteOf(job));
  }
  return writes;
}

// Everything that the plan's writes need to know of the other reading of the line.
struct TypedReading {
  std::set<FileWrite> writes;
  // The output that the names typed one by one name; empty where they name none.
  std::string output_name;
};

// "Soll out.wav die Zieldatei sein, so mit Verzeichnis angeben: ./out": the file that the name gives, and how
// to write the name so that it is read as typed.
std::string OutputSpelling(const std::string& name, std::string_view extension) {
  return Concat("Soll ", WithDefaultExtension(name, extension),
                " die Zieldatei sein, so mit Verzeichnis angeben: ", NamedApart(name));
}

// The word as a shell reads it back, wildcards and all: '*.wav'
std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (const char letter : word) quoted += letter == '\'' ? std::string("'\\''") : std::string(1, letter);
  return quoted + "'";
}

// "Die Namen sind, was die Shell aus * macht" and, where the user named an output, how to name it apart.
std::string ListingText(const ShellListing& listing, std::string_view rest, const std::string& output_name,
                        std::string_view extension) {
  std::string text = Concat("Die Namen sind, was die Shell aus ", listing.Typed(), " macht", rest, "\n");
  if (!output_name.empty()) text += Concat(OutputSpelling(output_name, extension), "\n");
  return text;
}

struct BatchRun {
  const Parameters& parameters;
  const Converter& converter;
  Keyboard keyboard;
  std::optional<uint16_t> default_rate;

  // Returns whether every file was whole.
  bool Convert(const std::vector<Job>& jobs) {
    AnnounceStandardOutput(jobs);
    bool all_whole = true;
    for (const Job& job : jobs) {
      if (!CanOpen(job.source.path)) RefuseMissingInput(converter.message_end);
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

  // A line that is what the shell made of a wildcard may also be names typed one by one. Each match gets its
  // own output, as the wildcard asks, but no output replaces a file that either reading takes as an input,
  // and where the readings write different files, no output replaces a file at all.
  bool ConvertListing(const ShellListing& listing, const Batch& typed) {
    const Batch wildcard = WildcardBatch(listing, converter.input_extension);
    std::vector<DirectoryEntry> inputs = wildcard.sources;
    inputs.insert(inputs.end(), typed.sources.begin(), typed.sources.end());
    const TypedReading other = ReadAsTyped(typed);
    // Nobody named an output, so a match whose output would be itself is refused, not sent to standard
    // output.
    const std::vector<Job> jobs =
        PlanWrites(wildcard.sources, "", converter.output_extension, OntoInput::Refused, inputs);
    if (jobs.empty()) {
      const std::string searched = WithDefaultExtension(listing.wildcard, converter.input_extension);
      Refuse(kFailedFile, "Fehler: ",
             ListingText(listing, Concat(", und ", searched, " trifft keine Quelldatei."), other.output_name,
                         converter.output_extension));
    }
    const auto replaces_unasked = [&](const Job& job) {
      return WritesFile(job) && job.target.Exists() && !other.writes.contains(WriteOf(job));
    };
    if (std::any_of(jobs.begin(), jobs.end(), replaces_unasked)) {
      WithholdAll(listing, jobs, replaces_unasked, other);
      return false;
    }
    // Said first, so that it stands also above a file that ends the batch.
    AnnounceStandardOutput(jobs);
    if (FileWrites(jobs) != other.writes) {
      Write(ListingText(listing, Concat(", und gelten als ", listing.wildcard, "."), other.output_name,
                        converter.output_extension));
    }
    return Convert(jobs);
  }

  TypedReading ReadAsTyped(const Batch& typed) const {
    return {FileWrites(PlanWrites(typed.sources, typed.output_name, converter.output_extension,
                                  converter.onto_input, typed.sources)),
            typed.sources.empty() || HasWildcards(typed.output_name) ? "" : typed.output_name};
  }

  // Each file's line says why it is not converted, and the last lines how to ask for one reading.
  void WithholdAll(const ShellListing& listing, const std::vector<Job>& jobs,
                   const std::function<bool(const Job&)>& replaces_unasked, const TypedReading& other) const {
    for (const Job& job : jobs) {
      BeginStatusLine(job.source);
      if (job.refusal != Refusal::None) {
        WriteLine(job.RefusalText());
      } else if (replaces_unasked(job)) {
        WriteLine("Fehler: Die Zieldatei ", job.target.Host(), " gibt es schon und wird nicht ersetzt.");
      } else {
        WriteLine("Fehler: Nicht umgewandelt, da eine andere Zieldatei schon da ist.");
      }
    }
    Write(ListingText(listing, ", und so gelesen würde eine vorhandene Datei ersetzt.", other.output_name,
                      converter.output_extension));
    WriteLine("Ist der Platzhalter gemeint, so ihn in Anführungszeichen angeben: ",
              ShellQuoted(listing.wildcard));
  }
};

// Returns whether every file was whole.
bool ForEachMatchingFile(const Parameters& parameters, const Converter& converter) {
  BatchRun run = {
      parameters, converter, Keyboard(),
      converter.takes_rate_switch ? ParseRateSwitch(parameters, converter.message_end) : std::nullopt};
  const Batch typed = TypedBatch(parameters, converter.input_extension);
  // Names behind a listing are typed ones, and so is the line: a wildcard with an output is read alike.
  const auto listing = ShellListingOf(parameters);
  if (listing && listing->IsWhole()) return run.ConvertListing(*listing, typed);
  if (typed.sources.empty()) RefuseMissingInput(converter.message_end);
  return run.Convert(PlanWrites(typed.sources, typed.output_name, converter.output_extension,
                                converter.onto_input, typed.sources));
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
      return Concat("Fehler: Die Zieldatei ", target.Host(), " wurde soeben erzeugt und wird für ",
                    source.path.Host(), " nicht überschrieben.");
    case Refusal::NotNamed:
      return Concat("Fehler: ", pattern, " nennt die Zieldatei ", target.Host(), " nicht.");
  }
  return "";
}

OutputFile Job::OpenOutput() const {
  if (to_standard_output) return OutputFile::StandardOutput();
  if (refusal != Refusal::None) Refuse(kFailedFile, RefusalText(), "\n");
  return OutputFile(target);
}

std::vector<Job> PlanWrites(const std::vector<DirectoryEntry>& sources, const std::string& explicit_name,
                            std::string_view output_extension, OntoInput onto_input,
                            const std::vector<DirectoryEntry>& inputs) {
  std::set<std::optional<FileIdentity>> input_files;
  bool appends_to_input = false;
  for (const DirectoryEntry& input : inputs) {
    input_files.insert(input.path.Identity());
    appends_to_input = appends_to_input || input.path.IsStandardOutput();
  }
  // An output name that still holds a wildcard names no one file: each source gets its own, where the
  // wildcard matches it.
  const bool is_pattern = HasWildcards(LastComponent(explicit_name));
  const std::string named = is_pattern ? "" : explicit_name;
  const DirectorySnapshot here(".");
  std::set<std::optional<FileIdentity>> planned_sources;
  std::set<std::string> derived_targets;
  std::vector<Job> jobs;
  for (const DirectoryEntry& source : sources) {
    // A name given twice, or a wildcard that matches a file once more under another name.
    if (!planned_sources.insert(source.path.Identity()).second) continue;
    Job job = {source, named.empty() ? DeriveOutputName(source, output_extension, here)
                                     : NamedOutput(named, output_extension)};
    const bool onto_input_file = job.target.Exists() && input_files.contains(job.target.Identity());
    if (named.empty() ? job.target.IsSameFile(source.path) : onto_input_file) {
      job.to_standard_output = onto_input == OntoInput::ToStandardOutput && !appends_to_input;
      if (!job.to_standard_output) job.refusal = Refusal::OntoInput;
    } else if (onto_input_file) {
      // A derived output onto another input of the batch, which would be gone before its turn.
      job.refusal = Refusal::OntoInput;
    } else {
      job.to_standard_output = job.target.IsStandardOutput();
    }
    if (named.empty() && WritesFile(job) && !derived_targets.insert(job.target.Host()).second) {
      job.refusal = Refusal::WrittenBefore;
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
  std::vector<Job> jobs = PlanWrites(sources, explicit_name, output_extension, onto_input, sources);
  AnnounceStandardOutput(jobs);
  return jobs;
}

Path NamedOutput(const std::string& name, std::string_view extension) {
  const Path as_typed(name);
  if (IsUnmatchedPattern(name)) {
    Refuse(kBadArgument, "Fehler: ", name, " ist ein Platzhalter und nennt keine Zieldatei.\n");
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

std::string ShellExpansionText(const ShellListing& listing) {
  return Concat("Die Namen sind, was die Shell aus ", listing.Typed(), " macht");
}

void RefuseShellExpansion(const Parameters& parameters, size_t places, std::string_view output_extension) {
  // Where the listing reaches the output's place, one of its matches would be the output.
  const auto listing = ShellListingOf(parameters);
  if (!listing || listing->names.size() < places) return;
  const bool as_typed = listing->names.size() == places && listing->after.empty();
  const std::string how =
      as_typed ? OutputSpelling(listing->names.back(), output_extension)
               : Concat("Eine Zieldatei mit Verzeichnis angeben, etwa ./ziel", output_extension);
  Refuse(kBadArgument, "Fehler: ", ShellExpansionText(*listing),
         ", und ein Platzhalter nennt keine Zieldatei.\n", how, "\n");
}

void RefuseMissingInput(std::string_view message_end) {
  Refuse(kFailedFile, "Fehler: insoundefile nicht gefunden.", message_end);
}

void BeginStatusLine(const DirectoryEntry& source) { Write(NameColumn(source.name, kNameColumn)); }
