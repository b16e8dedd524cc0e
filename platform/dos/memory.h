// The 1 MiB address space of a PC in real mode, and the blocks that DOS hands out of it.
#pragma once

#include <cstdint>
#include <map>

#include "platform/dos/bytes.h"

constexpr uint32_t kParagraphSize = 16;
constexpr uint32_t kAddressSpaceSize = 0x100000;

// segment:offset; 0000:0000 is nil.
struct FarPointer {
  uint16_t segment = 0;
  uint16_t offset = 0;

  static constexpr FarPointer FromLinear(uint32_t address) {
    return {static_cast<uint16_t>(address / kParagraphSize), static_cast<uint16_t>(address % kParagraphSize)};
  }
  constexpr uint32_t Linear() const { return (segment * kParagraphSize + offset) % kAddressSpaceSize; }
  constexpr bool IsNil() const { return segment == 0 && offset == 0; }

  // The result is normalized: its offset is below 16.
  constexpr FarPointer operator+(uint32_t distance) const { return FromLinear(Linear() + distance); }
  constexpr bool operator==(const FarPointer&) const = default;
};

class DosMemory {
 public:
  // A block of whole paragraphs, filled with zeros, at offset 0; nil when no gap is large enough.
  FarPointer Allocate(uint32_t size);
  bool Resize(FarPointer block, uint32_t size);
  // False when the segment is not that of a block.
  bool Release(FarPointer block);
  uint32_t FreeBytes() const;

  // Room in the program's own data, for a variable or table that needs a far address. It is never given back.
  FarPointer ReserveProgramData(uint32_t size);

  // The bytes from `pointer` to the end of its block or reservation, by the size that was asked for and not
  // by paragraphs; none when it points into neither. This keeps an interpreter inside the file it was given.
  MutableBytes BlockFrom(FarPointer pointer);

  // As many of those bytes as lie inside the address space.
  MutableBytes At(FarPointer pointer, uint32_t size) {
    return Slice(MutableBytes(bytes_), pointer.Linear(), size);
  }

  uint8_t& Byte(FarPointer pointer) { return bytes_[pointer.Linear()]; }
  uint16_t ReadWord(FarPointer pointer) { return MakeWord(Byte(pointer), Byte(pointer + 1)); }
  uint32_t ReadLong(FarPointer pointer) { return ReadWord(pointer) | uint32_t{ReadWord(pointer + 2)} << 16; }
  FarPointer ReadPointer(FarPointer pointer) { return {ReadWord(pointer + 2), ReadWord(pointer)}; }
  void WriteWord(FarPointer pointer, uint16_t value);
  void WriteLong(FarPointer pointer, uint32_t value);
  void WritePointer(FarPointer pointer, FarPointer value);
  void WriteBytes(FarPointer pointer, Bytes data);

 private:
  FarPointer PlaceBlock(uint32_t size, uint32_t first, uint32_t limit);

  ByteBuffer bytes_ = ByteBuffer(kAddressSpaceSize);
  std::map<uint32_t, uint32_t> sizes_;  // Of all blocks and reservations, by linear address.
};
