/*
 * Turns port writes into timed DMA playback. Command bytes gather until their arguments are
 * complete, and Execute then starts, halts or resumes a transfer or changes a setting. Sound is
 * made late: Render converts the samples that have begun since its last call, so it has to run
 * before anything that shapes them changes. A run holds the time base, a transfer the bytes still
 * to come, and the alarm at a transfer's end requests the interrupt.
 */
#include "platform/devices/dsp.h"

using namespace std::chrono_literals;

namespace {

constexpr uint8_t kMajorVersion = 2;
constexpr uint8_t kMinorVersion = 1;
constexpr uint8_t kIdleStatus = 0x7F;
constexpr int kMiddleLevel = 0x80;
constexpr size_t kAnswerCapacity = 16;

// A transfer that an interrupt handler starts within this time follows the last one without a gap.
constexpr Ticks kJoinTime = std::chrono::floor<Ticks>(250us);

// A command that is not listed takes no arguments. An unknown byte is thus executed at once,
// matches no case and is gone, and cannot swallow the bytes behind it.
size_t ArgumentCount(DspCommand command) {
  switch (command) {
    case DspCommand::SetTimeConstant:
    case DspCommand::Identify:
    case DspCommand::WriteTestRegister: return 1;
    case DspCommand::Pcm8:
    case DspCommand::Adpcm2:
    case DspCommand::Adpcm2Continued:
    case DspCommand::Adpcm3:
    case DspCommand::Adpcm3Continued:
    case DspCommand::Adpcm4:
    case DspCommand::Adpcm4Continued:
    case DspCommand::Silence: return 2;
    default: return 0;
  }
}

}  // namespace

Dsp::Dsp(Machine& machine, SoundBlasterJumpers jumpers)
    : machine_(machine), jumpers_(jumpers), stream_(machine.mixer) {
  for (const uint16_t offset : {kDspReset, kDspRead, kDspWrite, kDspReadStatus}) {
    machine.ConnectSoundCard(*this, jumpers.port + offset, 1);
  }
}

uint8_t Dsp::In(uint16_t port) {
  switch (port - jumpers_.port) {
    case kDspWrite: return kIdleStatus;
    case kDspReadStatus: return answers_.empty() ? kIdleStatus : kIdleStatus | kDspDataReady;
    case kDspRead:
      if (!answers_.empty()) {
        const uint8_t answer = answers_.front();
        answers_.pop_front();
        return answer;
      }
      [[fallthrough]];
    default: return kOpenBus;
  }
}

void Dsp::Out(uint16_t port, uint8_t value) {
  if (port == jumpers_.port + kDspReset) {
    const bool was_in_reset = std::exchange(is_in_reset_, value & 1);
    if (is_in_reset_) Reset();
    // Only the step from 1 to 0 answers; a 0 without a 1 before it does nothing.
    if (was_in_reset && !is_in_reset_) answers_.push_back(kDspResetAnswer);
  } else if (port == jumpers_.port + kDspWrite && !is_in_reset_) {
    command_.push_back(value);
    const auto command = static_cast<DspCommand>(command_.front());
    if (command_.size() <= ArgumentCount(command)) return;
    const uint16_t argument = ByteReader(command_, 1).Le16();
    command_.clear();
    Execute(command, argument);
    // Answers beyond the capacity are lost from the new end; those already waiting keep their
    // order.
    answers_.resize(std::min(answers_.size(), kAnswerCapacity));
  }
}

// The time constant and the test register survive a reset.
void Dsp::Reset() {
  Render();
  EndRun();
  transfer_.reset();
  command_.clear();
  answers_.clear();
  speaker_is_on_ = false;
}

void Dsp::Execute(DspCommand command, uint16_t argument) {
  // What has sounded so far is converted under the old speaker state and transfer, before the
  // command changes them.
  Render();
  // The argument is the length less one: 0x3FF stands for 1024 bytes, and 0 for a single one.
  const uint32_t length = argument + 1;
  const auto start_adpcm = [&](const AdpcmPacking& packing, bool fresh) {
    StartTransfer({.bytes_left = length, .packing = packing, .awaits_reference = fresh});
  };
  switch (command) {
    case DspCommand::Pcm8: return StartTransfer({.bytes_left = length});
    case DspCommand::Adpcm2: return start_adpcm(kAdpcm2Bits, true);
    case DspCommand::Adpcm2Continued: return start_adpcm(kAdpcm2Bits, false);
    case DspCommand::Adpcm3: return start_adpcm(kAdpcm3Bits, true);
    case DspCommand::Adpcm3Continued: return start_adpcm(kAdpcm3Bits, false);
    case DspCommand::Adpcm4: return start_adpcm(kAdpcm4Bits, true);
    case DspCommand::Adpcm4Continued: return start_adpcm(kAdpcm4Bits, false);
    case DspCommand::Silence: return StartTransfer({.bytes_left = length, .is_silence = true});
    // The transfer is kept with its remaining bytes, from which Continue goes on.
    case DspCommand::Halt: return EndRun();
    case DspCommand::Continue: return Resume();
    // A run under way keeps its period; the new value counts from the next Resume.
    case DspCommand::SetTimeConstant: time_constant_ = argument; break;
    case DspCommand::SpeakerOn: speaker_is_on_ = true; break;
    case DspCommand::SpeakerOff: speaker_is_on_ = false; break;
    // The answer is the complement in one byte: 0xAA gives 0x55.
    case DspCommand::Identify: answers_.push_back(~argument); break;
    case DspCommand::GetVersion: answers_.insert(answers_.end(), {kMajorVersion, kMinorVersion}); break;
    case DspCommand::WriteTestRegister: test_register_ = argument; break;
    case DspCommand::ReadTestRegister: answers_.push_back(test_register_); break;
  }
}

void Dsp::StartTransfer(const Transfer& transfer) {
  transfer_ = transfer;
  Resume();
}

void Dsp::Resume() {
  if (!transfer_) return;
  // Ranges from 1 to 256 microseconds, so it is never 0. A time constant of 165 gives 91, or about
  // 10989 Hz.
  const std::chrono::microseconds period(256 - time_constant_);
  const bool joins = run_ && machine_.Now() <= run_->TimeOf(run_->samples) + kJoinTime;
  if (!joins || run_->period != period) {
    // At a new rate a joining transfer begins exactly where the last one ended, so that no gap is
    // heard; otherwise it begins now.
    run_ = Run{.start = joins ? run_->TimeOf(run_->samples) : machine_.Now(), .period = period};
    stream_.Start(run_->start, {std::micro::den, static_cast<uint32_t>(period.count())});
  }
  machine_.SetAlarm(*this, run_->TimeOf(run_->samples + transfer_->SamplesLeft()));
}

void Dsp::EndRun() {
  run_.reset();
  stream_.Stop();
  machine_.SetAlarm(*this, kNever);
}

// The alarm rings at the end of a transfer, and once more if no other has joined it.
void Dsp::OnAlarm() {
  Render();
  // Render may just have ended the run for want of DMA data, and then no interrupt is requested.
  // The second ring also ends here, with its transfer gone.
  if (!run_ || !transfer_) return EndRun();
  transfer_.reset();
  machine_.pic.Request(jumpers_.irq);
  machine_.SetAlarm(*this, machine_.Now() + kJoinTime);
}

void Dsp::Render() {
  if (!run_ || !transfer_) return;
  // The sample that is now sounding counts too: at a period of 91, 200 microseconds after the
  // start, 200 / 91 + 1 = 3 have begun. ADPCM can run ahead of this by part of a byte, and then
  // Convert has nothing to do.
  const int64_t begun =
      std::chrono::floor<std::chrono::microseconds>(machine_.Now() - run_->start) / run_->period + 1;
  converted_.clear();
  const bool was_served = Convert(begun - run_->samples);
  run_->samples += std::ssize(converted_);
  stream_.Add(converted_);
  // Nobody serves the card's DMA channel: it falls silent, and its interrupt never comes.
  if (!was_served) EndRun();
}

// Converts whole bytes until that many samples are there or the transfer is over.
bool Dsp::Convert(int64_t samples) {
  Transfer& transfer = *transfer_;
  while (transfer.bytes_left > 0 && std::ssize(converted_) < samples) {
    const int64_t missing = samples - std::ssize(converted_);
    // The reference byte is taken alone, because it gives one sample and the later bytes more.
    // Otherwise the division rounds up: 5 missing samples at 2 per byte take 3 bytes and give 6.
    const int64_t count = transfer.awaits_reference ? 1 : (missing - 1) / transfer.SamplesPerByte() + 1;
    uint32_t taken = std::min<int64_t>(count, transfer.bytes_left);
    if (transfer.is_silence) {
      converted_.resize(converted_.size() + taken);
    } else {
      const Bytes bytes = machine_.dma.Fetch(jumpers_.dma, taken);
      if (bytes.empty()) return false;
      for (const uint8_t byte : bytes) Decode(byte);
      // Fewer bytes may come than were asked for; only these are counted, and the loop asks again.
      taken = bytes.size();
    }
    transfer.bytes_left -= taken;
  }
  return true;
}

void Dsp::Decode(uint8_t byte) {
  if (!transfer_->packing) return Emit(byte);
  // The reference sets the decoder's level and is itself heard as a sample.
  if (std::exchange(transfer_->awaits_reference, false)) {
    decoder_.Restart(byte);
    return Emit(byte);
  }
  const AdpcmPacking& packing = *transfer_->packing;
  int bits_left = 8;
  for (const int bits : std::span(packing.code_bits).first(packing.codes_per_byte)) {
    bits_left -= bits;
    // The shift leaves higher codes in place, and the decoder masks them off. In the 3-bit form
    // 0xB7 is shifted by 5, 2 and 0, which gives the codes 101, 101 and 11.
    Emit(decoder_.Decode(byte >> bits_left, bits, packing.shift));
  }
}

void Dsp::Emit(uint8_t sample) {
  // With the speaker off the sample becomes 0 but still counts, so that timing and DMA go on. With
  // it on, 0x80 gives 0 and 0 gives -1.
  converted_.push_back(speaker_is_on_ ? static_cast<float>(sample - kMiddleLevel) / kMiddleLevel : 0);
}

// A fresh 4-bit transfer of 1024 bytes has 1 + 1023 * 2 = 2047 samples.
int64_t Dsp::Transfer::SamplesLeft() const {
  const int64_t references = awaits_reference ? 1 : 0;
  return references + (bytes_left - references) * (packing ? packing->codes_per_byte : 1);
}
