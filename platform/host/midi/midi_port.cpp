/*
 * Forwards bytes to the file of the setting while a parser and a note tracker follow them, so that
 * Silence knows what to undo. On exit the port is silenced before the file is finished.
 */
#include "platform/host/midi/midi_port.h"

#include "platform/dos/environment.h"

namespace {

constexpr std::string_view kSetting = "FERNOKS_MIDI";

}  // namespace

bool MidiPort::IsWanted() { return !GetEnvironment(kSetting).empty(); }

MidiPort::MidiPort()
    : file_(kSetting), close_([this] {
        Silence();
        file_.Finish();
      }) {}

void MidiPort::Send(uint8_t byte) {
  unsent_.push_back(byte);
  if (const Bytes message = parser_.Feed(byte); !message.empty()) {
    held_notes_.Follow(AsChannelMessage(message));
  }
  if (parser_.IsInsideMessage() && !parser_.IsInsideSystemExclusive()) return;
  // Updated only when bytes leave, so it tells what the receiver has seen: a lone 90h that
  // interrupts system-exclusive data is held back, and the flag stays true.
  system_exclusive_is_open_ = parser_.IsInsideSystemExclusive();
  file_.Write(std::exchange(unsent_, {}));
  file_.Flush();
}

void MidiPort::Silence() {
  unsent_.clear();
  parser_ = {};
  if (system_exclusive_is_open_) Send(static_cast<uint8_t>(MidiEventKind::Escape));
  // Releases returns a finished buffer, so Send may update the held notes during the loop.
  for (const uint8_t byte : held_notes_.Releases()) Send(byte);
}
