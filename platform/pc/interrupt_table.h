// The interrupt vectors at the bottom of memory, and the code that far addresses stand for.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "platform/dos/memory.h"
#include "platform/dos/processor.h"

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
  bool carry = false;
};

using Routine = std::function<void(Registers&)>;

class InterruptTable {
 public:
  InterruptTable(DosMemory& memory, Processor& processor) : memory_(memory), processor_(processor) {}

  FarPointer Vector(uint8_t number) const { return memory_.ReadPointer(Slot(number)); }
  void SetVector(uint8_t number, FarPointer address) { memory_.WritePointer(Slot(number), address); }

  // An address that no routine is bound to returns at once.
  void CallFar(FarPointer address, Registers& registers);
  // With interrupts disabled, and the flags put back afterwards: how a handler chains to the one before it.
  void CallAsInterrupt(FarPointer address, Registers& registers);
  // The INT instruction.
  void Raise(uint8_t number, Registers& registers) { CallAsInterrupt(Vector(number), registers); }

 private:
  friend class FarCode;

  static FarPointer Slot(uint8_t number) { return {0, static_cast<uint16_t>(4 * number)}; }

  DosMemory& memory_;
  Processor& processor_;
  std::unordered_map<uint32_t, const Routine*> routines_;  // By linear address.
};

// Gives a routine a far address for as long as this object lives.
class FarCode {
 public:
  // Somewhere in the program's own code, or at that very address.
  FarCode(InterruptTable& table, Routine routine);
  FarCode(InterruptTable& table, FarPointer address, Routine routine);
  FarCode(const FarCode&) = delete;
  FarCode& operator=(const FarCode&) = delete;
  ~FarCode();

  FarPointer Address() const { return address_; }

 private:
  static FarPointer UnusedAddress(const InterruptTable& table);

  InterruptTable& table_;
  FarPointer address_;
  Routine routine_;
};
