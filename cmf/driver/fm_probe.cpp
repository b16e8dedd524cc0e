/*
 * Looks for the card in steps that build on each other: BLASTER gives the base port, the DSP is
 * reset and identified there, the timer interrupt serves to measure the processor's speed, and
 * with the delays from that the OPL2 is tested through its own timer. Port and delays are kept in
 * the driver's segment. The waits for the DSP and the OPL2 give up after a fixed number of polls,
 * so a card that does not answer counts as not found.
 */
#include "cmf/driver/fm_probe.h"

#include <utility>

#include "common/blaster_variable.h"
#include "common/hex_text.h"
#include "platform/dos/environment.h"
#include "platform/dos/text.h"
#include "platform/pc/port_routines.h"

namespace {

constexpr std::array<uint16_t, 4> kCardPorts = {0x220, 0x240, 0x260, 0x280};
constexpr uint16_t kBasePortMask = 0xFFF0;

constexpr int kDspPolls = 512;
constexpr int kResetReads = 32;
constexpr uint32_t kTurnsBeforeReset = 65535;
constexpr uint32_t kTurnsInReset = 256;
constexpr uint8_t kIdentifyQuestion = 0x55;
constexpr uint8_t kIdentifyAnswer = 0xAA;
// Subtracted from 4Ch in EnterInstallation, this gives 31h.
constexpr uint8_t kTestByte = 0x1B;

constexpr uint16_t kCalibrationDivisor = 7000;
constexpr uint8_t kAllButTimerMasked = 0xFF & ~(1 << kTimerIrq);
constexpr uint32_t kLeastMeasuredDelay = 80;
constexpr uint32_t kShortDelay = 64;
constexpr uint32_t kDataDelayFactor = 7;

constexpr int kOplPolls = 64;
constexpr uint8_t kShortestOplCount = 0xFF;

}  // namespace

std::optional<uint16_t> FmReadBlasterPort() {
  const std::string blaster = UpperCase(GetEnvironment("BLASTER"));
  const size_t letter = blaster.find('A');
  if (letter == std::string::npos) return std::nullopt;
  // From "A220 I5" this takes "220". Without a space after the digits the count is huge, and
  // substr stops at the end of the text.
  const std::string digits = blaster.substr(letter + 1, blaster.find(' ', letter) - (letter + 1));
  if (digits.find_first_not_of(kHexDigits) != std::string::npos) return std::nullopt;
  const uint16_t port = AppendDigits(0, digits, 16) & kBasePortMask;
  if (std::find(kCardPorts.begin(), kCardPorts.end(), port) == kCardPorts.end()) return std::nullopt;
  return port;
}

bool FmProbe::FindCard() {
  if (!FmResetDsp() || !IdentifyDsp()) return false;
  FmWriteDsp(DspCommand::WriteTestRegister);
  FmWriteDsp(kTestByte);
  FmCalibrateDelays();
  return FmDetectOpl();
}

uint8_t FmProbe::ReadTestRegister() {
  FmWriteDsp(DspCommand::ReadTestRegister);
  return FmReadDsp().value_or(0);
}

uint16_t FmProbe::CardPort(uint16_t offset) const {
  // FmCalibrateDelays replaces the base port with the OPL2's; the mask brings the base back, so
  // ReadTestRegister still reaches the DSP.
  return (segment_.FmIoPort.Get() & kBasePortMask) + offset;
}

bool FmProbe::FmWriteDsp(uint8_t byte) {
  if (!AwaitStatus(machine_, CardPort(kDspWrite), kDspBusy, 0, kDspPolls)) return false;
  machine_.Out(CardPort(kDspWrite), byte);
  return true;
}

std::optional<uint8_t> FmProbe::FmReadDsp() {
  if (!AwaitStatus(machine_, CardPort(kDspReadStatus), kDspDataReady, kDspDataReady, kDspPolls)) {
    return std::nullopt;
  }
  return machine_.In(CardPort(kDspRead));
}

bool FmProbe::FmResetDsp() {
  FmWriteDsp(DspCommand::SpeakerOff);
  chip_.Delay(kTurnsBeforeReset);
  machine_.Out(CardPort(kDspReset), 1);
  chip_.Delay(kTurnsInReset);
  machine_.Out(CardPort(kDspReset), 0);
  // The answer takes its time, and other bytes may come before it, so a read that yields nothing
  // or something else is not yet a failure.
  for (int read = 0; read < kResetReads; ++read) {
    if (FmReadDsp() == kDspResetAnswer) return true;
  }
  return false;
}

bool FmProbe::IdentifyDsp() {
  return FmWriteDsp(DspCommand::Identify) && FmWriteDsp(kIdentifyQuestion) && FmReadDsp() == kIdentifyAnswer;
}

// The index delay is about 1/680 of the period that is measured: 8.6 µs, whatever the processor's speed.
void FmProbe::FmCalibrateDelays() {
  const uint32_t turns = CountTurnsInOnePeriod();
  // 68000 turns give 99 for the index delay and 693 for the data delay. Below 54614 turns the
  // result would be under 80, and 64 is used.
  const uint32_t measured = (turns + turns / 2) / 1024;
  const uint32_t delay = measured < kLeastMeasuredDelay ? kShortDelay : measured;
  segment_.FmIndexDelay.Set(delay);
  segment_.FmDataDelay.Set(kDataDelayFactor * delay);
  segment_.FmIoPort.Set(CardPort(kCardOpl));
}

uint32_t FmProbe::CountTurnsInOnePeriod() {
  bool has_ticked = false;
  // The handler must exist for as long as the vector points to it; the vector is put back before
  // this object goes.
  const FarCode handler(machine_.interrupts, segment_.CalibrationEntry, [&](Registers&) {
    has_ticked = true;
    EndInterrupt(machine_, kTimerIrq);
  });
  const auto turns_until_tick = [&] {
    uint32_t turns = 0;
    for (; !std::exchange(has_ticked, false); ++turns) chip_.Delay(1);
    return turns;
  };

  const InterruptsDisabled disabled(machine_.processor);
  segment_.SavedVector(kFmTimerSlot).Set(machine_.interrupts.Vector(kTimerInterrupt));
  const uint8_t mask = machine_.In(kMasterPicMask);
  // Other interrupts would take time from the loop and make the count too small.
  machine_.Out(kMasterPicMask, kAllButTimerMasked);
  clock_.FmProgramTimer(kCalibrationDivisor);
  machine_.interrupts.SetVector(kTimerInterrupt, handler.Address());

  // The first tick may be one that was already waiting, so only the third ends a whole period for certain.
  machine_.processor.EnableInterrupts();
  turns_until_tick();
  turns_until_tick();
  const uint32_t turns = turns_until_tick();
  machine_.processor.DisableInterrupts();

  machine_.Out(kMasterPicMask, mask);
  clock_.FmProgramTimer(segment_.FmSystemDivisor.Get());
  machine_.interrupts.SetVector(kTimerInterrupt, segment_.SavedVector(kFmTimerSlot).Get());
  return turns;
}

// Only an OPL2 raises its flags when the timer that it was given runs out.
bool FmProbe::FmDetectOpl() {
  chip_.WriteOplRegister(kOplTest, 0);
  ResetOplTimers();
  // The flags must be seen clear first, or a port that reads as set bits throughout would pass for
  // an expired timer.
  if (!AwaitOplFlags(0)) return false;
  chip_.WriteOplRegister(kOplTimer1, kShortestOplCount);
  chip_.WriteOplRegister(kOplTimerControl, kOplMaskTimer2 | kOplStartTimer1);
  if (!AwaitOplFlags(kOplStatusIrq | kOplStatusTimer1)) return false;
  ResetOplTimers();
  return true;
}

void FmProbe::ResetOplTimers() {
  chip_.WriteOplRegister(kOplTimerControl, kOplMaskTimer1 | kOplMaskTimer2);
  // A separate write, since the chip ignores the mask bits in a write that has the reset bit set.
  chip_.WriteOplRegister(kOplTimerControl, kOplResetFlags);
}

bool FmProbe::AwaitOplFlags(uint8_t flags) {
  return AwaitStatus(machine_, segment_.FmIoPort.Get(), kOplStatusFlags, flags, kOplPolls);
}
