/*
 * Keeps, for each channel, a count of open strikes per key and the state of two pedals, and turns
 * them into the messages that undo them. Releases only reads this state; it empties when those
 * messages are themselves passed to Follow.
 */
#include "platform/host/midi/held_notes.h"

void HeldNotes::Follow(MidiChannelMessage message) {
  Channel& channel = channels_[ChannelOfStatus(message.status)];
  const MidiEventKind kind = message.Kind();
  if (kind == MidiEventKind::ControlChange) {
    channel.Control(static_cast<MidiController>(message.data1), message.data2);
  } else if (kind == MidiEventKind::NoteOn || kind == MidiEventKind::NoteOff) {
    const bool is_struck = kind == MidiEventKind::NoteOn && message.data2 > 0;
    uint8_t& strikes = channel.strikes[message.data1];
    // The sum is an int, so a 256th strike stays at 255 instead of wrapping to 0, and a note-off
    // for a key at rest stays at 0.
    strikes = std::clamp(strikes + (is_struck ? 1 : -1), 0, UINT8_MAX);
  }
}

void HeldNotes::Channel::Control(MidiController controller, uint8_t value) {
  if (controller == MidiController::AllSoundOff || controller >= MidiController::AllNotesOff) strikes = {};
  if (controller == MidiController::ResetControllers) pedal_is_down = {};
  for (size_t pedal = 0; pedal < kPedals.size(); ++pedal) {
    if (controller == kPedals[pedal]) pedal_is_down[pedal] = value >= kMidiPedalDown;
  }
}

ByteBuffer HeldNotes::Releases() const {
  ByteWriter releases;
  for (int number = 0; number < kMidiChannelCount; ++number) {
    const Channel& channel = channels_[number];
    for (int key = 0; key < kMidiKeyCount; ++key) {
      // A key 60 struck twice on channel 0 yields 80 3C 00 twice.
      for (int strike = 0; strike < channel.strikes[key]; ++strike) {
        releases.U8(ChannelStatus(MidiEventKind::NoteOff, number)).U8(key).U8(0);
      }
    }
    for (size_t pedal = 0; pedal < kPedals.size(); ++pedal) {
      if (!channel.pedal_is_down[pedal]) continue;
      releases.U8(ChannelStatus(MidiEventKind::ControlChange, number));
      releases.U8(static_cast<uint8_t>(kPedals[pedal])).U8(0);
    }
  }
  return releases.Done();
}
