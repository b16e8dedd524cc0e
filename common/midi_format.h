// Standard MIDI Files: an "MThd" chunk, then an "MTrk" chunk for each track, in which every event follows its
// delta time. All fields are big-endian.
#pragma once

#include <cstdint>

#include "platform/dos/bytes.h"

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

// The status byte of a channel message has the channel in its low four bits.
enum class MidiEventKind : uint8_t {
  NoteOff = 0x80,
  NoteOn = 0x90,
  KeyPressure = 0xA0,
  ControlChange = 0xB0,
  ProgramChange = 0xC0,
  ChannelPressure = 0xD0,
  PitchWheel = 0xE0,
  SystemExclusive = 0xF0,  // Length, data.
  SongPosition = 0xF2,
  SongSelect = 0xF3,
  TuneRequest = 0xF6,
  Escape = 0xF7,  // Length, data; goes on with a system-exclusive message.
  TimingClock = 0xF8,
  Start = 0xFA,
  Continue = 0xFB,
  Stop = 0xFC,
  ActiveSensing = 0xFE,
  Meta = 0xFF,  // Type, length, data.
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

constexpr bool IsStatusByte(uint8_t byte) { return byte >= 0x80; }
constexpr bool IsChannelStatus(uint8_t byte) { return IsStatusByte(byte) && byte < 0xF0; }
constexpr uint8_t ChannelOfStatus(uint8_t status) { return status & 0x0F; }

constexpr MidiEventKind KindOfStatus(uint8_t status) {
  return static_cast<MidiEventKind>(IsChannelStatus(status) ? status & 0xF0 : status);
}

// The other channel messages have one.
constexpr bool HasTwoDataBytes(MidiEventKind kind) {
  return kind != MidiEventKind::ProgramChange && kind != MidiEventKind::ChannelPressure;
}

constexpr bool IsTextMeta(MidiMetaType type) {
  return type >= MidiMetaType::Text && type <= MidiMetaType::LastText;
}

struct MidiChannelMessage {
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;

  MidiEventKind Kind() const { return KindOfStatus(status); }
  // A status byte in the place of one of two data bytes shows that the reader has lost step with the events.
  bool IsOutOfStep() const { return HasTwoDataBytes(Kind()) && (IsStatusByte(data1) || IsStatusByte(data2)); }
};

// A delta time, or the length of a meta or system-exclusive event.
inline uint32_t ReadVarLength(ByteReader& reader) { return reader.VarLength(); }
