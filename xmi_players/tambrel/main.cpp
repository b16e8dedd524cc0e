// Tambrel: plays an XMI file on the AWE32.
#include "xmi_players/single_xmi_player.h"

namespace {

constexpr std::string_view kUsage = R"(Verwendung:
        Tambrel file[.xmi] [AD-File[.ad]] [-s] [-tTreiber]
spielt die XMI-Datei file über den AWE 32 Treiber ab. Falls kein Mt-File
angegeben wird, so wird das erste im Verzeichnis gefundene genommen.
Mit -tTreiber kann ein anderer ADV-Treiber gewählt werden.
Mit -s wird sofort eine DOS-Shell geöffnet.
Mit -m_pPORT kann der Port der Soundkarte angegeben werden, falls dieser
nicht der default ist.
)";

// A bank typed without an extension gets .ad, and with no bank named the first .ad file found is
// taken. After -t, LoadDriver puts kFromFile in place of the device choice.
constexpr SingleXmiTraits kTambrel = {
    .name = "Tambrel",
    .title = "Fernoks Tambrel - v1.02 - Lyrafix v1.17d",
    .usage = kUsage,
    .driver = {.device = MusicDevice::Awe32, .image_size = 30700, .midi_name = "SBAWE32"},
    .bank_extension = ".ad",
    .enter_quits = true,
};

}  // namespace

int main(int argc, char** argv) {
  // The lambda needs no capture, since kTambrel is a constant at namespace scope.
  return RunProgram(argc, argv, [](const Parameters& parameters) { XmiPlayerMain(parameters, kTambrel); });
}
