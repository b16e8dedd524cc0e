#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/pc/bios.h"

inline int32_t TimeOfDayCentiseconds(const Bios& bios) {
  const TimeOfDay time = bios.GetTime();
  return ((time.hours * 60 + time.minutes) * 60 + time.seconds) * 100 + time.hundredths;
}

// How long a sequence may play, by the time of day.
class TimeLimit {
 public:
  explicit TimeLimit(const Bios& bios) : bios_(bios) {}

  // Nothing lifts the limit.
  void Set(std::optional<int32_t> centiseconds) { limit_ = centiseconds; }

  void StartCounting() {
    last_look_ = TimeOfDayCentiseconds(bios_);
    counted_ = 0;
  }

  // The time is summed from look to look, so that neither midnight nor a limit of several days misleads it.
  bool HasRunOut() {
    if (!limit_) return false;
    const int32_t now = TimeOfDayCentiseconds(bios_);
    counted_ += (now - std::exchange(last_look_, now) + kDay) % kDay;
    return counted_ >= *limit_;
  }

 private:
  static constexpr int32_t kDay = 24 * 60 * 60 * 100;

  const Bios& bios_;
  std::optional<int32_t> limit_;
  int32_t last_look_ = 0;
  int64_t counted_ = 0;
};
