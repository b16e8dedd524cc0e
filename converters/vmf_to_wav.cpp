/*
 * Holds what the versions of Fenrow share in turning VMF into WAV. A version brings its name, its
 * number and its conversion function; RunFenrow builds the banner and the usage text from them and
 * hands all to RunConverter. The other two functions are steps for a conversion: the bits that the
 * lead byte gives can go into the WAV format.
 */
#include "converters/vmf_to_wav.h"

namespace {

std::string Usage(std::string_view program) {
  return Concat(R"(Zum Konvertieren von VMF (Creatix Format, 4800Hz) zum RIFF-Wav Format.
Verwendung:
               )",
                program, R"( insound[.vmf] [outsound[.wav]] [-i]

insound  ... die Datei mit den Sounddaten, die konvertiert werden soll.
outsound ... Zieldatei, falls weggelassen wird insound.wav genommen.
Bei -i wird auf doppelte Samplingrate (9600Hz) interpoliert.
Falls insound ohne Erweiterung angegeben wird, wird .VMF ergänzt, Wildcards
sind im Filenamen erlaubt (* entspricht also *.VMF).)");
}

}  // namespace

// An unexpected lead byte only draws a warning and is returned as it stands. An empty file fails
// the comparison too, and then 8 bits are assumed.
uint8_t ReadVmfLeadByte(Conversion& file) {
  const ByteBuffer lead = file.input.ReadAt(0, 1);
  if (lead != ByteBuffer{kVmfLeadByte}) {
    Write("Warnung: ", file.name, " möglicherweise nicht im VMF Format (oder nicht beginnend mit 08)");
  }
  return lead.empty() ? kVmfLeadByte : lead.front();
}

// For a single channel, so a frame is one sample: 8 bits at 9600 Hz give a frame of 1 byte and
// 9600 bytes per second.
WavFormatChunk VmfWavFormat(uint32_t rate, uint8_t bits) {
  const uint16_t bytes = bits / 8;
  return {
      .sample_rate = rate, .bytes_per_second = rate * bytes, .block_align = bytes, .bits_per_sample = bits};
}

int RunFenrow(int argc, char** argv, const FenrowVersion& version) {
  // Banner and usage are named variables, so they last until RunConverter returns.
  const std::string banner = Concat(" -=> Fernoks Fenrow v", version.number, " <=-");
  const std::string usage = Usage(version.name);
  return RunConverter(argc, argv,
                      {.banner = banner,
                       .usage = usage,
                       .input_extension = ".vmf",
                       .output_extension = ".wav",
                       .message_end = "",
                       .convert = version.convert});
}
