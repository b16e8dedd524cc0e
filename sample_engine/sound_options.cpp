/*
 * Works out the card settings and the wish for sound from the environment and the command line,
 * and prints the help for these switches. The base settings come from BLASTER or, when that is
 * empty, from the built-in card. Each parameter is then tried against the three card switches, so
 * a switch overrides the base value and a later switch overrides an earlier one.
 */
#include "sample_engine/sound_options.h"

#include "platform/dos/console.h"
#include "platform/dos/environment.h"

namespace {

constexpr BlasterSettings kDefaultCard = {.port = 0x220, .irq = 5, .dma = 1};
constexpr int kHighestLine = 15;

constexpr std::string_view kSwitchHelp = R"(-novoc    für keinen Sound
-s_pPORT  Port der Soundkarte
-s_iIRQ   Irq der Soundkarte
-s_dDMA   Dma der Soundkarte
          falls BLASTER Variable nicht gesetzt ist.
          Andernfalls wird ein Sound-Blaster automatisch erkannt.
)";

// A value that is no number from 1 to `highest` is ignored.
void ReadSwitch(std::string_view parameter, std::string_view name, int highest, uint16_t& field) {
  // The number follows the name directly: "-s_i7" sets the line to 7, while "-s_i16" exceeds 15
  // and leaves the field as it was.
  if (!parameter.starts_with(name)) return;
  const int value = ParseInteger(parameter.substr(name.size())).value_or(0);
  if (value >= 1 && value <= highest) field = value;
}

}  // namespace

SoundOptions ParseSoundOptions(const Parameters& parameters) {
  const std::string blaster = GetEnvironment("BLASTER");
  SoundOptions options = {.card = blaster.empty() ? kDefaultCard : ParseBlasterVariable(blaster),
                          .wants_sound = !parameters.Has({"-novoc", "/novoc", "-NOVOC"})};
  for (const std::string& parameter : parameters.All()) {
    if (IsOneOf(parameter, {"-debuginit", "/debuginit"})) WriteLine("Brandol ", kSampleEngineVersion);
    ReadSwitch(parameter, "-s_p", UINT16_MAX, options.card.port);
    ReadSwitch(parameter, "-s_i", kHighestLine, options.card.irq);
    ReadSwitch(parameter, "-s_d", kHighestLine, options.card.dma);
  }
  return options;
}

void ShowSoundParameters() {
  WriteLine("Fernoks Sound System ", kSampleEngineVersion, " Parameter:");
  Write(kSwitchHelp);
}
