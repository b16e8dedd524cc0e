// Gaspel: 8-bit stereo WAV to 8-bit mono WAV.
#include "converters/wav_reducer.h"

namespace {

// Mixes the two channels of an 8-bit WAV into one. ReduceStereoWav only states which format is
// accepted and what to say of another; ReduceWav does the work with MeanOf, once for each file
// that RunConverter hands over.
constexpr std::string_view kUsage = R"(Zum Konvertieren von 8bit Stereo Wav auf 8bit Mono Wav
Verwendung:
               Gaspel insound[.wst] [outsound[.wav]]

insound  ... die Datei mit den Sounddaten, die konvertiert werden soll.
outsound ... Zieldatei, falls weggelassen wird insound.wav genommen.
Falls insound ohne Erweiterung angegeben wird, wird .WST ergänzt, Wildcards
sind im Filenamen erlaubt (* entspricht also *.WST).)";

void ReduceStereoWav(Conversion& file) {
  ReduceWav<MeanOf>(file, {.channels = 2,
                           .bits_per_sample = 8,
                           .refusal = "Fehler: insoundefile nicht im WAV 8bit Stereo Format."});
}

}  // namespace

int main(int argc, char** argv) {
  // Inputs may end in .wav as well. Without an output name, x.wav would then be its own target,
  // and by the default of `onto_input` the result goes to standard output instead.
  return RunConverter(argc, argv,
                      {.banner = "Fernoks Wav Stereo 8bit auf Mono 8bit v1.00",
                       .usage = kUsage,
                       .input_extension = ".wst",
                       .reads_its_output = true,
                       .output_extension = ".wav",
                       .message_end = "",
                       .convert = ReduceStereoWav});
}
