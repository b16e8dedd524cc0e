#pragma once

#include "platform/dos/runtime.h"
#include "platform/host/midi/held_notes.h"
#include "platform/host/midi/midi_parser.h"
#include "platform/host/setting_file.h"

// The MIDI device, FIFO or file that FERNOKS_MIDI names. It gets the bytes as they are, each message at once,
// and is left silent however the program ends.
class MidiPort {
 public:
  static bool IsWanted();

  MidiPort();

  void Send(uint8_t byte);

  // Ends what has been left open: a system-exclusive message, notes, pedals. Otherwise it sends nothing.
  void Silence();

 private:
  SettingFile file_;
  MidiParser parser_;
  HeldNotes held_notes_;
  // A short message leaves only when it is whole, so that no end of the program can cut it in two.
  ByteBuffer unsent_;
  bool system_exclusive_is_open_ = false;
  ExitProcedure close_;
};
