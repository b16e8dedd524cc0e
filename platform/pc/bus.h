#pragma once

#include <array>
#include <vector>

#include "platform/pc/device.h"

// The machine's clock and its ports: what a device plugs into.
class Bus {
 public:
  Ticks Now() const { return now_; }

  // Lets the device answer at `count` ports from `first_port` on.
  void Connect(Device& device, uint16_t first_port, int count = 1);

  // A device has one alarm, which rings once. `kNever` cancels it.
  void SetAlarm(Device& device, Ticks time);

 protected:
  static constexpr size_t kPortCount = 0x400;

  Device* DeviceAt(uint16_t port) const { return port < kPortCount ? ports_[port] : nullptr; }
  void Enlist(Device& device);
  void RingAlarms();
  void FindNextAlarm();

  Ticks now_{0};
  Ticks next_alarm_ = kNever;
  std::vector<Device*> devices_;

 private:
  std::array<Device*, kPortCount> ports_ = {};
};
