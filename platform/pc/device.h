#pragma once

#include <cstdint>

#include "platform/host/ticks.h"

// What a port reads when nothing answers.
constexpr uint8_t kOpenBus = 0xFF;

// A chip or card. It is called at the machine's present time, and no time passes inside it.
class Device {
 public:
  Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  virtual ~Device() = default;

  virtual uint8_t In(uint16_t /*port*/) { return kOpenBus; }
  virtual void Out(uint16_t /*port*/, uint8_t /*value*/) {}

  // The time set with `Machine::SetAlarm` has come.
  virtual void OnAlarm() {}

  // Hands the mixer all sound up to the present. Called every few milliseconds.
  virtual void Render() {}

  // Whether notes are still ringing; at the end the machine gives them a moment.
  virtual bool IsSounding() const { return false; }

 private:
  friend class Bus;
  Ticks alarm_ = kNever;
};
