#pragma once

#include <cstdint>
#include <memory>
#include <span>

constexpr int kOutputChannels = 2;

// Where the mixer's frames go: 48 kHz, 16 bit, left and right in turn.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;

  // An output that keeps real time returns only when it is ready for more, and so sets the machine's pace.
  virtual void Play(std::span<const int16_t> samples) = 0;
  virtual void Finish() = 0;
};

// Nothing when the host has no sound device.
std::unique_ptr<SoundOutput> OpenSoundDevice();

// Sound libraries report on the C library's error stream, which we never use. This sends it nowhere.
void SilenceLibraries();
