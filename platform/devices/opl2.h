#pragma once

#include <array>
#include <vector>

#include "platform/devices/opl2_chip.h"
#include "platform/devices/opl2_registers.h"
#include "platform/devices/sound_blaster.h"
#include "platform/pc/machine.h"

// The Sound Blaster's FM chip in the machine: its ports, its timers and its way to the mixer. The card does
// not wire the timers to an IRQ.
//
//   base+8, 388h   write  a register's number
//                  read   bit 7: either flag, bit 6: timer 1 has overflowed, bit 5: timer 2 has
//   base+9, 389h   write  the register's value
//
//   02, 03   where timers 1 and 2 start counting
//   04       bit 7: clear the flags; bits 6, 5: mask timers 1, 2; bits 0, 1: run them
//   others   see `Opl2Chip`
class Opl2 : public Device {
 public:
  explicit Opl2(Machine& machine, SoundBlasterJumpers jumpers = SoundBlasterJumpers::FromEnvironment());

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;
  void Render() override;
  bool IsSounding() const override { return is_streaming_ || chip_.IsSounding(); }

 private:
  // Times are numbers of samples.
  struct IntervalTimer {
    static constexpr int64_t kStopped = INT64_MAX;

    int64_t step;
    uint8_t preset = 0;
    bool is_masked = false;
    bool has_overflowed = false;
    int64_t next_overflow = kStopped;

    int64_t Period() const { return (0x100 - preset) * step; }
    void Control(bool runs, bool masked, int64_t now);
    void RunUntil(int64_t now);
  };

  int64_t PresentSample() const;
  void ControlTimers(uint8_t value);
  void RunTimers();
  void RunChipUntil(int64_t sample);

  Machine& machine_;
  uint8_t address_ = 0;
  IntervalTimer timer1_{.step = 4};
  IntervalTimer timer2_{.step = 16};
  Opl2Chip chip_;

  bool is_streaming_ = false;
  std::vector<int32_t> generated_;  // Since the last `Render`.
  std::vector<float> scaled_;
  MixerStream stream_;
};
