#pragma once

#include <cstdint>

#include "cmf/driver/fm_voices.h"

// The master volume, from 0 to 255, and its way to a target.
class FmFade {
 public:
  explicit FmFade(FmVoices& voices) : voices_(voices) {}

  // Full volume, and no fade.
  void Reset() { FmVolume = FmTargetVolume = kFullVolume; }

  // Returns the end volume. An interval of 0 is 65536 ticks long.
  uint8_t FmFadeVolume(uint16_t start_percent, uint16_t step_percent, uint16_t end_percent,
                       uint16_t interval);

  void Tick();

 private:
  static constexpr uint8_t kFullVolume = 0xFF;

  void FadeStep();

  FmVoices& voices_;
  uint8_t FmVolume = kFullVolume;
  uint8_t FmTargetVolume = kFullVolume;
  uint8_t FmFadeStepSize = 0;
  uint16_t FmFadeInterval = 0;
  uint16_t FmFadeCountdown = 0;
};
