// CMF files: a header, a block of instruments, and music that runs to the end of the file. The music is a
// track of MIDI events, each behind its delta time. All fields are little-endian.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/dos/bytes.h"

struct CmfHeader {
  uint16_t instrument_offset = 0;
  uint16_t music_offset = 0;
  uint16_t ticks_per_second = 0;
  uint16_t instrument_count = 0;

  // Nothing for a file of another kind, a header that is cut off, or a block that begins outside the file.
  static std::optional<CmfHeader> Parse(Bytes file) {
    constexpr size_t kInstrumentOffsetField = 0x06;
    constexpr size_t kMusicOffsetField = 0x08;
    constexpr size_t kTickRateField = 0x0C;
    constexpr size_t kInstrumentCountField = 0x24;
    constexpr size_t kLeastSize = kInstrumentCountField + 2;

    // The signature is "CTMF", but its first half is enough.
    if (!HasTag(file, 0, "CT") || file.size() < kLeastSize) return std::nullopt;
    const auto word_at = [&](size_t offset) { return ByteReader(file, offset).Le16(); };
    const CmfHeader header = {.instrument_offset = word_at(kInstrumentOffsetField),
                              .music_offset = word_at(kMusicOffsetField),
                              .ticks_per_second = word_at(kTickRateField),
                              .instrument_count = word_at(kInstrumentCountField)};
    // An empty instrument block may stand at the very end.
    const size_t instrument_limit = file.size() + (header.instrument_count == 0 ? 1 : 0);
    if (header.instrument_offset >= instrument_limit || header.music_offset >= file.size()) {
      return std::nullopt;
    }
    return header;
  }
};

// The OPL2's register values for one voice.
struct CmfInstrument {
  // A record holds the operators' values in pairs, then feedback and connection, then five spare bytes.
  static constexpr size_t kSize = 16;
  static constexpr size_t kUsedSize = 11;

  struct Operator {
    uint8_t character, level, attack_decay, sustain_release, waveform;
  };

  Operator modulator;
  Operator carrier;
  uint8_t feedback_connection;

  static constexpr CmfInstrument Parse(std::span<const uint8_t, kUsedSize> record) {
    return {.modulator = {record[0], record[2], record[4], record[6], record[8]},
            .carrier = {record[1], record[3], record[5], record[7], record[9]},
            .feedback_connection = record[10]};
  }
};

// The controllers that mean something in the music.
enum class CmfController : uint8_t {
  Marker = 0x66,      // The value goes to the player's status byte.
  RhythmMode = 0x67,  // Any value but 0 turns MIDI channels 11 to 15 into drums.
  PitchUp = 0x68,     // In 1/256 semitone.
  PitchDown = 0x69,
};
