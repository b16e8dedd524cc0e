// Sums what the devices sound. Samples are floats with full scale at 1, and each has its place in time.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/host/sound_output.h"
#include "platform/host/ticks.h"

class Mixer {
 public:
  // The output trails machine time by this much, which is how far the filters of a stream look ahead.
  static constexpr Frames kLag{336};

  // Without an output nothing is heard, and devices need not compute their sound.
  void SetOutput(std::unique_ptr<SoundOutput> output) { output_ = std::move(output); }
  bool IsAudible() const { return output_ != nullptr; }

  // Add sound at 48 kHz, from that frame on. What would fall before the frames already played is lost.
  void AddMono(Frames start, std::span<const float> samples) { Add<1>(start, samples); }
  void AddStereo(Frames start, std::span<const float> left_and_right) { Add<2>(start, left_and_right); }

  void PlayUpTo(Frames end);
  void Finish();

 private:
  template <int Channels>
  void Add(Frames start, std::span<const float> samples);

  std::unique_ptr<SoundOutput> output_;
  Frames played_{0};
  std::vector<float> pending_;  // Left and right in turn, from `played_` on.
  std::vector<int16_t> block_;
};

// Samples a second, as a fraction.
struct StreamRate {
  uint32_t numerator;
  uint32_t denominator;
};

struct SpeexResamplerState_;

// Mono sound at a device's own rate. A stream that starts where another stopped joins it seamlessly.
class MixerStream {
 public:
  explicit MixerStream(Mixer& mixer) : mixer_(mixer) {}

  // Stops the stream if it runs. The next sample added sounds at `time`, to the nearest frame.
  void Start(Ticks time, StreamRate rate);
  void Add(std::span<const float> samples);
  void Stop();

 private:
  struct ResamplerDeleter {
    void operator()(SpeexResamplerState_* resampler) const;
  };

  Mixer& mixer_;
  std::unique_ptr<SpeexResamplerState_, ResamplerDeleter> resampler_;
  Frames position_{0};
};
