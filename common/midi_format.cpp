#include "common/midi_format.h"

MidiHeaderChunk MidiHeaderChunk::Parse(Bytes file) {
  ByteReader reader(file);
  return {.has_id = reader.TakeTag("MThd"),
          .length = reader.Be32(),
          .format = static_cast<MidiFileFormat>(reader.Be16()),
          .track_count = reader.Be16(),
          .division = reader.Be16()};
}

MidiTrackChunk MidiTrackChunk::Read(ByteReader& reader) {
  return {.has_id = reader.TakeTag("MTrk"), .length = reader.Be32()};
}
