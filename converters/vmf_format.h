// VMF, the voice file of Creatix: a lead byte that gives the bits per sample, then mono samples to the end.
// A sample is sign and magnitude: from 80h up it is the unsigned sample itself, below that it is the distance
// under silence.
#pragma once

#include <cstdint>

#include "common/samples.h"

constexpr uint8_t kVmfLeadByte = 8;
constexpr uint32_t kVmfRate = 4800;

// Takes the magnitude as it stands, so 00h and 80h are both silence.
constexpr uint8_t ExactSignMagnitude(uint8_t sample) {
  return sample < kSilence ? kSilence - sample : sample;
}

// Takes negative samples one step lower. No two bytes then mean the same, and the mapping is its own inverse.
constexpr uint8_t InvertedSignMagnitude(uint8_t sample) { return sample < kSilence ? sample ^ 0x7F : sample; }
