#pragma once

#include <array>
#include <optional>

#include "platform/pc/device.h"
#include "platform/pc/ports.h"

class Machine;

// What hangs on the output of a timer channel, and works out that output from how the channel is programmed.
class TimerChannel {
 public:
  virtual ~TimerChannel() = default;

  // A control word: the channel stops until it gets a count.
  virtual void SetMode(TimerMode mode) = 0;
  // From 1 to 65536.
  virtual void Load(uint32_t count) = 0;
};

// The 8253. Its counters cannot be read back, and do not count in BCD.
//
//   40h to 42h  write  a channel's count, in the bytes that its control word announced
//   43h         write  control word: channel (bits 7-6), access (5-4), mode (3-1)
class Timer : public Device, private TimerChannel {
 public:
  explicit Timer(Machine& machine);

  void AttachToChannel2(TimerChannel& speaker) { counters_[2].channel = &speaker; }

  void Out(uint16_t port, uint8_t value) override;
  void OnAlarm() override;

 private:
  struct Counter {
    TimerChannel* channel = nullptr;
    TimerAccess access = TimerAccess::LowThenHigh;
    std::optional<uint8_t> low_byte;
  };

  void WriteControlWord(uint8_t value);
  static void WriteCount(Counter& counter, uint8_t value);

  // Channel 0, whose output is IRQ 0.
  void SetMode(TimerMode mode) override;
  void Load(uint32_t count) override;

  Machine& machine_;
  std::array<Counter, 3> counters_;
  bool is_periodic_ = true;
  Ticks period_{0};
  Ticks next_interrupt_{0};
};
