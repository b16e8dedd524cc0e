// The texts in which the MIDI player and the listers agree. None has a line end: the caller may append more.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/midi_format.h"

constexpr std::string_view kMidiEventHeading = "DeltTick >> Cmd: Daten      Bedeutung";
constexpr std::string_view kMidiOutOfStep = "** FEHLER in der Syncronisierung **";
constexpr std::string_view kMidiDivisionLabel = "Delta-time Ticks per quarter note";

// " ■ Header Chunk MThd (14 Byte):"
std::string MidiHeaderText(const MidiHeaderChunk& header);
// "single-track"; nothing for a format that does not exist.
std::optional<std::string_view> MidiFormatText(MidiFileFormat format);
// " 1 Track Chunk MTrk (120 Byte)"
std::string MidiTrackText(uint32_t number, const MidiTrackChunk& track);

// "     480 >> "
std::string DeltaColumnText(int64_t ticks);

// "90: 3C, 40      Note on (Note: 60)". A program change has `behind_program` inside its brackets.
std::string ChannelMessageText(MidiChannelMessage message, std::string_view behind_program = "");

// "FF: 51", and the label that follows it: "          Meta-Ev: Set Tempo".
std::string MetaEventPrefix(MidiMetaType type);
std::string MetaEventLabel(MidiMetaType type);
// The same form for a wording of the caller's own.
std::string MetaEventLabel(std::string_view name);
// False where the label says "Unbekanntes Meta-Event".
bool HasMetaName(MidiMetaType type);

// Tune request, timing clock, start, continue, stop and active sensing.
bool IsRealTimeStatus(uint8_t status);
// The status and label of a system-exclusive or real-time event. Any other is an "Unbekanntes Event".
std::string SystemEventText(uint8_t status);
