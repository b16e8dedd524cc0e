/*
 * Takes over the system timer's interrupt at a higher rate, runs the service on each one, and
 * passes just enough of them to the earlier handler, whose presence also marks the timer as
 * running.
 */
#include "platform/driver_kit/service_timer.h"

#include "platform/pc/port_routines.h"

namespace {

constexpr uint32_t kServiceCount = kTimerRate / ServiceTimer::kRate;

}  // namespace

ServiceTimer::ServiceTimer(Machine& machine, FarPointer entry, std::function<void()> service)
    : machine_(machine),
      service_(std::move(service)),
      handler_(machine.interrupts, entry, [this](Registers& registers) { OnInterrupt(registers); }) {}

void ServiceTimer::Start() {
  if (previous_handler_) return;
  previous_handler_ = machine_.interrupts.Vector(kTimerInterrupt);
  Program(kServiceCount, handler_.Address());
}

void ServiceTimer::Stop() {
  if (!previous_handler_) return;
  Program(kLargestTimerCount, *previous_handler_);
  previous_handler_.reset();
}

void ServiceTimer::Program(uint32_t count, FarPointer handler) {
  // An interrupt between the two steps would meet the new handler at the old rate, or the reverse.
  const InterruptsDisabled disabled(machine_.processor);
  machine_.interrupts.SetVector(kTimerInterrupt, handler);
  ProgramTimer(machine_, 0, TimerMode::SquareWave, count);
}

void ServiceTimer::OnInterrupt(Registers& registers) {
  // The program must not end in the middle of a message to a device.
  const SignalsPutOff signals_put_off;
  service_();
  counts_since_system_tick_ += kServiceCount;
  // The remainder carries over, so the old rate holds on average. The service may have called
  // `Stop`, hence the second condition.
  if (counts_since_system_tick_ >= kLargestTimerCount && previous_handler_) {
    counts_since_system_tick_ -= kLargestTimerCount;
    machine_.interrupts.CallAsInterrupt(*previous_handler_, registers);
  } else {
    EndInterrupt(machine_, kTimerIrq);
  }
}
