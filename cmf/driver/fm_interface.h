// How a program talks to an FM music driver: it finds the driver's software interrupt by the signature, and
// raises it with a function number in BX. The result comes back in AX, a far address in DX:AX; all other
// registers stay as they were.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pc/machine.h"

constexpr uint8_t kFirstFmVector = 0x80;
constexpr uint8_t kLastFmVector = 0xBF;

// In the segment that the driver's vector points to. The zero byte belongs to it.
constexpr std::string_view kFmSignature("FMDRV\0", 6);
constexpr uint16_t kFmSignatureOffset = 0x0103;

enum class FmFunction : int16_t {
  FmGetVersion = 0,
  FmSetStatusAddress = 1,    // DX:AX, nil for none. Returns the previous address.
  FmSetInstrumentTable = 2,  // DX:AX, with CL records.
  FmSetSystemClockRate = 3,  // AX: a divisor of the 8253, which is returned. 0 stands for 65536.
  FmSetDriverClockRate = 4,  // AX: likewise, for the music.
  FmSetTranspose = 5,        // AX: signed semitones.
  FmPlayMusic = 6,           // DX:AX: the first delta time.
  FmStopMusic = 7,
  FmResetDriver = 8,
  FmPauseMusic = 9,
  FmResumeMusic = 10,
  FmSetSysexTrap = 11,  // DX:AX, segment 0 for none. It is called with ES:SI at the message's length.
  FmGetChannelEnableTable = 12,
  FmGetMusicPosition = 13,
  FmFadeVolume = 14,      // From AX to DX percent in steps of CX, one every DI ticks.
  FmSetRepeatCount = 15,  // AX: further plays. Returns the previous count.

  // Private to this driver; another one with the same signature need not have them.
  FmGetSavedVector = -1,  // AL: the slot.
  FmGetTickCounterAddress = -2,
  FmGetBusyFlagAddress = -3,
  FmSetSavedVector = -4,  // DX:AX into slot CL.
  FmGetPlayStateAddress = -5,
};

enum class FmResult : uint16_t {
  Done = 0,
  Busy = 0xFFF8,
  NotPaused = 0xFFFC,
  NotPlaying = 0xFFFD,
  NotStopped = 0xFFFE,
  NoSuchFunction = 0xFFFF,
};

enum class FmState : uint8_t { Stopped, Playing, Paused };

// The slots of the vectors that the driver has replaced.
constexpr uint8_t kFmTimerSlot = 0;
constexpr uint8_t kFmKeyboardSlot = 1;

// In the status byte. A marker in the music puts its own value there.
constexpr uint8_t kFmStatusStopped = 0x00;
constexpr uint8_t kFmStatusPlaying = 0xFF;

constexpr uint16_t kFmRepeatEndlessly = 0xFFFF;
constexpr uint16_t kFmFadeFromPresentVolume = 0xFFFF;

constexpr FarPointer PointerInDxAx(const Registers& registers) { return {registers.dx, registers.ax}; }

// The first of the driver's possible vectors whose segment carries that much of the signature.
inline std::optional<uint8_t> FindFmSignature(Machine& machine, size_t length = kFmSignature.size()) {
  for (uint8_t number = kFirstFmVector; number <= kLastFmVector; ++number) {
    const uint16_t segment = machine.interrupts.Vector(number).segment;
    const Bytes found = machine.memory.At({segment, kFmSignatureOffset}, length);
    if (segment != 0 && HasTag(found, 0, kFmSignature.substr(0, length))) return number;
  }
  return std::nullopt;
}
