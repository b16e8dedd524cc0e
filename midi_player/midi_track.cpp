/*
 * Cuts a track's bytes into events, one per call, and reads the delta time behind each at once, so
 * that the track knows when it is next due.
 */
#include "midi_player/midi_track.h"

namespace {

constexpr size_t kTempoSize = 3;

}  // namespace

std::optional<MidiTrackEvent> MidiTrackProgress::TakeEvent() {
  const MidiTrackEvent event = ReadEvent();
  // Asked before the next delta is read, since an overrun there must not discard a whole event.
  const bool is_whole = !reader_.Overran();
  ReadDelta();
  // Has to follow ReadDelta, which overwrites has_ended_.
  if (event.IsMeta(MidiMetaType::EndOfTrack)) has_ended_ = true;
  return is_whole ? std::optional(event) : std::nullopt;
}

MidiTrackEvent MidiTrackProgress::ReadEvent() {
  // A data byte is left unread here, and the last status stays in force for it.
  if (IsStatusByte(reader_.Peek())) running_status_ = reader_.U8();
  MidiTrackEvent event = {.message = {.status = running_status_}};
  if (IsChannelStatus(running_status_)) {
    event.message.data1 = reader_.U8();
    if (HasTwoDataBytes(event.Kind())) event.message.data2 = reader_.U8();
  } else if (event.Kind() == MidiEventKind::Meta) {
    event.meta_type = static_cast<MidiMetaType>(reader_.U8());
    event.data = ReadMetaData(event.meta_type);
  } else if (event.IsSystemExclusive()) {
    event.data = reader_.Take(ReadVarLength(reader_));
  }
  return event;
}

Bytes MidiTrackProgress::ReadMetaData(MidiMetaType type) {
  // The length stays unread, as nothing behind this event is played.
  if (type == MidiMetaType::EndOfTrack) return {};
  const uint32_t length = ReadVarLength(reader_);
  return reader_.Take(type == MidiMetaType::SetTempo ? kTempoSize : length);
}

void MidiTrackProgress::ReadDelta() {
  pending_delta_ = ReadVarLength(reader_);
  has_ended_ = reader_.AtEnd();
}
