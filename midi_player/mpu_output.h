// Nerrit: sends MIDI bytes through an MPU-401 in UART mode, by polling alone.
#pragma once

#include "platform/devices/mpu401.h"
#include "platform/dos/parameters.h"

constexpr std::string_view kMpuOutputVersion = "Nerrit 1.00";

class MpuOutput {
 public:
  MpuOutput(Machine& machine, const Parameters& parameters) : machine_(machine) { MidiUnitInit(parameters); }

  uint16_t MpuDataPort() const { return data_port_; }
  // False when the user has switched the music off, and when no interface has answered.
  bool MpuEnabled() const { return is_enabled_; }
  bool IsSwitchedOff() const { return is_switched_off_; }
  // No port is touched, and every request succeeds.
  bool MpuTestMode() const { return is_test_mode_; }

  void MpuSendByte(uint8_t byte);
  void MpuSendBlock(Bytes block);
  void MpuAllNotesOff(int channel);
  // Whether the interface has acknowledged it.
  bool MpuReset();
  // Leaves the interface in UART mode again.
  void MpuSilenceAndReset();

 private:
  void MidiUnitInit(const Parameters& parameters);
  bool TryReset();
  void EnterUartMode();

  bool IsBusy() { return machine_.In(data_port_ + kMpuStatus) & kMpuBusy; }
  bool HasByte() { return !(machine_.In(data_port_ + kMpuStatus) & kMpuNothingToRead); }
  uint8_t ReadByte() { return machine_.In(data_port_); }
  void WriteCommand(MpuCommand command) {
    machine_.Out(data_port_ + kMpuCommand, static_cast<uint8_t>(command));
  }

  Machine& machine_;
  uint16_t data_port_ = kMpuBasePort;
  bool is_enabled_ = false;
  bool is_switched_off_ = false;
  bool is_test_mode_ = false;
};
