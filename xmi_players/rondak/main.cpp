// Rondak: plays the XMI files of a directory on the MT-32.
#include "common/command_line.h"
#include "platform/dos/console.h"
#include "xmi_players/xmi_browser.h"

namespace {

constexpr std::string_view kUsage = R"(spielt alle XMIs (=XMidi) aus dem aktuellen Directory ab.
VERWENDUNG:
                            Rondak [destpfad] [-e1[.xmi]] [-long] [-loop] [-info]
destpfad  -  Verzeichnis in das die Xmis kopiert werden. Default = c:\temp
-e1.XMI   -  voller Name des 1.Xmis, dass gespielt werden soll
-long     -  langspiel-Modus (geht automatisch weiter)
-loop     -  Loop-Modus (wiederholt XMI immer wieder)
-info     -  gibt zu jedem Xmi erweiterte Information aus.
)";

// With ends_last_line set, Fail writes a line break after its message before it halts.
constexpr XmiBrowserTraits kRondak = {
    .name = "Rondak",
    .title = "Fernoks Rondak v1.00 für NOLDARIX",
    .blanks_behind_title = 10,
    .driver = {.device = MusicDevice::Mt32, .image_size = 10838, .midi_name = "MT32MPU"},
    .ends_last_line = true,
};

void RondakMain(const Parameters& parameters) {
  XmiBrowser browser(parameters, kRondak);
  if (AsksForUsage(parameters)) {
    Write(kUsage);
    // Leaves before CheckRequirements, so no built-in driver is loaded just to show the help.
    return browser.ShowXmiBrowserKeys();
  }
  browser.CheckRequirements();
  // No time limit is set in this program, so a sequence gives way to the next by a key or, in long
  // mode, by its own end. FirstBank halts with code 2 when there is no .mt file.
  browser.Walk(browser.FirstBank(".mt", /*exit_code=*/2));
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, RondakMain); }
