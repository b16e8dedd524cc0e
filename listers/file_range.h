#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/dos/files.h"

// The bytes that a length field promises. They need not be there, nor fit into memory.
struct FileRange {
  uint64_t start = 0;
  uint64_t size = 0;

  uint64_t End() const { return start + size; }
  bool LiesIn(const InputFile& file) const { return End() <= file.Size(); }
  // What the file holds of it.
  FileRange In(const InputFile& file) const {
    return {start, std::min(size, file.Size() - std::min(start, file.Size()))};
  }

  // Only the last piece may be shorter.
  template <class Action>
  void ForEachPiece(InputFile& file, uint64_t piece_size, Action action) const {
    for (uint64_t done = 0; done < size; done += piece_size) {
      action(file.ReadAt(start + done, std::min(piece_size, size - done)));
    }
  }
};
