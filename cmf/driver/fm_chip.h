#pragma once

#include "cmf/driver/fm_segment.h"
#include "platform/devices/opl2_registers.h"
#include "platform/pc/machine.h"

// The driver's way to the OPL2, which needs a pause behind a register's number and a longer one behind its
// value.
class FmChip {
 public:
  FmChip(Machine& machine, const FmSegment& segment) : machine_(machine), segment_(segment) {}

  // Every busy loop of the driver is this one, so the calibration holds for all of them.
  void Delay(uint32_t turns) { machine_.Spin(turns * kCyclesPerTurn); }

  void WriteOplRegister(uint8_t number, uint8_t value) {
    WriteUndisturbed(number, value);
    // A tick that fell due meanwhile is served now, or a long run of writes would lose the next one.
    machine_.Wait(Ticks::zero());
  }

 private:
  static constexpr int64_t kCyclesPerTurn = 4;

  void WriteUndisturbed(uint8_t number, uint8_t value) {
    const InterruptsDisabled disabled(machine_.processor);
    const uint16_t port = segment_.FmIoPort.Get();
    machine_.Out(port, number);
    Delay(segment_.FmIndexDelay.Get());
    machine_.Out(port + kOplDataOffset, value);
    Delay(segment_.FmDataDelay.Get());
  }

  Machine& machine_;
  const FmSegment& segment_;
};
