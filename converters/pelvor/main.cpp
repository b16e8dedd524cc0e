// Pelvor: puts an SND header in front of raw unsigned samples.
#include "common/snd_format.h"
#include "common/voc_format.h"
#include "converters/converter_frame.h"
#include "converters/raw_tools.h"

namespace {

constexpr std::string_view kUsage = R"(Zum Konvertieren von unsigned raw Sounddaten zum SND Format.
Verwendung:
              Pelvor insound [outsound[.snd]] [-rrate]

insound  ... die Datei mit den Sounddaten, die konvertiert werden soll.
outsound ... Zieldatei. Wildcards sind im insound-Filenamen erlaubt.
Mittels '-r' kann ein Defaultwert für die Samplingrate angegeben werden.)";

// Turns "  8000 Hz" into "8000". In a line of nothing but blanks the first search finds no place,
// the whole line is erased and the result is empty.
std::string FirstWord(std::string line) {
  constexpr std::string_view kBlanks = " \t";
  line.erase(0, line.find_first_not_of(kBlanks));
  return line.substr(0, line.find_first_of(kBlanks));
}

// A typed rate may be lower than "-r" allows.
uint16_t AskForRate(Keyboard& keyboard) {
  for (;;) {
    Write("Samplingrate eingeben: ");
    // An empty line or a text that is no number becomes 0, falls below the range and leads to the
    // next prompt. The test works on 64 bits, so a number too large for the 16-bit result is not
    // wrapped into a valid rate first.
    const int64_t rate = ParseInteger(FirstWord(keyboard.ReadLine())).value_or(0);
    if (rate >= 1 && rate <= kHighestSampleRate) return rate;
  }
}

void ConvertRawToSnd(Conversion& file) {
  if (file.default_rate) ShowRate(*file.default_rate);
  // The keyboard is asked only when no rate was given as a switch, and then anew for each file, as
  // raw samples do not tell their rate.
  const SndHeader header = {file.default_rate ? *file.default_rate : AskForRate(file.keyboard)};
  file.output.Write(header.Encode());
  CopyBlocks64K(file.input, file.output);
}

}  // namespace

int main(int argc, char** argv) {
  return RunConverter(argc, argv,
                      {.banner = "Fernoks Pelvor v1.00",
                       .usage = kUsage,
                       .needs_usage = RawToolNeedsUsage,
                       .input_extension = ".",
                       .output_extension = ".snd",
                       .onto_input = OntoInput::Refused,
                       .takes_rate_switch = true,
                       .message_end = "",
                       .convert = ConvertRawToSnd});
}
