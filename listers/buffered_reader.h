#pragma once

#include <cstdint>

#include "common/dos_blocks.h"
#include "platform/dos/files.h"

// Single bytes of a file of any size, for the event lists. Beyond the end it delivers zeros, and `Overran`
// tells. Other reads of the file in between do not disturb it.
class BufferedReader {
 public:
  BufferedReader(InputFile& file, uint64_t position) : file_(file), position_(position) {}

  uint64_t Position() const { return position_; }
  uint64_t Remaining() const { return file_.Size() - std::min(position_, file_.Size()); }
  bool Overran() const { return position_ > file_.Size(); }

  uint8_t BufPeekByte() {
    if (position_ - block_start_ >= block_.size()) {
      if (Remaining() == 0) return 0;
      block_ = file_.ReadAt(position_, kPieceSize);
      block_start_ = position_;
    }
    return block_[position_ - block_start_];
  }

  uint8_t BufReadByte() {
    const uint8_t byte = BufPeekByte();
    ++position_;
    return byte;
  }

  void BufSkip(uint64_t count) { position_ += count; }
  void Seek(uint64_t position) { position_ = position; }

 private:
  InputFile& file_;
  uint64_t position_;
  ByteBuffer block_;
  uint64_t block_start_ = 0;
};
