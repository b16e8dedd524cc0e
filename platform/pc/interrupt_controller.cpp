/*
 * Decides which hardware interrupt the processor gets next. `Acknowledge` moves a request into
 * service, where it holds back its own line and less urgent ones until the end of interrupt is
 * written. `has_request_` caches the outcome, so requests, acknowledgements and port writes all
 * recompute it.
 */
#include "platform/pc/interrupt_controller.h"

#include <bit>

#include "platform/pc/machine.h"
#include "platform/pc/ports.h"

namespace {

constexpr int kCascadeLine = 2;

}  // namespace

InterruptController::InterruptController(Machine& machine) {
  master_.mask &= ~(1 << kTimerIrq | 1 << kKeyboardIrq | 1 << kCascadeLine);
  machine.Connect(*this, kMasterPicCommand, 2);
  machine.Connect(*this, kSlavePicCommand, 2);
}

void InterruptController::Request(int irq) {
  (irq < kIrqsPerPic ? master_ : slave_).requested |= 1 << irq % kIrqsPerPic;
  has_request_ = MasterWinner().has_value();
}

uint8_t InterruptController::Acknowledge() {
  int irq = MasterWinner().value_or(kTimerIrq);
  master_.Serve(irq);
  // The second chip is served only if its line has won on the first. Both then have a line in
  // service, and both need an end of interrupt.
  if (const auto line = slave_.Winner(slave_.requested); line && irq == kCascadeLine) {
    slave_.Serve(*line);
    irq = kIrqsPerPic + *line;
  }
  has_request_ = MasterWinner().has_value();
  return InterruptOfIrq(irq);
}

uint8_t InterruptController::In(uint16_t port) {
  const Chip& chip = port < kSlavePicCommand ? master_ : slave_;
  return port == kMasterPicMask || port == kSlavePicMask ? chip.mask : chip.requested;
}

void InterruptController::Out(uint16_t port, uint8_t value) {
  Chip& chip = port < kSlavePicCommand ? master_ : slave_;
  if (port == kMasterPicMask || port == kSlavePicMask) {
    chip.mask = value;
  } else if (value == kEndOfInterrupt) {
    // Clears the lowest set bit, which is the most urgent line: 00001010b becomes 00001000b.
    chip.in_service &= chip.in_service - 1;
  }
  has_request_ = MasterWinner().has_value();
}

std::optional<int> InterruptController::MasterWinner() const {
  return master_.Winner(master_.requested | (slave_.Winner(slave_.requested) ? 1 << kCascadeLine : 0));
}

std::optional<int> InterruptController::Chip::Winner(uint8_t lines) const {
  const int line = std::countr_zero<uint8_t>(lines & ~mask);
  if (line >= std::countr_zero(in_service)) return std::nullopt;
  return line;
}

void InterruptController::Chip::Serve(int line) {
  requested &= ~(1 << line);
  in_service |= 1 << line;
}
