// Bolvek: module-player samples (signed, no header) to WAV.
#include "common/samples.h"
#include "converters/converter_frame.h"
#include "converters/sam_format.h"

namespace {

constexpr std::string_view kUsage = R"(Zum Konvertieren von Modplayer Sample Daten (SAM) zu MS-RIFF WAW.
Verwendung:
                Bolvek insound[.sam] [outsound[.wav]]

insound  ... die Datei mit den Sounddaten, die konvertiert werden soll.
outsound ... Zieldatei.
Wildcards sind im insound-Filenamen erlaubt. (Bolvek * konvertiert alle
SAMs im aktuellen Verzeichnis.)";

void ConvertSamToWav(Conversion& file) {
  // The mapping writes one byte for each byte read, so the input's size is already the final data
  // length, and the header can go out first without being patched later.
  WriteWavHeader(file.output, RiffWaveHeader::Mono8(kSamRate, file.input.Size()));
  // 8-bit WAV samples are unsigned with silence at 128, while these are signed with silence at 0.
  MapBlocks<FlipSign>(file.input, file.output);
}

}  // namespace

int main(int argc, char** argv) {
  return RunConverter(argc, argv,
                      {.banner = " -=> Fernoks MOD Sample (SAM) to RIFF WAVE (WAV) <=-",
                       .usage = kUsage,
                       .input_extension = ".sam",
                       .output_extension = ".wav",
                       .convert = ConvertSamToWav});
}
