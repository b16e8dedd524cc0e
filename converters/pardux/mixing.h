// Pardux's five ways to make one block of samples out of four.
#pragma once

#include <array>

#include "common/samples.h"
#include "platform/dos/bytes.h"

constexpr size_t kMixChannels = 4;
// Interleaving starts anew with every block, so this size shows in the output.
constexpr size_t kMixBlockSize = 65535;

// Numbered as "-m" numbers them.
enum class MixMethod { Quarter = 1, Loudest = 2, MeanOfMajority = 3, Weighted = 4, Interleaved = 5 };

// A channel's share of the block in hand.
struct MixBlock {
  ByteBuffer samples = ByteBuffer(kMixBlockSize, kSilence);  // All silence unless the channel is active.
  bool active = false;
};

using MixBlocks = std::array<MixBlock, kMixChannels>;

// Fills `mix`, which is no longer than a block.
void MixSamples(MixMethod method, const MixBlocks& channels, MutableBytes mix);
