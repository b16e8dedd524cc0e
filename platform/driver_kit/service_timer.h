#pragma once

#include <functional>
#include <optional>

#include "platform/pc/machine.h"

// Speeds the system timer up to run a service from its interrupt. The handler that was there before is still
// called 18.2 times a second, so the system clock keeps its rate.
class ServiceTimer {
 public:
  static constexpr int kRate = 120;

  // The interrupt handler gets the address `entry`.
  ServiceTimer(Machine& machine, FarPointer entry, std::function<void()> service);

  // Either does nothing when the timer is already in that state.
  void Start();
  void Stop();

 private:
  void Program(uint32_t count, FarPointer handler);
  void OnInterrupt(Registers& registers);

  Machine& machine_;
  std::function<void()> service_;
  FarCode handler_;
  std::optional<FarPointer> previous_handler_;
  uint32_t counts_since_system_tick_ = 0;
};
