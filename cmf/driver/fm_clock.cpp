#include "cmf/driver/fm_clock.h"

namespace {

uint32_t CountsOf(uint16_t divisor) { return divisor == 0 ? kLargestTimerCount : divisor; }

}  // namespace

void FmClock::FmProgramTimer(uint16_t divisor) {
  // The end of the music programs the timer too, and must not come between the two bytes.
  const InterruptsDisabled disabled(machine_.processor);
  machine_.Out(kTimerControl, TimerControlWord(0, TimerAccess::LowThenHigh, TimerMode::SquareWave));
  machine_.Out(kTimerChannel0, LowByte(divisor));
  machine_.Out(kTimerChannel0, HighByte(divisor));
  segment_.FmCurrentDivisor.Set(divisor);
}

void FmClock::PassTickOn() {
  const uint32_t tick = CountsOf(segment_.FmCurrentDivisor.Get());
  const uint32_t system_tick = CountsOf(segment_.FmSystemDivisor.Get());
  segment_.FmPitCountAccumulator.Set(segment_.FmPitCountAccumulator.Get() + tick);

  uint32_t owed = segment_.FmSystemAccumulator.Get() + tick;
  if (owed < system_tick) {
    machine_.Out(kMasterPicCommand, kEndOfInterrupt);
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
