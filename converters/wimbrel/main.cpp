// Wimbrel: the VAC, RAC and MAC files of the STTNG CD (sign and magnitude as in VMF, no header) to WAV.
#include "converters/converter_frame.h"
#include "converters/vmf_format.h"

namespace {

// Takes the whole input as samples, one byte each, and writes an 8-bit mono WAV with the same
// number of samples. The header goes out first and the mapped bytes follow it.
constexpr std::string_view kUsage =
    R"(Zum Konvertieren von VAC, RAC und MAC (STTNG CD, 11025Hz) zum RIFF-Wav Format.
Verwendung:
               Wimbrel insound[.vac] [outsound[.wav]]

insound  ... die Datei mit den Sounddaten, die konvertiert werden soll.
outsound ... Zieldatei, falls weggelassen wird insound.wav genommen.
Falls insound ohne Erweiterung angegeben wird, wird .vac ergänzt, Wildcards
sind im Filenamen erlaubt (* entspricht also *.vac).)";

constexpr uint32_t kVacRate = 11025;

void ConvertVacToWav(Conversion& file) {
  // With no input header to skip, the file size is the sample count. An input of 22050 bytes is
  // declared as 22050 samples, two seconds at kVacRate.
  WriteWavHeader(file.output, RiffWaveHeader::Mono8(kVacRate, file.input.Size()));
  MapBlocks<InvertedSignMagnitude>(file.input, file.output);
}

}  // namespace

int main(int argc, char** argv) {
  return RunConverter(argc, argv,
                      {.banner = " -=> Fernoks Wimbrel v1.00 <=-",
                       .usage = kUsage,
                       .input_extension = ".vac",
                       .output_extension = ".wav",
                       .message_end = "",
                       .convert = ConvertVacToWav});
}
