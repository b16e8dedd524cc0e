// The table of MIDI events that Spektal and Notarix share.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/midi_format.h"
#include "listers/buffered_reader.h"
#include "listers/file_range.h"
#include "platform/dos/parameters.h"

// "-list" and "-all".
struct EventSwitches {
  bool ListEvents = false;
  bool ListAllEvents = false;  // Channel messages too.

  static EventSwitches Of(const Parameters& parameters);
};

enum class ListedEvent { Channel, System, Unknown, EndOfTrack, CutOff };

// Whether a status byte in the place of a message's second data byte is left for the next event.
enum class SecondDataByte { Always, UnlessStatus };

// The events of one track. The caller reads whatever stands between them.
class EventListing {
 public:
  EventListing(BufferedReader& reader, FileRange events, bool list_all_events,
               SecondDataByte second_data_byte);

  bool AtEnd() const { return reader_.Position() >= end_; }
  bool IsBeyondEnd() const { return reader_.Position() > end_; }

  // An event that the file's end cuts off gets no line.
  ListedEvent ListNext();
  MidiChannelMessage LastChannelMessage() const { return message_; }

  uint32_t ReadVarLength();

  // Begins the line of the next event that is shown.
  void BeginLine(std::string_view text);
  // Ends that line, if no event has.
  void AbandonLine();

 private:
  uint8_t ReadStatus();
  ListedEvent ListChannelMessage(uint8_t status);
  ListedEvent ListSystemEvent(uint8_t status);
  ListedEvent ListWithoutData(std::string_view text, uint64_t data_size);
  ListedEvent ListMetaEvent();
  void WriteMetaLabel(MidiMetaType type, uint32_t length);
  void WriteMetaText(uint32_t length);
  bool FileHolds(uint64_t count) const { return !reader_.Overran() && count <= reader_.Remaining(); }
  void FinishLine(std::string_view text = "");

  BufferedReader& reader_;
  uint64_t end_;
  bool list_all_events_;
  SecondDataByte second_data_byte_;
  uint8_t ListRunningStatus = 0;
  MidiChannelMessage message_;
  bool line_is_begun_ = false;
};
