// Dravin: WAV to module-player samples (signed, no header). It does not resample.
#include "common/samples.h"
#include "converters/converter_frame.h"
#include "converters/sam_format.h"

namespace {

// Takes the samples out of a WAV and writes them with the sign flipped and nothing in front.
// ConvertWavToSam does this for one file, and RunConverter calls it for those that the line names.
constexpr std::string_view kUsage = R"(Zum Konvertieren von MS-RIFF WAW zu Modplayer Sample Daten (SAM).
Verwendung:
                Dravin insound[.wav] [outsound[.sam]]

insound  ... die Datei mit den Sounddaten, die konvertiert werden soll.
outsound ... Zieldatei.
Wildcards sind im insound-Filenamen erlaubt. (Dravin * konvertiert alle
WAVs im aktuellen Verzeichnis.
Die Wavs sollten eine Samplingrate von 22kHz haben, da sie sonst falsch
abgespielt werden.)";

void ConvertWavToSam(Conversion& file) {
  const RiffWaveHeader source = SeekWavSamplesUnchecked(file.input);
  ShowRate(source.format.sample_rate);
  // This is a remark on the status line only: `damage` stays unset, so the file is converted all
  // the same and does not cause exit code 2.
  if (source.format.sample_rate != kSamRate) Write(" <> ", kSamRate, " Warning!");
  // The length from the header ends the copy, so chunks behind the samples stay out of the output.
  MapBlocks<FlipSign>(file.input, file.output, source.data_length);
}

}  // namespace

int main(int argc, char** argv) {
  return RunConverter(argc, argv,
                      {.banner = " -=> Fernoks RIFF WAVE (WAV) to MOD Sample (SAM) <=-",
                       .usage = kUsage,
                       .input_extension = ".wav",
                       .output_extension = ".sam",
                       .convert = ConvertWavToSam});
}
