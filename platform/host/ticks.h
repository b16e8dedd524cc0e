#pragma once

#include <chrono>
#include <cstdint>

constexpr int64_t kTimerRate = 1'193'182;
constexpr int64_t kProcessorRate = 33'000'000;
constexpr int64_t kMixerRate = 48'000;

// Machine time. A tick is a thousandth of a count of the 8253, so its periods and the OPL2's are whole
// numbers.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, kTimerRate * 1000>>;

using TimerCounts = std::chrono::duration<int64_t, std::ratio<1, kTimerRate>>;
using Cycles = std::chrono::duration<int64_t, std::ratio<1, kProcessorRate>>;
using Frames = std::chrono::duration<int64_t, std::ratio<1, kMixerRate>>;

constexpr Ticks kNever = Ticks::max();
