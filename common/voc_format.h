// VOC: a header, then blocks of a type byte, a 24-bit length and a body. All fields are little-endian.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos/bytes.h"
#include "platform/dos/memory.h"

// A whole VOC file in one DOS block.
using VocImage = FarPointer;

constexpr std::string_view kVocSignature = "Creative Voice File";

struct VocFileHeader {
  static constexpr uint16_t kSize = 26;

  uint8_t end_of_text = 0x1A;
  uint16_t first_block = kSize;
  uint16_t version = 0x010A;

  // The signature and the check word are not tested.
  static VocFileHeader Parse(Bytes file);
  ByteBuffer Encode() const;
};

enum class VocBlockType : uint8_t {
  Terminator = 0,    // No length and no body.
  Sound = 1,         // Time constant, packing, samples.
  Continuation = 2,  // Samples.
  Silence = 3,       // Samples - 1 (16 bits), time constant.
  Marker = 4,        // Value (16 bits).
  Text = 5,
  RepeatStart = 6,  // Count (16 bits).
  RepeatEnd = 7,
  Extended = 8,  // Time constant (16 bits), packing, 0 for mono or 1 for stereo.
  NewSound = 9,  // Rate (32 bits), bits, channels, format (16 bits), four spare bytes, samples.
};

enum class VocPacking : uint8_t { Pcm8 = 0, Adpcm4 = 1, Adpcm3 = 2, Adpcm2 = 3 };

constexpr uint16_t kVocEndlessRepeat = 0xFFFF;

struct VocBlockHeader {
  static constexpr uint32_t kSize = 4;

  VocBlockType type = VocBlockType::Terminator;
  uint32_t length = 0;

  static VocBlockHeader Read(ByteReader& reader);
  ByteBuffer Encode() const;
};

// What stands in front of the samples of a sound block: its header, the time constant and the packing.
constexpr uint32_t kVocSoundHeadSize = VocBlockHeader::kSize + 2;
ByteBuffer EncodeVocSoundHead(uint32_t sample_bytes, uint8_t time_constant, VocPacking packing);

// The rates that have a time constant and fit 16 bits.
constexpr uint32_t kLowestSampleRate = 3907;
constexpr uint32_t kHighestSampleRate = 65535;
constexpr bool HasTimeConstant(uint32_t rate) {
  return rate >= kLowestSampleRate && rate <= kHighestSampleRate;
}

constexpr uint8_t RateToTimeConstant(uint16_t rate) { return 256 - 1000000 / rate; }
constexpr uint32_t TimeConstantToRate(uint8_t time_constant) { return 1000000 / (256 - time_constant); }
// An extended block's time constant gives the rate of all channels together.
constexpr uint32_t ExtendedTimeConstantToRate(uint16_t time_constant) {
  return 256000000 / (65536 - time_constant);
}
