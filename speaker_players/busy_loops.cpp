// The methods that count processor cycles. Their steps cost what gives the right pitch on this machine when
// the user leaves the clock at its 33 MHz.
#include <cmath>

#include "common/samples.h"
#include "platform/pc/port_routines.h"
#include "speaker_players/play_method.h"
#include "speaker_players/speaker_ports.h"

namespace {

constexpr int64_t kPortAccessCycles = std::chrono::round<Cycles>(Machine::kPortAccessTime).count();
constexpr double kCyclesPerDefaultSample = static_cast<double>(kProcessorRate) / kDefaultSpeakerRate;

constexpr int kPulsesPerSample = 2;
constexpr uint32_t kDutyStepCycles = 74;
constexpr int kDefaultRepeatCount = 3;
constexpr int kSampleValues = 256;

// A half rounds up.
constexpr uint32_t NearestQuotient(uint64_t dividend, uint64_t divisor) {
  return (2 * dividend + divisor) / (2 * divisor);
}

// With a count of 1 in these modes the output of channel 2 is high, and port 61h alone moves the speaker.
void HoldTimerOutputHigh(Machine& machine, TimerMode mode) {
  ProgramTimer(machine, kSpeakerChannel, mode, 1);
}

// `DefaultCount` is the number of steps from pulse to pulse at the default rate and clock.
template <uint64_t DefaultCount>
uint32_t PulseWidthLoopCount(SpeakerPace pace) {
  return NearestQuotient(DefaultCount * pace.clock_megahertz * kDefaultSpeakerRate,
                         kDefaultClockMegahertz * pace.sample_rate);
}

template <uint64_t DefaultCount>
void PlayByPulseWidthLoop(Machine& machine, Bytes samples, uint32_t loop_count) {
  constexpr double kStepCycles = kCyclesPerDefaultSample / kPulsesPerSample / DefaultCount;
  // The first steps run while the bus is still busy with the write. Otherwise high rates would be flat.
  const int64_t spin_cycles = std::lround(loop_count * kStepCycles) - kPortAccessCycles;
  SpeakerPulses pulses(machine);
  const InterruptsDisabled disabled(machine.processor);
  for (const uint8_t sample : samples) {
    for (int pulse = 0; pulse < kPulsesPerSample; ++pulse) {
      pulses.Send(sample);
      machine.Spin(spin_cycles);
    }
  }
}

uint32_t DutyCycleLoopCount(SpeakerPace pace) {
  return NearestQuotient(pace.clock_megahertz * 1'000'000, pace.sample_rate * kDutyStepCycles);
}

// For each sample, the steps in which the speaker is off before it is on for one.
template <int Shift>
constexpr auto kDutyCycleTable = [] {
  std::array<uint8_t, kSampleValues> table = {};
  for (int sample = 0; sample < kSampleValues; ++sample) table[sample] = (kSampleValues - sample) >> Shift;
  return table;
}();

template <int Shift, bool DisablesInterrupts>
void PlayByDutyCycleLoop(Machine& machine, Bytes samples, uint32_t loop_count) {
  if (samples.empty()) return;
  std::optional<InterruptsDisabled> disabled;
  if (DisablesInterrupts) disabled.emplace(machine.processor);
  const ExitProcedure switch_off([&] { SwitchSpeakerOff(machine); });
  HoldTimerOutputHigh(machine, TimerMode::SoftwareStrobe);
  const uint8_t off = machine.In(kSpeakerControl) & ~kSpeakerBits;
  machine.Out(kSpeakerControl, off);
  for (const uint8_t sample : samples) {
    const int pause = kDutyCycleTable<Shift>[sample];
    int steps_off = 0;
    for (uint32_t step = 0; step < loop_count; ++step) {
      const bool is_on = steps_off == pause;
      steps_off = is_on ? 0 : steps_off + 1;
      machine.Out(kSpeakerControl, is_on ? off | kSpeakerBits : off);
      machine.Spin(kDutyStepCycles - kPortAccessCycles);
    }
  }
}

// 3 at 11025 Hz, which is 105 squared.
uint32_t RepeatCount(SpeakerPace pace) { return std::lround(5 - 2 * std::sqrt(pace.sample_rate) / 105); }

// Low samples last longer than high ones, so it is silence that is given the right length.
void PlayByPulseRepeatLoop(Machine& machine, Bytes samples, uint32_t repeat_count) {
  constexpr int64_t kSwitchingCycles = 4 * kPortAccessCycles;
  constexpr double kStepCycles =
      (kCyclesPerDefaultSample / kDefaultRepeatCount - kSwitchingCycles) / (kSampleValues - kSilence);
  if (samples.empty()) return;
  const ExitProcedure switch_off([&] { SwitchSpeakerOff(machine); });
  HoldTimerOutputHigh(machine, TimerMode::SquareWave);
  SwitchSpeakerOn(machine);
  for (const uint8_t sample : samples) {
    const int64_t spin_cycles = std::lround((kSampleValues - sample) * kStepCycles);
    for (uint32_t pulse = 0; pulse < repeat_count; ++pulse) {
      SwitchSpeakerOff(machine);
      SwitchSpeakerOn(machine);
      machine.Spin(spin_cycles);
    }
  }
}

}  // namespace

constexpr PlayMethod kPulseWidthMethod = {PulseWidthLoopCount<130>, INT16_MAX, PlayByPulseWidthLoop<130>};
constexpr PlayMethod kPulseWidthMethod143 = {PulseWidthLoopCount<150>, INT16_MAX, PlayByPulseWidthLoop<150>};
constexpr PlayMethod kDutyCycleMethod = {DutyCycleLoopCount, UINT16_MAX, PlayByDutyCycleLoop<6, true>};
constexpr PlayMethod kDutyCycleMethod13 = {DutyCycleLoopCount, UINT16_MAX, PlayByDutyCycleLoop<7, false>};
constexpr PlayMethod kPulseRepeatMethod = {RepeatCount, UINT16_MAX, PlayByPulseRepeatLoop};
