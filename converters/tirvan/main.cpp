// Tirvan: 16-bit mono WAV to 8-bit mono WAV.
#include "converters/wav_reducer.h"

namespace {

constexpr std::string_view kUsage = R"(Zum Konvertieren von 16bit Mono Wav auf 8bit Mono Wav
Verwendung:
               Tirvan insound[.w16] [outsound[.wav]]

insound  ... die Datei mit den Sounddaten, die konvertiert werden soll.
outsound ... Zieldatei, falls weggelassen wird insound.wav genommen.
Dabei werden die 16bit unsigned Daten auf 8bit signed Daten gerundet.
Falls insound ohne Erweiterung angegeben wird, wird .W16 ergänzt, Wildcards
sind im Filenamen erlaubt (* entspricht also *.W16).)";

// Names what a source has to be, one channel of 16 bits, and the text for a file that is anything
// else. The work is left to ReduceWav, with To8Bit as the step for the samples.
void Reduce16BitWav(Conversion& file) {
  ReduceWav<To8Bit>(file, {.channels = 1,
                           .bits_per_sample = 16,
                           .refusal = "Fehler: insoundefile nicht im WAV 16bit Mono Format."});
}

}  // namespace

// Source and target are both WAVs, so the extensions keep them apart: "tirvan voice" reads
// voice.w16 and writes voice.wav.
int main(int argc, char** argv) {
  return RunConverter(argc, argv,
                      {.banner = " -=> Fernoks Wav 16bit auf 8bit v1.02 <=-",
                       .usage = kUsage,
                       .input_extension = ".w16",
                       .reads_its_output = true,
                       .output_extension = ".wav",
                       .message_end = "",
                       .convert = Reduce16BitWav});
}
