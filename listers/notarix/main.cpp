// Notarix: lists the chunks and events of Standard MIDI Files.
#include <algorithm>
#include <forward_list>

#include "common/midi_labels.h"
#include "listers/event_listing.h"
#include "listers/lister_frame.h"

namespace {

constexpr std::string_view kHelp = R"(VERWENDUNG:
    Notarix midifile[.mid] [-list|-all]             (Wildcards erlaubt)
ZWECK:
    Auflisten der Information eines MTRK Midis (MID) Files.
    -list gibt die Liste der Midi Meta-Events aus
    -all gibt auch die Midi Noten-Events aus. (Das ist eine lange Liste.))";

constexpr std::string_view kCutOff = "Unerwartetes Ende des MID";
constexpr std::array<uint8_t, 4> kEndOfTrackEvent = {0x00, 0xFF, 0x2F, 0x00};

// The programs that one track selects, newest first.
class InstrumentList {
 public:
  void AddInstrument(uint8_t program) {
    // A program selected again keeps its old place: 5, 7, 5 is printed as 7, 5.
    if (!InstrumentListContains(program)) UsedInstruments.push_front(program);
  }

  void PrintInstrumentList() const {
    if (UsedInstruments.empty()) return;
    Write("Benutzte Instrumente: ");
    for (const uint8_t program : UsedInstruments) Write(HexWordText(program), ' ');
    WriteLine();
  }

 private:
  bool InstrumentListContains(uint8_t program) const {
    return std::find(UsedInstruments.begin(), UsedInstruments.end(), program) != UsedInstruments.end();
  }

  std::forward_list<uint8_t> UsedInstruments;
};

// Lists one track. Its functions return false when the file ends within an event.
class TrackListing {
 public:
  // The event listing shares this reader, which is how ListDelta can tell from reader_ that a read
  // by events_ ran past the file's end.
  TrackListing(BufferedReader& reader, FileRange events, bool list_all_events)
      : reader_(reader),
        events_(reader, events, list_all_events, SecondDataByte::Always),
        list_all_events_(list_all_events) {}

  bool List() {
    WriteLine(kMidiEventHeading);
    if (!events_.AtEnd() && !ListMidiEvents()) {
      // The delta time may already have begun a line for an event that the file no longer holds,
      // so that line is closed before the caller writes its fault. The instruments are left out
      // then.
      events_.AbandonLine();
      return false;
    }
    instruments_.PrintInstrumentList();
    return true;
  }

 private:
  bool ListMidiEvents() {
    // No event precedes the first delta time. Passing System makes ListDelta begin a line for it
    // in either mode.
    if (!ListDelta(ListedEvent::System)) return false;
    while (!events_.AtEnd()) {
      const ListedEvent event = events_.ListNext();
      if (event == ListedEvent::CutOff) return false;
      // Leaves before ListDelta, because no delta time follows the last event.
      if (event == ListedEvent::EndOfTrack) break;
      if (event == ListedEvent::Channel) NoteInstrument(events_.LastChannelMessage());
      // After an unknown event no delta time is read, and the next event is tried at once.
      if (event != ListedEvent::Unknown && !ListDelta(event)) return false;
    }
    return true;
  }

  bool ListDelta(ListedEvent previous) {
    // Has to be asked before the read below moves the position. Running out of file is no fault if
    // the track had already ended; inside the track it means that the file is cut off.
    const bool track_was_over = events_.AtEnd();
    const uint32_t ticks = events_.ReadVarLength();
    if (reader_.Overran()) return track_was_over;
    // When channel messages are not listed, they use up no line, so the one begun earlier still
    // waits for the next event shown. When they are, a delta time that runs past the track's end
    // begins no line.
    if (previous != ListedEvent::Channel || (list_all_events_ && !events_.IsBeyondEnd())) {
      events_.BeginLine(DeltaColumnText(ticks));
    }
    return true;
  }

  void NoteInstrument(MidiChannelMessage message) {
    if (message.Kind() == MidiEventKind::ProgramChange) instruments_.AddInstrument(message.data1);
  }

  BufferedReader& reader_;
  EventListing events_;
  bool list_all_events_;
  InstrumentList instruments_;
};

void ListHeader(const MidiHeaderChunk& header) {
  WriteLine(MidiHeaderText(header));
  WriteDetail("Format", MidiFormatText(header.format).value_or("ungueltiger Wert"),
              HexWordText(static_cast<uint16_t>(header.format)));
  WriteDetail("Tracks", header.track_count, HexWordText(header.track_count));
  WriteDetail(kMidiDivisionLabel, header.division, HexWordText(header.division));
}

// Moves `position` from track to track. False when the file ends too early.
bool ListTracks(InputFile& input, uint16_t count, EventSwitches switches, uint64_t& position) {
  BufferedReader reader(input, position);
  // The counter is wider than the count. A 16-bit one would wrap after 65535 and the loop would
  // not end.
  for (uint32_t number = 1; number <= count; ++number) {
    const ByteBuffer head = input.ReadAt(position, kMidiChunkHeaderSize);
    ByteReader fields(head);
    const auto track = MidiTrackChunk::Read(fields);
    // The head is read at the position computed from the lengths, not where the event listing
    // stopped, so an early end of events does not disturb the next track.
    if (fields.Overran()) return false;
    WriteLine(MidiTrackText(number, track));

    // Of a track that the file cuts off, the events that it holds are listed.
    const FileRange events = {position + kMidiChunkHeaderSize, track.length};
    // Moved on before the events are listed, so that the caller gets the promised end of this
    // track even when the listing fails.
    position = events.End();
    if (switches.ListEvents && !TrackListing(reader, events, switches.ListAllEvents).List()) return false;
    // Also catches a cut-off track when no events are listed, or when they end early.
    if (!events.LiesIn(input)) return false;
  }
  return true;
}

// Some writers leave the last event out of the last track's length.
bool HasStrayEndOfTrack(InputFile& input, uint64_t position) {
  // A file with fewer than four bytes left gives a shorter buffer, which compares as unequal.
  return std::ranges::equal(input.ReadAt(position, kEndOfTrackEvent.size()), kEndOfTrackEvent);
}

// Returns where the walk stopped.
uint64_t ListChunks(InputFile& input, EventSwitches switches) {
  if (input.Size() < MidiHeaderChunk::kSize) {
    WriteFault(kCutOff);
    return input.Size();
  }
  const auto header = MidiHeaderChunk::Parse(input.ReadAt(0, MidiHeaderChunk::kSize));
  ListHeader(header);
  uint64_t position = header.Size();
  // A header that reaches past the file's end is a fault by itself, and the tracks are not tried.
  if (position > input.Size() || !ListTracks(input, header.track_count, switches, position)) {
    WriteFault(kCutOff);
  } else if (header.track_count > 0 && HasStrayEndOfTrack(input, position)) {
    WriteFault("Midi ist um 4 Byte zu lange ! (Karvet benützen)");
  }
  return position;
}

void ListMidiFile(Listing& file) {
  ListFramed(file, [&] { return ListChunks(file.input, EventSwitches::Of(file.parameters)); });
}

int MidiListerMain(int argc, char** argv) {
  return RunLister(argc, argv,
                   {.banner = "Fernoks MID HEADER Lister v1.03",
                    .help = kHelp,
                    .extension = ".mid",
                    .name_is_optional = true,
                    .list = ListMidiFile});
}

}  // namespace

int main(int argc, char** argv) { return MidiListerMain(argc, argv); }
