// The Sound Blaster and the speaker play 8-bit mono, so what plays a WAV reduces PCM to that, in place.
#pragma once

#include "common/samples.h"
#include "common/wav_format.h"

// Returns the first half of the bytes, which then holds one sample for each pair.
template <uint8_t (*Reduce)(uint8_t, uint8_t)>
MutableBytes HalveInPlace(MutableBytes bytes) {
  const MutableBytes halved = bytes.first(bytes.size() / 2);
  for (size_t i = 0; i < halved.size(); ++i) halved[i] = Reduce(bytes[2 * i], bytes[2 * i + 1]);
  return halved;
}

inline MutableBytes Convert16To8Bit(MutableBytes samples) { return HalveInPlace<To8Bit>(samples); }
inline MutableBytes StereoToMono(MutableBytes samples) { return HalveInPlace<MeanOf>(samples); }

// The most bytes that make one sample; a piece of a file must hold a multiple of them.
constexpr size_t kLargestWavFrame = 4;

// Every other encoding stays as it is, and is played as bytes.
inline MutableBytes ReduceTo8BitMono(MutableBytes samples, const WavFormatChunk& format) {
  if (format.format_tag != WavFormatChunk::kPcm) return samples;
  if (format.bits_per_sample == 16) samples = Convert16To8Bit(samples);
  if (format.channels == 2) samples = StereoToMono(samples);
  return samples;
}
