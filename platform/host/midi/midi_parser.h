#pragma once

#include "platform/dos/bytes.h"
#include "platform/host/midi/midi_message.h"

// Finds the messages in the bytes of a MIDI line, as a receiver does. A real-time byte may stand anywhere and
// disturbs nothing; any other status byte abandons the message that it interrupts.
class MidiParser {
 public:
  // The message that this byte completes, with its status byte, or nothing. It lasts until the next call.
  Bytes Feed(uint8_t byte);

  bool IsInsideMessage() const;
  bool IsInsideSystemExclusive() const;

 private:
  ByteBuffer message_;  // Stays when it is complete, for the running status.
  uint8_t real_time_ = 0;
};

inline MidiChannelMessage AsChannelMessage(Bytes message) {
  ByteReader reader(message);
  return {.status = reader.U8(), .data1 = reader.U8(), .data2 = reader.U8()};
}
