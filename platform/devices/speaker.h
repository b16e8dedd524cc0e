#pragma once

#include "platform/devices/speaker_cone.h"
#include "platform/pc/machine.h"

constexpr uint16_t kSpeakerControl = 0x61;
constexpr uint8_t kSpeakerGate = 0x01;
constexpr uint8_t kSpeakerData = 0x02;

// The PC speaker. It has voltage while both the data bit and the output of timer channel 2 are high.
//
//   61h  both  the gate of channel 2 (bit 0), data (bit 1); the other bits are only kept
//
// The output of the channel, by its mode:
//
//   0  low from the control word and from each count on, high when the count has run out; 0 counts as 1
//   3  high for the larger half of the count, low for the other; a low gate holds it high
//   4  high, but for one count when the count has run out
//
// In modes 0 and 4 a low gate halts the counting. In all other modes the output stays high.
class Speaker : public Device, private TimerChannel {
 public:
  explicit Speaker(Machine& machine);

  uint8_t In(uint16_t /*port*/) override { return control_; }
  void Out(uint16_t port, uint8_t value) override;
  void Render() override;
  bool IsSounding() const override { return cone_.IsMoving(); }

 private:
  void SetMode(TimerMode mode) override;
  void Load(uint32_t count) override;

  bool GateIsHigh() const { return control_ & kSpeakerGate; }
  void OnGateChange();
  void RestartSquareWave();
  Ticks HalfWave() const;
  void FlipAfter(Ticks time);
  void CatchUp();
  void Drive(Ticks time);

  const Bus& bus_;
  SpeakerCone cone_;
  uint8_t control_ = 0;
  bool has_voltage_ = false;

  TimerMode mode_ = TimerMode::SquareWave;
  uint32_t count_ = 0;  // None since the control word.
  bool output_is_high_ = true;
  // The output's flips need no alarm: they are worked out when the next write or block comes.
  Ticks next_flip_ = kNever;
  std::optional<Ticks> halted_flip_;  // How far off it was when the gate fell.
};
