// VOC files, built without the code under test.
#pragma once

#include "tests/support/program_test.h"

// The time constant of 10 kHz, at which a sample lasts a round 100 microseconds.
constexpr uint8_t k10kHz = 156;

inline ByteBuffer VocBlock(uint8_t type, const ByteBuffer& body = {}) {
  return ByteWriter().U8(type).Le24(body.size()).Append(body).Done();
}

inline ByteBuffer VocSound(const ByteBuffer& samples, uint8_t time_constant = k10kHz, uint8_t packing = 0) {
  return VocBlock(1, ByteBuffer{time_constant, packing} + samples);
}

inline ByteBuffer Voc(const ByteBuffer& blocks) {
  return AsBytes("Creative Voice File\x1A") + ByteBuffer{0x1A, 0x00, 0x0A, 0x01, 0x29, 0x11} + blocks +
         ByteBuffer{0};
}
