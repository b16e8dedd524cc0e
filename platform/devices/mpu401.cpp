/*
 * Turns port accesses into commands and MIDI bytes. The constructor picks one receiver for good:
 * `synthesizer_` if it is set, else the host's port, which every use reaches through `Port()`.
 */
#include "platform/devices/mpu401.h"

#include "platform/devices/synthesizer.h"

namespace {

constexpr int kPortCount = 2;
constexpr uint8_t kUnusedStatusBits = 0x3F;

}  // namespace

Mpu401::Mpu401(Machine& machine) : machine_(machine) {
  if (machine.UsesSettings() && MidiPort::IsWanted()) {
    machine.Connect(*this, kMpuBasePort, kPortCount);
  } else {
    synthesizer_ = &machine.Install<Synthesizer>();
    machine.ConnectSoundCard(*this, kMpuBasePort, kPortCount);
  }
}

uint8_t Mpu401::In(uint16_t port) {
  if (port == kMpuBasePort + kMpuStatus) {
    // 3Fh while an acknowledge waits, else BFh; the busy bit, 40h, stays clear in both.
    return kUnusedStatusBits | (acknowledge_is_waiting_ ? 0 : kMpuNothingToRead);
  }
  // Reading uses up the acknowledge. It is a flag, not a queue: two commands before a read leave
  // one.
  return std::exchange(acknowledge_is_waiting_, false) ? kMpuAcknowledge : kOpenBus;
}

void Mpu401::Out(uint16_t port, uint8_t value) {
  if (port == kMpuBasePort + kMpuCommand) {
    Execute(static_cast<MpuCommand>(value));
  } else if (is_in_uart_mode_) {
    Transmit(value);
  }
}

void Mpu401::Execute(MpuCommand command) {
  if (is_in_uart_mode_ && command != MpuCommand::Reset) return;
  // Outside UART mode even an unknown command is acknowledged, but only 3Fh enters the mode.
  is_in_uart_mode_ = command == MpuCommand::EnterUartMode;
  acknowledge_is_waiting_ = true;
  if (command != MpuCommand::Reset) return;
  if (synthesizer_) {
    synthesizer_->Reset();
  } else {
    // Even a reset with no notes before it opens the port.
    Port().Silence();
  }
}

void Mpu401::Transmit(uint8_t byte) {
  if (synthesizer_) {
    synthesizer_->Receive(byte);
  } else {
    Port().Send(byte);
  }
}

// The port is opened, and takes over the pace, only when a program really uses the card.
MidiPort& Mpu401::Port() {
  if (!port_) {
    port_.emplace();
    machine_.SendsMusicToMidiPort();
  }
  machine_.KeepHostTime();
  return *port_;
}
