// Yorvel: Macintosh raw sounds to SND.
#include "converters/snd_conversion.h"

namespace {

// Reads a header of fixed size, takes the rate and the sample length from it, and copies that many
// bytes unchanged behind the start of an SND. The steps follow the order of the input, so nothing
// has to seek back.
constexpr std::string_view kUsage =
    R"(Zum Konvertieren von Mac unsigned raw Sounddaten (SND) zum PC-Snd Format.
Verwendung:
                Yorvel insound [outsound[.snd]] [-rrate]

insound  ... die Datei mit den Sounddaten, die konvertiert werden soll.
outsound ... Zieldatei.
Wildcards sind im insound-Filenamen erlaubt.
Mittels '-r' kann ein Defaultwert für die Samplingrate angegeben werden.
(für Tirpo und späteres Wav sollte diese maximal 22050 sein.)

Die Mac unsigned Raw Dateien haben folgendes Aussehen:
     ■ 0000-0280 irgend ein Headermüll mit Filenamen, etc.
     ■ 0280-0282 Sampling Rate in HI LO Format.
     ■ 0282-0285 00
     ■ 0286-0287 Länge der Sampledaten -2
     ■ 0288-0289 00
     ■ 028A-028B Länge der Sampledaten -1
     ■ 028C-028D 00 3C
     ■ 028E-028E+Länge  Sampledaten
     ■ ....-Fileende irgend ein weiterer Headermüll.)";

// Laid out as the usage text shows.
struct MacRawHeader {
  static constexpr size_t kSize = 0x28E;
  static constexpr size_t kRateOffset = 0x280;
  static constexpr size_t kLengthOffset = 0x286;

  uint16_t sample_rate = 0;
  // Wider than the stored field, because the largest stored value, 0xFFFF, stands for 65537 bytes.
  uint32_t sample_length = 0;

  static MacRawHeader Parse(Bytes head) {
    // Both fields have their high byte first, so the bytes 56 22 (hex) give 22050. A stored length
    // of 0x0FFE gives 4096. With a plain 2 the sum would be a signed int, which the braces refuse
    // to narrow.
    return {ByteReader(head, kRateOffset).Be16(), ByteReader(head, kLengthOffset).Be16() + 2U};
  }
};

void ConvertMacRawToSnd(Conversion& file) {
  const auto header = MacRawHeader::Parse(ReadFixedHeader(file.input, MacRawHeader::kSize));
  BeginSnd(file, header.sample_rate, header.sample_length);
  // The explicit length keeps whatever follows the samples out of the output.
  CopyBlocks64K(file.input, file.output, header.sample_length);
}

}  // namespace

int main(int argc, char** argv) {
  return RunConverter(argc, argv,
                      {.banner = " -=> Fernoks MacSND zu PcSND <=-",
                       .usage = kUsage,
                       .input_extension = ".",
                       .output_extension = ".snd",
                       .onto_input = OntoInput::Refused,
                       .takes_rate_switch = true,
                       .convert = ConvertMacRawToSnd});
}
