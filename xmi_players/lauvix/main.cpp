// Lauvix: plays the XMI files of a directory on the Sound Blaster's FM chip.
#include "common/command_line.h"
#include "common/processor_check.h"
#include "platform/dos/console.h"
#include "platform/dos/names.h"
#include "xmi_players/xmi_browser.h"

namespace {

constexpr std::string_view kUsage = R"(spielt alle XMIs (=XMidi) aus dem aktuellen Verzeichnis ab.
VERWENDUNG:
            Lauvix [destpfad] [-e1[.xmi]] [-tTreiber[.adv]] [-Optionen]
destpfad  -  Verzeichnis in das die XMIs kopiert werden. Default = c:\temp
-e1.XMI   -  voller Name des 1.XMIs, das gespielt werden soll
-tTREIBER -  ein anderer ADV-Treiber kann so gewählt werden
-adDATEI  -  gibt eine andere Instrumentendatei an, als die erste mit .AD.
-long     -  langspiel-Modus (geht automatisch weiter)
-loop     -  Loop-Modus (wiederholt XMI immer wieder)
-zeitNNN  -  geht nach NNN Sekunden automatisch weiter
-info     -  gibt zu jedem XMI erweiterte Information aus.)";

// The z key works in XmiBrowser for whichever program runs it; own_key_help only adds the line
// that tells the user of it.
constexpr XmiBrowserTraits kLauvix = {
    .name = "Lauvix",
    .title = "Fernoks Lauvix v1.08 - Lyrafix v1.17d",
    .blanks_behind_title = 12,
    .driver = {.device = MusicDevice::SoundBlasterFm, .image_size = 14085},
    .own_key_help = "      z - schaltet Zeitlimit aus, falls eines angegeben wurde\n",
    .shows_title_after_shell = true,
};

constexpr std::string_view kBankExtension = ".ad";
// In seconds. The limit is kept as 32 bits of centiseconds.
constexpr int32_t kLongestTimeLimit = INT32_MAX / 100;

// A missing -zeit reads as 0 and sets no limit. Text that ParseInteger rejects becomes -1 and so
// fails together with negative numbers and those above kLongestTimeLimit: 21474836 seconds still
// pass, 21474837 do not.
void ReadTimeLimit(const Parameters& parameters, XmiBrowser& browser) {
  const int32_t seconds = ParseInteger(parameters.ValueAfter({"-zeit", "-ZEIT"}).value_or("0")).value_or(-1);
  if (seconds < 0 || seconds > kLongestTimeLimit) browser.Fail("Der -ZEIT Parameter ist fehlerhaft.", 1);
  if (seconds > 0) browser.SetTimeLimit(seconds);
}

Path ChooseBank(const Parameters& parameters, const XmiBrowser& browser) {
  const std::optional<std::string> name = parameters.ValueAfter({"-ad", "-AD"});
  // FirstBank ends the program itself when no file matches, so the check below matters mainly for
  // a name given with -ad.
  Path bank = name ? Path(WithDefaultExtension(*name, kBankExtension)) : browser.FirstBank(kBankExtension, 1);
  if (!MusicFileExists(bank)) browser.Fail("Die Instrumentedatei konnte nicht gefunden werden.", 1);
  return bank;
}

void LauvixMain(const Parameters& parameters) {
  ProcessorCheckInit(parameters);
  // Built before the usage is asked for, because its constructor writes the title line that stands
  // above the usage.
  XmiBrowser browser(parameters, kLauvix);
  if (AsksForUsage(parameters)) return Write(kUsage);
  browser.CheckRequirements();
  // Has to follow CheckRequirements, which loads the built-in driver that this file replaces.
  if (const auto driver = parameters.ValueAfter({"-t", "-T"})) {
    browser.UseDriverFile(WithDefaultExtension(*driver, ".adv"));
  }
  ReadTimeLimit(parameters, browser);
  // The bank is chosen before Walk is entered, so a missing one ends the program before the first
  // XMI is played.
  browser.Walk(ChooseBank(parameters, browser));
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, LauvixMain); }
