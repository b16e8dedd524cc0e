#pragma once

#include <optional>
#include <string>

#include "platform/host/setting_file.h"
#include "platform/host/sound_output.h"

// Records into the file that FERNOKS_AUDIO names. What it has heard is kept only once the program has begun
// to play (see `SettingFile::KeepFromNowOn`); one that ends before that leaves an earlier file of that name
// as it was.
class WavRecorder : public SoundOutput {
 public:
  WavRecorder();

  void Play(std::span<const int16_t> samples) override;
  void Finish() override;

  // Whether the recording would take the place of that file, or of any file that the program has read.
  bool Replaces(const Path& file) const { return file_.Replaces(file); }
  bool ReplacesAnInput() const { return file_.ReplacesAnInput(); }

  // Where the music leaves for `destination` rather than for the mixer, a recording of nothing but silence
  // takes no earlier file's place, and a line on standard error says why.
  void KeepOnlyWithSound(std::string destination) { music_destination_ = std::move(destination); }

 private:
  SettingFile file_;
  ByteBuffer block_;
  uint64_t data_length_ = 0;
  bool holds_sound_ = false;
  std::optional<std::string> music_destination_;
};
