#include "platform/devices/synthesizer.h"

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

// Half a step of a 16-bit sample.
constexpr float kInaudible = 1.0F / 65536;
// Longer than any delay line of reverb and chorus: after this much silence nothing more comes out of them.
constexpr Frames kLongestEcho = 100ms;
constexpr Frames kFadeTime = 50ms;

}  // namespace

void Synthesizer::Receive(uint8_t byte) {
  const Bytes message = parser_.Feed(byte);
  if (message.empty() || !machine_.mixer.IsAudible()) return;
  Render();
  if (!voices_) voices_.emplace();
  if (std::exchange(reset_is_due_, false)) FadeOutAndReset(*voices_);
  voices_->Handle(message);
  // What a system message orders, the effects carry out only when they run.
  if (!IsChannelStatus(message.front()) || voices_->HasVoices()) Wake();
}

void Synthesizer::Receive(Bytes bytes) {
  for (const uint8_t byte : bytes) Receive(byte);
}

// A font that cannot be used has to end the program as the card is set up, before anything plays and is
// recorded, not at the first note.
void Synthesizer::Reset() {
  parser_ = {};
  if (!voices_) {
    if (machine_.mixer.IsAudible()) voices_.emplace().RequireFont();
    return;
  }
  Render();
  voices_->ReleaseNotes();
  reset_is_due_ = true;
}

// A reset cuts off whatever still rings, which would click.
void Synthesizer::FadeOutAndReset(FontSynthesizer& voices) {
  block_.resize(kFadeTime.count() * kOutputChannels);
  voices.Render(block_);
  for (size_t i = 0; i < block_.size(); ++i) block_[i] *= 1 - static_cast<float>(i) / block_.size();
  machine_.mixer.AddStereo(rendered_, block_);
  voices.Reset();
  Wake();
}

void Synthesizer::Wake() { audible_until_ = rendered_ + kLongestEcho; }

void Synthesizer::Render() {
  const bool is_needed = IsSounding() && machine_.mixer.IsAudible();
  const Frames start = std::exchange(rendered_, std::chrono::floor<Frames>(machine_.Now()));
  if (!is_needed || !voices_ || start == rendered_) return;
  block_.resize((rendered_ - start).count() * kOutputChannels);
  voices_->Render(block_);
  machine_.mixer.AddStereo(start, block_);
  const auto is_audible = [](float sample) { return std::abs(sample) >= kInaudible; };
  if (voices_->HasVoices() || std::any_of(block_.begin(), block_.end(), is_audible)) Wake();
}
