// MIDI messages, as files and the line have them in common.
#pragma once

#include <cstdint>

constexpr int kMidiChannelCount = 16;
constexpr int kMidiKeyCount = 128;

// The status byte of a channel message has the channel in its low four bits. The notes on lengths are
// about files; on the line F7h ends a system-exclusive message, and FFh resets the receiver.
enum class MidiEventKind : uint8_t {
  NoteOff = 0x80,
  NoteOn = 0x90,
  KeyPressure = 0xA0,
  ControlChange = 0xB0,
  ProgramChange = 0xC0,
  ChannelPressure = 0xD0,
  PitchWheel = 0xE0,
  SystemExclusive = 0xF0,  // Length, data.
  TimeCode = 0xF1,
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

enum class MidiController : uint8_t {
  Volume = 7,
  Expression = 11,
  Sustain = 64,
  Sostenuto = 66,
  AllSoundOff = 120,
  ResetControllers = 121,
  AllNotesOff = 123,  // The four mode messages above it end all notes too.
};

// A pedal is down from this value on.
constexpr uint8_t kMidiPedalDown = 64;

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

constexpr uint8_t ChannelStatus(MidiEventKind kind, int channel) { return static_cast<int>(kind) | channel; }

struct MidiChannelMessage {
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;

  MidiEventKind Kind() const { return KindOfStatus(status); }
  // A status byte in the place of one of two data bytes shows that the reader has lost step with the events.
  bool IsOutOfStep() const { return HasTwoDataBytes(Kind()) && (IsStatusByte(data1) || IsStatusByte(data2)); }
};
