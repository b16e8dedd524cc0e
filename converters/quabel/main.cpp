// Quabel: raw unsigned samples to raw signed ones, and back.
#include "common/samples.h"
#include "converters/converter_frame.h"
#include "converters/raw_tools.h"

namespace {

constexpr std::string_view kUsage =
    R"(Zum Konvertieren von unsigned-raw zu signed-raw Sounddaten (und umgekehrt).
Verwendung:
              Quabel insound [outsound[.sgn]]

insound  ... die Datei mit den Sounddaten, die konvertiert werden soll.
outsound ... Zieldatei. Wildcards sind im insound-Filenamen erlaubt.)";

// Unsigned samples have their silence at 80h, signed ones at 00h, and the two forms differ only in
// the top bit: 80h becomes 00h and FFh becomes 7Fh. The same step leads back, so the tool needs no
// switch for the direction, and a second run restores the samples.
void FlipRawSampleSign(Conversion& file) { MapBlocks<FlipSign>(file.input, file.output); }

}  // namespace

int main(int argc, char** argv) {
  return RunConverter(argc, argv,
                      {.banner = "Fernoks Quabel v1.00",
                       .usage = kUsage,
                       .needs_usage = RawToolNeedsUsage,
                       .input_extension = ".",
                       .output_extension = ".sgn",
                       .onto_input = OntoInput::Refused,
                       .message_end = "",
                       .convert = FlipRawSampleSign});
}
