// Plays Standard MIDI Files of format 0 and 1. There is no clock: the timing is the sum of the waits.
#pragma once

#include <deque>

#include "common/player_commands.h"
#include "midi_player/midi_image.h"
#include "midi_player/midi_listing.h"
#include "midi_player/mpu_output.h"

constexpr Key kRestartMidiKey = 'R';
constexpr Key kNextMidiKey = ' ';

struct MidiSequencerOptions {
  MidiListing listing = MidiListing::UnknownEvents;
  bool sends_system_exclusive = false;
  double speed_factor = 1;  // Of the waits: 2 plays at half speed.
};

class MidiSequencer {
 public:
  MidiSequencer(Machine& machine, MpuOutput& output, MidiSequencerOptions options)
      : machine_(machine), output_(output), options_(options) {}

  // Until all tracks have ended or a key ends the file. False, with the reason written, when the file does
  // not load, is refused or goes out of step.
  bool PlayOneMidi(const Path& path);

  // The key that was read last in that file, in upper case.
  Key MidiLastKey() const { return last_key_; }
  // The percentage by which the velocities of notes are scaled. It is kept from file to file.
  int MidiVolume() const { return volume_; }

 private:
  static constexpr int kFullVolume = 100;

  bool PlayImage(MidiImage image, const Path& path);
  bool PlayScore(MidiScore& score);
  bool PlayPass(MidiScore& score, int32_t ticks_waited);
  bool PlayEvent(MidiTrackEvent event, size_t track_number, MidiTempo& tempo);
  void Send(const MidiTrackEvent& event);

  std::optional<int32_t> WaitForNextEvent(MidiScore& score);
  bool WaitUnlessEscaped(int64_t microseconds);
  void BiosWaitMicroseconds(int32_t microseconds) { machine_.bios.Wait(microseconds); }

  std::optional<Key> TakePressedKey();
  bool LookAheadForEsc();
  void ObeyOneKey();
  bool KeyEndsFile() const;

  void SilenceMidiOutput() { output_.MpuSilenceAndReset(); }
  [[noreturn]] void FatalError(std::string_view message);

  Machine& machine_;
  MpuOutput& output_;
  MidiSequencerOptions options_;
  int volume_ = kFullVolume;
  Key last_key_ = kNoCommand;
  std::deque<Key> typed_ahead_;  // Taken from the keyboard during a long wait, and not yet obeyed.
};
