// The files of Verwol, Pardux, Lumbrek and Ostrap, which join or split sounds and have no batch.
// Whatever they refuse ends the program with exit code 1.
#pragma once

#include <string>
#include <string_view>

#include "converters/converter_frame.h"

// How Lumbrek and Ostrap tell of an input that is a pipe or a device, in the words of a missing one.
constexpr InputWords kSynInputWords = {.before = "** DISK IO-Fehler! (", .after = ") **"};

// A WAV that is open at its first sample.
class WavSource {
 public:
  // Refuses a file that is no WAV, with `message_end` behind the message.
  explicit WavSource(const std::string& name, std::string_view message_end = "\n");

  const Path& Location() const { return file_.Location(); }
  const RiffWaveHeader& Header() const { return header_; }

  // Fills the block with the next samples, and behind their end with `padding`. Returns how many there were.
  size_t ReadBlock(MutableBytes block, uint8_t padding);

  void CopySamples(OutputFile& output);

 private:
  InputFile file_;
  RiffWaveHeader header_;
  uint64_t samples_end_ = 0;
};

// Refuses a target that is this input under any name, and keeps the texts out of both.
// It comes before the first target is opened.
void KeepTargetOffInput(const Path& target, const Path& input);

OutputFile OpenTarget(const Path& target);
