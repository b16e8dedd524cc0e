#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/devices/opl2_operator.h"

// The sound of the YM3812: registers in, samples out. Nine channels of two operators each, or six and five
// drums. It knows no time but its count of samples.
//
//            7        6        5        4        3        2        1        0
//   01                         waveforms
//   08       speech   note select
//   20-35    tremolo  vibrato  sustain  KSR      multiple ---------------------------
//   40-55    key scale level   total level ------------------------------------------
//   60-75    attack rate ----------------------  decay rate -------------------------
//   80-95    sustain level --------------------  release rate -----------------------
//   A0-A8    F-number, low byte -----------------------------------------------------
//   B0-B8                      key      block -------------------  F-number, high ---
//   BD       deep     deep     rhythm   bass     snare    tom-tom  cymbal   hi-hat
//            tremolo  vibrato  mode     drum     drum
//   C0-C8                                        feedback ----------------  additive
//   E0-F5                                                          waveform ---------
class Opl2Chip {
 public:
  void Write(uint8_t address, uint8_t value);

  // In speech mode, each overflow of timer 1 holds all keys down for one sample.
  bool IsInSpeechMode() const { return registers_[kOplMode] & kOplSpeechMode; }
  void StrikeAllKeys();

  // If not, all samples are zero until the next write.
  bool IsSounding() const;

  // The number of the next sample.
  int64_t Clock() const { return clock_; }
  // An operator at full level swings by ±4084, a drum by twice that.
  void Generate(std::span<int32_t> samples);
  // Lets samples pass that nobody hears, at next to no cost.
  void Skip(int64_t count);

 private:
  struct Channel {
    Opl2Operator modulator;
    Opl2Operator carrier;
    int feedback_factor = 0;  // In 512ths.
    bool is_additive = false;
    std::array<int, 2> modulator_outputs = {};  // The latest first.

    bool IsSounding() const { return carrier.IsSounding() || (is_additive && modulator.IsSounding()); }
    void Begin(const Opl2Stretch& stretch);
    void Skip(int64_t clock, int64_t count);
    int NextModulatorOutput(int sample);
    int NextOutput(int sample);
  };

  bool HasWaveforms() const { return registers_[kOplTest] & kOplWaveformEnable; }
  bool HasNoteSelect() const { return registers_[kOplMode] & kOplNoteSelect; }
  bool HasDeepTremolo() const { return registers_[kOplRhythm] & kOplDeepTremolo; }
  bool HasDeepVibrato() const { return registers_[kOplRhythm] & kOplDeepVibrato; }
  bool IsInRhythmMode() const { return registers_[kOplRhythm] & kOplRhythmMode; }
  bool IsKeyOn(int channel) const { return registers_[kOplKeyBlock + channel] & kOplKeyOn; }
  bool IsAdditive(int channel) const { return registers_[kOplFeedbackConnection + channel] & kOplAdditive; }
  int Feedback(int channel) const {
    return (registers_[kOplFeedbackConnection + channel] & kOplFeedbackMask) >> 1;
  }
  Opl2Note Note(int channel) const;
  Opl2OperatorFields OperatorFields(int offset) const;

  void Configure(int channel);
  void UpdateKeys(int channel);
  void SetKeysStruck(bool are_struck);
  Opl2Stretch NextStretch(int64_t most) const;
  int MelodicChannelCount() const { return IsInRhythmMode() ? kOplBassDrumChannel : kOplChannelCount; }
  bool SmallDrumsSound() const;
  void GenerateMelody(const Opl2Stretch& stretch, std::span<int32_t> samples);
  void AddBassDrum(const Opl2Stretch& stretch, std::span<int32_t> samples);
  void AddSmallDrums(const Opl2Stretch& stretch, std::span<int32_t> samples);
  int NextNoise();

  std::array<uint8_t, kOplRegisterCount> registers_ = {};
  std::array<Channel, kOplChannelCount> channels_;
  int64_t clock_ = 0;
  uint32_t noise_ = 1;
  bool keys_are_struck_ = false;
};
