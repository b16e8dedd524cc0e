// Brandol: plays digitized samples through a Sound Blaster, by DMA and from the card's interrupt.
// It never ends the program; an operation that fails leaves its number in `SoundError`.
#pragma once

#include <optional>

#include "common/voc_format.h"
#include "platform/pc/machine.h"
#include "sample_engine/sound_card.h"
#include "sample_engine/sound_errors.h"
#include "sample_engine/sound_options.h"
#include "sample_engine/stream_buffers.h"
#include "sample_engine/voc_interpreter.h"

enum class SoundState : uint16_t { Idle, Playing, Paused };
enum class DspClass : int16_t { None = -1, Below3, From3, From4 };

class SampleEngine {
 public:
  SampleEngine(Machine& machine, const Parameters& parameters);

  // Loading (sample_files.cpp). The caller owns the image: it stops the sound, then releases the block.
  std::optional<VocImage> LoadVoc(const Path& file) { return LoadVocPart(file, 0, 0); }
  // A size of 0 is that of the whole file.
  std::optional<VocImage> LoadVocPart(const Path& file, uint32_t start, uint32_t size);
  std::optional<VocImage> LoadWavAsVoc(const Path& file, uint32_t start = 0);
  bool ReleaseSoundBlock(FarPointer block);

  // Streaming. `StopSample` comes before the close, also when the stream has ended by itself.
  bool PlayWavFromDisk(const Path& file, uint32_t start = 0, uint16_t size_a = 0xFFFF,
                       uint16_t size_b = 0xFFFF);
  bool CloseWavStream();

  // These do nothing unless `SoundActive`.
  void PlaySample(VocImage image) { StartImage(image, Speaker::SwitchOn); }
  void ReplaySample(VocImage image) { StartImage(image, Speaker::Leave); }
  void StopSample();
  void PauseSample();
  void ContinueSample();

  // For a player's loop: gives up with a timeout when the card's interrupt is long overdue, as it is when the
  // IRQ or DMA channel is not the card's.
  void WatchCard();

  void ShowSoundError() const;

  bool SoundActive = false;
  DspClass DspVersionClass = DspClass::None;
  SoundState SoundStatus = SoundState::Idle;
  SoundFault SoundError = SoundFault::None;
  bool SoundPaused = false;
  uint16_t VocMarker = 0;
  BlasterSettings SoundConfig;

 private:
  enum class Speaker { SwitchOn, Leave };

  void SoundUnitInit(const Parameters& parameters);
  bool InitSoundBlaster();
  void SoundExitHandler();
  void ShutdownSoundBlaster();
  void SetSpeaker(bool on);

  void SoundInterruptHandler(Registers& registers);
  void StartImage(VocImage image, Speaker speaker);
  void StartOutput(Speaker speaker);
  VocStep NextStep();
  void StartStep(const VocStep& step);
  void StartRun(SampleRun run);
  void ExpectInterruptAfter(uint32_t samples, uint8_t time_constant);
  void EndOutput();
  void CheckDsp();

  std::optional<InputFile> OpenAt(const Path& file, uint32_t start);
  std::optional<RiffWaveHeader> FindSamples(InputFile& input, uint32_t start);
  FarPointer AllocateSoundBlock(uint64_t size);
  bool ResizeSoundBlock(FarPointer block, uint32_t size);
  std::nullopt_t Fail(SoundFault error, std::initializer_list<FarPointer> blocks_to_release = {});

  Machine& machine_;
  SoundCard card_;
  FarCode handler_;
  FarPointer previous_handler_;

  // What plays: an image, or else the stream.
  std::optional<VocInterpreter> image_;
  std::optional<StreamBuffers> stream_;
  SampleRun rest_;  // Of a run that reaches across a 64 KB line.
  Ticks longest_wait_{0};
  Ticks overdue_at_{0};

  ExitProcedure exit_procedure_{[this] { SoundExitHandler(); }};
};
