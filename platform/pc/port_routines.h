// The port sequences that every driver needs.
#pragma once

#include "platform/pc/machine.h"
#include "platform/pc/ports.h"

inline void ProgramTimer(Machine& machine, int channel, TimerMode mode, uint32_t count) {
  machine.Out(kTimerControl, TimerControlWord(channel, TimerAccess::LowThenHigh, mode));
  machine.Out(kTimerChannel0 + channel, LowByte(count));
  machine.Out(kTimerChannel0 + channel, HighByte(count));
}

// The slave first, then the master that it is cascaded to.
inline void EndInterrupt(Machine& machine, int irq) {
  if (irq >= kIrqsPerPic) machine.Out(kSlavePicCommand, kEndOfInterrupt);
  machine.Out(kMasterPicCommand, kEndOfInterrupt);
}

// Reads a status port, that many times at most, until the bits of `mask` are as `wanted`.
inline bool AwaitStatus(Machine& machine, uint16_t port, uint8_t mask, uint8_t wanted, int polls) {
  for (; polls > 0; --polls) {
    if ((machine.In(port) & mask) == wanted) return true;
  }
  return false;
}
