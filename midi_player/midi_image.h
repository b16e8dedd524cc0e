// A Standard MIDI File, whole in one DOS block.
#pragma once

#include <optional>
#include <vector>

#include "midi_player/midi_tempo.h"
#include "midi_player/midi_track.h"
#include "platform/dos/memory.h"
#include "platform/dos/path.h"

// The loaded bytes. Every reader of them is bounded by their end.
using MidiImage = Bytes;

// A new block with the file; nil when that cannot be opened or does not fit.
FarPointer LoadFileToMemory(DosMemory& memory, const Path& path);

// A file at its first event. The tracks point into its image.
struct MidiScore {
  MidiTempo tempo;
  std::vector<MidiTrackProgress> tracks;
};

// Lists the header and the track chunks. A file that cannot be played gets the reason as its last line.
std::optional<MidiScore> ReadMidiChunks(MidiImage image, double speed_factor);
