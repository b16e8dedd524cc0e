// Grendal: the PCM files of the game Schleichfahrt to WAV.
#include "common/voc_format.h"
#include "converters/converter_frame.h"

namespace {

// Puts a WAV header in place of the 31 bytes in front of the PCM samples, which are copied
// unchanged. ConvertPcmToWav first checks markers, rate and length, then settles the rate with the
// user, and only then writes. RunConverter supplies the files and the default rate of "-r".
constexpr std::string_view kUsage = R"(Zum Konvertieren von Schleichfahrt's PCM zum RIFF-Wav Format.
Verwendung:
               Grendal insound[.pcm] [outsound[.wav]] [-r]

insound  ... die Datei mit den Sounddaten, die konvertiert werden soll.
outsound ... Zieldatei, falls weggelassen wird insound.wav genommen.
Mittels '-r' kann ein Defaultwert für die Samplingrate angegeben werden.
Falls insound ohne Erweiterung angegeben wird, wird .PCM ergänzt, Wildcards
sind im Filenamen erlaubt (* entspricht also *.PCM).)";

// Little-endian: the length (32 bits), 11 zeros, a marker (32), the rate (32), the marker again, 4 zeros.
// Unsigned 8-bit mono samples follow.
struct ExtendedPcmHeader {
  // 4 + 11 + 4 + 4 + 4 + 4 bytes, the sum of the fields that Parse reads.
  static constexpr size_t kSize = 31;
  static constexpr uint32_t kMarker = 0x40;

  uint32_t data_length = 0;
  uint32_t sample_rate = 0;

  // Nothing when a marker or a zero is not in its place.
  static std::optional<ExtendedPcmHeader> Parse(Bytes head) {
    ByteReader reader(head);
    const uint32_t length = reader.Le32();
    // 4 + 4 + 3 bytes make up the 11 zeros. The reads move the reader on, so their order is the
    // layout of the file.
    if (reader.Le32() != 0 || reader.Le32() != 0 || reader.Le24() != 0) return std::nullopt;
    if (reader.Le32() != kMarker) return std::nullopt;
    const uint32_t rate = reader.Le32();
    if (reader.Le32() != kMarker || reader.Le32() != 0) return std::nullopt;
    return ExtendedPcmHeader{length, rate};
  }
};

void ConvertPcmToWav(Conversion& file) {
  const auto header = ExtendedPcmHeader::Parse(file.input.ReadAt(0, ExtendedPcmHeader::kSize));
  // The lines below use `header` without another test, so they rely on Refuse not returning.
  if (!header) Refuse(kFailedFile, "Fehler: insoundefile nicht im PCM Format.\n");
  if (header->sample_rate > kHighestSampleRate) {
    Refuse(kFailedFile, "Fehler: ungültige Sämplingrate im PCM.\n");
  }
  // The length must fit exactly: 1000 samples need a file of 1031 bytes, and one byte more or less
  // is refused. So the copy below can do without a length.
  if (ExtendedPcmHeader::kSize + header->data_length != file.input.Size()) {
    Refuse(kFailedFile, "Fehler: ungültige Länge im PCM.\n");
  }
  // Asked only after the checks, so that nobody has to choose a rate for a file that is then
  // refused. The answer changes the header alone, not the samples.
  const uint32_t rate = ConfirmRateOverride(file.keyboard, header->sample_rate, file.default_rate);
  WriteWavHeader(file.output, RiffWaveHeader::Mono8(rate, header->data_length));
  CopyBlocks64K(file.input, file.output);
}

}  // namespace

int main(int argc, char** argv) {
  return RunConverter(argc, argv,
                      {.banner = " -=> Fernoks Grendal v1.00 <=-",
                       .usage = kUsage,
                       .input_extension = ".pcm",
                       .output_extension = ".wav",
                       .takes_rate_switch = true,
                       .convert = ConvertPcmToWav});
}
