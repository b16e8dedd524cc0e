// Bremix: the PCM files of the game Space Hulk to VOC. Its batch goes on after a file that fails.
#include "common/command_line.h"
#include "common/file_search.h"
#include "converters/bremix/game_pcm.h"
#include "converters/line_reading.h"
#include "platform/dos/names.h"
#include "platform/dos/runtime.h"

namespace {

constexpr std::string_view kUsage = R"(
Zum Konvertieren der PCM Sounddaten von Space Hulk auf Creative VOC Format.
Verwendung:

         Bremix pcmfile[.pcm] [-rrate] [-f|-s]
oder
         Bremix -?
         Bremix -info

Falls pcmfile ohne Erweiterung angegeben wird, wird .PCM ergänzt, Wildcards
sind im Filenamen erlaubt (* entspricht also *.PCM).
Schalter:
Mittels '-r' kann ein Defaultwert für die Samplingrate angegeben werden.
Mittels '-f' werden ausschliesslich Laufzeitsoundeffekte konvertiert.
Mittels '-s' werden ausschliesslich gesprochene Teile konvertiert.
-? oder -h gibt diese Hilfe aus .
-info gibt die Lizenz und den Aufbau der PCM (Space Hulk) Dateien aus .
)";

// The layout described here is the one `GamePcmHeader::Parse` reads, so a change to either
// concerns both.
constexpr std::string_view kInfo = R"(Aufbau der PCM Dateien von Space Hulk: (byteweise)
Byte         Inhalt
 00           00h
 01           Compression Type: 00h Sprache, 01h Soundeffekte (z.B. Kanone)
              Der Compression Type entspricht dem Creative VOC-Format.
 02-05        longinteger Wert der Samplelänge (= Filegrösse-8)
              in HI LO Notation.
 06-07        Samplingrate des Samples (meistens 8000) in HI LO.
 08-..        Beginn der Sampledaten (8 bit).

Besondere Files:
BIG_SND1.PCM und BIG_SND2.PCM sind nach den ersten 8 Bytes VOC-Files.
GROAN.PCM ist zu kurz. D.h. die Samplelänge ungültig -> auf 3F07h ändern.
TELEP_2.PCM hat irgenwie eine zu langsame Samplingrate, obwohl alles stimmt.
WOOSH.PCM hat nur 1000 als Samplingrate.

Die Verwendung dieses Programms geschieht auf eigene Gefahr. Die Rechte an
den konvertierten Sounds bleiben bei den Herstellern des Spiels.
                                        Viel Spass damit wünscht
                                        das Fernoks-Team
                                        (Werkzeuge für Spielesounds)
)";

constexpr int kConflictingSwitches = 2;
// Covers names without an openable file as well as special files, whether named directly or found
// by a wildcard.
constexpr int kNoPcmFile = 3;

// With neither switch `only_type` stays empty, and both kinds are converted.
GamePcmOptions ParseOptions(const Parameters& parameters) {
  GamePcmOptions options = {.default_rate = ParseRateSwitch(parameters)};
  if (FindSwitch(parameters, "f")) options.only_type = GamePcmType::Effect;
  if (FindSwitch(parameters, "s")) {
    // Only -f can have set the type by now, so a value here means that both switches were given,
    // in whichever order.
    if (options.only_type) Refuse(kConflictingSwitches, "-f kann nicht zusammen mit -s verwendet werden.\n");
    options.only_type = GamePcmType::Speech;
  }
  return options;
}

// One file that opens is enough. The others stay in the list, and each later fails on its own
// status line without holding up the rest. An empty list gives false.
bool AnyCanOpen(const std::vector<DirectoryEntry>& matches) {
  return std::any_of(matches.begin(), matches.end(),
                     [](const DirectoryEntry& match) { return CanOpen(match.path); });
}

bool SearchFileExists(const std::string& pattern) { return AnyCanOpen(FindFiles(pattern)); }

// The matches of one name: tried as it stands before it gets the default extension. `named`: the refusal
// names it, as among several.
std::vector<DirectoryEntry> PcmFilesOf(const std::string& name, bool named) {
  // The name is tested before any search touches it.
  RefuseSpecialInput(name, kNoPcmFile, {.before = "PCM-Datei "});
  // If no file called "groan" can be opened, "groan.pcm" is searched for instead. A name that does
  // open is left alone, whatever its extension.
  const std::string pattern = SearchFileExists(name) ? name : WithDefaultExtension(name, ".pcm");
  std::vector<DirectoryEntry> matches = FindFiles(pattern);
  if (!AnyCanOpen(matches)) {
    Refuse(kNoPcmFile, "PCM-Datei ", named ? Concat(pattern, " ") : "", "nicht gefunden.\n");
  }
  for (const DirectoryEntry& match : matches) {
    // A wildcard can match a special file that the pattern itself does not reveal, so every match
    // is tested again.
    RefuseSpecialInput(match.path.Host(), kNoPcmFile, {.before = "PCM-Datei "});
  }
  return matches;
}

// Every name is an input, and one that names no file is named before any is converted. Names that the shell
// made of a wildcard count as it: of "*", the PCM files.
std::vector<DirectoryEntry> FindPcmFiles(const Parameters& parameters) {
  const std::vector<std::string> names = parameters.Names();
  // A single name, or none at all, takes the path whose refusal does not repeat the pattern.
  if (names.size() < 2) return PcmFilesOf(names.empty() ? "" : names.front(), false);
  // The shortcut below returns without calling `PcmFilesOf`, and so without its refusal of special
  // files. A list with such a name must therefore take the long way.
  const bool no_special_file = std::none_of(
      names.begin(), names.end(), [](const std::string& name) { return Path(name).IsSpecialFile(); });
  if (auto listed = ExpandedMatches(names, ".pcm"); listed && no_special_file) return *listed;
  std::vector<DirectoryEntry> matches;
  // Matches are joined in the order of the names and are not compared, so a file that two names
  // match is listed twice.
  for (const std::string& name : names) {
    const std::vector<DirectoryEntry> found = PcmFilesOf(name, true);
    matches.insert(matches.end(), found.begin(), found.end());
  }
  return matches;
}

// Runs in a fixed order: help, information text, switches, file search, conversion. Wrong switches
// and missing files thus come to light before any output is written.
void ConvertGamePcmFiles(const Parameters& parameters) {
  StartConverter(" -=> Fernoks Bremix <=-     Version: 1.03", kUsage,
                 parameters.Count() == 0 || IsOneOf(parameters[1], {"-?", "/?", "-h", "/h"}));
  // Stands before the switches are parsed, so the text appears whatever else is on the command
  // line.
  if (IsOneOf(parameters[1], {"-info", "-INFO", "/info", "/INFO"})) return Write(kInfo);
  const GamePcmOptions options = ParseOptions(parameters);

  // One keyboard serves the whole batch, so an answer given in advance that one file leaves unread
  // is still there for a later one.
  Keyboard keyboard;
  bool any_failed = false;
  // The search is finished and all jobs are planned before the first conversion, so files written
  // by this batch cannot turn up among its inputs.
  for (const Job& job : PlanJobs(FindPcmFiles(parameters), "", ".VOC", OntoInput::Refused)) {
    BeginStatusLine(job.source);
    // A failure is only noted, and the loop goes on with the next file.
    if (!ConvertGamePcmToVoc(job, options, keyboard)) any_failed = true;
  }
  // Comes after the loop so that one bad file does not keep the others from being converted. Files
  // passed over by -f, -s or Esc do not lead here.
  if (any_failed) Halt(kFailedFile);
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, ConvertGamePcmFiles); }
