#include "cmf/driver/fm_clock.h"

#include "platform/pc/port_routines.h"

namespace {

uint32_t CountsOf(uint16_t divisor) { return divisor == 0 ? kLargestTimerCount : divisor; }

}  // namespace

void FmClock::FmProgramTimer(uint16_t divisor) {
  // The end of the music programs the timer too, and must not come between the two bytes.
  const InterruptsDisabled disabled(machine_.processor);
  ProgramTimer(machine_, 0, TimerMode::SquareWave, divisor);
  segment_.FmCurrentDivisor.Set(divisor);
}

void FmClock::PassTickOn() {
  const uint32_t tick = CountsOf(segment_.FmCurrentDivisor.Get());
  const uint32_t system_tick = CountsOf(segment_.FmSystemDivisor.Get());
  segment_.FmPitCountAccumulator.Set(segment_.FmPitCountAccumulator.Get() + tick);

  uint32_t owed = segment_.FmSystemAccumulator.Get() + tick;
  if (owed < system_tick) {
    EndInterrupt(machine_, kTimerIrq);
  } else {
    // The previous handler acknowledges the interrupt.
    do {
      owed -= system_tick;
      Registers registers;
      machine_.interrupts.CallAsInterrupt(segment_.SavedVector(kFmTimerSlot).Get(), registers);
    } while (owed > system_tick);
  }
  segment_.FmSystemAccumulator.Set(owed);
}
