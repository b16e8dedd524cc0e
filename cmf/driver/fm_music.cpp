/*
 * Works through a block of MIDI-like events and turns them into calls on the voices. FmPlayMusic
 * sets position, countdown and clock; Tick counts down and, when the time has come,
 * ProcessMusicEvents takes events until a delta time above 0 follows. The place in the music, the
 * state and the running status live in the driver's segment, so a step reopens the reader from
 * there and stores the position again at its end.
 */
#include "cmf/driver/fm_music.h"

namespace {

constexpr uint8_t kStatusBit = 0x80;
// The pitch controllers count in 1/256 semitone, the voices in 1/64. Shifting rounds down also below zero.
constexpr int kPitchShift = 2;

}  // namespace

FmResult FmMusic::FmPlayMusic(FarPointer start) {
  if (!Is(FmState::Stopped)) return FmResult::NotStopped;
  segment_.FmMusicStart.Set(start);
  segment_.FmMusicPointer.Set(start);
  voices_.ForgetNotes();

  OpenMusic();
  const uint32_t first_delta = FmReadVarLength();
  segment_.FmEventCountdown.Set(reader_.Overran() ? 0 : first_delta);
  segment_.FmMusicPointer.Set(ReadPosition());
  segment_.FmEventPosition.Set(ReadPosition());
  segment_.FmStepClock.Set(0);

  clock_.FmProgramTimer(segment_.FmDriverDivisor.Get());
  segment_.FmSystemAccumulator.Set(0);
  voices_.FmSetMelodicMode();
  segment_.FmPlayState.Set(FmState::Playing);
  segment_.WriteStatus(kFmStatusPlaying);
  return FmResult::Done;
}

FmResult FmMusic::FmStopMusic() {
  if (Is(FmState::Stopped)) return FmResult::NotPlaying;
  FmHaltMusic();
  return FmResult::Done;
}

FmResult FmMusic::FmPauseMusic() {
  if (!Is(FmState::Playing)) return FmResult::NotPlaying;
  // Position and countdown stay as they are, so FmResumeMusic has just the state to set; it does
  // not strike the silenced notes again.
  segment_.FmPlayState.Set(FmState::Paused);
  voices_.SilenceAllVoices();
  return FmResult::Done;
}

FmResult FmMusic::FmResumeMusic() {
  if (!Is(FmState::Paused)) return FmResult::NotPaused;
  segment_.FmPlayState.Set(FmState::Playing);
  return FmResult::Done;
}

void FmMusic::FmHaltMusic() {
  if (Is(FmState::Stopped)) return;
  // A timer interrupt between these lines could find the state changed but the clock still at the
  // music's rate.
  const InterruptsDisabled disabled(machine_.processor);
  segment_.FmPlayState.Set(FmState::Stopped);
  clock_.FmProgramTimer(segment_.FmSystemDivisor.Get());
  voices_.SilenceAllVoices();
  segment_.WriteStatus(kFmStatusStopped);
}

void FmMusic::Tick() {
  // Events fall due on the tick that finds 0, so a first delta time of 2 is seen as 2, 1 and 0 and
  // lasts three ticks. The value that wraps below 0 is replaced before the music goes on.
  const uint32_t countdown = segment_.FmEventCountdown.Get();
  segment_.FmEventCountdown.Set(countdown - 1);
  if (countdown == 0) ProcessMusicEvents();
}

// Every turn of the loop reads on, so a step ends with the block at the latest.
void FmMusic::ProcessMusicEvents() {
  segment_.FmStepClock.Set(segment_.FmStepClock.Get() + 1);
  OpenMusic();
  uint32_t delta = 0;
  while (delta == 0 && !Is(FmState::Stopped)) {
    ProcessEvent();
    if (!Is(FmState::Stopped)) delta = FmReadVarLength();
    if (reader_.Overran()) FmHaltMusic();
  }
  // Must come before the repeat: FmPlayMusic sets the pointer back to the start of the music, and
  // this would undo it.
  segment_.FmMusicPointer.Set(ReadPosition());
  if (Is(FmState::Stopped)) return RepeatIfWanted();
  // A delta of 3 stores 2, and the third tick from here finds 0. The loop has left delta above 0,
  // so nothing wraps.
  segment_.FmEventCountdown.Set(delta - 1);
}

void FmMusic::ProcessEvent() {
  segment_.FmEventPosition.Set(ReadPosition());
  if (reader_.AtEnd()) return FmHaltMusic();
  const uint8_t status = ReadStatus();
  if (IsChannelStatus(status)) {
    ProcessChannelMessage(status);
  } else {
    ProcessSystemMessage(KindOfStatus(status));
  }
}

// Unlike in a MIDI file, system messages have running status too, and it outlasts the music.
uint8_t FmMusic::ReadStatus() {
  // A data byte is just peeked at, and stays for the message that the stored status begins. 93h is
  // kept as kind 1 and channel 3, and put together again as 80h | 10h | 3.
  if (IsStatusByte(reader_.Peek())) {
    const uint8_t status = reader_.U8();
    segment_.EventKind.Set((status & ~kStatusBit) >> 4);
    segment_.EventChannel.Set(ChannelOfStatus(status));
  }
  return kStatusBit | segment_.EventKind.Get() << 4 | segment_.EventChannel.Get();
}

void FmMusic::ProcessChannelMessage(uint8_t status) {
  const MidiEventKind kind = KindOfStatus(status);
  const uint8_t channel = ChannelOfStatus(status);
  const uint8_t first = reader_.U8();
  const uint8_t second = HasTwoDataBytes(kind) ? reader_.U8() : 0;
  if (reader_.Overran()) return;
  switch (kind) {
    case MidiEventKind::NoteOff: return voices_.FmNoteOff(channel, first);
    case MidiEventKind::NoteOn:
      return second == 0 ? voices_.FmNoteOff(channel, first) : voices_.FmNoteOn(channel, first, second);
    case MidiEventKind::ControlChange: return ProcessController(channel, CmfController{first}, second);
    case MidiEventKind::ProgramChange: return voices_.FmProgramChange(channel, first);
    default: return;
  }
}

void FmMusic::ProcessController(uint8_t channel, CmfController controller, uint8_t value) {
  switch (controller) {
    case CmfController::Marker: return segment_.WriteStatus(value);
    case CmfController::RhythmMode: return voices_.FmSetRhythmMode(value);
    // A value of 64 is a quarter of a semitone, 16 of the voices' steps. Downwards the sign comes
    // before the shift, so 127 gives 31 up but -32 down.
    case CmfController::PitchUp: return voices_.FmSetChannelPitch(channel, value >> kPitchShift);
    case CmfController::PitchDown: return voices_.FmSetChannelPitch(channel, -value >> kPitchShift);
  }
}

void FmMusic::ProcessSystemMessage(MidiEventKind kind) {
  switch (kind) {
    // The trap leaves reader_ at the length, so the next case can skip length and data as for an
    // escape.
    case MidiEventKind::SystemExclusive: CallSysexTrap(); [[fallthrough]];
    case MidiEventKind::Escape: return FmSkipBytes(FmReadVarLength());
    case MidiEventKind::SongPosition: return FmSkipBytes(2);
    case MidiEventKind::SongSelect: return FmSkipBytes(1);
    case MidiEventKind::Stop: return FmHaltMusic();
    case MidiEventKind::Meta:
      if (MidiMetaType{reader_.U8()} == MidiMetaType::EndOfTrack) FmHaltMusic();
      return FmSkipBytes(FmReadVarLength());
    default: return;
  }
}

// The routine trusts the length, so it never sees a message that is cut off.
void FmMusic::CallSysexTrap() {
  const FarPointer trap = segment_.FmSysexTrap.Get();
  ByteReader message = reader_;
  message.Skip(ReadVarLength(message));
  if (trap.segment == 0 || message.Overran()) return;
  const FarPointer length = ReadPosition();
  Registers registers = {.si = length.offset, .ds = segment_.Number(), .es = length.segment};
  machine_.interrupts.CallFar(trap, registers);
}

void FmMusic::RepeatIfWanted() {
  const uint16_t repeats = segment_.FmRepeatCount.Get();
  if (repeats == 0) return;
  // FmPlayMusic refuses unless the state is Stopped, which it is here. It processes no events
  // itself, so even an empty block that repeats endlessly takes a tick for each round. A count of
  // 2 makes three plays in all.
  FmPlayMusic(segment_.FmMusicStart.Get());
  if (repeats != kFmRepeatEndlessly) segment_.FmRepeatCount.Set(repeats - 1);
}

// The bounds come from the start of the music: a pointer at the end of one block may be at the start of the
// next.
void FmMusic::OpenMusic() {
  const FarPointer start = segment_.FmMusicStart.Get();
  reader_ =
      ByteReader(machine_.memory.BlockFrom(start), segment_.FmMusicPointer.Get().Linear() - start.Linear());
}

FarPointer FmMusic::ReadPosition() const { return segment_.FmMusicStart.Get() + reader_.Position(); }
