#pragma once

#include <optional>

#include "common/midi_format.h"

struct MidiTrackEvent {
  MidiChannelMessage message;  // Of any other event, only the status counts.
  MidiMetaType meta_type = MidiMetaType::SequenceNumber;
  Bytes data;  // Of a meta or system-exclusive event.

  MidiEventKind Kind() const { return message.Kind(); }
  bool IsMeta(MidiMetaType type) const { return Kind() == MidiEventKind::Meta && meta_type == type; }
  bool IsSystemExclusive() const {
    return Kind() == MidiEventKind::SystemExclusive || Kind() == MidiEventKind::Escape;
  }
};

// How far a track has been played. It ends with its end-of-track event, or where its data ends.
class MidiTrackProgress {
 public:
  explicit MidiTrackProgress(Bytes data) : reader_(data) { ReadDelta(); }

  bool HasEnded() const { return has_ended_; }
  // Ticks until the next event. They are signed: a file that states a negative time is not waited for.
  int32_t PendingDelta() const { return static_cast<int32_t>(pending_delta_); }
  bool IsDue() const { return !has_ended_ && pending_delta_ == 0; }

  void PassTicks(int32_t ticks) { pending_delta_ -= ticks; }

  // Nothing when the data ends inside the event.
  std::optional<MidiTrackEvent> TakeEvent();

 private:
  MidiTrackEvent ReadEvent();
  Bytes ReadMetaData(MidiMetaType type);
  void ReadDelta();

  ByteReader reader_;
  uint32_t pending_delta_ = 0;
  // Every status byte becomes it, also those of system and meta events.
  uint8_t running_status_ = static_cast<uint8_t>(MidiEventKind::NoteOn);
  bool has_ended_ = false;
};
