// Glokar: plays an XMI file on the Sound Blaster's FM chip.
#include "xmi_players/single_xmi_player.h"

namespace {

constexpr std::string_view kUsage = R"(Verwendung:
        Glokar file[.xmi] [AD-File[.ad]] [-s] [-tTreiber]
spielt die XMI-Datei file über den Sound Blaster Treiber ab. Falls kein Ad-File
angegeben wird, so wird das erste im Verzeichnis gefundene genommen.
Mit -tTreiber kann ein anderer ADV-Treiber gewählt werden.
Mit -s wird sofort eine DOS-Shell geöffnet.
Mit -m_pPORT kann der Port der Soundkarte angegeben werden, falls es kein SB
ist und der Port nicht der default ist.
)";

// Without enter_quits the key loop takes Esc alone as the end, not Enter. No midi_name is given
// either, and LoadDriver switches the device choice after -t just for a driver that has one.
constexpr SingleXmiTraits kGlokar = {
    .name = "Glokar",
    .title = "Fernoks Glokar v1.16 - Lyrafix v1.17d",
    .usage = kUsage,
    .driver = {.device = MusicDevice::SoundBlasterFm, .image_size = 13937},
    .bank_extension = ".ad",
};

}  // namespace

int main(int argc, char** argv) {
  // Binds the traits to the shared body, because RunProgram hands on nothing but the parameters.
  return RunProgram(argc, argv, [](const Parameters& parameters) { XmiPlayerMain(parameters, kGlokar); });
}
