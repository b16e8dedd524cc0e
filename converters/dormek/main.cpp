// Dormek: raw 16-bit samples to raw 8-bit samples. It keeps the high byte and does not round.
#include "common/command_line.h"
#include "common/samples.h"
#include "converters/converter_frame.h"

namespace {

// Makes one byte of each 16-bit sample, read as a low and a high byte. RunConverter works through
// the files of the line and calls ReduceRawTo8Bit, which hands them to ReducePairs with one of two
// functions for the pair, chosen by "-s".
constexpr std::string_view kUsage = R"(Zum Konvertieren von 16bit Mono Raw Sound auf 8bit Mono
Verwendung:
               Dormek insound[.r16] [outsound[.raw]] [-s]

insound  ... die Datei mit den Sounddaten, die konvertiert werden soll.
outsound ... Zieldatei, falls weggelassen wird insound.raw genommen.
Bei -s werden die Daten von signed auf unsigned konvertiert.
Falls insound ohne Erweiterung angegeben wird, wird .R16 ergänzt, Wildcards
sind im Filenamen erlaubt (* entspricht also *.R16).)";

// The bytes FF 12 (4863) give 12 hex, and FF FF (-1) gives FF, still -1: cutting off the low byte
// rounds down, below zero too.
constexpr uint8_t SignedHighByte(uint8_t /*low*/, uint8_t high) { return high; }
// Silence, 00 00, becomes 80 hex, the middle of the unsigned range.
constexpr uint8_t UnsignedHighByte(uint8_t /*low*/, uint8_t high) { return FlipSign(high); }

void ReduceRawTo8Bit(Conversion& file) {
  if (HasWholeSwitch(file.parameters, "s")) {
    ReducePairs<UnsignedHighByte>(file.input, file.output);
  } else {
    ReducePairs<SignedHighByte>(file.input, file.output);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return RunConverter(argc, argv,
                      {.banner = " -=> Fernoks RawSnd 16bit auf 8bit v1.01 <=-",
                       .usage = kUsage,
                       .input_extension = ".r16",
                       .reads_its_output = true,
                       .output_extension = ".raw",
                       .message_end = "",
                       .convert = ReduceRawTo8Bit});
}
