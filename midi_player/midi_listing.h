#pragma once

#include "midi_player/midi_tempo.h"
#include "midi_player/midi_track.h"

// Each includes the one before it.
enum class MidiListing { UnknownEvents, MetaEvents, AllEvents };

// Writes the event's line, if the listing has one for it. A tempo event must have been applied already.
void ListPlayedEvent(MidiListing listing, const MidiTrackEvent& event, size_t track_number,
                     const MidiTempo& tempo);
