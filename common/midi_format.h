// Standard MIDI Files: an "MThd" chunk, then an "MTrk" chunk for each track, in which every event follows its
// delta time. All fields are big-endian.
#pragma once

#include <cstdint>

#include "platform/dos/bytes.h"
#include "platform/host/midi/midi_message.h"

constexpr size_t kMidiChunkHeaderSize = 8;

enum class MidiFileFormat : uint16_t { SingleTrack = 0, Synchronous = 1, Asynchronous = 2 };

struct MidiHeaderChunk {
  // Up to the end of the division. A longer chunk has further bytes behind it.
  static constexpr size_t kSize = 14;

  bool has_id = false;  // Whether it begins with "MThd".
  uint32_t length = 0;
  MidiFileFormat format = MidiFileFormat::SingleTrack;
  uint16_t track_count = 0;
  uint16_t division = 0;  // Ticks per quarter note.

  static MidiHeaderChunk Parse(Bytes file);

  // With id and length: the position of the first track chunk.
  uint64_t Size() const { return kMidiChunkHeaderSize + uint64_t{length}; }
};

struct MidiTrackChunk {
  bool has_id = false;  // Whether it begins with "MTrk".
  uint32_t length = 0;

  // Leaves the reader at the track's first delta time.
  static MidiTrackChunk Read(ByteReader& reader);

  uint64_t Size() const { return kMidiChunkHeaderSize + uint64_t{length}; }
};

enum class MidiMetaType : uint8_t {
  SequenceNumber = 0x00,
  Text = 0x01,
  Copyright = 0x02,
  TrackName = 0x03,
  InstrumentName = 0x04,
  Lyric = 0x05,
  Marker = 0x06,
  CuePoint = 0x07,
  LastText = 0x0F,
  ChannelPrefix = 0x20,
  Port = 0x21,
  EndOfTrack = 0x2F,
  SetTempo = 0x51,  // Microseconds per quarter note (24 bits).
  SmpteOffset = 0x54,
  TimeSignature = 0x58,
  KeySignature = 0x59,
  SequencerSpecific = 0x7F,
};

constexpr bool IsTextMeta(MidiMetaType type) {
  return type >= MidiMetaType::Text && type <= MidiMetaType::LastText;
}

// A delta time, or the length of a meta or system-exclusive event.
inline uint32_t ReadVarLength(ByteReader& reader) { return reader.VarLength(); }
