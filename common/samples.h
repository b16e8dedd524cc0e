// What the tools do to single samples. 8-bit samples are unsigned, with silence at 80h, unless told
// otherwise.
#pragma once

#include <cstdint>

constexpr uint8_t kSilence = 0x80;

// Unsigned to two's complement, and back.
constexpr uint8_t FlipSign(uint8_t sample) { return sample ^ 0x80; }

// Rounded down.
constexpr uint8_t MeanOf(uint8_t first, uint8_t second) { return (first + second) >> 1; }

// A signed 16-bit sample, rounded to 8 bits. The high bytes 7Fh and FFh are not rounded up: the carry
// would change the sign.
constexpr uint8_t To8Bit(uint8_t low, uint8_t high) {
  return FlipSign(high + ((high & 0x7F) != 0x7F ? low >> 7 : 0));
}
