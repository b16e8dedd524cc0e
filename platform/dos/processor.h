#pragma once

#include <cstdint>

// As much of the processor as the programs look at: its flags register.
class Processor {
 public:
  enum class Model { I8086, I80386 };

  static constexpr uint16_t kCarryFlag = 0x0001;
  static constexpr uint16_t kInterruptFlag = 0x0200;
  // Bits 12 to 15, which the 8086 and the 80186 force to 1.
  static constexpr uint16_t kTopFlags = 0xF000;

  explicit Processor(Model model = Model::I80386) : forced_flags_(model == Model::I8086 ? kTopFlags : 0) {}

  uint16_t Flags() const { return flags_ | forced_flags_; }
  void SetFlags(uint16_t flags) { flags_ = flags; }

  bool InterruptsEnabled() const { return flags_ & kInterruptFlag; }
  void EnableInterrupts() { flags_ |= kInterruptFlag; }
  void DisableInterrupts() { flags_ &= ~kInterruptFlag; }

 private:
  uint16_t forced_flags_;
  uint16_t flags_ = kInterruptFlag;
};

// Disables interrupts for a scope, then puts the flags back as they were.
class InterruptsDisabled {
 public:
  explicit InterruptsDisabled(Processor& processor) : processor_(processor), flags_(processor.Flags()) {
    processor.DisableInterrupts();
  }
  InterruptsDisabled(const InterruptsDisabled&) = delete;
  InterruptsDisabled& operator=(const InterruptsDisabled&) = delete;
  ~InterruptsDisabled() { processor_.SetFlags(flags_); }

 private:
  Processor& processor_;
  uint16_t flags_;
};
