// Playing from the timer interrupt, at a pace that does not depend on the processor.
#include "common/player_commands.h"
#include "platform/dos/console.h"
#include "platform/pc/port_routines.h"
#include "speaker_players/play_method.h"
#include "speaker_players/speaker_ports.h"

namespace {

constexpr uint32_t kTimerInputHertz = 1'193'181;
constexpr uint32_t kTicksPerSample = 2;

class SampleTimer {
 public:
  SampleTimer(Machine& machine, SpeakerPulses& pulses, Bytes samples, uint32_t timer_divisor)
      : machine_(machine), pulses_(pulses), samples_(samples), timer_divisor_(timer_divisor) {
    InstallSampleTimer();
  }

  // Interrupts arrive only while machine time passes, so the handler never sees half of this.
  void PlayFromStart() {
    play_position_ = 0;
    // Without samples the phase stays Silent, which keeps SendPulse from reading an element that
    // is not there.
    tick_phase_ = samples_.empty() ? TickPhase::Silent : TickPhase::First;
  }

  bool IsPlaying() const { return tick_phase_ != TickPhase::Silent; }

 private:
  enum class TickPhase { Silent, First, Second };

  void InstallSampleTimer() {
    // The handler goes in before the rate rises, so that the old one is not called at the fast
    // rate.
    machine_.interrupts.SetVector(kTimerInterrupt, handler_.Address());
    SetTimerCount(timer_divisor_);
  }

  void RestoreSampleTimer() {
    const InterruptsDisabled disabled(machine_.processor);
    // Here the slow rate returns first and the old handler second, with no interrupt between the
    // two.
    SetTimerCount(kLargestTimerCount);
    machine_.interrupts.SetVector(kTimerInterrupt, old_timer_vector_);
  }

  void SetTimerCount(uint32_t count) { ProgramTimer(machine_, 0, TimerMode::RateGenerator, count); }

  void SpeakerTimerHandler(Registers& registers) {
    if (IsPlaying()) SendPulse();
    // The system clock gets a tick for every 65536 counts, as ever, and then ends the interrupt itself.
    divisor_sum_ += timer_divisor_;
    // At 11025 Hz the divisor is 54, so the sum first gets there at the 1214th interrupt, with 54
    // * 1214 = 65556. The 20 left over are carried on, and the system clock does not drift.
    if (divisor_sum_ >= kLargestTimerCount) {
      divisor_sum_ -= kLargestTimerCount;
      machine_.interrupts.CallAsInterrupt(old_timer_vector_, registers);
    } else {
      EndInterrupt(machine_, kTimerIrq);
    }
  }

  // A sample goes out twice, and the position moves on after the second pulse. Behind the last
  // sample the phase turns Silent.
  void SendPulse() {
    pulses_.Send(samples_[play_position_]);
    if (tick_phase_ == TickPhase::First) {
      tick_phase_ = TickPhase::Second;
    } else {
      tick_phase_ = ++play_position_ < samples_.size() ? TickPhase::First : TickPhase::Silent;
    }
  }

  Machine& machine_;
  SpeakerPulses& pulses_;
  Bytes samples_;
  size_t play_position_ = 0;
  TickPhase tick_phase_ = TickPhase::Silent;
  uint32_t timer_divisor_;
  uint32_t divisor_sum_ = 0;
  // Read before the constructor body replaces the vector. This member and the handler stand before
  // `restore_`, which is destroyed first and still needs them.
  FarPointer old_timer_vector_ = machine_.interrupts.Vector(kTimerInterrupt);
  FarCode handler_{machine_.interrupts, [this](Registers& registers) { SpeakerTimerHandler(registers); }};
  ExitProcedure restore_{[this] { RestoreSampleTimer(); }};
};

// The division truncates: 1193181 / 22050 gives 54, which plays at about 11048 Hz.
uint32_t TimerDivisor(SpeakerPace pace) { return kTimerInputHertz / (kTicksPerSample * pace.sample_rate); }

void PlayByTimerInterrupt(Machine& machine, Bytes samples, uint32_t timer_divisor) {
  SpeakerPulses pulses(machine);
  WriteLine("Space - Soundeffekt wiederholen");
  WriteLine("ESC   - Soundeffekt abbrechen");
  // Declared after `pulses`, so that the timer is unhooked before the speaker is switched off.
  SampleTimer timer(machine, pulses, samples, timer_divisor);
  timer.PlayFromStart();
  for (;;) {
    const Key key = machine.keyboard.ReadKey([&] { return timer.IsPlaying(); });
    const Key command = CommandOf(key, machine.keyboard);
    if (command == kEsc) return;
    if (command == ' ') timer.PlayFromStart();
  }
}

}  // namespace

// The limit on the count sets the lowest rate: 10 Hz gives 59659, while 9 Hz gives 66287 and is
// refused.
constexpr PlayMethod kTimerInterruptMethod = {TimerDivisor, UINT16_MAX, PlayByTimerInterrupt};
