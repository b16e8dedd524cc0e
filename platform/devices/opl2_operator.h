#pragma once

#include <array>
#include <cstdint>

#include "platform/devices/opl2_envelope.h"
#include "platform/devices/opl2_registers.h"

// The five registers of an operator.
struct Opl2OperatorFields {
  uint8_t character = 0;
  uint8_t level = 0;
  uint8_t attack_decay = 0;
  uint8_t sustain_release = 0;
  uint8_t waveform = 0;

  bool HasTremolo() const { return character & kOplTremolo; }
  bool HasVibrato() const { return character & kOplVibrato; }
  bool IsSustaining() const { return character & kOplSustaining; }
  bool ScalesRate() const { return character & kOplKeyScaleRate; }
  int Multiple() const { return character & kOplMultipleMask; }
  int KeyScaleLevel() const { return level >> 6; }
  int TotalLevel() const { return level & kOplTotalLevelMask; }
  int AttackRate() const { return attack_decay >> 4; }
  int DecayRate() const { return attack_decay & 0x0F; }
  int SustainLevel() const { return sustain_release >> 4; }
  int ReleaseRate() const { return sustain_release & 0x0F; }
  int Waveform() const { return waveform & kOplWaveformMask; }
};

// A channel's note: F-number * 2^(block - 20) cycles a sample.
struct Opl2Note {
  int f_number = 0;
  int block = 0;
  bool note_select = false;

  // The half octave that key scaling of the rates goes by.
  int KeyCode() const { return block * 2 + (f_number >> (note_select ? 8 : 9) & 1); }
};

// A run of samples in which tremolo and vibrato stand still.
struct Opl2Stretch {
  static constexpr int kLongest = 64;

  int64_t clock;  // The number of its first sample.
  int count;
  int tremolo;  // In steps of the envelope.
  int vibrato;  // In quarters of the greatest swing.
};

// An oscillator with its envelope. The chip has no multiplier: it adds the logarithms of wave and level, in
// 256ths of an octave, and looks the sum up in a table of powers.
class Opl2Operator {
 public:
  static constexpr int kPhaseSteps = 1024;

  Opl2Operator() { Configure({}, {}); }

  void Configure(const Opl2OperatorFields& fields, const Opl2Note& note);
  void SetKey(bool is_down);

  // If not, it gives zeros until a register changes.
  bool IsSounding() const {
    return envelope_.IsRising() || envelope_.Level() + fixed_attenuation_ < kSilentAttenuation;
  }

  // Lets samples pass that nobody hears.
  void Skip(int64_t clock, int64_t count);

  // After `Begin`, take one phase for each sample of the stretch.
  void Begin(const Opl2Stretch& stretch);
  int NextPhase() {
    const uint32_t phase = phase_;
    phase_ += phase_step_;
    return static_cast<int>(phase >> kPhaseFractionBits);
  }
  // Within ±4084.
  int OutputAt(int sample, int phase) const {
    return kPowers[wave_[phase & (kPhaseSteps - 1)] + attenuations_[sample]];
  }
  int NextOutput(int sample, int modulation = 0) { return OutputAt(sample, NextPhase() + modulation); }

 private:
  static constexpr int kPhaseFractionBits = 9;
  static constexpr int kLogsPerEnvelopeStep = 8;
  // Twelve octaves down, the last bit of the output is gone.
  static constexpr int kSilentLog = 12 * 256;
  static constexpr int kSilentAttenuation = kSilentLog / kLogsPerEnvelopeStep;
  // The negative half of a wave points this much further into the powers, where they stand negated.
  static constexpr int kNegative = 2 * kSilentLog + 1;

  using Waves = std::array<std::array<uint16_t, kPhaseSteps>, 4>;
  using Powers = std::array<int16_t, 2 * kNegative>;
  static Waves MakeWaves();
  static Powers MakePowers();
  static const Waves kWaves;
  static const Powers kPowers;

  uint32_t PhaseStep(int vibrato) const;

  uint32_t phase_ = 0;
  uint32_t phase_step_ = 0;
  const uint16_t* wave_ = nullptr;
  std::array<uint16_t, Opl2Stretch::kLongest> attenuations_ = {};

  Opl2OperatorFields fields_;
  Opl2Note note_;
  int fixed_attenuation_ = 0;  // Total level and key scaling, in steps of the envelope.
  bool key_is_down_ = false;
  Opl2Envelope envelope_;
};
