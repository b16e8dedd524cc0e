#pragma once

#include <cstdint>
#include <span>

// The envelope generator of an OPL2 operator. Its level is an attenuation in steps of 0.1875 dB. It has no
// clock of its own: the chip's count of samples says when it moves.
class Opl2Envelope {
 public:
  static constexpr int kLowestLevel = 511;

  // A rate is four times its register's value plus the key scaling, and four more is twice as fast. At 0 the
  // level stands still.
  struct Shape {
    int attack_rate = 0;
    int decay_rate = 0;
    int sustain_rate = 0;
    int release_rate = 0;
    int sustain_level = 0;
  };

  void SetShape(const Shape& shape);
  // The attack begins at the present level, not at silence.
  void KeyOn();
  void KeyOff() { stage_ = Stage::Release; }

  int Level() const { return level_; }
  bool IsRising() const { return stage_ == Stage::Attack && shape_.attack_rate > 0; }

  // Moves through the samples from `clock` on, and gives the level that each of them begins with.
  void Generate(int64_t clock, std::span<uint16_t> levels);
  void Skip(int64_t clock, int64_t count);

 private:
  enum class Stage { Attack, Decay, Sustain, Release };

  int Rate() const;
  int64_t AdvanceToNextStep(int64_t clock, int64_t most);
  void EndFinishedStages();

  Shape shape_;
  Stage stage_ = Stage::Release;
  int level_ = kLowestLevel;
};
