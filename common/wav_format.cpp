/*
 * Reads and writes WAV heads. A chunk walk steps through the file by the stated lengths, and the
 * seek functions use it to find the format and then the samples. They leave the input at the first
 * sample, so callers can read on from there. Encoding writes only the canonical 44-byte head.
 */
#include "common/wav_format.h"

namespace {

constexpr size_t kWaveTagOffset = 8;
constexpr size_t kCanonicalFormatOffset = 20;
constexpr size_t kCanonicalDataLengthOffset = 40;

// In the extensible form the real format tag stands further on, at the start of a GUID.
constexpr uint16_t kExtensibleTag = 0xFFFE;
// Counted from the start of the chunk's body: 16 bytes of common fields, then the extension's
// size, the valid bits and the channel mask (2 + 2 + 4).
constexpr size_t kSubformatOffset = 24;

std::optional<WavFormatChunk> ReadFormat(InputFile& file, const RiffChunkHeader& chunk) {
  // At most 26 bytes are read, however long the chunk claims to be. The walk seeks for itself, so
  // this read does not disturb it.
  const ByteBuffer body = file.ReadAt(chunk.body, std::min<uint64_t>(chunk.length, kSubformatOffset + 2));
  if (body.size() < WavFormatChunk::kSize) return std::nullopt;
  WavFormatChunk format = WavFormatChunk::Parse(body);
  // An extensible chunk too short to hold the real tag keeps FFFEh, which later counts as not PCM.
  if (format.format_tag == kExtensibleTag && body.size() == kSubformatOffset + 2) {
    format.format_tag = ByteReader(body, kSubformatOffset).Le16();
  }
  return format;
}

}  // namespace

bool IsRiffWave(Bytes head) { return HasTag(head, 0, "RIFF") && HasTag(head, kWaveTagOffset, "WAVE"); }

// A chunk with its body at 20 and a length of 5 puts the next header at 25, or at 26 if the byte
// at 25 is zero. That test needs the previous chunk's parity, so it comes before anything else.
std::optional<RiffChunkHeader> RiffChunkWalk::Next() {
  // Most writers put a zero behind a chunk of odd length; some do not.
  if (may_be_padded_ && file_.ReadAt(next_, 1) == ByteBuffer{0}) ++next_;
  may_be_padded_ = false;

  std::array<uint8_t, RiffChunkHeader::kSize> bytes;
  // Reading the header leaves the file at the chunk's body. `SeekWavSamples` relies on this to end
  // at the first sample.
  if (!file_.Seek(next_) || file_.Read(bytes).size() < bytes.size()) return std::nullopt;
  RiffChunkHeader chunk = {.body = file_.Position()};
  std::copy_n(bytes.begin(), chunk.id.size(), chunk.id.begin());
  chunk.length = ByteReader(bytes, chunk.id.size()).Le32();
  // Added in 64 bits, so even the largest 32-bit length cannot wrap round and send the walk
  // backwards.
  next_ = chunk.body + chunk.length;
  may_be_padded_ = chunk.length % 2 != 0;
  return chunk;
}

// The search goes on behind the last chunk returned and never goes back, so chunks must be asked
// for in file order.
std::optional<RiffChunkHeader> RiffChunkWalk::Find(std::string_view id) {
  std::optional<RiffChunkHeader> chunk = Next();
  while (chunk && !chunk->Is(id)) chunk = Next();
  return chunk;
}

WavFormatChunk WavFormatChunk::Parse(Bytes body) {
  ByteReader reader(body);
  return {.format_tag = reader.Le16(),
          .channels = reader.Le16(),
          .sample_rate = reader.Le32(),
          .bytes_per_second = reader.Le32(),
          .block_align = reader.Le16(),
          .bits_per_sample = reader.Le16()};
}

RiffWaveHeader RiffWaveHeader::Mono8(uint32_t sample_rate, uint64_t data_length) {
  // One byte per frame makes the byte rate equal to the sample rate. The other fields keep their
  // defaults: PCM, one channel, 8 bits.
  return {{.sample_rate = sample_rate, .bytes_per_second = sample_rate}, data_length};
}

RiffWaveHeader RiffWaveHeader::Parse(Bytes head) {
  return {WavFormatChunk::Parse(Slice(head, kCanonicalFormatOffset)),
          ByteReader(head, kCanonicalDataLengthOffset).Le32()};
}

ByteBuffer RiffWaveHeader::Encode() const {
  ByteWriter writer;
  // The RIFF length leaves out its own 8 bytes: 1000 data bytes give 1036. Beyond
  // `kLargestDataLength` the sum no longer fits its 32-bit field.
  writer.Text("RIFF").Le32(kSize - RiffChunkHeader::kSize + data_length).Text("WAVE");
  writer.Text("fmt ").Le32(WavFormatChunk::kSize).Le16(format.format_tag).Le16(format.channels);
  writer.Le32(format.sample_rate).Le32(format.bytes_per_second);
  writer.Le16(format.block_align).Le16(format.bits_per_sample);
  return writer.Text("data").Le32(data_length).Done();
}

std::optional<RiffWaveHeader> SeekWavSamples(InputFile& file, uint64_t start) {
  if (!IsRiffWave(file.ReadAt(start, kRiffHeadSize))) return std::nullopt;
  RiffChunkWalk walk(file, start);
  const auto format_chunk = walk.Find("fmt ");
  const auto format = format_chunk ? ReadFormat(file, *format_chunk) : std::nullopt;
  // A data chunk that stands before the format chunk is not found, because the walk has already
  // passed it.
  const auto data = format ? walk.Find("data") : std::nullopt;
  if (!data) return std::nullopt;
  // Writers that cannot seek back leave the length at 0 or at its largest value.
  const bool open_ended = data->length == 0 || data->length > file.Remaining();
  // The file stands at the body of the data chunk, so `Remaining` counts samples only: a stated
  // 5000 with 3000 bytes left gives 3000.
  return RiffWaveHeader{*format, open_ended ? file.Remaining() : data->length};
}

RiffWaveHeader SeekWavSamplesUnchecked(InputFile& file) {
  if (const auto header = SeekWavSamples(file)) return *header;
  // The failed search may have moved the file, so the head is read again from offset 0 before the
  // remainder is counted.
  const WavFormatChunk format = RiffWaveHeader::Parse(file.ReadAt(0, RiffWaveHeader::kSize)).format;
  return {format, file.Remaining()};
}
