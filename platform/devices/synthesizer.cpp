#include "platform/devices/synthesizer.h"

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

// Half a step of a 16-bit sample.
constexpr float kInaudible = 1.0F / 65536;
// Longer than any delay line of reverb and chorus: after this much silence nothing more comes out of them.
constexpr Frames kLongestEcho = 100ms;

}  // namespace

void Synthesizer::Receive(uint8_t byte) {
  const Bytes message = parser_.Feed(byte);
  if (message.empty() || !machine_.mixer.IsAudible()) return;
  Render();
  if (!voices_) voices_.emplace();
  const bool resets = std::exchange(reset_is_due_, false);
  if (resets) voices_->Reset();
  voices_->Handle(message);
  // A reset, which a system message may be too, reaches the effects only when they run.
  if (resets || !IsChannelStatus(message.front()) || voices_->HasVoices()) Wake();
}

void Synthesizer::Receive(Bytes bytes) {
  for (const uint8_t byte : bytes) Receive(byte);
}

void Synthesizer::Reset() {
  parser_ = {};
  if (!voices_) return;
  Render();
  voices_->ReleaseNotes();
  reset_is_due_ = true;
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
