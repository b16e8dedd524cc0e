// The converters' input formats, built without the code under test.
#pragma once

#include <utility>
#include <vector>

#include "tests/support/wav_fixtures.h"

inline ByteBuffer Snd(uint16_t rate, const ByteBuffer& samples) {
  return ByteWriter().Le16(0).Le16(rate).Le32(0).Done() + samples;
}

// Schleichfahrt's PCM header.
inline ByteBuffer Schleichfahrt(uint32_t rate, uint32_t length) {
  return ByteWriter().Le32(length).Append(ByteBuffer(11)).Le32(64).Le32(rate).Le32(64).Le32(0).Done();
}

// A Macintosh sound resource, as far as the samples.
inline ByteBuffer Mac(uint16_t rate, uint32_t length) {
  return ByteWriter().Append(Noise(0x280)).Be16(rate).Be32(0).Be16(length - 2).Append(ByteBuffer(6)).Done();
}

inline ByteBuffer DiamondWare(uint16_t rate, uint32_t length) {
  return ByteWriter().Append(Noise(0x20)).Le16(rate).Le32(0).Le32(length).Append(Noise(0x16)).Done();
}

// Space Hulk's PCM file.
inline ByteBuffer GamePcm(uint8_t type, uint16_t rate, const ByteBuffer& data) {
  return ByteWriter().U8(0).U8(type).Be32(data.size()).Be16(rate).Done() + data;
}

// A SYN file's directory: rate 8000, the channels, and each entry's offset and length.
inline ByteBuffer Syn(uint16_t channels, const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
  ByteWriter head;
  head.Le16(8000).Le16(channels).Le32(entries.size());
  for (const auto& [offset, length] : entries) head.Le32(offset).Le32(length);
  return head.Done();
}
