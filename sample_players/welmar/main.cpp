// Welmar: plays the WAV files of a directory.
#include "sample_players/sample_browser.h"

namespace {

// The four switches are read by SampleBrowser; "-o" takes no value and starts in long mode.
constexpr std::string_view kUsage = R"(VERWENDUNG:
                Welmar [-eNAME] [-dDESTDIR] [-mMASKE] [-o]

spielt alle WAVs im aktuellen Verzeichnis ab.
  NAME    - 1. WAV das gespielt werden soll, wobei nach der der tatsächlichen
            Reihenfolge der Dateien vorgegangen wird. * und ? sind zulässig.
            Falls notwendig wird .WAV ergänzt. Default = *.WAV
  DESTDIR - Zielverzeichnis für mit <c> kopierte WAVs. Default = C:\TEMP
  MASKE   - ist die Maske, nach der die WAVs ausgesucht werden. Default = *.WAV
  -o      - es wird automatisch zum nächsten WAV gegangen

)";

// There is no l here, because the traits leave `has_replay_key` false and the key does nothing.
// The shell key is refused while a WAV is streamed from disk.
constexpr std::string_view kKeyHelp = R"(  space - nächstes WAV spielen
      h - Hilfe(diese Übersicht anzeigen)
      r - repeat(WAV nochmal spielen)
      p - Pause/Continue
      o - long Modus an/aus(Weitergehen, wenn WAV aus ist)
      v - Version
      s - Shell(Dos-Shell öffnen)
      c - Copy(WAV nach DEST kopieren und nächstes WAV spielen)
      m - Move(WAV nach DEST verschieben und nächstes WAV spielen)
      x - aktuelles WAV löschen und zum nächsten gehen
      q - Quit(Welmar beenden)
)";

// LoadWav falls back to streaming, so a long WAV is played rather than skipped. The sound is
// closed before copy, move or delete, which means that a streamed file is no longer in use by the
// engine when it is deleted.
constexpr SampleBrowserTraits kWelmar = {
    .player = {.name = "Welmar", .version = "v1.03", .key_help = kKeyHelp},
    .usage = kUsage,
    .format = "WAV",
    .default_destination = R"(C:\TEMP)",
    .load = &SamplePlayer::LoadWav,
};

void WavBrowserMain(const Parameters& parameters) { BrowseSamples(parameters, kWelmar); }

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, WavBrowserMain); }
