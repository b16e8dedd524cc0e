// A sequence of an XMI image, as the kit reads it: the timbres that it uses, and its events one by one.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/driver_kit/music_driver.h"

// Controllers 110 to 120 are the kit's own, and reach no device.
enum class KitController : uint8_t {
  First = 110,
  TimbreBank = 114,
  OpenLoop = 116,
  CloseLoop = 117,
  Last = 120
};

struct ScoreEvent {
  enum class Kind { Delay, ChannelMessage, SystemExclusive, Ignored, End };

  Kind kind = Kind::End;
  uint32_t ticks = 0;               // Of a delay, or the duration of a note.
  MidiChannelMessage message = {};  // Of system-exclusive data only the status.
  Bytes data = {};

  // Events that run out end the sequence as its end mark does.
  static ScoreEvent Read(ByteReader& events);
};

// Follows the bank controller and the program changes of the channels.
class TimbreSelection {
 public:
  void Follow(MidiChannelMessage message);
  TimbreNumber Of(uint8_t channel) const { return selected_[channel]; }

 private:
  std::array<uint8_t, kMidiChannelCount> banks_ = {};
  std::array<TimbreNumber, kMidiChannelCount> selected_ = {};
};

struct XmiScore {
  // Those that "TIMB" lists, or without that chunk those with which the notes are played.
  std::vector<TimbreNumber> timbres;
  Bytes events;

  // Nothing when the image has no such sequence, or the sequence no events.
  static std::optional<XmiScore> Find(Bytes image, uint16_t number);
};
