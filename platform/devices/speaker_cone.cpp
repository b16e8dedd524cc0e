#include "platform/devices/speaker_cone.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

// Flat to 8 kHz and silent from 16 kHz on, which is the carrier of an 8 kHz sample.
constexpr double kTrebleLimit = 11'500;
// High enough to make a tick, not a thump, of switching the speaker on and off.
constexpr double kBassLimit = 120;
constexpr float kBassStiffness = kTurn * kBassLimit / kMixerRate;
constexpr float kBassDamping = std::numbers::sqrt2_v<float>;
// From one level to the other, in parts of full scale. It leaves room for the overshoot of both filters.
constexpr double kSwing = 0.6;
constexpr float kRestLevel = 1e-6F;

double InFrames(Ticks time) {
  constexpr double kFramesPerTick = static_cast<double>(kMixerRate) / Ticks::period::den;
  return static_cast<double>(time.count()) * kFramesPerTick;
}

// The integral of a Blackman-windowed sinc, from 0 to 1, at `phases` points a frame.
std::vector<double> BandLimitedStep(int frames, int phases) {
  const int points = frames * phases;
  std::vector<double> step(points + 1);
  for (int i = 0; i < points; ++i) {
    const double from_middle = (i + 0.5) / points - 0.5;
    const double window =
        0.42 + 0.5 * std::cos(kTurn * from_middle) + 0.08 * std::cos(2 * kTurn * from_middle);
    const double angle = kTurn * kTrebleLimit / kMixerRate * frames * from_middle;
    step[i + 1] = step[i] + window * std::sin(angle) / angle;
  }
  const double height = step.back();
  for (double& level : step) level /= height;
  return step;
}

}  // namespace

SpeakerCone::SpeakerCone(Mixer& mixer) : mixer_(mixer) {
  // One frame is kept free for the delay of the later phases.
  const std::vector<double> step = BandLimitedStep(kStepFrames - 1, kPhases);
  const auto level_at = [&](int point) { return step[std::clamp<int64_t>(point, 0, std::ssize(step) - 1)]; };
  for (int phase = 0; phase <= kPhases; ++phase) {
    for (int frame = 0; frame < kStepFrames; ++frame) {
      const int point = frame * kPhases - phase;
      step_rises_[phase][frame] = kSwing * (level_at(point + kPhases) - level_at(point));
    }
  }
}

void SpeakerCone::Jump(Ticks time, bool rises) {
  if (!mixer_.IsAudible()) return;
  const double place = InFrames(time) * kPhases;
  const auto point = static_cast<int64_t>(place);
  const Frames frame(point / kPhases);
  if (!std::exchange(is_moving_, true)) position_ = frame;
  const size_t first = (frame - position_).count();
  rises_.resize(first + kStepFrames);

  const float direction = rises ? 1 : -1;
  const float late_share = direction * static_cast<float>(place - point);
  const float early_share = direction - late_share;
  const auto& early = step_rises_[point % kPhases];
  const auto& late = step_rises_[point % kPhases + 1];
  for (int i = 0; i < kStepFrames; ++i) rises_[first + i] += early_share * early[i] + late_share * late[i];
}

void SpeakerCone::RenderUpTo(Ticks time) {
  if (!is_moving_) return;
  const Frames end(static_cast<int64_t>(InFrames(time)));
  block_.assign((end - position_).count(), 0);
  const auto taken = rises_.begin() + std::min(std::ssize(block_), std::ssize(rises_));
  std::copy(rises_.begin(), taken, block_.begin());
  rises_.erase(rises_.begin(), taken);
  for (float& frame : block_) frame = Follow(frame);
  mixer_.AddMono(position_, block_);
  position_ = end;
  is_moving_ = !rises_.empty() || std::abs(drive_) + std::abs(recoil_) > kRestLevel;
}

// A high pass of the second order. It is fed the rises, not their sum, so rounding errors cannot pile up.
float SpeakerCone::Follow(float rise) {
  drive_ += rise;
  const float sound = drive_ - kBassDamping * recoil_;
  recoil_ += kBassStiffness * sound;
  drive_ -= kBassStiffness * recoil_;
  return sound;
}
