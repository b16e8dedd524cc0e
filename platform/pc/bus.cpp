/*
 * Maps ports to devices and keeps the time of the nearest alarm. `next_alarm_` is the minimum over
 * the enlisted devices, so whatever changes an alarm ends in `FindNextAlarm`.
 */
#include "platform/pc/bus.h"

#include <algorithm>

void Bus::Connect(Device& device, uint16_t first_port, int count) {
  Enlist(device);
  for (size_t port = first_port; port < std::min<size_t>(first_port + count, kPortCount); ++port) {
    ports_[port] = &device;
  }
}

void Bus::SetAlarm(Device& device, Ticks time) {
  device.alarm_ = time;
  FindNextAlarm();
}

void Bus::Enlist(Device& device) {
  if (std::find(devices_.begin(), devices_.end(), &device) == devices_.end()) devices_.push_back(&device);
  FindNextAlarm();
}

void Bus::RingAlarms() {
  for (Device* device : devices_) {
    if (device->alarm_ > now_) continue;
    // Cleared before the call, so that `OnAlarm` can set the next one.
    device->alarm_ = kNever;
    device->OnAlarm();
  }
  FindNextAlarm();
}

void Bus::FindNextAlarm() {
  next_alarm_ = kNever;
  for (const Device* device : devices_) next_alarm_ = std::min(next_alarm_, device->alarm_);
}
