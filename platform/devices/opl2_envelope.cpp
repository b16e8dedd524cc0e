#include "platform/devices/opl2_envelope.h"

#include <algorithm>
#include <array>

namespace {

// The four rates of an octave move 4, 5, 6 and 7 steps in eight turns. In this octave every sample is a turn;
// below it turns are rarer, above it steps are larger.
constexpr int kEverySampleOctave = 12;
// From here on all rates are the same, and an attack takes no time.
constexpr int kTopRate = 60;

// One bit to a turn, for each rate of an octave.
constexpr std::array<uint8_t, 4> kTurnsThatStep = {0b10101010, 0b10111010, 0b11101110, 0b11111110};
constexpr std::array<uint8_t, 4> kTurnsThatDouble = {0b00000000, 0b00000011, 0b00110011, 0b00111111};

int StepSize(int rate, int64_t turn) {
  const int octave = rate / 4;
  const int bit = static_cast<int>(turn % 8);
  if (octave <= kEverySampleOctave) return kTurnsThatStep[rate % 4] >> bit & 1;
  return 1 << (octave - kEverySampleOctave - 1 + (kTurnsThatDouble[rate % 4] >> bit & 1));
}

}  // namespace

void Opl2Envelope::SetShape(const Shape& shape) {
  shape_ = shape;
  EndFinishedStages();
}

void Opl2Envelope::KeyOn() {
  stage_ = Stage::Attack;
  EndFinishedStages();
}

void Opl2Envelope::Generate(int64_t clock, std::span<uint16_t> levels) {
  for (int64_t done = 0; done < std::ssize(levels);) {
    const int level = level_;
    const int64_t count = AdvanceToNextStep(clock + done, std::ssize(levels) - done);
    std::fill_n(levels.begin() + done, count, level);
    done += count;
  }
}

void Opl2Envelope::Skip(int64_t clock, int64_t count) {
  for (int64_t done = 0; done < count;) done += AdvanceToNextStep(clock + done, count - done);
}

int Opl2Envelope::Rate() const {
  if (stage_ == Stage::Attack) return shape_.attack_rate;
  if (level_ == kLowestLevel) return 0;
  if (stage_ == Stage::Decay) return shape_.decay_rate;
  return stage_ == Stage::Sustain ? shape_.sustain_rate : shape_.release_rate;
}

// Returns the samples that have passed, `most` if no turn came.
int64_t Opl2Envelope::AdvanceToNextStep(int64_t clock, int64_t most) {
  const int rate = std::min(Rate(), kTopRate);
  if (rate == 0) return most;
  const int turn_bits = std::max(kEverySampleOctave - rate / 4, 0);
  const int64_t turn = (clock >> turn_bits) + 1;
  const int64_t count = (turn << turn_bits) - clock;
  if (count > most) return most;

  const int step = StepSize(rate, turn);
  if (stage_ == Stage::Attack) {
    // A step takes an eighth of what is left, rounded up.
    level_ -= ((level_ + 1) * step + 7) / 8;
  } else {
    level_ = std::min(level_ + step, kLowestLevel);
  }
  EndFinishedStages();
  return count;
}

void Opl2Envelope::EndFinishedStages() {
  if (stage_ == Stage::Attack && (level_ <= 0 || shape_.attack_rate >= kTopRate)) {
    level_ = 0;
    stage_ = Stage::Decay;
  }
  if (stage_ == Stage::Decay && level_ >= shape_.sustain_level) stage_ = Stage::Sustain;
}
