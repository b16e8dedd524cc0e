#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "platform/devices/adpcm_decoder.h"
#include "platform/devices/sound_blaster.h"
#include "platform/pc/machine.h"

// The Sound Blaster's DSP, version 2.01. It plays single-cycle DMA transfers at
// 1000000 / (256 - time constant) Hz, and raises its IRQ at the end of each.
//
//   base+6   write  1, then 0: reset, answered with AAh
//   base+A   read   answers
//   base+C   write  commands and their arguments; it is never busy
//   base+E   read   bit 7: an answer is waiting
class Dsp : public Device {
 public:
  explicit Dsp(Machine& machine, SoundBlasterJumpers jumpers = SoundBlasterJumpers::FromEnvironment());

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;
  void OnAlarm() override;
  void Render() override;

 private:
  struct Transfer {
    uint32_t bytes_left = 0;
    bool is_silence = false;
    std::optional<AdpcmPacking> packing;
    bool awaits_reference = false;

    int SamplesPerByte() const { return packing && !awaits_reference ? packing->codes_per_byte : 1; }
    int64_t SamplesLeft() const;
  };

  // An unbroken run of samples at one rate, which may span many transfers.
  struct Run {
    Ticks start;
    std::chrono::microseconds period;
    int64_t samples = 0;

    Ticks TimeOf(int64_t sample) const { return start + std::chrono::ceil<Ticks>(sample * period); }
  };

  void Reset();
  void Execute(DspCommand command, uint16_t argument);
  void StartTransfer(const Transfer& transfer);
  void Resume();
  void EndRun();
  bool Convert(int64_t samples);
  void Decode(uint8_t byte);
  void Emit(uint8_t sample);

  Machine& machine_;
  SoundBlasterJumpers jumpers_;
  bool is_in_reset_ = false;
  std::vector<uint8_t> command_;  // With the arguments that have come so far.
  std::deque<uint8_t> answers_;
  uint8_t test_register_ = 0;
  uint8_t time_constant_ = 0;
  bool speaker_is_on_ = false;

  std::optional<Transfer> transfer_;
  std::optional<Run> run_;
  AdpcmDecoder decoder_;
  std::vector<float> converted_;
  MixerStream stream_;
};
