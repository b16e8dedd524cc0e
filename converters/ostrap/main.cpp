// Ostrap: splits a SYN file into numbered WAVs in the current directory.
#include "common/command_line.h"
#include "converters/processor_files.h"
#include "converters/syn_format.h"
#include "platform/dos/names.h"
#include "platform/dos/runtime.h"

namespace {

constexpr std::string_view kUsage = R"(Zum Zerlegen von *.SYN Dateien mit digitalisierter Sprache.
VERWENDUNG:
            Ostrap name[.syn]

erzeugt durchnummerierte WAVs. Fehlende Nummern deuten leere Positionen
im SYN-File an.)";

// A minimum width that keeps the names in order when sorted: entry 7 becomes 0007.WAV.
constexpr size_t kLeastDigits = 4;

// Names follow the place in the directory, counted from 1. The blanks that pad a short number on
// the left are turned into zeros afterwards.
void NumberEntries(std::vector<SynEntry>& entries) {
  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i].name = RightAligned(i + 1, kLeastDigits) + ".WAV";
    std::replace(entries[i].name.begin(), entries[i].name.end(), ' ', '0');
  }
}

// Counts one byte per sample and channel. A mono file at 8000 Hz gets a frame of 1 and 8000 bytes
// per second, a stereo one a frame of 2 and 16000. All entries share this format, since the SYN
// header states rate and channels just once.
WavFormatChunk FormatOfEntries(const SynFileHeader& header) {
  const uint16_t frame = header.channels == 1 ? 1 : 2;
  return {.channels = header.channels,
          .sample_rate = header.sample_rate,
          .bytes_per_second = uint32_t{header.sample_rate} * frame,
          .block_align = frame};
}

// Returns whether the file holds the entry.
bool ExtractEntry(InputFile& input, const SynEntry& entry, const WavFormatChunk& format, const Path& target) {
  ShowSynEntry(entry);
  // The seek comes first because the remaining bytes count from the new position. In a file of
  // 1000 bytes, an entry at 900 with length 200 fails, as only 100 remain. The target is not open
  // yet, so a cut-off entry creates no WAV.
  if (!input.Seek(entry.offset) || entry.length > input.Remaining()) {
    WriteLine("** Fehler: ", entry.name, " reicht über das Ende der SYN-Datei hinaus. **");
    return false;
  }
  OutputFile output = OpenTarget(target);
  // The header states the length before a sample is copied. That is possible because the check
  // above has found this many bytes in the input.
  WriteWavHeader(output, {format, entry.length}, kBadArgument);
  CopyBlocks64K(input, output, entry.length);
  output.Commit();
  return true;
}

// An entry that is cut off does not keep the others from being saved. Returns whether all were whole.
bool ExtractSynEntriesToWav(InputFile& input, SynFileHeader header) {
  // Numbers are given before the empty entries go, so that gaps show: lengths 100, 0 and 50 yield
  // 0001.WAV and 0003.WAV.
  NumberEntries(header.entries);
  std::erase_if(header.entries, [](const SynEntry& entry) { return entry.length == 0; });
  const DirectorySnapshot here(".");
  // Every target is checked before the first one is opened. A clash with the input in the last
  // entry thus ends the program before any WAV is written.
  for (const SynEntry& entry : header.entries) KeepTargetOffInput(here.Find(entry.name), input.Location());

  bool all_whole = true;
  for (const SynEntry& entry : header.entries) {
    // The call stands first in the condition, so it runs for each entry even after an earlier one
    // has failed.
    if (!ExtractEntry(input, entry, FormatOfEntries(header), here.Find(entry.name))) all_whole = false;
  }
  return all_whole;
}

// Of what the shell made of a wildcard, the one SYN file.
std::string SynName(const Parameters& parameters) {
  const std::vector<PlacedName> placed = PlacedNames(parameters, false);
  const std::vector<ShellListing> listings = ShellListingsIn(placed);
  if (listings.empty()) return WithDefaultExtension(parameters[1], ".syn");
  // A copy, since the message below still needs the full listings.
  std::vector<std::string> names = listings.front().names;
  // Other files that the wildcard caught do not count: a.syn and a.txt leave one name, which is
  // accepted.
  std::erase_if(names, [](const std::string& name) { return !ExtensionIs(name, ".syn"); });
  if (names.size() > 1) {
    Refuse(kBadArgument, "Fehler: ", ShellExpansionText(placed, listings),
           ", und Ostrap zerlegt eine Datei.\n", "Eine davon angeben, etwa: ostrap ",
           ShellWord(names.front()), "\n");
  }
  // Without a SYN file among the names the pattern itself is passed on, and the caller finds out
  // whether it can be opened.
  return names.empty() ? WithDefaultExtension(listings.front().pattern, ".syn") : names.front();
}

void SplitSynToWavs(const Parameters& parameters) {
  StartConverter("Fernoks Ostrap 1.00", kUsage, NeedsUsage(parameters));
  const std::string name = SynName(parameters);
  if (!CanOpen(name)) {
    // The parameter as typed is tested first, then the name made from it. The plain message for a
    // missing file follows only if neither of them is refused.
    RefuseSpecialInput(parameters[1], ".syn", kBadArgument, kSynInputWords);
    RefuseSpecialInput(name, kBadArgument, kSynInputWords);
    Refuse(kBadArgument, kSynInputMissing);
  }
  InputFile input(name);
  auto header = SynFileHeader::Read(input);
  if (!header) Refuse(kBadArgument, "** Fehler: ", name, " ist zu kurz für sein Verzeichnis. **\n");
  WriteLine(name, " enthält ", header->entries.size(), " Sprach-Dateien.");
  // The entries are moved away here, so their count has to be printed before. One cut-off entry is
  // enough for a failing exit code, although the whole ones have been saved.
  if (!ExtractSynEntriesToWav(input, std::move(*header))) Halt(kBadArgument);
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, SplitSynToWavs); }
