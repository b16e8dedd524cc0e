/*
 * Runs players with their sound, keys and port trace redirected through environment variables, and
 * reads back the files they leave. A Recording mixes the sound to mono and measures it. Level and
 * AmplitudeAt sum over a stretch directly, while Pitch takes a Fourier transform and refines its
 * peak. Sounds works on the plain samples to find where something is heard.
 */
#include "tests/support/player_test.h"

#include <bit>
#include <cmath>
#include <complex>
#include <fstream>
#include <numbers>

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

// Runs from 0 to 2 with a mean of 1, so windowed sums keep their scale and need no correction.
double Hann(size_t index, size_t size) { return 1 - std::cos(kTurn * index / size); }

// Transforms in place. The size must be a power of two, which Pitch ensures with bit_ceil.
void Fourier(std::vector<std::complex<double>>& values) {
  const size_t size = values.size();
  // Puts the values in bit-reversed order by counting `reversed` up from its top bit. With 8
  // values, 1 swaps with 4 and 3 with 6; the test i < reversed keeps a pair from being swapped
  // back.
  for (size_t i = 1, reversed = 0; i < size; ++i) {
    size_t bit = size / 2;
    for (; reversed & bit; bit /= 2) reversed ^= bit;
    reversed ^= bit;
    if (i < reversed) std::swap(values[i], values[reversed]);
  }
  for (size_t half = 1; half < size; half *= 2) {
    for (size_t k = 0; k < half; ++k) {
      const auto twiddle = std::polar(1.0, -kTurn * k / (2 * half));
      for (size_t i = k; i < size; i += 2 * half) {
        const auto odd = twiddle * values[i + half];
        // The upper value goes first, while values[i] still holds its old content.
        values[i + half] = values[i] - odd;
        values[i] += odd;
      }
    }
  }
}

}  // namespace

Recording::Recording(Bytes wav) {
  for (ByteReader reader(wav, 44); !reader.AtEnd();) {
    const int16_t left = reader.Le16();
    const int16_t right = reader.Le16();
    // Half the sum over 32768: two channels at 16384 give 0.5.
    samples_.push_back((left + right) / 65536.0F);
  }
}

std::span<const float> Recording::Samples(double from, double to) const {
  return Slice(std::span(samples_), from * kRate, (to - from) * kRate);
}

// An empty stretch gives 0 / 0, a NaN that fails any comparison with a number.
double Recording::Level(double from, double to) const {
  const auto samples = Samples(from, to);
  double energy = 0;
  for (const float sample : samples) energy += sample * sample;
  return std::sqrt(energy / samples.size());
}

double Recording::AmplitudeAt(double hertz, double from, double to) const {
  const auto samples = Samples(from, to);
  std::complex<double> sum;
  for (size_t i = 0; i < samples.size(); ++i) {
    sum += samples[i] * Hann(i, samples.size()) * std::polar(1.0, kTurn * hertz * i / kRate);
  }
  // A real sine shares its strength between the positive and negative frequency, so doubling gives
  // its amplitude, whatever its phase.
  return 2 * std::abs(sum) / samples.size();
}

double Recording::Pitch(double from, double to, double lowest, double highest) const {
  const auto samples = Samples(from, to);
  if (samples.empty()) return 0;
  // At least half is zeros, which narrows the bins: 0.8 s are 38400 samples in 131072 values, 0.37
  // Hz a bin.
  std::vector<std::complex<double>> spectrum(std::bit_ceil(2 * samples.size()));
  for (size_t i = 0; i < samples.size(); ++i) spectrum[i] = samples[i] * Hann(i, samples.size());
  Fourier(spectrum);
  const double bin = kRate / spectrum.size();
  const auto peak =
      std::max_element(spectrum.begin() + 1 + static_cast<int>(lowest / bin),
                       spectrum.begin() + static_cast<int>(highest / bin),
                       [](const auto& a, const auto& b) { return std::norm(a) < std::norm(b); });
  // The top of the parabola through the peak and its neighbours.
  const auto height = [&](int offset) { return std::log(std::abs(peak[offset])); };
  // Heights 1, 3, 2 shift the peak by (1 - 2) / (2 * (1 - 6 + 2)) = 1/6 bin towards the higher
  // neighbour.
  return bin * (peak - spectrum.begin() +
                (height(-1) - height(1)) / (2 * (height(-1) - 2 * height(0) + height(1))));
}

std::vector<Recording::Sound> Recording::Sounds(double threshold, double gap) const {
  std::vector<Sound> sounds;
  for (size_t i = 0; i < samples_.size(); ++i) {
    if (std::abs(samples_[i]) < threshold) continue;
    // `end` is the last loud sample so far, so the zero crossings of a tone do not split it.
    if (sounds.empty() || i / kRate - sounds.back().end > gap) sounds.push_back({i / kRate, 0});
    sounds.back().end = i / kRate;
  }
  return sounds;
}

Performance PlayerTest::Play(const Words& command, const std::string& keys, RunOptions options) const {
  options.environment.insert({{"FERNOKS_AUDIO", Outside("sound.wav")}, {"FERNOKS_KEYS", keys}});
  // Otherwise a silent run would be judged by the recording of the one before.
  std::filesystem::remove(Outside("sound.wav"));
  const Outcome outcome = Run(command, options);
  // A run that sounded not one sample frame leaves no recording.
  const bool has_recorded = std::filesystem::exists(Outside("sound.wav"));
  return {outcome, Recording(has_recorded ? Get(Outside("sound.wav")) : ByteBuffer())};
}

std::vector<PortWrite> PlayerTest::Trace(const Words& command, const std::string& keys,
                                         RunOptions options) const {
  options.environment.insert({{"FERNOKS_TRACE", Outside("trace")}, {"FERNOKS_KEYS", keys}});
  std::filesystem::remove(Outside("trace"));
  Run(command, options);
  std::vector<PortWrite> writes;
  std::ifstream lines(Outside("trace"));
  for (PortWrite write = {};
       lines >> std::dec >> write.microseconds >> std::hex >> write.port >> write.value;) {
    writes.push_back(write);
  }
  return writes;
}

std::string PlayerTest::Shell(const std::string& script) const {
  Put(Outside("shell"), AsBytes("#!/bin/sh\n" + script + "\n"));
  std::filesystem::permissions(Outside("shell"), std::filesystem::perms::owner_all);
  return Outside("shell");
}

ByteBuffer Tone(double hertz, double rate, size_t samples, double amplitude) {
  ByteBuffer tone(samples);
  // Full amplitude spans 1 to 255 around 128; anything above 1 would wrap around in a byte.
  for (size_t i = 0; i < samples; ++i)
    tone[i] = std::lround(128 + 127 * amplitude * std::sin(kTurn * hertz * i / rate));
  return tone;
}
