#include "converters/converter_frame.h"

#include <set>

#include "common/command_line.h"
#include "common/voc_format.h"
#include "platform/dos/names.h"
#include "platform/dos/runtime.h"

namespace {

constexpr size_t kNameColumn = 15;

struct Batch {
  std::vector<DirectoryEntry> sources;
  std::string output_name;
  // The wildcard of which the shell gave the matches. Nobody named an output, so no input becomes one.
  std::optional<std::string> shell_wildcard;
  // Where the shell gave two names, the second named apart: how to write the line as "in out".
  std::string output_named_apart;
};

// The name with "./" behind its directory part, which no wildcard of the shell writes.
std::string NamedApart(const std::string& name) {
  const size_t leaf = name.rfind('/') + 1;
  return Concat(name.substr(0, leaf), "./", name.substr(leaf));
}

// What the tool takes of a wildcard's matches when the shell has expanded it: what it takes of it quoted.
Batch ShellExpandedBatch(const Parameters& parameters, const std::string& wildcard,
                         std::string_view input_extension) {
  const std::string pattern = LastComponent(WithDefaultExtension(wildcard, input_extension));
  const std::vector<std::string> names = FileParameters(parameters);
  Batch batch = {.shell_wildcard = wildcard,
                 .output_named_apart = names.size() == 2 ? NamedApart(names[1]) : ""};
  for (const std::string& name : names) {
    if (MatchesWildcards(pattern, LastComponent(name))) batch.sources.push_back(DirectoryEntry::Of(name));
  }
  std::sort(batch.sources.begin(), batch.sources.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return FoldCase(a.name) < FoldCase(b.name);
  });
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

Batch FindBatch(const Parameters& parameters, const Converter& converter) {
  if (auto wildcard = ShellWildcardOf(parameters)) {
    return ShellExpandedBatch(parameters, *wildcard, converter.input_extension);
  }
  if (auto batch = ListedBatch(FileParameters(parameters), converter.input_extension)) return *batch;
  const std::string pattern = WithDefaultExtension(parameters[1], converter.input_extension);
  const std::string output_name = LooksLikeSwitch(parameters[2]) ? "" : parameters[2];
  // An output with wildcards, such as the input's pattern once more, names no file: each gets its own.
  return {FindFiles(pattern), HasWildcards(output_name) ? "" : output_name};
}

Path DeriveOutputName(const DirectoryEntry& source, std::string_view extension,
                      const DirectorySnapshot& here) {
  return here.Find(Concat(WithoutExtension(source.path.Leaf()), extension));
}

// "Eine vorhandene Zieldatei mit Verzeichnis angeben: ./b.wav"
std::string HowToNameAnOutput(const std::string& example) {
  return Concat("Eine vorhandene Zieldatei mit Verzeichnis angeben", example);
}

// After two names from the shell, meant perhaps as "in out", of which a match would have become its own
// output.
void ShowHowToNameAnOutput(const Batch& batch) {
  if (batch.output_named_apart.empty()) return;
  WriteLine("Die Namen sind, was die Shell aus ", *batch.shell_wildcard, " macht. ",
            HowToNameAnOutput(Concat(": ", batch.output_named_apart)));
}

// Returns whether every file was whole.
bool ForEachMatchingFile(const Parameters& parameters, const Converter& converter) {
  Keyboard keyboard;
  const auto default_rate =
      converter.takes_rate_switch ? ParseRateSwitch(parameters, converter.message_end) : std::nullopt;
  Batch batch = FindBatch(parameters, converter);
  // As on DOS, a wildcard matches no directory.
  std::erase_if(batch.sources, [](const DirectoryEntry& source) { return source.path.IsDirectory(); });
  if (batch.sources.empty() && batch.shell_wildcard) {
    const std::string hint = batch.output_named_apart.empty()
                                 ? ""
                                 : Concat("\n", HowToNameAnOutput(": " + batch.output_named_apart));
    Refuse(kFailedFile, ShellExpansionText(*batch.shell_wildcard), ", und keiner ist eine Quelldatei.", hint,
           converter.message_end);
  }
  if (batch.sources.empty()) RefuseMissingInput(converter.message_end);

  const OntoInput onto_input = batch.shell_wildcard ? OntoInput::Refused : converter.onto_input;
  bool all_whole = true;
  bool any_onto_input = false;
  for (const Job& job : PlanJobs(batch.sources, batch.output_name, converter.output_extension, onto_input)) {
    if (!CanOpen(job.source.path)) RefuseMissingInput(converter.message_end);
    BeginStatusLine(job.source);
    if (job.refusal != Refusal::None) {
      WriteLine(job.RefusalText());
      all_whole = false;
      any_onto_input = any_onto_input || job.refusal == Refusal::OntoInput;
      continue;
    }
    Conversion file = {parameters,      keyboard, job.source.name, default_rate, InputFile(job.source.path),
                       job.OpenOutput()};
    converter.convert(file);
    file.output.Commit();
    WriteLine(file.damage.empty() ? " -> OK" : file.damage);
    all_whole = all_whole && file.damage.empty();
  }
  if (batch.shell_wildcard && any_onto_input) ShowHowToNameAnOutput(batch);
  return all_whole;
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
  }
  return "";
}

OutputFile Job::OpenOutput() const {
  if (to_standard_output) return OutputFile::StandardOutput();
  if (refusal != Refusal::None) Refuse(kFailedFile, RefusalText(), "\n");
  return OutputFile(target);
}

std::vector<Job> PlanJobs(const std::vector<DirectoryEntry>& sources, const std::string& explicit_name,
                          std::string_view output_extension, OntoInput onto_input) {
  std::set<std::optional<FileIdentity>> inputs;
  bool output_appends_to_input = false;
  for (const DirectoryEntry& source : sources) {
    inputs.insert(source.path.Identity());
    output_appends_to_input = output_appends_to_input || source.path.IsStandardOutput();
  }
  const DirectorySnapshot here(".");
  std::set<std::optional<FileIdentity>> planned_sources;
  std::set<std::string> derived_targets;
  std::vector<Job> jobs;
  for (const DirectoryEntry& source : sources) {
    // A name given twice, or a wildcard that matches a file once more under another name.
    if (!planned_sources.insert(source.path.Identity()).second) continue;
    Job job = {source, explicit_name.empty() ? DeriveOutputName(source, output_extension, here)
                                             : NamedOutput(explicit_name, output_extension)};
    const bool is_onto_input = explicit_name.empty()
                                   ? job.target.IsSameFile(source.path)
                                   : job.target.Exists() && inputs.contains(job.target.Identity());
    if (is_onto_input) {
      job.to_standard_output = onto_input == OntoInput::ToStandardOutput && !output_appends_to_input;
      if (!job.to_standard_output) job.refusal = Refusal::OntoInput;
    } else {
      job.to_standard_output = job.target.IsStandardOutput();
    }
    const bool is_written = !job.to_standard_output && job.refusal == Refusal::None;
    if (explicit_name.empty() && is_written && !derived_targets.insert(job.target.Host()).second) {
      job.refusal = Refusal::WrittenBefore;
    }
    if (job.to_standard_output || output_appends_to_input) SendTextsToStandardError();
    jobs.push_back(job);
  }
  return jobs;
}

Path NamedOutput(const std::string& name, std::string_view extension) {
  const Path as_typed(name);
  return as_typed.IsSpecialFile() || as_typed.IsStandardOutput() ? as_typed
                                                                 : WithDefaultExtension(name, extension);
}

std::string OutputOntoInputText(const Path& target) {
  return Concat("Fehler: Die Zieldatei ", target.Host(), " ist zugleich eine Eingabedatei.");
}

void RefuseOutputOntoInput(const Path& target, int exit_code) {
  Refuse(exit_code, OutputOntoInputText(target), "\n");
}

std::string ShellExpansionText(const std::string& wildcard) {
  return Concat("Fehler: Die Namen sind, was die Shell aus ", wildcard, " macht");
}

void RefuseShellExpansion(const Parameters& parameters, std::string_view output_extension) {
  const auto wildcard = ShellWildcardOf(parameters);
  if (!wildcard) return;
  Refuse(kBadArgument, ShellExpansionText(*wildcard), ", und keiner ist die Zieldatei.\n",
         HowToNameAnOutput(Concat(", etwa ./ziel", output_extension)), "\n");
}

void RefuseMissingInput(std::string_view message_end) {
  Refuse(kFailedFile, "Fehler: insoundefile nicht gefunden.", message_end);
}

void BeginStatusLine(const DirectoryEntry& source) { Write(NameColumn(source.name, kNameColumn)); }
