#pragma once

#include <optional>

#include "platform/host/midi/midi_port.h"
#include "platform/pc/machine.h"

class Synthesizer;

constexpr uint16_t kMpuBasePort = 0x330;

// Offsets from the base port.
constexpr uint16_t kMpuData = 0;
constexpr uint16_t kMpuStatus = 1;
constexpr uint16_t kMpuCommand = 1;

// Bits of the status.
constexpr uint8_t kMpuBusy = 0x40;
constexpr uint8_t kMpuNothingToRead = 0x80;

enum class MpuCommand : uint8_t { EnterUartMode = 0x3F, Reset = 0xFF };
constexpr uint8_t kMpuAcknowledge = 0xFE;

// The MPU-401, as far as its UART mode goes. Behind it is the MIDI port if FERNOKS_MIDI names one, and else
// the built-in synthesizer, with which it is absent where the host has no sound.
//
//   330h  write  a byte for the MIDI line; lost outside UART mode
//   330h  read   the acknowledge of a command
//   331h  write  a command. In UART mode only the reset counts, which leaves that mode and ends all notes.
//   331h  read   status; it is never busy
class Mpu401 : public Device {
 public:
  explicit Mpu401(Machine& machine);

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

 private:
  void Execute(MpuCommand command);
  void Transmit(uint8_t byte);
  MidiPort& Port();

  Machine& machine_;
  Synthesizer* synthesizer_ = nullptr;
  std::optional<MidiPort> port_;
  bool is_in_uart_mode_ = false;
  bool acknowledge_is_waiting_ = false;
};
