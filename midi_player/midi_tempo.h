#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// The length of a tick, in whole microseconds.
class MidiTempo {
 public:
  // The division must not be 0.
  MidiTempo(uint16_t division, double speed_factor) : division_(division), speed_factor_(speed_factor) {}

  void SetQuarterNote(uint32_t microseconds) { quarter_note_ = microseconds; }

  int32_t MicrosecondsPerTick() const {
    const uint32_t unscaled = quarter_note_ / division_;
    return static_cast<int32_t>(std::min<double>(std::round(unscaled * speed_factor_), INT32_MAX));
  }

 private:
  uint16_t division_;
  double speed_factor_;
  uint32_t quarter_note_ = 500'000;  // 120 beats a minute.
};
