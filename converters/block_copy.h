// Moving samples from an input's position to an output, block by block. Each routine stops at the end of the
// input. The mappings are template arguments so that the compiler can vectorize the loops.
#pragma once

#include <cstdint>

#include "platform/dos/files.h"

constexpr size_t kCopyBlockSize = 65536;
constexpr uint64_t kToTheEnd = UINT64_MAX;

// Hands the next `count` bytes to `handle`, in blocks of `block_size`.
template <class Handler>
void ForEachBlock(InputFile& input, uint64_t count, size_t block_size, Handler handle) {
  count = std::min(count, input.Remaining());
  ByteBuffer buffer(std::min<uint64_t>(count, block_size));
  while (count > 0) {
    const MutableBytes block = input.Read(Slice(MutableBytes(buffer), 0, count));
    count -= block.size();
    handle(block);
  }
}

inline void CopyBlocks64K(InputFile& input, OutputFile& output, uint64_t count = kToTheEnd) {
  ForEachBlock(input, count, kCopyBlockSize, [&](Bytes block) { output.Write(block); });
}

// One output byte for each input byte.
template <uint8_t (*Map)(uint8_t)>
void MapBlocks(InputFile& input, OutputFile& output, uint64_t count = kToTheEnd) {
  ForEachBlock(input, count, kCopyBlockSize, [&](MutableBytes block) {
    for (uint8_t& byte : block) byte = Map(byte);
    output.Write(block);
  });
}

// One output byte for each pair of input bytes; an odd last byte is dropped.
template <uint8_t (*Reduce)(uint8_t, uint8_t)>
void ReducePairs(InputFile& input, OutputFile& output, uint64_t count = kToTheEnd) {
  ByteBuffer buffer(kCopyBlockSize);
  ForEachBlock(input, count, 2 * kCopyBlockSize, [&](Bytes block) {
    const MutableBytes reduced(buffer.data(), block.size() / 2);
    for (size_t i = 0; i < reduced.size(); ++i) reduced[i] = Reduce(block[2 * i], block[2 * i + 1]);
    output.Write(reduced);
  });
}
