#pragma once

#include "platform/host/setting_file.h"
#include "platform/host/sound_output.h"

// Records into the file that FERNOKS_AUDIO names.
class WavRecorder : public SoundOutput {
 public:
  WavRecorder();

  void Play(std::span<const int16_t> samples) override;
  void Finish() override;

 private:
  SettingFile file_;
  ByteBuffer block_;
  uint64_t data_length_ = 0;
};
