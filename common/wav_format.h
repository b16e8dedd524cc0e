// WAV: "RIFF", a length, "WAVE", then chunks of an id, a length and a body. All fields are little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/dos/bytes.h"
#include "platform/dos/files.h"

constexpr size_t kRiffHeadSize = 12;

// Whether these first bytes of a file say "RIFF" and "WAVE".
bool IsRiffWave(Bytes head);

struct RiffChunkHeader {
  static constexpr size_t kSize = 8;

  std::array<uint8_t, 4> id = {};
  uint32_t length = 0;
  uint64_t body = 0;  // Its position in the file.

  bool Is(std::string_view name) const { return HasTag(id, 0, name); }
};

// Goes from chunk to chunk. It only ever moves forward, so it ends whatever the lengths say.
class RiffChunkWalk {
 public:
  explicit RiffChunkWalk(InputFile& file, uint64_t start = 0) : file_(file), next_(start + kRiffHeadSize) {}

  // Nothing once the file holds no further whole header.
  std::optional<RiffChunkHeader> Next();
  std::optional<RiffChunkHeader> Find(std::string_view id);

 private:
  InputFile& file_;
  uint64_t next_;
  bool may_be_padded_ = false;
};

struct WavFormatChunk {
  static constexpr size_t kSize = 16;
  static constexpr uint16_t kPcm = 1;
  static constexpr uint16_t kAdpcm = 2;

  uint16_t format_tag = kPcm;
  uint16_t channels = 1;
  uint32_t sample_rate = 0;
  uint32_t bytes_per_second = 0;
  uint16_t block_align = 1;
  uint16_t bits_per_sample = 8;

  static WavFormatChunk Parse(Bytes body);
};

// The canonical head: one "fmt " chunk of 16 bytes, directly followed by the "data" chunk.
struct RiffWaveHeader {
  static constexpr size_t kSize = 44;
  static constexpr uint64_t kLargestDataLength = UINT32_MAX - (kSize - RiffChunkHeader::kSize);

  WavFormatChunk format;
  uint64_t data_length = 0;

  static RiffWaveHeader Mono8(uint32_t sample_rate, uint64_t data_length);
  // Reads the fields at their canonical offsets and tests nothing.
  static RiffWaveHeader Parse(Bytes head);
  ByteBuffer Encode() const;
};

// Finds "fmt " and then "data" by walking the chunks, and leaves the file at the first sample. The result's
// length is that of the samples that are really there: they end where the data chunk ends, or at the end of
// the file when its length is 0 or reaches past it. Nothing when the file is no WAV.
std::optional<RiffWaveHeader> SeekWavSamples(InputFile& file, uint64_t start = 0);

// The same for tools that convert whatever they are given: of a file that is no WAV, the first 44 bytes count
// as a canonical head and all the rest as samples.
RiffWaveHeader SeekWavSamplesUnchecked(InputFile& file);
