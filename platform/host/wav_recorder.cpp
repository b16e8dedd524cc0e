#include "platform/host/wav_recorder.h"

#include <algorithm>

#include "platform/dos/console.h"
#include "platform/dos/environment.h"
#include "platform/host/ticks.h"

namespace {

constexpr uint32_t kBytesPerFrame = kOutputChannels * sizeof(int16_t);
// Readers take the largest length to mean "up to the end". It stays in a pipe, and in a recording beyond 4
// GiB.
constexpr uint64_t kOpenEnded = UINT32_MAX;
constexpr uint64_t kHeadSize = 44;

ByteBuffer Head(uint64_t data_length) {
  const ByteBuffer chunks = ByteWriter()
                                .Text("WAVEfmt ")
                                .Le32(16)
                                .Le16(1)
                                .Le16(kOutputChannels)
                                .Le32(kMixerRate)
                                .Le32(kMixerRate * kBytesPerFrame)
                                .Le16(kBytesPerFrame)
                                .Le16(16)
                                .Text("data")
                                .Le32(std::min(data_length, kOpenEnded))
                                .Done();
  return ByteWriter()
      .Text("RIFF")
      .Le32(std::min(chunks.size() + data_length, kOpenEnded))
      .Append(chunks)
      .Done();
}

}  // namespace

WavRecorder::WavRecorder() : file_("FERNOKS_AUDIO") { file_.Write(Head(kOpenEnded)); }

void WavRecorder::Play(std::span<const int16_t> samples) {
  holds_sound_ = holds_sound_ || std::ranges::any_of(samples, [](int16_t sample) { return sample != 0; });
  block_.resize(samples.size_bytes());
  uint8_t* next = block_.data();
  for (const uint16_t sample : samples) {
    *next++ = LowByte(sample);
    *next++ = HighByte(sample);
  }
  data_length_ += block_.size();
  file_.Write(block_);
}

// A recording that holds not one sample frame replaces nothing, nor does one of silence where the music went
// elsewhere; a device or pipe has had it as it came. One that a full disk cuts off is kept up to
// its last whole frame, as one that a signal cuts off.
void WavRecorder::Finish() {
  uint64_t data_length = data_length_;
  if (const auto reached = file_.ReachedLength()) {
    data_length = *reached < kHeadSize ? 0 : (*reached - kHeadSize) / kBytesPerFrame * kBytesPerFrame;
  }
  if (!SettingFile::IsKept() || data_length == 0) return file_.Drop();
  if (!holds_sound_ && music_destination_ && !file_.WritesDirectly()) {
    WriteErrorLine(Concat("Die Aufnahme ist stumm, denn die Musik ging an ", *music_destination_,
                          "; FERNOKS_AUDIO=", GetEnvironment("FERNOKS_AUDIO"),
                          file_.ReplacesAFile() ? " bleibt, wie es war." : " wird nicht angelegt."));
    return file_.Drop();
  }
  file_.Finish(Head(data_length), kHeadSize + data_length);
}
