// Orgalin: plays Standard MIDI Files through an MPU-401.
#include "common/command_line.h"
#include "common/file_search.h"
#include "common/hex_text.h"
#include "common/processor_check.h"
#include "common/refusal.h"
#include "midi_player/midi_sequencer.h"
#include "platform/dos/console.h"
#include "platform/dos/names.h"

namespace {

constexpr std::string_view kTitle = "Fernoks Orgalin v1.02 - ";
constexpr std::string_view kExtension = ".mid";

constexpr std::string_view kUsage = R"(
Verwendung:
        Orgalin file[.mid] [-list|-all] [-sSPEEDFAKT] [-sysex]
spielt die Mid-Datei file über den Roland MT 32 MPU ab.
Mit -m_pPORT kann der Port der Soundkarte angegeben werden,
falls er nicht $330 ist.
Mit -list werden alle Meta Events ausgegeben.
Mit -all wird die gesamte Midi Information ausgegeben.
Mit -s kann ein Geschwindigkeitsfaktor angegeben werden.
Mit -sysex werden auch System Exclusive Messages gesendet.

Tastenbelegung:
 < >  geht zum nächsten Midi, falls Wildcards angegeben wurden.
 <r>  startet das Midi neu
<+/-> regeln die Lautstärke (Default 100%)
<ESC> beendet Orgalin)";

constexpr int kExitNothingToPlay = 1;
constexpr int kExitFileFailed = 2;

bool WantsUsage(const Parameters& parameters) {
  // The count is tested first, so that parameters[1] is looked at only when there is a parameter.
  return parameters.Count() == 0 || AsksForUsage(parameters) || IsOneOf(parameters[1], {"-h", "/h"});
}

MidiSequencerOptions ReadOptions(const Parameters& parameters) {
  MidiSequencerOptions options = {.sends_system_exclusive = HasWholeSwitch(parameters, "sysex")};
  if (HasWholeSwitch(parameters, "list")) options.listing = MidiListing::MetaEvents;
  // Tested after "list", so that "all" wins when both are given.
  if (HasWholeSwitch(parameters, "all")) options.listing = MidiListing::AllEvents;
  // "-sysex" begins in the same way, and so hides a speed switch that stands behind it.
  const auto factor = ParseReal(parameters.ValueAfter({"-s", "-S"}).value_or(""));
  // Without a usable factor above 0 the default of 1 stays.
  if (factor && *factor > 0) options.speed_factor = *factor;
  return options;
}

// Matches that are already expanded come first, then a file of exactly this name, and last a
// search with the name as its pattern. The exact file skips the CanOpen test: if it cannot be
// opened, it still reaches the sequencer and counts as failed, while the other two ways drop such
// files silently.
std::vector<DirectoryEntry> FilesToPlay(const Parameters& parameters) {
  const std::string name = WithDefaultExtension(parameters.FirstName().value_or("*"), kExtension);
  auto files = ExpandedMatches(FileParameters(parameters), kExtension);
  if (!files && FileExists(name)) return {{.path = name, .name = name}};
  if (!files) files = FindFiles(name);
  std::erase_if(*files, [](const DirectoryEntry& file) { return !CanOpen(file.path); });
  return *files;
}

// False if any of them failed or was passed over.
bool PlayFiles(const Machine& machine, MidiSequencer& sequencer, const std::vector<DirectoryEntry>& files) {
  // A failure is remembered but does not stop the list; it only changes the exit code at the end.
  bool all_played = true;
  for (const DirectoryEntry& file : files) {
    if (machine.RecordsOnto(file.path)) {
      WriteLine(kTitle, kMpuOutputVersion, " -> ", file.name, " <- übersprungen (Ziel der Aufnahme)");
      all_played = false;
      continue;
    }
    do {
      WriteLine(kTitle, kMpuOutputVersion, " -> ", file.name, " <- ");
      if (!sequencer.PlayOneMidi(file.path)) all_played = false;
      WriteLine();
    } while (sequencer.MidiLastKey() == kRestartMidiKey);
    // The key for the next file needs no test: it has ended the file, and the loop moves on.
    if (sequencer.MidiLastKey() == kEsc) break;
  }
  return all_played;
}

void MidiPlayerMain(const Parameters& parameters) {
  ProcessorCheckInit(parameters);
  const bool usage = WantsUsage(parameters);
  Machine machine(usage ? Outlets::None : Outlets::FromSettings);
  // Has to be in place before the output is built, whose constructor already resets the interface.
  machine.Install<Mpu401>();
  MpuOutput output(machine, parameters);

  // Stands before the test for an interface, so that the usage can be read without one.
  if (usage) return Write(kTitle, kMpuOutputVersion, kUsage);
  if (!output.MpuEnabled()) {
    // Switching the music off is the user's choice and exits with 0; an interface that does not
    // answer exits with 1.
    Refuse(output.IsSwitchedOff() ? 0 : kExitNothingToPlay, "Es wurde kein MPU-401 an Portadresse ",
           HexWordText(output.MpuDataPort()), "h gefunden.\n");
  }
  const auto files = FilesToPlay(parameters);
  if (files.empty()) Refuse(kExitNothingToPlay, kSourceNotFound, '\n');
  // One sequencer serves all files, so the volume and the keys typed ahead carry over to the next.
  MidiSequencer sequencer(machine, output, ReadOptions(parameters));
  if (!PlayFiles(machine, sequencer, files)) Halt(kExitFileFailed);
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, MidiPlayerMain); }
