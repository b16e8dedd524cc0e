#pragma once

#include <array>

#include "common/wav_format.h"
#include "sample_engine/sound_card.h"

// The samples of a WAV on disk, through two DOS blocks: one plays while the other is filled.
class StreamBuffers {
 public:
  // The file stands at its first sample. Fills both blocks.
  StreamBuffers(DosMemory& memory, InputFile file, const RiffWaveHeader& header,
                std::array<FarPointer, 2> blocks);

  // Hands out the block that was waiting. It is empty when the samples are used up.
  SampleRun Swap();
  // Fills the block that has played, once the other one has been started.
  void Refill();

  const std::array<FarPointer, 2>& Blocks() const { return blocks_; }

 private:
  void Fill(size_t block);

  DosMemory& memory_;
  InputFile file_;
  WavFormatChunk format_;
  uint64_t unread_;
  std::array<FarPointer, 2> blocks_;
  std::array<uint32_t, 2> fill_ = {};
  size_t waiting_ = 0;
};
