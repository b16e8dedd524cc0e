#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

// How the DSP's ADPCM forms divide a byte into codes, from the top bit down.
struct AdpcmPacking {
  int codes_per_byte;
  std::array<int, 4> code_bits;
  int shift;  // Of every step.
};

constexpr AdpcmPacking kAdpcm4Bits = {2, {4, 4}, 0};
constexpr AdpcmPacking kAdpcm3Bits = {3, {3, 3, 2}, 0};
constexpr AdpcmPacking kAdpcm2Bits = {4, {2, 2, 2, 2}, 2};

// A code is a sign bit and a magnitude, by which the level moves. Large magnitudes widen the step, zero
// narrows it.
class AdpcmDecoder {
 public:
  void Restart(uint8_t reference) {
    level_ = reference;
    scale_ = 0;
  }

  uint8_t Decode(int code, int bits, int shift) {
    const int sign_bit = 1 << (bits - 1);
    const int magnitude = code & (sign_bit - 1);
    const int step = magnitude << (scale_ + shift);
    level_ = std::clamp(code & sign_bit ? level_ - step : level_ + step, 0, 255);
    if (magnitude >= 2 * bits - 3) scale_ = std::min(scale_ + 1, kLargestScale);
    if (magnitude == 0) scale_ = std::max(scale_ - 1, 0);
    return level_;
  }

 private:
  static constexpr int kLargestScale = 3;

  int level_ = 0x80;
  int scale_ = 0;
};
