/*
 * Serves the interrupts whose vectors are set at the start: each hardware interrupt is ended at
 * the controller, and the timer's also advances the tick count in the machine's memory. `Wait`
 * goes through the interrupt table to reach `ServeSystemCall`, so a program that has replaced the
 * vector gets the call first. `Strike` stores a key before it requests the interrupt, because the
 * handler reads it back from the data port.
 */
#include "platform/pc/bios.h"

#include "platform/pc/machine.h"
#include "platform/pc/port_routines.h"
#include "platform/pc/ports.h"

namespace {

constexpr uint16_t kBiosSegment = 0xF000;
constexpr uint8_t kWaitService = 0x86;
constexpr int64_t kHundredthsPerDay = 24 * 60 * 60 * 100;

}  // namespace

Bios::Bios(Machine& machine) : machine_(machine) {
  machine.Connect(*this, kKeyboardData);
  for (int irq = 0; irq < kIrqCount; ++irq) {
    Hook(InterruptOfIrq(irq), [this, irq](Registers&) {
      if (irq == kTimerIrq) CountTick();
      EndInterrupt(machine_, irq);
    });
  }
  Hook(kSystemServices, [this](Registers& registers) { ServeSystemCall(registers); });
  Hook(kKeyboardServices, [this](Registers& registers) {
    if (HighByte(registers.ax) == kGetShiftState) {
      registers.ax = MakeWord(last_keystroke_.shift_state, kGetShiftState);
    }
  });
}

bool Bios::Wait(uint32_t microseconds) {
  Registers registers = {.ax = MakeWord(0, kWaitService),
                         .cx = static_cast<uint16_t>(microseconds >> 16),
                         .dx = static_cast<uint16_t>(microseconds)};
  machine_.interrupts.Raise(kSystemServices, registers);
  return !registers.carry;
}

uint32_t Bios::TickCount() const { return machine_.memory.ReadLong(kBiosTickCounter); }

TimeOfDay Bios::GetTime() const {
  // The signed 64-bit factor widens the product, which would not fit in 32 bits. 65543 ticks give
  // 359998 hundredths, so 0:59:59.98.
  const auto time = static_cast<int>(TickCount() * kHundredthsPerDay / kBiosTicksPerDay);
  return {time / 360000, time / 6000 % 60, time / 100 % 60, time % 100};
}

void Bios::Strike(Keystroke keystroke) {
  last_keystroke_ = keystroke;
  machine_.pic.Request(kKeyboardIrq);
}

void Bios::Hook(uint8_t number, Routine handler) {
  // A list never moves its elements, and the interrupt table keeps a pointer into each of them.
  const FarCode& code =
      handlers_.emplace_back(machine_.interrupts, FarPointer{kBiosSegment, number}, std::move(handler));
  machine_.interrupts.SetVector(number, code.Address());
}

void Bios::CountTick() { machine_.memory.WriteLong(kBiosTickCounter, (TickCount() + 1) % kBiosTicksPerDay); }

void Bios::ServeSystemCall(Registers& registers) {
  registers.carry = HighByte(registers.ax) != kWaitService;
  if (registers.carry) return;
  // `Raise` has disabled interrupts. Unless they are enabled here, no timer tick is served during
  // the wait.
  machine_.processor.EnableInterrupts();
  machine_.Pass(std::chrono::microseconds(uint32_t{registers.cx} << 16 | registers.dx));
}
