#include "converters/pardux/mixing.h"

#include <vector>

namespace {

// The distances from silence of the four samples at one position. No sum of them needs more than 16 bits,
// and staying within those lets the compiler mix eight positions at a time.
using Level = int16_t;
using Levels = std::array<Level, kMixChannels>;

Level LevelOf(uint8_t sample) { return sample - kSilence; }

Level Magnitude(Level level) { return std::max<Level>(level, -level); }

// Rounded toward zero; a divisor of 0 counts as 1. Only floats can be divided several at a time, and for
// numbers this small the result is exact.
Level Divide(Level dividend, Level divisor) {
  return static_cast<Level>(static_cast<float>(dividend) / static_cast<float>(std::max<Level>(divisor, 1)));
}

Level Sum(Levels levels) { return levels[0] + levels[1] + levels[2] + levels[3]; }

Level Quarter(Levels levels) { return Sum(levels) >> 2; }

Level Loudest(Levels levels) {
  Level loudest = 0;
  for (const Level level : levels) loudest = Magnitude(level) > Magnitude(loudest) ? level : loudest;
  return loudest;
}

Level MeanOfMajority(Levels levels) {
  Level above = 0;
  Level below = 0;
  for (const Level level : levels) {
    above += level > 0;
    below += level < 0;
  }
  return Divide(Sum(levels), std::max(above, below));
}

Level Weighted(Levels levels) {
  Level sum = 0;
  Level weights = 0;
  for (const Level level : levels) {
    const Level weight = Magnitude(level) >> 2;
    sum += weight * level;
    weights += weight;
  }
  return Divide(sum, weights);
}

template <Level (*Combine)(Levels)>
void CombineLevels(const MixBlocks& channels, MutableBytes mix) {
  const Bytes a = channels[0].samples;
  const Bytes b = channels[1].samples;
  const Bytes c = channels[2].samples;
  const Bytes d = channels[3].samples;
  for (size_t i = 0; i < mix.size(); ++i) {
    mix[i] = kSilence + Combine({LevelOf(a[i]), LevelOf(b[i]), LevelOf(c[i]), LevelOf(d[i])});
  }
}

// The active channels take turns, and the second of them begins.
void Interleave(const MixBlocks& channels, MutableBytes mix) {
  std::vector<Bytes> active;
  for (const MixBlock& channel : channels) {
    if (channel.active) active.emplace_back(channel.samples);
  }
  const size_t turns = active.size();
  for (size_t turn = 0; turn < turns; ++turn) {
    const Bytes samples = active[(turn + 1) % turns];
    for (size_t i = turn; i < mix.size(); i += turns) mix[i] = samples[i];
  }
}

}  // namespace

void MixSamples(MixMethod method, const MixBlocks& channels, MutableBytes mix) {
  switch (method) {
    case MixMethod::Quarter: return CombineLevels<Quarter>(channels, mix);
    case MixMethod::Loudest: return CombineLevels<Loudest>(channels, mix);
    case MixMethod::MeanOfMajority: return CombineLevels<MeanOfMajority>(channels, mix);
    case MixMethod::Weighted: return CombineLevels<Weighted>(channels, mix);
    case MixMethod::Interleaved: return Interleave(channels, mix);
  }
}
