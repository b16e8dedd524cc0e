// Harvex: plays an XMI file on the MT-32.
#include "xmi_players/single_xmi_player.h"

namespace {

constexpr std::string_view kUsage = R"(Verwendung:
        Harvex file[.xmi] [MT-File[.mt]] [-s] [-tTreiber]
spielt die XMI-Datei file über den Roland MT 32 Treiber ab. Falls kein Mt-File
angegeben wird, so wird das erste im Verzeichnis gefundene genommen.
Mit -tTreiber kann ein anderer ADV-Treiber gewählt werden.
Mit -s wird sofort eine DOS-Shell geöffnet.
Mit -m_pPORT kann der Port der Soundkarte angegeben werden, falls dieser
nicht der default ist.
)";

// Since midi_name is filled in, LoadDriver changes the device choice to kFromFile once -t has
// replaced the built-in driver. With enter_quits set, Enter ends ServeKeys just as Esc does.
constexpr SingleXmiTraits kHarvex = {
    .name = "Harvex",
    .title = "Fernoks Harvex für NOLDARIX - v1.02 - Lyrafix v1.17d",
    .usage = kUsage,
    .driver = {.device = MusicDevice::Mt32, .image_size = 10838, .midi_name = "MT32MPU"},
    .bank_extension = ".mt",
    .enter_quits = true,
};

}  // namespace

int main(int argc, char** argv) {
  // SingleXmiPlayer keeps a reference to these traits, not a copy; kHarvex has static storage, so
  // it outlives the player.
  return RunProgram(argc, argv, [](const Parameters& parameters) { XmiPlayerMain(parameters, kHarvex); });
}
