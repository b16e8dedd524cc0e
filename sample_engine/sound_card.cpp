/*
 * Talks to the DSP, the DMA controller and the interrupt controller through their ports. A timeout
 * of the DSP sticks: after one, DSP writes are dropped and ReadDsp gives 0 until TakeTimeout
 * clears it, so that a caller can send a whole sequence and ask once. ProgramDmaTransfer comes
 * before StartDspTransfer, because the DSP asks for its bytes as soon as it has its command.
 */
#include "sample_engine/sound_card.h"

#include "platform/pc/port_routines.h"
#include "sample_engine/delays.h"

namespace {

constexpr uint16_t kResetPulseMilliseconds = 3;
constexpr uint16_t kResetRecoveryMilliseconds = 100;
// About 50 ms; a working DSP is never busy for that long.
constexpr int kStatusPolls = 50000;

constexpr int kHighestDmaSetting = 15;
constexpr int kFallbackDmaChannel = 1;
// Single transfers from memory, addresses counting up, no automatic restart.
constexpr uint8_t kPlaybackMode = 0x48;

DspCommand OutputCommand(const SampleRun& run) {
  switch (run.packing) {
    case VocPacking::Adpcm4: return run.continues ? DspCommand::Adpcm4Continued : DspCommand::Adpcm4;
    case VocPacking::Adpcm3: return run.continues ? DspCommand::Adpcm3Continued : DspCommand::Adpcm3;
    case VocPacking::Adpcm2: return run.continues ? DspCommand::Adpcm2Continued : DspCommand::Adpcm2;
    default: return DspCommand::Pcm8;
  }
}

}  // namespace

bool SoundCard::SetSoundIrq(uint16_t irq) {
  irq_ = irq;
  return irq != kTimerIrq && irq < kIrqCount;
}

// Settings 8 to 15 are accepted but use channel 1; from 16 on the result is false.
bool SoundCard::SetSoundDma(uint16_t channel) {
  dma_ = channel < kDmaChannelCount ? channel : kFallbackDmaChannel;
  return channel <= kHighestDmaSetting;
}

bool SoundCard::ResetDsp() {
  machine_.Out(base_ + kDspReset, 1);
  DelayMilliseconds(machine_, kResetPulseMilliseconds);
  machine_.Out(base_ + kDspReset, 0);
  DelayMilliseconds(machine_, kResetRecoveryMilliseconds);
  return (machine_.In(base_ + kDspReadStatus) & kDspDataReady) &&
         machine_.In(base_ + kDspRead) == kDspResetAnswer;
}

uint16_t SoundCard::ReadDspVersion() {
  WriteDsp(DspCommand::GetVersion);
  // The major number comes first: 4 and then 5 give 0405h.
  const uint8_t major = ReadDsp();
  return MakeWord(ReadDsp(), major);
}

// Linear address 1FF00h is offset FF00h in page 1, so at most 100h bytes go in one transfer. The
// length must be at least 1, as the 8237 takes the count less one and 0 would wrap to 65536 bytes.
uint32_t SoundCard::ProgramDmaTransfer(FarPointer start, uint32_t length) {
  const DmaChannelPorts& channel = kDmaChannelPorts[dma_];
  const uint32_t address = start.Linear() % kDmaPageSize;
  // The 8237 cannot carry into the page register, so a transfer ends at the 64 KB line.
  length = std::min(length, kDmaPageSize - address);
  // Masks the channel while it is changed and resets the flip-flop, so that OutWord's first byte
  // lands as the low one.
  StopDma();
  machine_.Out(DmaController().mode, kPlaybackMode | DmaChannelBits());
  OutWord(channel.address, address);
  OutWord(channel.count, length - 1);
  machine_.Out(channel.page, start.Linear() / kDmaPageSize);
  machine_.Out(DmaController().mask, DmaChannelBits());
  return length;
}

void SoundCard::StartDspTransfer(const SampleRun& run) {
  StartDsp(OutputCommand(run), run.length - 1, run.time_constant);
}

void SoundCard::StartDspSilence(uint16_t length, uint8_t time_constant) {
  StartDsp(DspCommand::Silence, length, time_constant);
}

void SoundCard::StopDma() {
  machine_.Out(DmaController().mask, kDmaMaskBit | DmaChannelBits());
  machine_.Out(DmaController().clear_flip_flop, 0);
}

// The mask is read back to leave the other seven lines alone: IRQ 10 changes just bit 2, 04h, of
// the slave's.
void SoundCard::MaskIrq(bool masked) {
  const uint16_t port = irq_ < kIrqsPerPic ? kMasterPicMask : kSlavePicMask;
  const uint8_t bit = 1 << irq_ % kIrqsPerPic;
  const uint8_t mask = machine_.In(port);
  machine_.Out(port, masked ? mask | bit : mask & ~bit);
}

void SoundCard::AcknowledgeIrq() { EndInterrupt(machine_, irq_); }

void SoundCard::WriteDsp(uint8_t value) {
  if (AwaitDsp(kDspWrite, kDspBusy, 0)) machine_.Out(base_ + kDspWrite, value);
}

uint8_t SoundCard::ReadDsp() {
  return AwaitDsp(kDspReadStatus, kDspDataReady, kDspDataReady) ? machine_.In(base_ + kDspRead) : 0;
}

bool SoundCard::AwaitDsp(uint16_t offset, uint8_t bit, uint8_t wanted) {
  // Once timed out, the || skips the polling, so a dead DSP costs one full wait and not one for
  // each byte.
  timed_out_ = timed_out_ || !AwaitStatus(machine_, base_ + offset, bit, wanted, kStatusPolls);
  return !timed_out_;
}

void SoundCard::StartDsp(DspCommand command, uint16_t length, uint8_t time_constant) {
  WriteDsp(DspCommand::SetTimeConstant);
  WriteDsp(time_constant);
  WriteDsp(command);
  WriteDsp(LowByte(length));
  WriteDsp(HighByte(length));
}

void SoundCard::OutWord(uint16_t port, uint16_t value) {
  machine_.Out(port, LowByte(value));
  machine_.Out(port, HighByte(value));
}
