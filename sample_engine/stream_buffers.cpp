/*
 * Feeds a WAV to the card through two blocks that change roles. Swap hands out the waiting block
 * and marks it empty, and Refill loads the block that is waiting now, if it is empty. Both are
 * full at the start, so a Refill after the first Swap finds nothing to do.
 */
#include "sample_engine/stream_buffers.h"

#include "common/wav_reduction.h"

StreamBuffers::StreamBuffers(DosMemory& memory, InputFile file, const RiffWaveHeader& header,
                             std::array<FarPointer, 2> blocks)
    : memory_(memory),
      file_(std::move(file)),
      format_(header.format),
      unread_(header.data_length),
      blocks_(blocks) {
  Fill(0);
  Fill(1);
}

SampleRun StreamBuffers::Swap() {
  const size_t playing = std::exchange(waiting_, 1 - waiting_);
  return {.start = blocks_[playing],
          .length = std::exchange(fill_[playing], 0),
          .time_constant = RateToTimeConstant(format_.sample_rate)};
}

void StreamBuffers::Refill() {
  // The second Swap makes block 0 wait again with a fill of 0, and this is when it is first
  // reloaded.
  if (fill_[waiting_] == 0) Fill(waiting_);
}

void StreamBuffers::Fill(size_t block) {
  const MutableBytes room = memory_.BlockFrom(blocks_[block]);
  // Rounding down to a multiple of the largest frame keeps a full block from ending inside such a
  // frame.
  const size_t whole_frames = room.size() - room.size() % kLargestWavFrame;
  const MutableBytes read = file_.Read(room.first(std::min<uint64_t>(whole_frames, unread_)));
  // Counts file bytes, whereas the fill counts the samples left after the reduction.
  unread_ -= read.size();
  fill_[block] = ReduceTo8BitMono(read, format_).size();
}
