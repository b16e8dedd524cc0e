// The ways of getting samples out of a speaker that is only ever on or off.
#pragma once

#include "platform/dos/bytes.h"

class Machine;

constexpr uint32_t kDefaultSpeakerRate = 11025;
constexpr uint32_t kDefaultClockMegahertz = 33;

struct SpeakerPace {
  uint32_t sample_rate = kDefaultSpeakerRate;
  // What the user says of the processor. Only the busy loops depend on it.
  uint32_t clock_megahertz = kDefaultClockMegahertz;
};

// Every method keeps its pace by one count, which grows as the rate falls.
struct PlayMethod {
  uint32_t (*count_for)(SpeakerPace pace);
  uint32_t largest_count;
  void (*play)(Machine& machine, Bytes samples, uint32_t count);
};

// Two pulses a sample, as wide as the sample is high, from the timer interrupt. Space repeats, Esc ends.
extern const PlayMethod kTimerInterruptMethod;

// The same pulses from a busy loop.
extern const PlayMethod kPulseWidthMethod;
extern const PlayMethod kPulseWidthMethod143;

// The speaker is on in one step out of every few.
extern const PlayMethod kDutyCycleMethod;
extern const PlayMethod kDutyCycleMethod13;

// The speaker is off for a moment a few times a sample, and the sample says how far apart those moments are.
extern const PlayMethod kPulseRepeatMethod;
