// Sorbek: WAV to VMF. It does not resample.
#include "converters/converter_frame.h"
#include "converters/vmf_format.h"

namespace {

constexpr std::string_view kUsage = R"(Zum Konvertieren von MS-RIFF WAW zu Creatix VMF Dateien.
Verwendung:
                Sorbek insound[.wav] [outsound[.vmf]]

insound  ... die Datei mit den Sounddaten, die konvertiert werden soll.
outsound ... Zieldatei.
Wildcards sind im insound-Filenamen erlaubt. (Sorbek * konvertiert alle
WAVs im aktuellen Verzeichnis.) Die Wavs sollten eine Samplingrate von 4800Hz
haben, da sie sonst falsch abgespielt werden.)";

void ConvertWavToVmf(Conversion& file) {
  // Besides giving the format, this call brings the input to its samples, so it has to precede the
  // mapping below.
  const RiffWaveHeader source = SeekWavSamplesUnchecked(file.input);
  ShowRate(source.format.sample_rate);
  // A different rate only draws a warning. The samples are converted one for one, so they will
  // play at the wrong speed.
  if (source.format.sample_rate != kVmfRate) Write(" <> ", kVmfRate, " Warnung!");
  // The lead byte of a VMF states the bits per sample: 8 is written as 08h.
  file.output.Write(ByteBuffer{LowByte(source.format.bits_per_sample)});
  // Limited to the stated length, so that chunks behind the samples are not converted. 7Fh becomes
  // 00h, 00h becomes 7Fh, and 80h stays.
  MapBlocks<InvertedSignMagnitude>(file.input, file.output, source.data_length);
}

}  // namespace

int main(int argc, char** argv) {
  return RunConverter(argc, argv,
                      {.banner = " -=> Fernoks RIFF WAVE (WAV) to VMF (4800Hz) Sample <=-",
                       .usage = kUsage,
                       .input_extension = ".wav",
                       .output_extension = ".vmf",
                       .message_end = "",
                       .convert = ConvertWavToVmf});
}
