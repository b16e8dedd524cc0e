// SND: 00 00, the rate (16 bits, little-endian), 00 00 00 00, then unsigned 8-bit mono samples to the end.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/dos/bytes.h"

struct SndHeader {
  static constexpr size_t kSize = 8;

  uint16_t sample_rate = 0;

  // Nothing when the file does not begin with such a header.
  static std::optional<SndHeader> Parse(Bytes file) {
    ByteReader reader(file);
    const uint16_t before = reader.Le16();
    const SndHeader header = {reader.Le16()};
    if (before != 0 || reader.Le32() != 0 || reader.Overran()) return std::nullopt;
    return header;
  }

  ByteBuffer Encode() const { return ByteWriter().Le16(0).Le16(sample_rate).Le32(0).Done(); }
};
