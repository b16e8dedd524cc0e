/*
 * Waits by the BIOS wait service or by counting changes of its tick counter, letting the machine
 * run in between.
 */
#include "sample_engine/delays.h"

#include <cmath>

namespace {

constexpr double kTicksPerMillisecond = kTimerRate / 1000.0 / kLargestTimerCount;
constexpr int kCyclesPerLook = 1000;

// Counting changes, rather than waiting for a value, is safe across midnight.
void AwaitNextTick(Machine& machine) {
  const uint32_t before = machine.bios.TickCount();
  while (machine.bios.TickCount() == before) machine.Spin(kCyclesPerLook);
}

}  // namespace

void DelayMilliseconds(Machine& machine, uint16_t milliseconds) {
  if (!machine.bios.Wait(milliseconds * 1000)) WaitTicks(machine, milliseconds);
}

void WaitTicks(Machine& machine, uint16_t milliseconds) {
  // The tick under way is partly over, so it is not counted; 100 ms then takes 2 whole ones, at
  // 18.2 a second.
  AwaitNextTick(machine);
  for (long left = std::max(std::lround(milliseconds * kTicksPerMillisecond), 1L); left > 0; --left) {
    AwaitNextTick(machine);
  }
}
