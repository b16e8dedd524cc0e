#include "listers/event_listing.h"

#include "common/command_line.h"
#include "common/hex_text.h"
#include "common/midi_labels.h"
#include "platform/dos/console.h"

namespace {

// A text that runs out of its track is shown only this far. Otherwise every track of a damaged file could
// show all the rest of the file again.
constexpr uint64_t kLongestStrayText = 255;

}  // namespace

EventSwitches EventSwitches::Of(const Parameters& parameters) {
  const bool all = HasWholeSwitch(parameters, "all");
  return {.ListEvents = all || HasWholeSwitch(parameters, "list"), .ListAllEvents = all};
}

EventListing::EventListing(BufferedReader& reader, FileRange events, bool list_all_events,
                           SecondDataByte second_data_byte)
    : reader_(reader),
      end_(events.End()),
      list_all_events_(list_all_events),
      second_data_byte_(second_data_byte) {
  reader_.Seek(events.start);
}

ListedEvent EventListing::ListNext() {
  // A track may claim more bytes than the file has left. Past its end the reader delivers zeros, which would
  // read as unknown events.
  if (!FileHolds(1)) return ListedEvent::CutOff;
  const uint8_t status = ReadStatus();
  return IsChannelStatus(status) ? ListChannelMessage(status) : ListSystemEvent(status);
}

uint32_t EventListing::ReadVarLength() {
  return DecodeVarLength([this] { return reader_.BufReadByte(); });
}

void EventListing::BeginLine(std::string_view text) {
  WriteText(text);
  line_is_begun_ = true;
}

void EventListing::AbandonLine() {
  if (line_is_begun_) FinishLine();
}

void EventListing::FinishLine(std::string_view text) {
  WriteLine(text);
  line_is_begun_ = false;
}

// Before the first channel message there is no running status, and a data byte is an unknown event.
uint8_t EventListing::ReadStatus() {
  if (!IsStatusByte(reader_.BufPeekByte()) && ListRunningStatus != 0) return ListRunningStatus;
  return reader_.BufReadByte();
}

ListedEvent EventListing::ListChannelMessage(uint8_t status) {
  ListRunningStatus = status;
  message_ = {.status = status, .data1 = reader_.BufReadByte()};
  if (HasTwoDataBytes(message_.Kind())) {
    // Only the next byte tells whether there is a second data byte, and a cut file may lack it.
    if (second_data_byte_ == SecondDataByte::UnlessStatus && !FileHolds(1) && !AtEnd()) {
      return ListedEvent::CutOff;
    }
    if (second_data_byte_ == SecondDataByte::Always ||
        (FileHolds(1) && !IsStatusByte(reader_.BufPeekByte()))) {
      message_.data2 = reader_.BufReadByte();
    }
  }
  if (reader_.Overran()) return ListedEvent::CutOff;

  if (list_all_events_) {
    const bool is_program = message_.Kind() == MidiEventKind::ProgramChange;
    FinishLine(
        ChannelMessageText(message_, is_program ? Concat(" (", HexWordText(message_.data1), "h)") : ""));
  }
  if (message_.IsOutOfStep()) FinishLine(kMidiOutOfStep);
  return ListedEvent::Channel;
}

ListedEvent EventListing::ListSystemEvent(uint8_t status) {
  switch (KindOfStatus(status)) {
    case MidiEventKind::Meta: return ListMetaEvent();
    case MidiEventKind::SystemExclusive:
    case MidiEventKind::Escape: return ListWithoutData(SystemEventText(status), ReadVarLength());
    case MidiEventKind::SongPosition: return ListWithoutData("F2:                 Song Positon Pointer", 2);
    case MidiEventKind::SongSelect: return ListWithoutData("F3:                 Select Song", 1);
    default:
      FinishLine(SystemEventText(status));
      return IsRealTimeStatus(status) ? ListedEvent::System : ListedEvent::Unknown;
  }
}

ListedEvent EventListing::ListWithoutData(std::string_view text, uint64_t data_size) {
  if (!FileHolds(data_size)) return ListedEvent::CutOff;
  reader_.BufSkip(data_size);
  FinishLine(text);
  return ListedEvent::System;
}

ListedEvent EventListing::ListMetaEvent() {
  const auto type = static_cast<MidiMetaType>(reader_.BufReadByte());
  const uint32_t length = ReadVarLength();
  if (!FileHolds(length)) return ListedEvent::CutOff;

  const uint64_t next_event = reader_.Position() + length;
  Write(MetaEventPrefix(type));
  WriteMetaLabel(type, length);
  FinishLine();
  reader_.Seek(next_event);
  return type == MidiMetaType::EndOfTrack ? ListedEvent::EndOfTrack : ListedEvent::System;
}

// An event that is too short for its value shows the label alone.
void EventListing::WriteMetaLabel(MidiMetaType type, uint32_t length) {
  const bool is_sequence_number = type == MidiMetaType::SequenceNumber;
  Write(is_sequence_number ? MetaEventLabel("Set Sequence number") : MetaEventLabel(type));
  if (is_sequence_number && length >= sizeof(uint16_t)) {
    const uint8_t high = reader_.BufReadByte();
    Write(": ", MakeWord(reader_.BufReadByte(), high));
  } else if (type == MidiMetaType::Port && length > 0) {
    Write(" (", HexByteText(reader_.BufReadByte()), ')');
  } else if (IsTextMeta(type)) {
    WriteMetaText(length);
  }
}

void EventListing::WriteMetaText(uint32_t length) {
  const uint64_t room = std::max(AtEnd() ? 0 : end_ - reader_.Position(), kLongestStrayText);
  Write(": ");
  for (uint64_t left = std::min<uint64_t>(length, room); left > 0; --left) {
    const uint8_t character = reader_.BufReadByte();
    WriteText(FileText({&character, 1}));
  }
}
