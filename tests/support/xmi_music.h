// Events, timbres and banks for the XMI players, built without the code under test.
#pragma once

#include "tests/support/xmi_fixtures.h"

inline ByteBuffer Delay(int ticks) {
  return ByteBuffer(ticks / 127, 127) + ByteBuffer{static_cast<uint8_t>(ticks % 127)};
}

inline ByteBuffer Strike(int key, uint32_t ticks, int channel = 0, int velocity = 127) {
  return ByteWriter().U8(0x90 | channel).U8(key).U8(velocity).VarLength(ticks).Done();
}

inline ByteBuffer Control(int controller, int value, int channel = 0) {
  return ByteWriter().U8(0xB0 | channel).U8(controller).U8(value).Done();
}

inline ByteBuffer Program(int bank, int patch, int channel = 0) {
  return Control(114, bank, channel) + ByteWriter().U8(0xC0 | channel).U8(patch).Done();
}

inline ByteBuffer Loop(int passes, const ByteBuffer& body) {
  return Control(116, passes) + body + Control(117, 127);
}

// A note, and the time that it takes.
inline ByteBuffer Tune(int key, int ticks) { return Strike(key, ticks) + Delay(ticks); }

// A timbre's number is bank × 256 + patch. Without any there is no "TIMB".
inline ByteBuffer Piece(const ByteBuffer& events, const std::vector<uint16_t>& timbres = {}) {
  ByteWriter list;
  list.Le16(timbres.size());
  for (const uint16_t number : timbres) list.Le16(number);
  return Sequence((timbres.empty() ? ByteBuffer() : BigChunk("TIMB", list.Done())) +
                  BigChunk("EVNT", events + ByteBuffer{0xFF, 0x2F, 0}));
}

// A sine wave that starts at once and is held. An additive one has the octave above it too.
inline ByteBuffer SineTimbre(int8_t transposition = 0, bool is_additive = false, uint8_t release = 15) {
  ByteWriter timbre;
  timbre.U8(transposition).U8(0x22).U8(0).U8(is_additive ? 0xF0 : 0).U8(release).U8(0).U8(is_additive);
  return timbre.U8(0x21).U8(0).U8(0xF0).U8(release).U8(0).Done();
}

// A timbre for four operators, whose first pair is SineTimbre(transposition). The second pair, which an OPL2
// has no room for, would sound two octaves higher.
inline ByteBuffer FourOperatorTimbre(int8_t transposition = 0) {
  ByteWriter second;
  second.U8(0x24).U8(0).U8(0).U8(15).U8(0).U8(0);
  return SineTimbre(transposition) + second.U8(0x24).U8(0).U8(0xF0).U8(15).U8(0).Done();
}

struct BankTimbre {
  uint16_t number;
  ByteBuffer data;
};

inline ByteBuffer TimbreBank(const std::vector<BankTimbre>& timbres) {
  ByteWriter directory;
  ByteWriter records;
  for (const auto& [number, data] : timbres) {
    directory.Le16(number).Le32(6 * timbres.size() + 2 + records.Size());
    records.Le16(data.size() + 2).Append(data);
  }
  return directory.Le16(0xFFFF).Append(records.Done()).Done();
}

inline ByteBuffer DriverFile(const std::string& text) { return AsBytes("..Code for the " + text + "."); }
