/*
 * Loads a MIDI file into memory and turns its image into a score, printing what it finds on the
 * way. LoadFileToMemory fills a memory block, and ReadMidiChunks checks an image's header, derives
 * the tempo from it and then collects the tracks. A check that fails prints its reason and leaves
 * the caller without a score.
 */
#include "midi_player/midi_image.h"

#include "common/dos_blocks.h"
#include "common/midi_labels.h"
#include "platform/dos/console.h"

namespace {

constexpr int kMostTracks = 256;

// Returns false so that a check can print its reason and fail in a single statement.
template <class... Pieces>
bool Reject(const Pieces&... reason) {
  WriteLine(reason...);
  return false;
}

bool ListFormat(MidiFileFormat format) {
  Write("    Format: ", MidiFormatText(format).value_or("ungültiger Wert"));
  WriteLine(format == MidiFileFormat::Asynchronous ? " wird nicht unterstützt." : "");
  // Naming the two playable formats also turns away values that are no known format, for which no
  // extra remark is printed.
  return format == MidiFileFormat::SingleTrack || format == MidiFileFormat::Synchronous;
}

bool ListHeader(const MidiHeaderChunk& header) {
  if (!header.has_id) return Reject("Datei ist kein gültiges Midi (MThd)");
  WriteLine(MidiHeaderText(header));
  if (!ListFormat(header.format)) return false;
  WriteLine("    Tracks: ", header.track_count);
  if (header.track_count > kMostTracks) {
    return Reject("Es werden maximal ", kMostTracks, " Tracks unterstützt.");
  }
  WriteLine("    ", kMidiDivisionLabel, ": ", header.division);
  // The division goes into MidiTempo afterwards, so a zero has to be stopped here.
  if (header.division == 0) return Reject("Ungültiger Wert für die Delta-time Ticks");
  return true;
}

bool ReadTrackChunks(ByteReader reader, int count, std::vector<MidiTrackProgress>& tracks) {
  for (int number = 1; number <= count; ++number) {
    const auto chunk = MidiTrackChunk::Read(reader);
    if (!chunk.has_id) return Reject("Ungültiger Wert im Track ", number);
    WriteLine(MidiTrackText(number, chunk));
    // The track is added before the reader is asked whether it held that many bytes. On failure
    // ReadMidiChunks drops the whole score, so a shortened track does not get out.
    tracks.emplace_back(reader.Take(chunk.length));
    if (reader.Overran()) return Reject("Zu frühes Ende von Track ", number);
  }
  return true;
}

}  // namespace

FarPointer LoadFileToMemory(DosMemory& memory, const Path& path) {
  // A file that does not open gives an empty pointer and no message.
  if (!CanOpen(path)) return {};
  InputFile file(path);
  return LoadIntoBlock(memory, file, file.Size());
}

std::optional<MidiScore> ReadMidiChunks(MidiImage image, double speed_factor) {
  const auto header = MidiHeaderChunk::Parse(image);
  if (!ListHeader(header)) return std::nullopt;
  MidiScore score = {.tempo = MidiTempo(header.division, speed_factor)};
  WriteLine("    ", score.tempo.MicrosecondsPerTick(), " Micro Sekunden pro Tick.");
  // Reading starts at header.Size(), right behind the header chunk.
  if (!ReadTrackChunks(ByteReader(image, header.Size()), header.track_count, score.tracks)) {
    return std::nullopt;
  }
  return score;
}
