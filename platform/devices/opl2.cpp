#include "platform/devices/opl2.h"

#include <algorithm>

namespace {

// The chip divides 3579545 Hz by 72, and the 8253 runs at a third of that clock.
constexpr int kTimerCountsPerSample = 24;
constexpr Ticks kSampleTime = TimerCounts(kTimerCountsPerSample);

// The low bits of the status, by which programs tell an OPL2 from its successor.
constexpr uint8_t kIdleStatus = 0x06;

// Room for the carriers of all channels to peak in the same instant.
constexpr float kGain = 1.0F / (kOplChannelCount * 4096);

bool IsDataPort(uint16_t port) { return port & kOplDataOffset; }

}  // namespace

Opl2::Opl2(Machine& machine, SoundBlasterJumpers jumpers) : machine_(machine), stream_(machine.mixer) {
  machine.ConnectSoundCard(*this, jumpers.port + kCardOpl, 2);
  machine.ConnectSoundCard(*this, kAdLibPort, 2);
}

uint8_t Opl2::In(uint16_t port) {
  if (IsDataPort(port)) return kOpenBus;
  RunTimers();
  return kIdleStatus | (timer1_.has_overflowed ? kOplStatusIrq | kOplStatusTimer1 : 0) |
         (timer2_.has_overflowed ? kOplStatusIrq | kOplStatusTimer2 : 0);
}

void Opl2::Out(uint16_t port, uint8_t value) {
  if (!IsDataPort(port)) {
    address_ = value;
    return;
  }
  RunTimers();
  RunChipUntil(PresentSample());
  switch (address_) {
    case kOplTimer1: timer1_.preset = value; break;
    case kOplTimer2: timer2_.preset = value; break;
    case kOplTimerControl: return ControlTimers(value);
    default: return chip_.Write(address_, value);
  }
}

void Opl2::Render() {
  RunTimers();
  RunChipUntil(PresentSample());
  if (!is_streaming_) return;
  scaled_.resize(generated_.size());
  std::transform(generated_.begin(), generated_.end(), scaled_.begin(),
                 [](int32_t sample) { return static_cast<float>(sample) * kGain; });
  generated_.clear();
  stream_.Add(scaled_);
  is_streaming_ = chip_.IsSounding();
  if (!is_streaming_) stream_.Stop();
}

int64_t Opl2::PresentSample() const { return machine_.Now() / kSampleTime; }

void Opl2::ControlTimers(uint8_t value) {
  if (value & kOplResetFlags) {
    timer1_.has_overflowed = timer2_.has_overflowed = false;
  } else {
    timer1_.Control(value & kOplStartTimer1, value & kOplMaskTimer1, PresentSample());
    timer2_.Control(value & kOplStartTimer2, value & kOplMaskTimer2, PresentSample());
  }
}

// Nothing outside the chip waits for a timer, so they need no alarm and are brought up to date when asked.
void Opl2::RunTimers() {
  const int64_t now = PresentSample();
  while (chip_.IsInSpeechMode() && timer1_.next_overflow <= now) {
    RunChipUntil(timer1_.next_overflow);
    chip_.StrikeAllKeys();
    timer1_.RunUntil(timer1_.next_overflow);
  }
  timer1_.RunUntil(now);
  timer2_.RunUntil(now);
}

void Opl2::RunChipUntil(int64_t sample) {
  const int64_t count = sample - chip_.Clock();
  if (count == 0) return;
  if (!is_streaming_) {
    if (!machine_.mixer.IsAudible() || !chip_.IsSounding()) return chip_.Skip(count);
    stream_.Start(chip_.Clock() * kSampleTime, {kTimerRate, kTimerCountsPerSample});
    is_streaming_ = true;
  }
  generated_.resize(generated_.size() + count);
  chip_.Generate(std::span(generated_).last(count));
}

// The steps come from the chip's count of samples, so the first one may be short.
void Opl2::IntervalTimer::Control(bool runs, bool masked, int64_t now) {
  is_masked = masked;
  if (!runs) {
    next_overflow = kStopped;
  } else if (next_overflow == kStopped) {
    next_overflow = now - now % step + Period();
  }
}

void Opl2::IntervalTimer::RunUntil(int64_t now) {
  if (now < next_overflow) return;
  if (!is_masked) has_overflowed = true;
  next_overflow += ((now - next_overflow) / Period() + 1) * Period();
}
