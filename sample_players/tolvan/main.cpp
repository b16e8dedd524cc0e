// Tolvan: plays the VOC files of a directory.
#include "sample_players/sample_browser.h"

namespace {

// The default directory named here is text only and must be kept equal to `default_destination`
// below.
constexpr std::string_view kUsage = R"(VERWENDUNG:
                Tolvan [-eNAME] [-dDESTDIR] [-mMASKE] [-o]

spielt alle VOCs im aktuellen Verzeichnis ab.
  NAME    - 1. VOC das gespielt werden soll, wobei nach der der tatsächlichen
            Reihenfolge der Dateien vorgegangen wird. * und ? sind zulässig.
            Falls notwendig wird .VOC ergänzt. Default = *.VOC
  DESTDIR - Zielverzeichnis für mit <c> kopierte VOCs. Default = c:\temp
  MASKE   - ist die Maske, nach der die VOCs ausgesucht werden. Default = *.VOC
  -o      - es wird automatisch zum nächsten VOC gegangen

)";

// The letters are those that SampleBrowser serves. Esc, which is not listed, quits like q.
constexpr std::string_view kKeyHelp = R"(  space - nächstes VOC spielen
      h - Hilfe(diese Übersicht anzeigen)
      r - repeat(VOC nochmal spielen)
      l - loop(VOC ohne AN/AUS wieder spielen)
      p - Pause/Continue
      o - long Modus an/aus(Weitergehen, wenn VOC aus ist)
      v - Version
      s - Shell(Dos-Shell öffnen)
      c - Copy(VOC nach DEST kopieren und nächstes VOC spielen)
      m - Move(VOC nach DEST verschieben und nächstes VOC spielen)
      x - aktuelles VOC löschen und zum nächsten gehen
      q - Quit(Tolvan beenden)
)";

// SamplePlayer and SampleBrowser keep references into this constant, so it must live as long as
// they do. LoadVoc does not stream, so a VOC of 655360 bytes or more is skipped as too long. Copy,
// move and delete run while the sample still sounds, and after a move the browser ends the line
// itself.
constexpr SampleBrowserTraits kTolvan = {
    .player = {.name = "Tolvan", .version = "v1.24", .key_help = kKeyHelp},
    .usage = kUsage,
    .format = "VOC",
    .default_destination = R"(c:\temp)",
    .load = &SamplePlayer::LoadVoc,
    .has_replay_key = true,
    .plays_during_file_commands = true,
    .ends_line_after_move = true,
};

void VocBrowserMain(const Parameters& parameters) { BrowseSamples(parameters, kTolvan); }

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, VocBrowserMain); }
