// Reading and writing the bytes of files, in either byte order and always within bounds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

using Bytes = std::span<const uint8_t>;
using MutableBytes = std::span<uint8_t>;
using ByteBuffer = std::vector<uint8_t>;

constexpr uint8_t LowByte(uint32_t value) { return value & 0xFF; }
constexpr uint8_t HighByte(uint32_t value) { return (value >> 8) & 0xFF; }
constexpr uint16_t MakeWord(uint8_t low, uint8_t high) { return low | high << 8; }

// As much of the `count` bytes at `offset` as there is.
template <class Byte>
constexpr std::span<Byte> Slice(std::span<Byte> bytes, uint64_t offset, uint64_t count = UINT64_MAX) {
  offset = std::min<uint64_t>(offset, bytes.size());
  return bytes.subspan(offset, std::min<uint64_t>(count, bytes.size() - offset));
}

inline bool HasTag(Bytes bytes, uint64_t offset, std::string_view tag) {
  const Bytes found = Slice(bytes, offset, tag.size());
  return std::equal(found.begin(), found.end(), tag.begin(), tag.end(),
                    [](uint8_t byte, char letter) { return byte == static_cast<uint8_t>(letter); });
}

// MIDI's variable-length quantity: seven bits a byte, high group first, bit 7 set on all but the last.
template <class NextByte>
uint32_t DecodeVarLength(NextByte next_byte) {
  uint32_t value = 0;
  uint8_t byte = 0;
  do {
    byte = next_byte();
    value = value << 7 | (byte & 0x7F);
  } while (byte & 0x80);
  return value;
}

// A cursor over bytes. Beyond their end it delivers zeros, and `Overran` tells.
class ByteReader {
 public:
  explicit ByteReader(Bytes bytes = {}, uint64_t position = 0) : bytes_(bytes), position_(position) {}

  uint64_t Position() const { return position_; }
  uint64_t Remaining() const { return AtEnd() ? 0 : bytes_.size() - position_; }
  bool AtEnd() const { return position_ >= bytes_.size(); }
  bool Overran() const { return position_ > bytes_.size(); }

  void Seek(uint64_t position) { position_ = position; }
  void Skip(uint64_t count) { position_ += count; }

  uint8_t Peek() const { return AtEnd() ? 0 : bytes_[position_]; }
  uint8_t U8() {
    const uint8_t byte = Peek();
    ++position_;
    return byte;
  }
  uint16_t Le16() { return LittleEndian(2); }
  uint32_t Le24() { return LittleEndian(3); }
  uint32_t Le32() { return LittleEndian(4); }
  uint16_t Be16() { return BigEndian(2); }
  uint32_t Be24() { return BigEndian(3); }
  uint32_t Be32() { return BigEndian(4); }
  uint32_t VarLength() {
    return DecodeVarLength([this] { return U8(); });
  }

  Bytes Take(uint64_t count) {
    const Bytes taken = Slice(bytes_, position_, count);
    position_ += count;
    return taken;
  }
  // Steps over as many bytes as `tag` has and tells whether they spelled it.
  bool TakeTag(std::string_view tag) { return HasTag(Take(tag.size()), 0, tag); }

 private:
  uint32_t LittleEndian(int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) value |= uint32_t{U8()} << 8 * i;
    return value;
  }
  uint32_t BigEndian(int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) value = value << 8 | U8();
    return value;
  }

  Bytes bytes_;
  uint64_t position_;
};

// Builds a header field by field: `ByteWriter().Text("data").Le32(length).Done()`.
class ByteWriter {
 public:
  ByteWriter& U8(uint8_t value) {
    bytes_.push_back(value);
    return *this;
  }
  ByteWriter& Le16(uint16_t value) { return U8(LowByte(value)).U8(HighByte(value)); }
  ByteWriter& Le24(uint32_t value) { return Le16(value).U8(value >> 16); }
  ByteWriter& Le32(uint32_t value) { return Le16(value).Le16(value >> 16); }
  ByteWriter& Be16(uint16_t value) { return U8(HighByte(value)).U8(LowByte(value)); }
  ByteWriter& Be32(uint32_t value) { return Be16(value >> 16).Be16(value); }
  ByteWriter& VarLength(uint32_t value) {
    for (int shift = 28; shift > 0; shift -= 7) {
      if (value >> shift) U8(0x80 | value >> shift);
    }
    return U8(value & 0x7F);
  }
  ByteWriter& Text(std::string_view text) {
    for (const char letter : text) U8(letter);
    return *this;
  }
  ByteWriter& Append(Bytes bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }

  size_t Size() const { return bytes_.size(); }
  ByteBuffer Done() { return std::move(bytes_); }

 private:
  ByteBuffer bytes_;
};
