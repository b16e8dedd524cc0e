// WAV files, built without the code under test.
#pragma once

#include "tests/support/program_test.h"

inline ByteBuffer Chunk(std::string_view id, const ByteBuffer& body,
                        std::optional<uint32_t> stated_length = {}) {
  // A stated length can disagree with the body, which makes a damaged file. No pad byte follows a
  // body of odd length.
  return ByteWriter().Text(id).Le32(stated_length.value_or(body.size())).Append(body).Done();
}

inline ByteBuffer Riff(const ByteBuffer& chunks) { return Chunk("RIFF", AsBytes("WAVE") + chunks); }

inline ByteBuffer FormatChunk(uint32_t rate, uint16_t bits = 8, uint16_t channels = 1, uint16_t tag = 1) {
  // Bytes that one sample of all channels takes: 2 channels of 16 bits give 4, so a rate of 8000
  // states 32000 bytes a second.
  const uint16_t frame = channels * bits / 8;
  return Chunk(
      "fmt ",
      ByteWriter().Le16(tag).Le16(channels).Le32(rate).Le32(rate * frame).Le16(frame).Le16(bits).Done());
}

inline ByteBuffer Wav(const ByteBuffer& samples, uint32_t rate = 8000, uint16_t bits = 8,
                      uint16_t channels = 1) {
  return Riff(FormatChunk(rate, bits, channels) + Chunk("data", samples));
}
