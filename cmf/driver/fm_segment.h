// The FM driver's block of DOS memory. Its header is read and written in place, since callers may do so too.
//
//   0000h  installation entry      0152h  default bank
//   0080h  option area             02EBh  the items that are handed out by address
//   0103h  signature               0400h  interrupt handlers
//   0109h  header                  1540h  installation part, given back to DOS afterwards
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "cmf/driver/fm_interface.h"
#include "platform/dos/memory.h"

constexpr uint16_t kFmDriverSize = 7525;
constexpr uint16_t kFmResidentSize = 0x1540;
constexpr int kFmMidiChannels = 16;

// A byte, word, double word or far address that lives in the machine's memory.
template <class Value>
class FarVariable {
 public:
  FarVariable(DosMemory& memory, FarPointer address) : memory_(memory), address_(address) {}

  FarPointer Address() const { return address_; }

  Value Get() const {
    if constexpr (std::is_same_v<Value, FarPointer>) {
      return memory_.ReadPointer(address_);
    } else if constexpr (sizeof(Value) == 1) {
      return static_cast<Value>(memory_.Byte(address_));
    } else if constexpr (sizeof(Value) == 2) {
      return memory_.ReadWord(address_);
    } else {
      return memory_.ReadLong(address_);
    }
  }

  void Set(Value value) {
    if constexpr (std::is_same_v<Value, FarPointer>) {
      memory_.WritePointer(address_, value);
    } else if constexpr (sizeof(Value) == 1) {
      memory_.Byte(address_) = static_cast<uint8_t>(value);
    } else if constexpr (sizeof(Value) == 2) {
      memory_.WriteWord(address_, value);
    } else {
      memory_.WriteLong(address_, value);
    }
  }

  // Returns the previous value.
  Value Exchange(Value value) {
    const Value previous = Get();
    Set(value);
    return previous;
  }

 private:
  DosMemory& memory_;
  FarPointer address_;
};

class FmSegment {
  DosMemory& memory_;
  uint16_t segment_;

 public:
  // Fills the block, of `kFmDriverSize` bytes, with the driver as it is before its installation.
  FmSegment(DosMemory& memory, FarPointer block);

  uint16_t Number() const { return segment_; }
  FarPointer At(uint16_t offset) const { return {segment_, offset}; }

  FarVariable<FarPointer> SavedVector(uint8_t slot) const {
    return {memory_, At(slot == kFmTimerSlot ? 0x0112 : 0x0116)};
  }
  // Whether the channel's notes are struck.
  FarVariable<uint8_t> FmChannelEnable(uint8_t channel) const { return {memory_, At(0x0323 + channel)}; }

  // Does nothing while there is no status byte.
  void WriteStatus(uint8_t status);

  const FarPointer InstallationEntry = At(0x0000);
  const FarPointer FmDefaultBank = At(0x0152);
  const FarPointer OwnStatusByte = At(0x02EF);
  const FarPointer DispatcherEntry = At(0x0400);
  const FarPointer TimerEntry = At(0x0410);
  const FarPointer KeyboardEntry = At(0x0420);
  const FarPointer CalibrationEntry = At(0x1600);

  // The card's base port, and from the calibration on that of its OPL2.
  FarVariable<uint16_t> FmIoPort{memory_, At(0x0109)};
  FarVariable<uint8_t> FmApiVector{memory_, At(0x010B)};
  FarVariable<uint16_t> FmVersion{memory_, At(0x010C)};
  FarVariable<uint16_t> CardTextOffset{memory_, At(0x010E)};
  FarVariable<uint16_t> FmRepeatCount{memory_, At(0x0110)};
  FarVariable<FarPointer> FmInstrumentTable{memory_, At(0x011A)};
  FarVariable<FarPointer> FmMusicPointer{memory_, At(0x011E)};
  FarVariable<FarPointer> FmEventPosition{memory_, At(0x0122)};
  FarVariable<FarPointer> FmMusicStart{memory_, At(0x0126)};
  FarVariable<uint32_t> FmEventCountdown{memory_, At(0x012A)};
  FarVariable<FarPointer> FmStatusAddress{memory_, At(0x012E)};
  FarVariable<FarPointer> FmSysexTrap{memory_, At(0x0132)};
  // Turns of the delay loop.
  FarVariable<uint16_t> FmIndexDelay{memory_, At(0x0136)};
  FarVariable<uint16_t> FmDataDelay{memory_, At(0x0138)};
  // Counts of the 8253.
  FarVariable<uint16_t> FmSystemDivisor{memory_, At(0x013A)};
  FarVariable<uint16_t> FmDriverDivisor{memory_, At(0x013C)};
  FarVariable<uint16_t> FmCurrentDivisor{memory_, At(0x013E)};
  FarVariable<uint16_t> FmSystemAccumulator{memory_, At(0x0140)};
  FarVariable<uint16_t> FmPitCountAccumulator{memory_, At(0x0142)};
  FarVariable<uint16_t> FmMelodicVoices{memory_, At(0x0144)};
  // The running status: its bits 3-0, and its bits 6-4.
  FarVariable<uint16_t> EventChannel{memory_, At(0x0146)};
  FarVariable<uint16_t> EventKind{memory_, At(0x0148)};
  // Counts the steps of events; the age of a voice is measured in them.
  FarVariable<uint16_t> FmStepClock{memory_, At(0x014A)};
  FarVariable<int16_t> FmTranspose{memory_, At(0x014C)};
  FarVariable<FmState> FmPlayState{memory_, At(0x02EB)};
  FarVariable<uint8_t> FmBusyFlag{memory_, At(0x02EE)};
};
