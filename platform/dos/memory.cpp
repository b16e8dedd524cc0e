/*
 * Hands out blocks of the address space first-fit and stores values in it low byte first. The map
 * of sizes, ordered by address, is the record of what is taken: placing, resizing, releasing and
 * lookup all go by it. Blocks and program data share that map but lie in separate ranges, so the
 * range limits tell them apart.
 */
#include "platform/dos/memory.h"

namespace {

// Below the blocks lie the interrupt table and the BIOS data; above them the video memory begins.
constexpr uint32_t kBlocksStart = 0x01000;
constexpr uint32_t kBlocksEnd = 0xA0000;
constexpr uint32_t kProgramDataStart = 0xC0000;
constexpr uint32_t kProgramDataEnd = 0xE0000;

// Even an empty block needs a segment of its own.
uint64_t Footprint(uint64_t size) {
  // Rounds up to whole paragraphs: 17 bytes take 32, and 0 take 16. The 64-bit type keeps sizes
  // near 4 GiB from wrapping to a small number.
  return std::max<uint64_t>((size + kParagraphSize - 1) / kParagraphSize, 1) * kParagraphSize;
}

}  // namespace

FarPointer DosMemory::Allocate(uint32_t size) { return PlaceBlock(size, kBlocksStart, kBlocksEnd); }

FarPointer DosMemory::ReserveProgramData(uint32_t size) {
  return PlaceBlock(size, kProgramDataStart, kProgramDataEnd);
}

FarPointer DosMemory::PlaceBlock(uint32_t size, uint32_t first, uint32_t limit) {
  uint32_t address = first;
  for (auto next = sizes_.lower_bound(first); next != sizes_.end(); ++next) {
    if (address + Footprint(size) <= next->first) break;
    address = next->first + Footprint(next->second);
  }
  // The walk also meets entries beyond the range, so the gap it settles on may still end behind
  // the limit.
  if (address + Footprint(size) > limit) return {};
  sizes_[address] = size;
  std::fill_n(&bytes_[address], Footprint(size), 0);
  return FarPointer::FromLinear(address);
}

// The block never moves; it can grow only up to the next one. A reservation lies above the limit
// and is refused.
bool DosMemory::Resize(FarPointer block, uint32_t size) {
  const auto found = sizes_.find(block.segment * kParagraphSize);
  if (found == sizes_.end()) return false;
  const auto next = std::next(found);
  const uint32_t limit = next == sizes_.end() ? kBlocksEnd : std::min(next->first, kBlocksEnd);
  if (found->first + Footprint(size) > limit) return false;
  found->second = size;
  return true;
}

bool DosMemory::Release(FarPointer block) {
  const uint32_t address = block.segment * kParagraphSize;
  return address < kBlocksEnd && sizes_.erase(address) > 0;
}

uint32_t DosMemory::FreeBytes() const {
  uint32_t free = kBlocksEnd - kBlocksStart;
  for (const auto& [address, size] : sizes_) {
    if (address < kBlocksEnd) free -= Footprint(size);
  }
  return free;
}

// In a block of 20 bytes at 0x01000, a pointer to 0x01005 yields the last 15.
MutableBytes DosMemory::BlockFrom(FarPointer pointer) {
  const auto behind = sizes_.upper_bound(pointer.Linear());
  if (behind == sizes_.begin()) return {};
  const auto& [address, size] = *std::prev(behind);
  return Slice(At(FarPointer::FromLinear(address), size), pointer.Linear() - address);
}

void DosMemory::WriteWord(FarPointer pointer, uint16_t value) {
  Byte(pointer) = LowByte(value);
  Byte(pointer + 1) = HighByte(value);
}

void DosMemory::WriteLong(FarPointer pointer, uint32_t value) {
  WriteWord(pointer, value);
  WriteWord(pointer + 2, value >> 16);
}

void DosMemory::WritePointer(FarPointer pointer, FarPointer value) {
  WriteWord(pointer, value.offset);
  WriteWord(pointer + 2, value.segment);
}

void DosMemory::WriteBytes(FarPointer pointer, Bytes data) {
  // Shorter than the data at the end of the address space; the rest is dropped.
  const MutableBytes place = At(pointer, data.size());
  std::copy_n(data.begin(), place.size(), place.begin());
}
