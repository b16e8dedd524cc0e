#include "common/dos_blocks.h"

namespace {

// DOS counts paragraphs in 16 bits.
constexpr uint64_t kLargestRequest = 0xFFFF * kParagraphSize;

}  // namespace

FarPointer DosAllocate(DosMemory& memory, uint64_t size) {
  return size > kLargestRequest ? FarPointer{} : memory.Allocate(size);
}

bool DosRelease(DosMemory& memory, FarPointer block) { return memory.Release(block); }

FarPointer LoadIntoBlock(DosMemory& memory, InputFile& file, uint64_t size) {
  const FarPointer block = DosAllocate(memory, size);
  if (!block.IsNil()) memory.Resize(block, file.Read(memory.BlockFrom(block)).size());
  return block;
}
