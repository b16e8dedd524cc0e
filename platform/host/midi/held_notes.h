#pragma once

#include <array>

#include "platform/dos/bytes.h"
#include "platform/host/midi/midi_message.h"

// The keys and pedals that are down in a receiver, as the messages sent to it tell.
class HeldNotes {
 public:
  void Follow(MidiChannelMessage message);

  // The messages that let go of them all; none when nothing is held.
  ByteBuffer Releases() const;

 private:
  static constexpr std::array kPedals = {MidiController::Sustain, MidiController::Sostenuto};

  struct Channel {
    // Some receivers start a voice for every note-on of a key, and want a note-off for each.
    std::array<uint8_t, kMidiKeyCount> strikes = {};
    std::array<bool, kPedals.size()> pedal_is_down = {};

    void Control(MidiController controller, uint8_t value);
  };

  std::array<Channel, kMidiChannelCount> channels_;
};
