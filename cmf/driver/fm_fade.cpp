/*
 * Moves the master volume towards a target by one step whenever a countdown of ticks runs out, and
 * hands the new value to the voices to scale their levels.
 */
#include "cmf/driver/fm_fade.h"

#include <algorithm>

namespace {

// A hundred percent would not fit a byte.
uint8_t VolumeOf(int16_t percent) { return std::clamp<int>(percent, 0, 99) * 256 / 100; }

}  // namespace

uint8_t FmFade::FmFadeVolume(uint16_t start_percent, uint16_t step_percent, uint16_t end_percent,
                             uint16_t interval) {
  FmFadeInterval = FmFadeCountdown = interval;
  FmFadeStepSize = VolumeOf(step_percent);
  if (start_percent != kFmFadeFromPresentVolume) FmVolume = VolumeOf(start_percent);
  voices_.FmScaleLevels(FmVolume);
  FmTargetVolume = VolumeOf(end_percent);
  return FmTargetVolume;
}

void FmFade::Tick() {
  if (FmVolume == FmTargetVolume || --FmFadeCountdown != 0) return;
  FmFadeCountdown = FmFadeInterval;
  FadeStep();
}

void FmFade::FadeStep() {
  // The last step is cut short to land on the target: 253 in steps of 25 comes to 3, then 0.
  FmVolume += std::clamp<int>(FmTargetVolume - FmVolume, -FmFadeStepSize, FmFadeStepSize);
  voices_.FmScaleLevels(FmVolume);
}
