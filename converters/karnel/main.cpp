// Karnel: DiamondWare digitized sounds (signed samples) to SND.
#include "common/samples.h"
#include "converters/snd_conversion.h"

namespace {

// Writes the samples behind a 64-byte header as SND, with their sign flipped.
// ConvertDigitizedToSnd takes rate and length from the header, lets BeginSnd start the output and
// then maps as many bytes as the length says.
constexpr std::string_view kUsage = R"(Konvertiert Diamond Ware Digitized signed Sounddaten zum PC-Snd Format.
Verwendung:
                Karnel insound[.dwd] [outsound[.snd]]

insound  ... die Datei mit den Sounddaten, die konvertiert werden soll.
outsound ... Zieldatei.
Wildcards sind im insound-Filenamen erlaubt.
)";

struct DigitizedHeader {
  static constexpr size_t kSize = 0x40;
  static constexpr size_t kRateOffset = 0x20;
  static constexpr size_t kLengthOffset = 0x26;

  uint16_t sample_rate = 0;
  uint32_t sample_length = 0;

  // The upper half of the length is believed only if the file bears it out.
  static DigitizedHeader Parse(Bytes head, uint64_t file_size) {
    // In a file of 1064 bytes, a field of 000503E8 hex (328680) reaches past the end, so only its
    // lower half, 1000, is used.
    const uint32_t length = ByteReader(head, kLengthOffset).Le32();
    return {ByteReader(head, kRateOffset).Le16(), kSize + length <= file_size ? length : length & 0xFFFF};
  }
};

void ConvertDigitizedToSnd(Conversion& file) {
  const ByteBuffer head = ReadFixedHeader(file.input, DigitizedHeader::kSize);
  const auto header = DigitizedHeader::Parse(head, file.input.Size());
  BeginSnd(file, header.sample_rate, header.sample_length);
  // No seek comes before this: the samples are read from where ReadFixedHeader has left the input.
  MapBlocks<FlipSign>(file.input, file.output, header.sample_length);
}

}  // namespace

int main(int argc, char** argv) {
  // Unlike a converter that keeps the default of `onto_input`, this one refuses an output that
  // would be one of its inputs.
  return RunConverter(argc, argv,
                      {.banner = "Fernoks DiamondWare Digitized zu PcSND",
                       .usage = kUsage,
                       .input_extension = ".dwd",
                       .output_extension = ".snd",
                       .onto_input = OntoInput::Refused,
                       .takes_rate_switch = true,
                       .convert = ConvertDigitizedToSnd});
}
