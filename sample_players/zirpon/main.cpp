// Zirpon: plays one WAV file.
#include "common/file_search.h"
#include "platform/dos/console.h"
#include "platform/dos/names.h"
#include "sample_players/sample_player.h"

namespace {

constexpr std::string_view kUsage = R"(VERWENDUNG:
            Zirpon name[.wav]

spielt das WAV name.wav ab.
)";

// Space and Esc are not listed, but both end the program early.
constexpr std::string_view kKeyHelp = R"(      h - Hilfe(diese Übersicht anzeigen)
      p - Pause/Continue
      v - Version
      s - Shell(Dos-Shell öffnen)
)";

constexpr SamplePlayerTraits kZirpon = {.name = "Zirpon", .version = "v1.04", .key_help = kKeyHelp};
constexpr std::string_view kExtension = ".wav";
constexpr int kWavNotFound = 904;

Path FindWav(const Parameters& parameters, const SamplePlayer& player) {
  // "song" becomes "song.wav", and without a parameter "*.wav" is searched for.
  const std::string name = WithDefaultExtension(parameters.Count() > 0 ? parameters[1] : "*", kExtension);
  // An existing file with the right extension is taken as it stands; otherwise the first match of
  // the search is played.
  if (ExtensionIs(name, kExtension) && FileExists(name)) return name;
  const auto matches = FindSources(parameters, name, kExtension);
  // Shows 904 but exits with 1, unlike the load faults below, which use their number for both.
  if (matches.empty()) player.Fail(kWavNotFound, "WAV nicht gefunden.");
  return matches.front().path;
}

void FailToLoad(const SamplePlayer& player, SoundFault error) {
  const auto fail = [&](SoundFault shown, std::string_view text) {
    player.Fail(static_cast<int>(shown), text, static_cast<int>(shown));
  };
  if (error == SoundFault::FileNotFound) fail(error, "WAV konnte nicht geöffnet werden.");
  if (error == SoundFault::StartNotFound) fail(error, "Seek Fehler.");
  // Every other fault is shown as NotWav: WavConversion, which is 600, appears as 610 and exits
  // with it. Since Fail does not return, neither does this function.
  fail(SoundFault::NotWav, "WAV hat ungültiges Format.");
}

void ServeKeys(SamplePlayer& player) {
  while (!player.SoundIsOver()) {
    // With false the call does not wait after the end of the sound, so the loop can finish by
    // itself.
    switch (player.NextCommand(false)) {
      case ' ':
      case kEsc: return;
      case 'P': player.TogglePause(); break;
      case 'H': player.ShowKeyHelp(); break;
      case 'V': player.ShowVersion(); break;
      case 'S': player.OpenDosShell(); break;
      default: break;
    }
  }
}

void PlayWavFile(SamplePlayer& player, const Path& file) {
  if (const SoundFault error = player.LoadWav(file); error != SoundFault::None) FailToLoad(player, error);
  player.Start();
  ServeKeys(player);
  // Also stops a sound that Space or Esc has cut short.
  player.Close();
}

void WavPlayerMain(const Parameters& parameters) {
  const bool wants_usage = IsOneOf(parameters[1], {"-?", "-h", "/?"});
  SamplePlayer player(parameters, kZirpon, wants_usage);
  if (wants_usage) {
    Write(kUsage);
    ShowSoundParameters();
    player.ShowKeyHelp();
    return;
  }
  player.CheckRequirements();
  // The file is looked for after the requirements are checked, so a missing card is reported
  // before a missing WAV.
  PlayWavFile(player, FindWav(parameters, player));
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, WavPlayerMain); }
