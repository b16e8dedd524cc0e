#pragma once

#include "cmf/driver/fm_segment.h"
#include "platform/pc/machine.h"

// Channel 0 of the 8253, which the music shares with the system clock.
class FmClock {
 public:
  FmClock(Machine& machine, FmSegment& segment) : machine_(machine), segment_(segment) {}

  void FmProgramTimer(uint16_t divisor);

  // Ends a timer interrupt. The previous handler gets as many as it would have got at the system's rate.
  void PassTickOn();

 private:
  Machine& machine_;
  FmSegment& segment_;
};
