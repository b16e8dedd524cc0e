/*
 * Runs routines where a PC would run machine code. They are found by linear address, so different
 * segment and offset pairs for one byte reach the same routine. A `FarCode` enters its routine
 * when built and removes the entry when destroyed.
 */
#include "platform/pc/interrupt_table.h"

namespace {

constexpr uint16_t kProgramCodeSegment = 0xE000;

}  // namespace

void InterruptTable::CallFar(FarPointer address, Registers& registers) {
  const auto found = routines_.find(address.Linear());
  if (found != routines_.end()) (*found->second)(registers);
}

void InterruptTable::CallAsInterrupt(FarPointer address, Registers& registers) {
  const InterruptsDisabled disabled(processor_);
  CallFar(address, registers);
}

FarCode::FarCode(InterruptTable& table, Routine routine)
    : FarCode(table, UnusedAddress(table), std::move(routine)) {}

FarCode::FarCode(InterruptTable& table, FarPointer address, Routine routine)
    : table_(table), address_(address), routine_(std::move(routine)) {
  // The table points into this object, which therefore can be neither copied nor moved.
  table_.routines_[address_.Linear()] = &routine_;
}

FarCode::~FarCode() { table_.routines_.erase(address_.Linear()); }

FarPointer FarCode::UnusedAddress(const InterruptTable& table) {
  FarPointer address = {kProgramCodeSegment, 0};
  while (table.routines_.contains(address.Linear())) ++address.offset;
  return address;
}
