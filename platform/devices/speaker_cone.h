#pragma once

#include <array>
#include <vector>

#include "platform/host/mixer.h"

// Makes sound of a voltage that jumps between two levels. Each jump enters as a band-limited step at its
// exact time, so a pulse carrier vanishes and does not fold down into a whistle. Like any small loudspeaker
// the cone has no bass, and returns to rest under a steady voltage.
class SpeakerCone {
 public:
  explicit SpeakerCone(Mixer& mixer);

  // Jumps come in the order of their times, and none before what has been rendered.
  void Jump(Ticks time, bool rises);
  void RenderUpTo(Ticks time);

  bool IsMoving() const { return is_moving_; }

 private:
  // A step is spread over this many frames, and tabulated for this many starting points within a frame.
  static constexpr int kStepFrames = 32;
  static constexpr int kPhases = 64;

  float Follow(float rise);

  Mixer& mixer_;
  std::array<std::array<float, kStepFrames>, kPhases + 1> step_rises_;

  bool is_moving_ = false;
  Frames position_{0};
  std::vector<float> rises_;  // Of the band-limited voltage, frame by frame from `position_` on.
  std::vector<float> block_;
  float drive_ = 0;
  float recoil_ = 0;
};
