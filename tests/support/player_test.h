// Running a player on the fast clock, and judging what it sounded.
#pragma once

#include "tests/support/program_test.h"

// Times are in seconds, levels in parts of full scale.
class Recording {
 public:
  static constexpr double kRate = 48000;

  // The mean of the two channels of a WAV that FERNOKS_AUDIO made.
  explicit Recording(Bytes wav = {});

  double Duration() const { return static_cast<double>(samples_.size()) / kRate; }
  std::span<const float> Samples(double from, double to) const;

  // Root mean square.
  double Level(double from, double to) const;
  double AmplitudeAt(double hertz, double from, double to) const;
  // The frequency of the strongest component between the two limits.
  double Pitch(double from, double to, double lowest = 50, double highest = 8000) const;

  struct Sound {
    double start, end;
    double Length() const { return end - start; }
  };
  // The stretches above the threshold; a pause shorter than `gap` does not end one.
  std::vector<Sound> Sounds(double threshold = 0.02, double gap = 0.02) const;

 private:
  std::vector<float> samples_;
};

struct PortWrite {
  int64_t microseconds;
  int port, value;
};

struct Performance : Outcome {
  Recording sound;
};

class PlayerTest : public ProgramTest {
 protected:
  // `keys` is a script for FERNOKS_KEYS.
  Performance Play(const Words& command, const std::string& keys = "", RunOptions options = {}) const;
  std::vector<PortWrite> Trace(const Words& command, const std::string& keys = "",
                               RunOptions options = {}) const;

  // A command interpreter for COMSPEC that runs these lines.
  std::string Shell(const std::string& script) const;
};

// Unsigned 8-bit samples of a sine wave.
ByteBuffer Tone(double hertz, double rate, size_t samples, double amplitude = 0.8);
