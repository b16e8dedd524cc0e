// Lumbrek: builds a SYN file of the WAVs that a text file lists.
#include "common/command_line.h"
#include "common/voc_format.h"
#include "converters/processor_files.h"
#include "converters/syn_format.h"
#include "platform/dos/names.h"
#include "platform/dos/runtime.h"

namespace {

// Turns a text list of WAV names into one SYN file in two passes over the WAVs. The list becomes
// the header's entries; the first pass opens each named WAV to set its offset and length and the
// file's rate and channels, before the target is opened. The second writes the finished header,
// then opens the WAVs again and appends their samples in the same order, so that the data lands
// where the header says.
constexpr std::string_view kUsage = R"(Zum Zusammensetzen von WAVs zu *.SYN Dateien.
VERWENDUNG:
            Lumbrek wavliste[.txt] name[.syn]

erzeugt eine SYN-Datei mit den WAVs, welche in der WAVListe zeilenweise
aufgelistet sind. Samplingrate des SYNs ist die des 1. WAVs.)";

constexpr size_t kNames = 2;

// One entry for each line, and one for a list without any. An empty line gives an entry without a name.
std::vector<SynEntry> ReadWavList(const Path& path) {
  const ByteBuffer bytes = InputFile(path).ReadAt(0, kToTheEnd);
  const std::string text(bytes.begin(), bytes.end());
  std::vector<SynEntry> entries;
  std::string_view rest = text;
  // Testing at the end gives an empty text its one entry, while a line break at the very end adds
  // none: "a\r\nb\r\n" gives two.
  do {
    std::string_view line = rest.substr(0, rest.find('\n'));
    // Counts the line with its '\r' still on: for "a\r\n" it drops 2 + 1 characters. The minimum
    // covers a last line without '\n', where one more would run past the end.
    rest.remove_prefix(std::min(line.size() + 1, rest.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    entries.push_back({line.empty() ? "" : WithDefaultExtension(line, ".WAV")});
  } while (!rest.empty());
  return entries;
}

WavSource OpenListedWav(const std::string& name) {
  if (!CanOpen(name)) {
    RefuseSpecialInput(name, kBadArgument, {.before = ""});
    Refuse(kBadArgument, name + " nicht gefunden.\n");
  }
  return WavSource(name);
}

// The file's rate field has 16 bits. A later WAV may have any rate, and is only warned about.
uint16_t TakeSynRate(const WavSource& wav, const std::string& name) {
  const uint32_t rate = wav.Header().format.sample_rate;
  // Must come before the cast, which would turn 65536 into 0, the value that LayOutEntries takes
  // for a rate not yet set.
  if (rate > kHighestSampleRate) {
    Refuse(kBadArgument, name + " hat eine zu grosse Samplingrate. (Maximal 65535)\n");
  }
  return static_cast<uint16_t>(rate);
}

// Gives each named entry its place, and the file the format of the first.
void LayOutEntries(SynFileHeader& header, const Path& target) {
  // 64 bits wide, so that adding a length cannot wrap before the sum is compared with UINT32_MAX.
  uint64_t end = header.Size();
  for (SynEntry& entry : header.entries) {
    if (entry.name.empty()) continue;
    const WavSource wav = OpenListedWav(entry.name);
    KeepTargetOffInput(target, wav.Location());
    if (header.sample_rate == 0) header.sample_rate = TakeSynRate(wav, entry.name);
    if (header.channels == 0) header.channels = wav.Header().format.channels;
    // With a header of 100 bytes and WAVs of 40 and 60, the offsets are 100 and 140, and the end
    // is 200.
    entry.offset = end;
    entry.length = wav.Header().data_length;
    end += wav.Header().data_length;
    if (end > UINT32_MAX) Refuse(kBadArgument, "Fehler: Die Sounddaten sind zu lang für eine SYN-Datei.\n");
  }
}

void AppendEntry(const SynFileHeader& header, const SynEntry& entry, OutputFile& output) {
  ShowSynEntry(entry);
  WavSource wav = OpenListedWav(entry.name);
  // The header is already written with the first pass's lengths; another length here would shift
  // the data of all later entries away from their offsets.
  if (wav.Header().data_length != entry.length) {
    RuntimeError(DosError::ReadFault, entry.name, "Datei hat sich inzwischen geändert");
  }
  const WavFormatChunk& format = wav.Header().format;
  if (format.sample_rate != header.sample_rate) {
    WriteLine("** Warnung: Samplingrate ungleich der SYN-SRate. **");
  }
  if (format.channels != header.channels) WriteLine("** Warnung: Kanalanzahl ungleich der SYN-KanAnz. **");
  wav.CopySamples(output);
}

void WriteSynFile(const SynFileHeader& header, const Path& target) {
  OutputFile output = OpenTarget(target);
  output.Write(header.Encode());
  for (const SynEntry& entry : header.entries) {
    // Passing over an entry of length 0 shifts nothing, as it added nothing to the offsets.
    if (entry.length > 0) AppendEntry(header, entry, output);
  }
  output.Commit();
}

void BuildSynFromWavList(const Parameters& parameters) {
  StartConverter("Fernoks Lumbrek 1.00", kUsage, NeedsUsage(parameters, kNames));
  RefuseNamesOutOfPlace(parameters, {.tool = "Lumbrek",
                                     .count = kNames,
                                     .meaning = "eine WAV-Liste und eine Zieldatei",
                                     .output_extension = ".syn",
                                     .input_extension = ".txt"});
  const Path list(WithDefaultExtension(parameters[1], ".txt"));
  if (!CanOpen(list)) {
    RefuseSpecialInput(parameters[1], ".txt", kBadArgument, kSynInputWords);
    Refuse(kBadArgument, kSynInputMissing);
  }
  const Path target = NamedOutput(parameters[2], ".syn");
  KeepTargetOffInput(target, list);

  SynFileHeader header = {.entries = ReadWavList(list)};
  const bool taken_as_typed = target.Host() == parameters[2];
  // The count includes the entries without a name that empty lines give.
  WriteLine(WithDefaultExtension(parameters[2], taken_as_typed ? "" : ".syn"), " wird ",
            header.entries.size(), " Sprach-Dateien enthalten.");
  LayOutEntries(header, target);
  WriteSynFile(header, target);
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, BuildSynFromWavList); }
