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
};

// `fenrow *.vmf` arrives as `fenrow a.vmf b.vmf`, where b.vmf stands in the output's place.
std::optional<Batch> ExpandedBatch(std::vector<std::string> names, const Converter& converter) {
  std::string output_name;
  if (names.size() > 2 && !Path(names.back()).IsRegularFile() && !Path(names.back()).IsDirectory()) {
    output_name = names.back();
    names.pop_back();
  } else if (names.size() == 2) {
    const bool alike = ExtensionIs(names[1], Extension(names[0]));
    const bool may_be_output =
        ExtensionIs(names[1], converter.output_extension) || Path(names[1]).IsSpecialFile();
    if (!alike || may_be_output || Path(names[0]).IsSameFile(names[1])) return std::nullopt;
  }
  const auto matches = ExpandedMatches(names, converter.input_extension);
  if (!matches) return std::nullopt;
  return Batch{*matches, output_name};
}

Batch FindBatch(const Parameters& parameters, const Converter& converter) {
  if (auto batch = ExpandedBatch(FileParameters(parameters), converter)) return *batch;
  const std::string pattern = WithDefaultExtension(parameters[1], converter.input_extension);
  Batch batch = {FindFiles(pattern), LooksLikeSwitch(parameters[2]) ? "" : parameters[2]};
  // The same wildcard twice names the inputs again.
  if (HasWildcards(pattern) && FoldCase(batch.output_name) == FoldCase(pattern) && !batch.sources.empty()) {
    batch.output_name = batch.sources.front().path.Host();
  }
  return batch;
}

Path DeriveOutputName(const DirectoryEntry& source, std::string_view extension,
                      const DirectorySnapshot& here) {
  return here.Find(Concat(WithoutExtension(source.path.Leaf()), extension));
}

// Returns whether every file was whole.
bool ForEachMatchingFile(const Parameters& parameters, const Converter& converter) {
  Keyboard keyboard;
  const auto default_rate =
      converter.takes_rate_switch ? ParseRateSwitch(parameters, converter.message_end) : std::nullopt;
  const Batch batch = FindBatch(parameters, converter);
  if (batch.sources.empty()) RefuseMissingInput(converter.message_end);

  bool all_whole = true;
  for (const Job& job :
       PlanJobs(batch.sources, batch.output_name, converter.output_extension, converter.onto_input)) {
    if (!CanOpen(job.source.path)) RefuseMissingInput(converter.message_end);
    BeginStatusLine(job.source);
    Conversion file = {parameters,      keyboard, job.source.name, default_rate, InputFile(job.source.path),
                       job.OpenOutput()};
    converter.convert(file);
    file.output.Commit();
    WriteLine(file.damage.empty() ? " -> OK" : file.damage);
    all_whole = all_whole && file.damage.empty();
  }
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

OutputFile Job::OpenOutput() const {
  if (to_standard_output) return OutputFile::StandardOutput();
  if (target_is_input) RefuseOutputOntoInput(target, kFailedFile);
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
  std::vector<Job> jobs;
  for (const DirectoryEntry& source : sources) {
    Job job = {source, explicit_name.empty() ? DeriveOutputName(source, output_extension, here)
                                             : NamedOutput(explicit_name, output_extension)};
    job.target_is_input = job.target.Exists() && inputs.contains(job.target.Identity());
    job.to_standard_output = job.target_is_input
                                 ? onto_input == OntoInput::ToStandardOutput && !output_appends_to_input
                                 : job.target.IsStandardOutput();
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

void RefuseOutputOntoInput(const Path& target, int exit_code) {
  Refuse(exit_code, "Fehler: Die Zieldatei ", target.Host(), " ist zugleich eine Eingabedatei.\n");
}

void RefuseMissingInput(std::string_view message_end) {
  Refuse(kFailedFile, "Fehler: insoundefile nicht gefunden.", message_end);
}

void BeginStatusLine(const DirectoryEntry& source) { Write(NameColumn(source.name, kNameColumn)); }
