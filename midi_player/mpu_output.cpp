/*
 * Drives the interface by polling its status port. A reset at the start decides whether the output
 * is enabled, and UART mode is entered after it so that data bytes go out as MIDI. Sending waits
 * for the interface and throws away whatever it has to say. The same reset serves to silence it
 * between files.
 */
#include "midi_player/mpu_output.h"

#include "common/command_line.h"
#include "common/processor_check.h"
#include "platform/dos/console.h"

namespace {

constexpr std::string_view kPortSwitch = "-m_p";
constexpr int kMostStaleBytes = 10;
constexpr int kResetTries = 2;
constexpr int kMostPolls = 3000;

// The last switch counts.
uint16_t ChosenPort(const Parameters& parameters) {
  std::optional<int32_t> port;
  for (const std::string& parameter : parameters.All()) {
    if (parameter.starts_with(kPortSwitch)) port = ParseInteger(parameter.substr(kPortSwitch.size()));
  }
  // A number outside 0 to 65535, such as 70000, falls back to the default port.
  return port && *port >= 0 && *port <= UINT16_MAX ? *port : kMpuBasePort;
}

// Bounds the wait by a count of polls, not by time, so that a reset without an answer comes to an
// end.
template <class Condition>
bool PollFor(Condition is_met) {
  for (int poll = 0; poll < kMostPolls; ++poll) {
    if (is_met()) return true;
  }
  return false;
}

}  // namespace

void MpuOutput::MidiUnitInit(const Parameters& parameters) {
  data_port_ = ChosenPort(parameters);
  is_switched_off_ = HasWholeSwitch(parameters, "nomus");
  is_test_mode_ = parameters.Has({"-test"});
  // With the music switched off, the short circuit keeps this from touching the port.
  is_enabled_ = !is_switched_off_ && MpuReset();
  if (is_enabled_) EnterUartMode();
  if (WantsVersionLines(parameters)) WriteLine(kMpuOutputVersion);
}

void MpuOutput::MpuSendByte(uint8_t byte) {
  if (MpuTestMode()) return;
  // The interface may stay busy until what has come in is taken from it.
  while (IsBusy()) {
    while (HasByte()) ReadByte();
  }
  machine_.Out(data_port_, byte);
}

void MpuOutput::MpuSendBlock(Bytes block) {
  for (const uint8_t byte : block) MpuSendByte(byte);
}

void MpuOutput::MpuAllNotesOff(int channel) {
  if (!MpuEnabled()) return;
  MpuSendByte(ChannelStatus(MidiEventKind::ControlChange, channel));
  MpuSendByte(static_cast<uint8_t>(MidiController::AllNotesOff));
  MpuSendByte(0);
}

bool MpuOutput::MpuReset() {
  if (MpuTestMode()) return true;
  for (int count = 0; count < kMostStaleBytes && HasByte(); ++count) ReadByte();
  // Some interfaces do not acknowledge the reset that takes them out of UART mode.
  for (int attempt = 0; attempt < kResetTries; ++attempt) {
    if (TryReset()) return true;
  }
  return false;
}

bool MpuOutput::TryReset() {
  if (!PollFor([this] { return !IsBusy(); })) return false;
  WriteCommand(MpuCommand::Reset);
  // Other bytes that arrive before the acknowledge are read and dropped by the same poll.
  return PollFor([this] { return HasByte() && ReadByte() == kMpuAcknowledge; });
}

// The acknowledge is left unread; it goes with the next bytes that are thrown away.
void MpuOutput::EnterUartMode() {
  if (MpuTestMode()) return;
  while (IsBusy()) continue;
  WriteCommand(MpuCommand::EnterUartMode);
  while (!HasByte()) continue;
}

void MpuOutput::MpuSilenceAndReset() {
  // The notes are ended first, while UART mode still passes these bytes on as MIDI.
  for (int channel = 0; channel < kMidiChannelCount; ++channel) MpuAllNotesOff(channel);
  if (MpuReset()) EnterUartMode();
}
