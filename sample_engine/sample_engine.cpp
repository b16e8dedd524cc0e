/*
 * Plays sound as a chain of steps: a run of samples, a silence or the end. StartOutput begins the
 * first step, and the card's interrupt then calls the handler, which fetches and begins the next,
 * until an end step halts the card. Stop, pause and continue share SoundStatus with that handler
 * and so work with interrupts disabled. DSP writes do not report failure themselves: these
 * operations finish with CheckDsp, which turns a recorded timeout into an error and an idle state.
 */
#include "sample_engine/sample_engine.h"

#include "platform/dos/console.h"

using namespace std::chrono_literals;

namespace {

constexpr Ticks kPatienceWithInterrupt = 1s;
constexpr uint32_t kMostSamplesPerByte = 4;

DspClass ClassOfVersion(uint16_t version) {
  if (HighByte(version) < 3) return DspClass::Below3;
  return HighByte(version) == 3 ? DspClass::From3 : DspClass::From4;
}

}  // namespace

SampleEngine::SampleEngine(Machine& machine, const Parameters& parameters)
    : machine_(machine),
      card_(machine),
      handler_(machine.interrupts, [this](Registers& registers) { SoundInterruptHandler(registers); }) {
  SoundUnitInit(parameters);
}

void SampleEngine::SoundUnitInit(const Parameters& parameters) {
  const SoundOptions options = ParseSoundOptions(parameters);
  SoundConfig = options.card;
  if (options.wants_sound && !InitSoundBlaster()) DspVersionClass = DspClass::None;
}

bool SampleEngine::InitSoundBlaster() {
  card_.SetSoundPort(SoundConfig.port);
  if (!card_.SetSoundIrq(SoundConfig.irq) || !card_.SetSoundDma(SoundConfig.dma) || !card_.ResetDsp()) {
    SoundError = SoundFault::NoCard;
    return false;
  }
  {
    const InterruptsDisabled disabled(machine_.processor);
    card_.MaskIrq(true);
    previous_handler_ = machine_.interrupts.Vector(card_.InterruptNumber());
    machine_.interrupts.SetVector(card_.InterruptNumber(), handler_.Address());
  }
  // Set before the DSP is tried further, because the shutdown below relies on StopSample, which
  // does nothing while this is false.
  SoundActive = true;
  DspVersionClass = ClassOfVersion(card_.ReadDspVersion());
  SetSpeaker(true);
  if (!card_.TakeTimeout()) return true;
  // StopSample, called in here, clears SoundError, so the fault is set afterwards.
  ShutdownSoundBlaster();
  SoundError = SoundFault::Timeout;
  return false;
}

void SampleEngine::SoundExitHandler() {
  if (SoundActive) ShutdownSoundBlaster();
}

// The IRQ stays masked.
void SampleEngine::ShutdownSoundBlaster() {
  SetSpeaker(false);
  // Masks the IRQ, so that the card cannot interrupt while its vector is being replaced.
  StopSample();
  machine_.interrupts.SetVector(card_.InterruptNumber(), previous_handler_);
  VocMarker = 0;
  card_.ResetDsp();
  SoundActive = false;
}

void SampleEngine::SetSpeaker(bool on) {
  card_.WriteDsp(on ? DspCommand::SpeakerOn : DspCommand::SpeakerOff);
}

void SampleEngine::ShowSoundError() const { Write(SoundErrorText(SoundError)); }

void SampleEngine::StopSample() {
  if (!SoundActive) return;
  const InterruptsDisabled disabled(machine_.processor);
  SoundError = SoundFault::None;
  EndOutput();
  CheckDsp();
}

void SampleEngine::PauseSample() {
  if (!SoundActive) return;
  // The sample must not end between the test and the halt.
  const InterruptsDisabled disabled(machine_.processor);
  if (SoundStatus != SoundState::Playing) {
    SoundError = SoundFault::NotPlaying;
    return;
  }
  card_.WriteDsp(DspCommand::Halt);
  card_.MaskIrq(true);
  SoundStatus = SoundState::Paused;
  SoundPaused = true;
  SoundError = SoundFault::None;
  CheckDsp();
}

void SampleEngine::ContinueSample() {
  if (!SoundActive) return;
  const InterruptsDisabled disabled(machine_.processor);
  if (SoundStatus != SoundState::Paused) {
    SoundError = SoundFault::NotPaused;
    return;
  }
  card_.WriteDsp(DspCommand::Continue);
  card_.MaskIrq(false);
  // The pause does not count as waiting: the run gets its full allowance again.
  overdue_at_ = machine_.Now() + longest_wait_;
  SoundStatus = SoundState::Playing;
  SoundPaused = false;
  SoundError = SoundFault::None;
  CheckDsp();
}

void SampleEngine::WatchCard() {
  if (SoundStatus != SoundState::Playing || machine_.Now() < overdue_at_) return;
  StopSample();
  SoundError = SoundFault::Timeout;
}

void SampleEngine::SoundInterruptHandler(Registers& registers) {
  card_.AcknowledgeCard();
  if (SoundStatus == SoundState::Idle) {
    machine_.interrupts.CallAsInterrupt(previous_handler_, registers);
  } else {
    StartStep(NextStep());
  }
  // Last, so that the controller holds back this IRQ until the next step is set up.
  card_.AcknowledgeIrq();
}

void SampleEngine::StartImage(VocImage image, Speaker speaker) {
  if (!SoundActive) return;
  image_.emplace(machine_.memory, image, VocMarker);
  StartOutput(speaker);
}

void SampleEngine::StartOutput(Speaker speaker) {
  // NextStep would otherwise begin with what was left of an earlier sound.
  rest_ = {};
  SoundPaused = false;
  const VocStep first = NextStep();
  if (std::holds_alternative<VocEnd>(first)) return;
  card_.WriteDsp(DspCommand::Halt);
  card_.MaskIrq(false);
  if (speaker == Speaker::SwitchOn) SetSpeaker(true);
  SoundStatus = SoundState::Playing;
  StartStep(first);
}

VocStep SampleEngine::NextStep() {
  // The order matters: a split run is finished before a new block is fetched, and an image goes
  // before a stream.
  if (rest_.length > 0) return rest_;
  if (image_) return image_->ParseVocBlock();
  if (!stream_) return VocEnd{};
  const SampleRun block = stream_->Swap();
  return block.length > 0 ? VocStep(block) : VocEnd{};
}

void SampleEngine::StartStep(const VocStep& step) {
  if (const auto* run = std::get_if<SampleRun>(&step)) {
    StartRun(*run);
    if (!image_ && stream_) stream_->Refill();
  } else if (const auto* silence = std::get_if<VocSilence>(&step)) {
    ExpectInterruptAfter(silence->length, silence->time_constant);
    card_.StopDma();
    card_.StartDspSilence(silence->length, silence->time_constant);
  } else {
    EndOutput();
  }
  CheckDsp();
}

// Plays as much as one DMA transfer can take and leaves the remainder in rest_ for the next
// interrupt. A run of 1000 bytes that starts 600 below a 64 KB line plays 600 and leaves 400 from
// the line on. The remainder is marked as continuing, while run, a separate copy, keeps its own
// mark for the DSP command.
void SampleEngine::StartRun(SampleRun run) {
  rest_ = run;
  run.length = card_.ProgramDmaTransfer(run.start, run.length);
  rest_.start = run.start + run.length;
  rest_.length -= run.length;
  rest_.continues = true;
  // Four samples is the most that a packed byte holds, so the allowance may be too long but not
  // too short.
  ExpectInterruptAfter(run.length * (run.packing == VocPacking::Pcm8 ? 1 : kMostSamplesPerByte),
                       run.time_constant);
  card_.StartDspTransfer(run);
}

// Allows the playing time plus one second: 20000 samples at 10000 Hz give 3 seconds.
void SampleEngine::ExpectInterruptAfter(uint32_t samples, uint8_t time_constant) {
  longest_wait_ = Ticks(1s) * samples / TimeConstantToRate(time_constant) + kPatienceWithInterrupt;
  overdue_at_ = machine_.Now() + longest_wait_;
}

void SampleEngine::EndOutput() {
  card_.WriteDsp(DspCommand::Halt);
  card_.StopDma();
  card_.MaskIrq(true);
  SoundStatus = SoundState::Idle;
  SoundPaused = false;
}

// A DSP that takes no more commands ends the sound.
void SampleEngine::CheckDsp() {
  if (!card_.TakeTimeout()) return;
  SoundStatus = SoundState::Idle;
  SoundPaused = false;
  SoundError = SoundFault::Timeout;
}
