#pragma once

#include <cstdint>

#include "platform/dos/files.h"
#include "platform/dos/memory.h"

// The largest whole number of paragraphs that one read can deliver.
constexpr uint32_t kPieceSize = 0xFFF0;

// A block of `size` bytes, or nil.
FarPointer DosAllocate(DosMemory& memory, uint64_t size);
bool DosRelease(DosMemory& memory, FarPointer block);

// A new block with the next `size` bytes of the file, or nil when there is no room for that many. If the file
// ends earlier the block ends with it, so `DosMemory::BlockFrom` never shows a byte that was not loaded.
FarPointer LoadIntoBlock(DosMemory& memory, InputFile& file, uint64_t size);
