#pragma once

#include "cmf/driver/fm_clock.h"
#include "cmf/driver/fm_segment.h"
#include "cmf/driver/fm_voices.h"
#include "common/midi_format.h"

// Plays a music block: its states, the countdown to each step of events, and the events themselves. The music
// ends with its DOS block at the latest.
class FmMusic {
 public:
  FmMusic(Machine& machine, FmSegment& segment, FmVoices& voices, FmClock& clock)
      : machine_(machine), segment_(segment), voices_(voices), clock_(clock) {}

  bool Is(FmState state) const { return segment_.FmPlayState.Get() == state; }

  FmResult FmPlayMusic(FarPointer start);
  FmResult FmStopMusic();
  FmResult FmPauseMusic();
  FmResult FmResumeMusic();
  // Does nothing to music that is stopped.
  void FmHaltMusic();

  // One tick of the music's clock, while it plays.
  void Tick();

 private:
  void ProcessMusicEvents();
  void ProcessEvent();
  uint8_t ReadStatus();
  void ProcessChannelMessage(uint8_t status);
  void ProcessController(uint8_t channel, CmfController controller, uint8_t value);
  void ProcessSystemMessage(MidiEventKind kind);
  void CallSysexTrap();
  void RepeatIfWanted();

  void OpenMusic();
  FarPointer ReadPosition() const;
  uint32_t FmReadVarLength() { return ReadVarLength(reader_); }
  void FmSkipBytes(uint32_t count) { reader_.Skip(count); }

  Machine& machine_;
  FmSegment& segment_;
  FmVoices& voices_;
  FmClock& clock_;
  // From the start of the music to the end of its block. Between steps `FmMusicPointer` keeps the place.
  ByteReader reader_;
};
