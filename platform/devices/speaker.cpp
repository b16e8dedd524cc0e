#include "platform/devices/speaker.h"

#include <utility>

Speaker::Speaker(Machine& machine) : bus_(machine), cone_(machine.mixer) {
  machine.ConnectSoundCard(*this, kSpeakerControl, 1);
  machine.timer.AttachToChannel2(*this);
}

void Speaker::Out(uint16_t /*port*/, uint8_t value) {
  CatchUp();
  const uint8_t changed = std::exchange(control_, value) ^ value;
  if (changed & kSpeakerGate) OnGateChange();
  Drive(bus_.Now());
}

void Speaker::Render() {
  CatchUp();
  cone_.RenderUpTo(bus_.Now());
}

void Speaker::SetMode(TimerMode mode) {
  CatchUp();
  mode_ = mode;
  count_ = 0;
  output_is_high_ = mode != TimerMode::CountDown;
  next_flip_ = kNever;
  halted_flip_.reset();
  Drive(bus_.Now());
}

void Speaker::Load(uint32_t count) {
  CatchUp();
  // Players write 0 for their narrowest pulse. Counted as 65536 it would be the widest, and crackle.
  if (mode_ == TimerMode::CountDown && count == kLargestTimerCount) count = 1;
  count_ = count;
  if (mode_ == TimerMode::CountDown || mode_ == TimerMode::SoftwareStrobe) {
    output_is_high_ = mode_ == TimerMode::SoftwareStrobe;
    FlipAfter(TimerCounts(count));
  } else if (mode_ == TimerMode::SquareWave && (next_flip_ == kNever || count == 1)) {
    // A wave that is running takes the new count at its next flip.
    RestartSquareWave();
  }
  Drive(bus_.Now());
}

void Speaker::OnGateChange() {
  if (mode_ == TimerMode::SquareWave) {
    RestartSquareWave();
  } else if (halted_flip_) {
    FlipAfter(*halted_flip_);
  } else if (next_flip_ != kNever) {
    FlipAfter(next_flip_ - bus_.Now());
  }
}

// A count of 1 has no low half.
void Speaker::RestartSquareWave() {
  output_is_high_ = true;
  next_flip_ = GateIsHigh() && count_ > 1 ? bus_.Now() + HalfWave() : kNever;
}

Ticks Speaker::HalfWave() const { return TimerCounts((count_ + (output_is_high_ ? 1 : 0)) / 2); }

// That much time has to be counted, which happens only while the gate is high.
void Speaker::FlipAfter(Ticks time) {
  next_flip_ = GateIsHigh() ? bus_.Now() + time : kNever;
  halted_flip_ = GateIsHigh() ? std::nullopt : std::optional(time);
}

void Speaker::CatchUp() {
  while (next_flip_ <= bus_.Now()) {
    output_is_high_ = !output_is_high_;
    Drive(next_flip_);
    if (mode_ == TimerMode::SquareWave) {
      next_flip_ += HalfWave();
    } else {
      next_flip_ = output_is_high_ ? kNever : next_flip_ + TimerCounts(1);
    }
  }
}

void Speaker::Drive(Ticks time) {
  const bool has_voltage = output_is_high_ && (control_ & kSpeakerData);
  if (std::exchange(has_voltage_, has_voltage) != has_voltage) cone_.Jump(time, has_voltage);
}
