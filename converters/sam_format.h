// SAM, the instrument sample of module players: signed 8-bit mono samples, and nothing else.
#pragma once

#include <cstdint>

// The file does not say; this is the rate that the tools take it to have.
constexpr uint32_t kSamRate = 22050;
