// Timbre banks (AD for FM drivers, MT for the MT-32): a directory that ends with FFh FFh, then the timbres.
// All fields are little-endian, and offsets count from the start of the bank.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/dos/bytes.h"

struct TimbreBankEntry {
  static constexpr size_t kSize = 6;
  static constexpr uint16_t kEndMark = 0xFFFF;

  uint8_t patch = 0;
  uint8_t bank = 0;
  uint32_t offset = 0;  // Of its `TimbreBlock`. That of the first entry is also the size of the directory.

  // Nothing when the bytes end within the entry. The end mark is an entry without an offset.
  static std::optional<TimbreBankEntry> Read(ByteReader& reader) {
    TimbreBankEntry entry = {.patch = reader.U8(), .bank = reader.U8()};
    if (!entry.IsEndMark()) entry.offset = reader.Le32();
    return reader.Overran() ? std::nullopt : std::optional(entry);
  }

  // In this form a driver asks for a timbre.
  uint16_t Number() const { return MakeWord(patch, bank); }
  bool IsEndMark() const { return Number() == kEndMark; }
};

// A 16-bit length that counts itself, then the timbre's data. Drivers take both.
struct TimbreBlock {
  static constexpr size_t kLengthSize = 2;

  Bytes bytes;

  static uint16_t StatedLength(Bytes start) { return ByteReader(start).Le16(); }

  // Nothing unless the record lies wholly inside the bank and is at least as long as its length field.
  static std::optional<TimbreBlock> At(Bytes bank, uint64_t offset) {
    const uint16_t length = StatedLength(Slice(bank, offset));
    const Bytes bytes = Slice(bank, offset, length);
    if (length < kLengthSize || bytes.size() < length) return std::nullopt;
    return TimbreBlock{bytes};
  }
};
