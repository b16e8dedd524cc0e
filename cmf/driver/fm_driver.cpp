/*
 * Answers calls on the driver's interrupt and keeps the music going from the timer interrupt. The
 * dispatcher lets in one call at a time and has `Serve` pass it to the voices, the music, the fade
 * or the clock by the number in BX. These parts share their state through `FmSegment`, which lies
 * in the driver's DOS block. The timer handler moves fade and music on and then serves the system
 * clock; the keyboard handler watches for a restart.
 */
#include "cmf/driver/fm_driver.h"

#include "cmf/driver/fm_tables.h"

namespace {

// 64 ticks a second.
constexpr uint16_t kDefaultDriverDivisor = 0x48D3;

// Releasing the key sends 0xD3 instead, with the top bit set, and does not match.
constexpr uint8_t kDelPressed = 0x53;
constexpr uint8_t kCtrlAltHeld = kCtrlHeld | kAltHeld;

// A signal can end the program in the middle of a call, and the exit procedures still need the driver.
class BusyWhileServing {
 public:
  explicit BusyWhileServing(FarVariable<uint8_t>& flag) : flag_(flag) { flag_.Set(1); }
  // A copy would clear the flag at its own end, while the call is still being served.
  BusyWhileServing(const BusyWhileServing&) = delete;
  BusyWhileServing& operator=(const BusyWhileServing&) = delete;
  ~BusyWhileServing() { flag_.Set(0); }

 private:
  FarVariable<uint8_t>& flag_;
};

}  // namespace

FmDriverImage::FmDriverImage(Machine& machine, FarPointer block)
    : machine_(machine), segment_(machine.memory, block) {}

// The bound routine holds on to `this`, so the image must not move while its entries are in use.
FarCode FmDriverImage::Bind(FarPointer address, void (FmDriverImage::*routine)(Registers&)) {
  return {machine_.interrupts, address, std::bind_front(routine, this)};
}

void FmDriverImage::FmApiDispatcher(Registers& registers) {
  Answer answer = FmResult::Busy;
  // An interrupt handler is entered with interrupts off, so nothing comes between this test and
  // setting the flag. They are enabled only afterwards, to let the timer tick during a long call,
  // and a nested call then gets `Busy`.
  if (segment_.FmBusyFlag.Get() == 0) {
    const BusyWhileServing busy(segment_.FmBusyFlag);
    machine_.processor.EnableInterrupts();
    answer = Serve(static_cast<FmFunction>(registers.bx), registers);
  }
  registers.ax = answer.ax;
  // DX changes only when the answer is a far address; after a word the caller finds its own DX
  // again.
  registers.dx = answer.dx.value_or(registers.dx);
}

FmDriverImage::Answer FmDriverImage::Serve(FmFunction function, const Registers& call) {
  // Decoded for every call, but it means something only to the functions that take an address.
  const FarPointer address = PointerInDxAx(call);
  switch (function) {
    case FmFunction::FmGetVersion: return segment_.FmVersion.Get();
    case FmFunction::FmSetStatusAddress: return FmSetStatusAddress(address);
    case FmFunction::FmSetInstrumentTable:
      voices_.UseInstruments(address, LowByte(call.cx));
      return FmResult::Done;
    case FmFunction::FmSetSystemClockRate: segment_.FmSystemDivisor.Set(call.ax); return call.ax;
    case FmFunction::FmSetDriverClockRate: return FmSetDriverClockRate(call.ax);
    case FmFunction::FmSetTranspose: segment_.FmTranspose.Set(call.ax); return FmResult::Done;
    case FmFunction::FmPlayMusic: return music_.FmPlayMusic(address);
    case FmFunction::FmStopMusic: return music_.FmStopMusic();
    case FmFunction::FmResetDriver: return FmResetDriver();
    case FmFunction::FmPauseMusic: return music_.FmPauseMusic();
    case FmFunction::FmResumeMusic: return music_.FmResumeMusic();
    case FmFunction::FmSetSysexTrap: segment_.FmSysexTrap.Set(address); return FmResult::Done;
    case FmFunction::FmGetChannelEnableTable: return segment_.FmChannelEnable(0).Address();
    case FmFunction::FmGetMusicPosition: return segment_.FmEventPosition.Get();
    case FmFunction::FmFadeVolume: return fade_.FmFadeVolume(call.ax, call.cx, call.dx, call.di);
    case FmFunction::FmSetRepeatCount: return segment_.FmRepeatCount.Exchange(call.ax);
    case FmFunction::FmGetSavedVector: return segment_.SavedVector(LowByte(call.ax)).Get();
    case FmFunction::FmGetTickCounterAddress: return segment_.FmPitCountAccumulator.Address();
    case FmFunction::FmGetBusyFlagAddress: return segment_.FmBusyFlag.Address();
    // The slot comes in CL here, because the vector fills DX and AX. `FmGetSavedVector` takes it
    // in AL.
    case FmFunction::FmSetSavedVector: segment_.SavedVector(LowByte(call.cx)).Set(address); return call.ax;
    case FmFunction::FmGetPlayStateAddress: return segment_.FmPlayState.Address();
  }
  // Reached by a number in BX that matches no case.
  return FmResult::NoSuchFunction;
}

FarPointer FmDriverImage::FmSetStatusAddress(FarPointer address) {
  const FarPointer previous = segment_.FmStatusAddress.Exchange(address);
  // Written after the exchange, so the stopped status goes to the new address and the old byte
  // keeps its last value.
  segment_.WriteStatus(kFmStatusStopped);
  return previous;
}

FmResult FmDriverImage::FmSetDriverClockRate(uint16_t divisor) {
  segment_.FmDriverDivisor.Set(divisor);
  clock_.FmProgramTimer(divisor);
  return FmResult::Done;
}

FmResult FmDriverImage::FmResetDriver() {
  segment_.FmRepeatCount.Set(0);
  fade_.Reset();
  music_.FmHaltMusic();
  // A caller can get the address of this table and switch channels off; the reset turns them all
  // on again.
  for (uint8_t channel = 0; channel < kFmMidiChannels; ++channel) segment_.FmChannelEnable(channel).Set(1);
  // Replaces the table of the last file, so instruments have to be set again after a reset and
  // before the next music.
  voices_.UseInstruments(segment_.FmDefaultBank, kFmDefaultBank.size());
  segment_.FmDriverDivisor.Set(kDefaultDriverDivisor);
  segment_.FmTranspose.Set(0);
  return FmResult::Done;
}

void FmDriverImage::FmTimerHandler(Registers& /*registers*/) {
  if (music_.Is(FmState::Playing)) {
    fade_.Tick();
    music_.Tick();
  }
  // Runs even when nothing plays, because this is where the interrupt gets acknowledged. At a
  // divisor of 12428 against the system's 65536 counts, starting from an accumulator of 0, the
  // sixth tick brings 74568, calls the previous handler once and leaves 9032.
  clock_.PassTickOn();
}

// A restart does not reset the chip, and the notes would drone on.
void FmDriverImage::FmKeyboardHandler(Registers& registers) {
  // Has to come first, as the previous handler may carry out the restart and not return.
  if (IsRestartKey()) voices_.SilenceAllVoices();
  machine_.interrupts.CallFar(segment_.SavedVector(kFmKeyboardSlot).Get(), registers);
}

bool FmDriverImage::IsRestartKey() {
  // The shift state is asked for only when the key is Del, which spares other keys the call.
  if (machine_.In(kKeyboardData) != kDelPressed) return false;
  Registers shift_state = {.ax = MakeWord(0, kGetShiftState)};
  machine_.interrupts.Raise(kKeyboardServices, shift_state);
  // Both bits must be set; Ctrl or Alt alone leaves a value that differs from the mask.
  return (shift_state.ax & kCtrlAltHeld) == kCtrlAltHeld;
}
