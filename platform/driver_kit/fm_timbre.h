#pragma once

#include "platform/dos/bytes.h"

// The data of a timbre in an AD bank: a transposition, and the values of a channel's OPL2 registers.
struct FmTimbre {
  static constexpr size_t kSize = 12;
  // A timbre for four operators, as an OPL3 pairs two channels, has the registers of the second channel
  // behind those of the first; these and the transposition are a timbre for two operators of their own.
  static constexpr size_t kFourOperatorSize = kSize + 11;

  // The OPL2 has two operators to a channel, so of a timbre for four it plays the first pair.
  static Bytes PlayablePart(Bytes data) {
    return data.size() == kFourOperatorSize ? data.first(kSize) : data;
  }

  struct Operator {
    uint8_t character, level, attack_decay, sustain_release, waveform;

    static Operator Read(ByteReader& reader) {
      return {reader.U8(), reader.U8(), reader.U8(), reader.U8(), reader.U8()};
    }
  };

  uint8_t transposition;  // Signed semitones; for percussion, the note to sound.
  Operator modulator;
  uint8_t feedback_connection;
  Operator carrier;

  static FmTimbre Parse(Bytes data) {
    ByteReader reader(data);
    return {reader.U8(), Operator::Read(reader), reader.U8(), Operator::Read(reader)};
  }
};
