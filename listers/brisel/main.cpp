// Brisel: lists the chunks of WAV files.
#include <algorithm>

#include "common/wav_format.h"
#include "listers/lister_frame.h"

namespace {

// Prints the RIFF head, then goes once through the chunks, first up to "fmt " and from there to
// "data". Small chunks on the way are dumped in hex. At the end the file size is compared with
// what the stored lengths lead one to expect. A missing or short format, or missing data, ends the
// listing with a fault.
constexpr std::string_view kHelp = R"(VERWENDUNG:
    Brisel wavfile[.wav]                            (Wildcards erlaubt)
ZWECK:
    Auflisten der Headerinformation eines RIFF Wav Files.
)";

constexpr std::string_view kNoWav = "Ungültiger Wert - Kein WAV.";
// Also bounds how much DumpChunk reads into memory, as longer chunks are not passed to it.
constexpr uint32_t kLargestDump = 255;
constexpr size_t kDumpRow = 32;

// The listing shows and compares 32-bit fields as signed numbers.
int64_t Signed(uint32_t value) { return static_cast<int32_t>(value); }

std::string LengthText(int64_t length) { return Concat(length, " (", HexLongText(length), "h)"); }

void ListChunkHeader(Bytes id, uint32_t length) {
  WriteLine("    ", FileText(id), " ", LengthText(Signed(length)));
}

void DumpChunk(InputFile& input, const RiffChunkHeader& chunk) {
  const ByteBuffer body = input.ReadAt(chunk.body, chunk.length);
  // Because of the "<=", a body of 32 bytes is followed by an empty row, and an empty body still
  // gets one row.
  for (size_t row = 0; row <= body.size(); row += kDumpRow) {
    WriteLine("        ", HexBytesText(Slice(Bytes(body), row, kDumpRow)));
  }
}

// Returns the RIFF length.
uint32_t ListRiffHead(Bytes head) {
  ByteReader reader(head);
  WriteItem("RIFF-HEADER", RiffChunkHeader::kSize);
  const Bytes id = reader.Take(4);
  const uint32_t length = reader.Le32();
  if (!reader.Overran()) ListChunkHeader(id, length);
  const Bytes form = reader.Take(4);
  if (!reader.Overran()) WriteLine("    ", FileText(form));
  return length;
}

// Lists the chunks up to the one named, and its header. In front of "fmt " large chunks get no line.
std::optional<RiffChunkHeader> ListChunksUpTo(std::string_view id, RiffChunkWalk& walk, InputFile& input) {
  // The walk belongs to the caller and moves on with each chunk. A later call therefore continues
  // behind the chunk found here and does not see earlier ones again.
  while (const auto chunk = walk.Next()) {
    const bool small = chunk->length <= kLargestDump;
    if (small || chunk->Is(id) || id != "fmt ") ListChunkHeader(chunk->id, chunk->length);
    if (chunk->Is(id)) return chunk;
    // Reached just for chunks other than the one sought, whose contents are left to the caller.
    if (small) DumpChunk(input, *chunk);
  }
  return std::nullopt;
}

std::string ChannelsText(uint16_t channels) {
  if (channels == 1) return "1, mono";
  if (channels == 2) return "2, stereo";
  return Concat("unbekannte Kanalnummer: ", channels);
}

bool ListFormat(InputFile& input, const RiffChunkHeader& chunk) {
  const ByteBuffer body = input.ReadAt(chunk.body, WavFormatChunk::kSize);
  // Both sizes matter: the chunk may claim too few bytes although more follow in the file, or
  // claim enough and be cut off. Bytes beyond the known fields are accepted but not shown.
  if (std::min<size_t>(chunk.length, body.size()) < WavFormatChunk::kSize) return false;
  const auto format = WavFormatChunk::Parse(body);
  const uint16_t tag = format.format_tag;
  WriteDetail("Format",
              tag == WavFormatChunk::kPcm ? "nicht komprimiert" : Concat("unbekanntes Format: ", tag),
              HexWordText(tag));
  WriteDetail("Kanäle", ChannelsText(format.channels), HexWordText(format.channels));
  WriteDetail("Sampling Rate", Concat(Signed(format.sample_rate), "Hz"), HexLongText(format.sample_rate));
  WriteDetail("Bytes/s", Signed(format.bytes_per_second), HexLongText(format.bytes_per_second));
  WriteDetail("Bytes/Sample", format.block_align, HexWordText(format.block_align));
  WriteDetail("Bit/Sample", format.bits_per_sample, HexWordText(format.bits_per_sample));
  return true;
}

// Writers disagree on what the lengths count, so only a size that fits no reading of them is a fault.
void CheckSize(int64_t size, int64_t riff_length, int64_t format_length, int64_t data_length) {
  constexpr int64_t kHeader = RiffChunkHeader::kSize;
  // RIFF pads chunks of odd length to an even one, and the chunk's own length does not count that
  // byte.
  constexpr int64_t kPadByte = 1;
  const int64_t by_riff = kHeader + riff_length;
  const int64_t by_data = int64_t{kRiffHeadSize} + data_length;
  const int64_t by_chunks = by_data + format_length + 2 * kHeader;
  const std::string expected = LengthText(std::max({by_riff, by_chunks, by_data}));
  if (size > std::max({by_riff, by_chunks + kPadByte, by_data + kPadByte})) {
    WriteFault("WAV ist zu lang. Soll: " + expected);
  }
  if (size < std::min({by_riff, by_chunks, by_data})) {
    WriteFault("Unerwartetes Ende des WAV. Soll: " + expected);
  }
}

void ListChunks(InputFile& input) {
  const ByteBuffer head = input.ReadAt(0, kRiffHeadSize);
  const uint32_t riff_length = ListRiffHead(head);
  // The head has been listed by now, so a file that is no WAV still shows what it starts with.
  if (!IsRiffWave(head)) return WriteFault(kNoWav);

  RiffChunkWalk walk(input);
  const auto format = ListChunksUpTo("fmt ", walk, input);
  if (!format || !ListFormat(input, *format)) return WriteFault(kNoWav);
  // Uses the same walk, so a "data" chunk in front of "fmt " is not found here.
  const auto data = ListChunksUpTo("data", walk, input);
  if (!data) return WriteFault("Unerwartetes Ende des WAV. Kein data Chunk.");
  CheckSize(input.Size(), Signed(riff_length), Signed(format->length), Signed(data->length));
}

void ListWavFile(Listing& file) {
  ListFramed(file, [&] {
    ListChunks(file.input);
    // The size is returned even when ListChunks has stopped early at a fault.
    return file.input.Size();
  });
}

int WavListerMain(int argc, char** argv) {
  return RunLister(
      argc, argv,
      {.banner = "Fernoks WAV HEADER Lister v1.02", .help = kHelp, .extension = ".wav", .list = ListWavFile});
}

}  // namespace

int main(int argc, char** argv) { return WavListerMain(argc, argv); }
