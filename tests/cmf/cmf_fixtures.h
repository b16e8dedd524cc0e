// CMF files, built without the code under test.
#pragma once

#include "tests/support/program_test.h"

// A sine that holds while its key is down and ends with it. The carrier's level is 16.
inline const ByteBuffer kSine = {0x21, 0x21, 0x3F, 0x10, 0x00, 0xF0, 0x0F, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0};

inline ByteBuffer Cmf(const ByteBuffer& music, uint16_t ticks_per_second = 100, uint16_t instruments = 1) {
  ByteWriter header;
  header.Text("CTMF").Le16(0x0101).Le16(40).Le16(56).Le16(48).Le16(ticks_per_second);
  return header.Append(ByteBuffer(22)).Le16(instruments).Le16(120).Done() + kSine + music;
}

inline ByteBuffer OneNote(uint8_t note, uint32_t ticks) {
  return ByteBuffer{0, 0x90, note, 100} + ByteWriter().VarLength(ticks).Done() +
         ByteBuffer{note, 0, 10, 0xFF, 0x2F, 0};
}
