// The engine's lowest layer: the card's DSP, its DMA channel and its interrupt line, port by port.
#pragma once

#include <cstdint>
#include <utility>

#include "common/voc_format.h"
#include "platform/devices/sound_blaster.h"
#include "platform/pc/machine.h"

// Samples in memory, and how to play them.
struct SampleRun {
  FarPointer start;
  uint32_t length = 0;
  uint8_t time_constant = 0;
  VocPacking packing = VocPacking::Pcm8;
  // ADPCM that goes on from the run before, and so does not begin with a reference byte.
  bool continues = false;
};

class SoundCard {
 public:
  explicit SoundCard(Machine& machine) : machine_(machine) {}

  void SetSoundPort(uint16_t base) { base_ = base; }
  // False for a number that no card can have.
  bool SetSoundIrq(uint16_t irq);
  bool SetSoundDma(uint16_t channel);

  bool ResetDsp();
  uint16_t ReadDspVersion();
  void WriteDsp(DspCommand command) { WriteDsp(static_cast<uint8_t>(command)); }
  // Whether the DSP has kept us waiting beyond the limit since the last time that this was asked.
  bool TakeTimeout() { return std::exchange(timed_out_, false); }

  // Programs the channel for as many of the bytes as one transfer can take, and returns that number.
  uint32_t ProgramDmaTransfer(FarPointer start, uint32_t length);
  void StartDspTransfer(const SampleRun& run);
  // `length` is the number of samples - 1.
  void StartDspSilence(uint16_t length, uint8_t time_constant);
  void StopDma();

  uint8_t InterruptNumber() const { return InterruptOfIrq(irq_); }
  void MaskIrq(bool masked);
  void AcknowledgeCard() { machine_.In(base_ + kDspReadStatus); }
  void AcknowledgeIrq();

 private:
  void WriteDsp(uint8_t value);
  uint8_t ReadDsp();
  bool AwaitDsp(uint16_t offset, uint8_t bit, uint8_t wanted);
  void StartDsp(DspCommand command, uint16_t length, uint8_t time_constant);
  void OutWord(uint16_t port, uint16_t value);

  const DmaControllerPorts& DmaController() const {
    return kDmaControllerPorts[dma_ / kDmaChannelsPerController];
  }
  uint8_t DmaChannelBits() const { return dma_ % kDmaChannelsPerController; }

  Machine& machine_;
  uint16_t base_ = 0;
  int irq_ = 0;
  int dma_ = 0;
  bool timed_out_ = false;
};
