#pragma once

#include <chrono>
#include <list>

#include "platform/dos/key_codes.h"
#include "platform/pc/device.h"
#include "platform/pc/interrupt_table.h"

class Machine;

constexpr uint8_t kSystemServices = 0x15;
constexpr uint8_t kKeyboardServices = 0x16;
constexpr uint8_t kGetShiftState =
    0x02;  // A keyboard service: the function goes into AH, the result is in AL.

// The system clock: counts the ticks of IRQ 0 since midnight. The machine starts at midnight.
constexpr FarPointer kBiosTickCounter = {0x0040, 0x006C};
constexpr uint32_t kBiosTicksPerDay = 0x1800B0;

struct TimeOfDay {
  int hours, minutes, seconds, hundredths;
};

// The handlers behind the vectors at the start, and the keyboard controller's data port.
class Bios : public Device {
 public:
  explicit Bios(Machine& machine);

  // Calls the wait service, interrupt 15h function 86h. False when that reports failure.
  bool Wait(uint32_t microseconds);

  uint32_t TickCount() const;
  // As DOS derives it from the tick count.
  TimeOfDay GetTime() const;

  // Shows a key to whoever has hooked the keyboard interrupt.
  void Strike(Keystroke keystroke);

  uint8_t In(uint16_t /*port*/) override { return last_keystroke_.scan_code; }

 private:
  void Hook(uint8_t number, Routine handler);
  void CountTick();
  void ServeSystemCall(Registers& registers);

  Machine& machine_;
  std::list<FarCode> handlers_;
  Keystroke last_keystroke_;
};
