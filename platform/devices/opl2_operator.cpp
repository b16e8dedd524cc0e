#include "platform/devices/opl2_operator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kLogsPerOctave = 256;

// In steps of the envelope: 0.75 dB and 3 dB.
constexpr int kTotalLevelStep = 4;
constexpr int kSustainLevelStep = 16;

constexpr std::array<uint8_t, 16> kMultiplesInHalves = {1,  2,  4,  6,  8,  10, 12, 14,
                                                        16, 18, 20, 20, 24, 24, 30, 30};

int KeyScaleAttenuation(int setting, const Opl2Note& note) {
  // In the top block, by the F-number's upper four bits; eight to an octave.
  static constexpr std::array<uint8_t, 16> kHeights = {0,  24, 32, 37, 40, 43, 45, 47,
                                                       48, 50, 51, 52, 53, 54, 55, 56};
  // 0, 3, 1.5 and 6 dB an octave.
  static constexpr std::array<uint8_t, 4> kSlopes = {0, 2, 1, 4};
  return std::max(kHeights[note.f_number >> 6] - 8 * (7 - note.block), 0) * kSlopes[setting];
}

Opl2Envelope::Shape EnvelopeShape(const Opl2OperatorFields& fields, const Opl2Note& note) {
  const int key_scaling = fields.ScalesRate() ? note.KeyCode() : note.KeyCode() / 4;
  const auto scaled = [&](int rate) { return rate == 0 ? 0 : 4 * rate + key_scaling; };
  return {.attack_rate = scaled(fields.AttackRate()),
          .decay_rate = scaled(fields.DecayRate()),
          .sustain_rate = fields.IsSustaining() ? 0 : scaled(fields.ReleaseRate()),
          .release_rate = scaled(fields.ReleaseRate()),
          // The last sustain level is 93 dB, not 45.
          .sustain_level = (fields.SustainLevel() == 15 ? 31 : fields.SustainLevel()) * kSustainLevelStep};
}

}  // namespace

// The sine, its first half alone, its first half twice, and its first quarter twice.
Opl2Operator::Waves Opl2Operator::MakeWaves() {
  constexpr int kHalf = kPhaseSteps / 2;
  Waves waves;
  for (int phase = 0; phase < kPhaseSteps; ++phase) {
    const double sine = std::sin((phase % kHalf + 0.5) * std::numbers::pi / kHalf);
    const int log = static_cast<int>(std::lround(-std::log2(sine) * kLogsPerOctave));
    waves[0][phase] = phase < kHalf ? log : log + kNegative;
    waves[1][phase] = phase < kHalf ? log : kSilentLog;
    waves[2][phase] = log;
    waves[3][phase] = phase % kHalf < kHalf / 2 ? log : kSilentLog;
  }
  return waves;
}

// The chip holds one octave with eleven bits, and shifts it for the others.
Opl2Operator::Powers Opl2Operator::MakePowers() {
  Powers powers = {};
  for (int fraction = 0; fraction < kLogsPerOctave; ++fraction) {
    const int top = 2 * static_cast<int>(std::lround(std::exp2(11 - (fraction + 1.0) / kLogsPerOctave)));
    for (int log = fraction; log < kSilentLog; log += kLogsPerOctave) {
      powers[log] = top >> (log / kLogsPerOctave);
      powers[log + kNegative] = -powers[log];
    }
  }
  return powers;
}

const Opl2Operator::Waves Opl2Operator::kWaves = MakeWaves();
const Opl2Operator::Powers Opl2Operator::kPowers = MakePowers();

void Opl2Operator::Configure(const Opl2OperatorFields& fields, const Opl2Note& note) {
  fields_ = fields;
  note_ = note;
  wave_ = kWaves[fields.Waveform()].data();
  fixed_attenuation_ =
      fields.TotalLevel() * kTotalLevelStep + KeyScaleAttenuation(fields.KeyScaleLevel(), note);
  envelope_.SetShape(EnvelopeShape(fields, note));
}

void Opl2Operator::SetKey(bool is_down) {
  if (is_down == key_is_down_) return;
  key_is_down_ = is_down;
  if (!is_down) return envelope_.KeyOff();
  phase_ = 0;
  envelope_.KeyOn();
}

void Opl2Operator::Skip(int64_t clock, int64_t count) {
  envelope_.Skip(clock, count);
  phase_ += PhaseStep(0) * static_cast<uint32_t>(count);
}

void Opl2Operator::Begin(const Opl2Stretch& stretch) {
  phase_step_ = PhaseStep(fields_.HasVibrato() ? stretch.vibrato : 0);
  const int16_t added = fixed_attenuation_ + (fields_.HasTremolo() ? stretch.tremolo : 0);
  const std::span levels = std::span(attenuations_).first(stretch.count);
  envelope_.Generate(stretch.clock, levels);
  for (uint16_t& level : levels) {
    level = std::min<int16_t>(level + added, kSilentAttenuation) * kLogsPerEnvelopeStep;
  }
}

// The vibrato swings the F-number by as much as its upper three bits, which is 14 cents at the most.
uint32_t Opl2Operator::PhaseStep(int vibrato) const {
  const uint32_t f_number = note_.f_number + (note_.f_number >> 7) * vibrato / 4;
  return (f_number << note_.block) / 2 * kMultiplesInHalves[fields_.Multiple()] / 2;
}
