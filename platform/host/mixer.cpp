/*
 * Sums timed float samples in a pending stereo buffer and hands them to the output as 16-bit
 * blocks. Sound arrives at absolute frame positions, directly or through a stream that resamples
 * it to the mixer's rate. PlayUpTo takes frames off the front of the buffer, so sound must be
 * added before the playing position passes it.
 */
#include "platform/host/mixer.h"

#include <speex/speex_resampler.h>

#include <algorithm>
#include <array>

namespace {

// 48 taps: at the slowest rate of any device, 3906 Hz, they reach 6.1 ms ahead, within the mixer's lag.
constexpr int kResamplerQuality = 3;

int16_t ToSample(float level) {
  constexpr float kFullScale = 32768;
  // Lifted above zero, truncation rounds.
  const float lifted = std::min(std::max(level * kFullScale + (kFullScale + 0.5F), 0.0F), 2 * kFullScale - 1);
  // Level 0 becomes 32768.5 and then 0; level 1 is clipped to 65535 and gives 32767; level -1
  // gives -32768.
  return static_cast<int16_t>(static_cast<int32_t>(lifted) - static_cast<int32_t>(kFullScale));
}

}  // namespace

template <int Channels>
void Mixer::Add(Frames start, std::span<const float> samples) {
  const int64_t frames = std::ssize(samples) / Channels;
  const int64_t offset = (start - played_).count();
  if (!output_ || offset + frames <= 0) return;
  pending_.resize(std::max<size_t>(pending_.size(), (offset + frames) * kOutputChannels));
  // Skips what comes too late: with 1000 frames played, 30 frames that start at 990 have offset
  // -10, and frames 10 to 29 land at 0 to 19.
  for (int64_t frame = std::max<int64_t>(0, -offset); frame < frames; ++frame) {
    pending_[(offset + frame) * kOutputChannels] += samples[frame * Channels];
    // For mono this is the same sample again, for stereo the right one.
    pending_[(offset + frame) * kOutputChannels + 1] += samples[frame * Channels + Channels - 1];
  }
}

// The header calls these two from inline functions, while the template's body is visible only
// here.
template void Mixer::Add<1>(Frames, std::span<const float>);
template void Mixer::Add<2>(Frames, std::span<const float>);

void Mixer::PlayUpTo(Frames end) {
  if (!output_ || end <= played_) return;
  // Starts as silence, so the output gets the full span even where less sound is pending.
  block_.assign((end - played_).count() * kOutputChannels, 0);
  const auto sounding = pending_.begin() + std::min(std::ssize(block_), std::ssize(pending_));
  std::transform(pending_.begin(), sounding, block_.begin(), ToSample);
  pending_.erase(pending_.begin(), sounding);
  played_ = end;
  output_->Play(block_);
}

void Mixer::Finish() {
  if (output_) output_->Finish();
}

void MixerStream::ResamplerDeleter::operator()(SpeexResamplerState* resampler) const {
  speex_resampler_destroy(resampler);
}

void MixerStream::Start(Ticks time, StreamRate rate) {
  Stop();
  if (!mixer_.IsAudible()) return;
  // The exact ratio is given as a fraction, since the whole-number rate loses the remainder:
  // 1000000/90 is passed as 1000000 to 90 * kMixerRate, beside a nominal 11111.
  resampler_.reset(speex_resampler_init_frac(1, rate.numerator, rate.denominator * kMixerRate,
                                             rate.numerator / rate.denominator, kMixerRate, kResamplerQuality,
                                             nullptr));
  if (!resampler_) throw std::bad_alloc();
  const Ticks period = Ticks(std::chrono::seconds(rate.denominator)) / rate.numerator;
  const int latency = speex_resampler_get_input_latency(resampler_.get());
  // The filter delays its output by the latency, so the position is set earlier by as much.
  position_ = std::chrono::round<Frames>(time - latency * period);
}

void MixerStream::Add(std::span<const float> samples) {
  std::array<float, 1024> converted;
  while (resampler_ && !samples.empty()) {
    uint32_t taken = samples.size();
    uint32_t made = converted.size();
    // The call overwrites both counts with what it used and made, so long input takes several
    // rounds.
    speex_resampler_process_float(resampler_.get(), 0, samples.data(), &taken, converted.data(), &made);
    mixer_.AddMono(position_, std::span(converted).first(made));
    position_ += Frames(made);
    samples = samples.subspan(taken);
  }
}

void MixerStream::Stop() {
  if (!resampler_) return;
  // Silence pushes the last samples through the whole length of the filter.
  Add(std::vector<float>(2 * speex_resampler_get_input_latency(resampler_.get())));
  resampler_.reset();
}
