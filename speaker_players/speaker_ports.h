// The port sequences that the play methods share.
#pragma once

#include <array>

#include "platform/devices/speaker.h"

constexpr uint8_t kSpeakerBits = kSpeakerGate | kSpeakerData;
constexpr int kSpeakerChannel = 2;

inline void SwitchSpeakerOn(Machine& machine) {
  machine.Out(kSpeakerControl, machine.In(kSpeakerControl) | kSpeakerBits);
}

inline void SwitchSpeakerOff(Machine& machine) {
  machine.Out(kSpeakerControl, machine.In(kSpeakerControl) & ~kSpeakerBits);
}

// While one exists, the speaker is on and timer channel 2 shapes single pulses.
class SpeakerPulses {
 public:
  explicit SpeakerPulses(Machine& machine) : machine_(machine) {
    machine.Out(kTimerControl, TimerControlWord(kSpeakerChannel, TimerAccess::LowByte, TimerMode::CountDown));
    SwitchSpeakerOn(machine);
  }

  void Send(uint8_t sample) { machine_.Out(kTimerChannel2, kPulseWidthTable[sample]); }

 private:
  // The widest pulse fills half a sample at 11025 Hz.
  static constexpr auto kPulseWidthTable = [] {
    std::array<uint8_t, 256> table = {};
    for (size_t sample = 0; sample < table.size(); ++sample) table[sample] = sample * 54 / 255;
    return table;
  }();

  Machine& machine_;
  ExitProcedure switch_off_{[this] {
    SwitchSpeakerOff(machine_);
    machine_.Out(kTimerControl,
                 TimerControlWord(kSpeakerChannel, TimerAccess::LowThenHigh, TimerMode::SquareWave));
  }};
};
