#pragma once

#include <chrono>
#include <thread>

#include "platform/host/ticks.h"

// Holds machine time to the host's, where no sound device sets the pace.
class HostClock {
 public:
  void WaitUntil(Ticks machine_time) {
    const auto elapsed = std::chrono::floor<std::chrono::microseconds>(machine_time);
    const auto now = std::chrono::steady_clock::now();
    // At the start, and after Ctrl+Z, there is no lost time to make up for.
    if (origin_ + elapsed < now - kLongestCatchUp) origin_ = now - elapsed;
    std::this_thread::sleep_until(origin_ + elapsed);
  }

 private:
  static constexpr std::chrono::milliseconds kLongestCatchUp{100};

  std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::time_point::min();
};
