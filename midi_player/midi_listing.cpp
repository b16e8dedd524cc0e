/*
 * Turns one played event into at most one line on the console. The event is first ranked by the
 * least listing that shows it, and a lesser listing drops it before any text is built. What
 * remains goes to the channel, meta or system branch, each of which ends the line itself.
 */
#include "midi_player/midi_listing.h"

#include "common/midi_labels.h"
#include "platform/dos/console.h"

namespace {

// The result is compared by the order of the enumerators. An unknown meta type gives
// UnknownEvents, the lowest, so every listing shows it.
MidiListing LeastListingOf(const MidiTrackEvent& event) {
  const uint8_t status = event.message.status;
  if (IsChannelStatus(status)) return MidiListing::AllEvents;
  const bool is_known = event.Kind() == MidiEventKind::Meta
                            ? HasMetaName(event.meta_type)
                            : event.IsSystemExclusive() || IsRealTimeStatus(status);
  return is_known ? MidiListing::MetaEvents : MidiListing::UnknownEvents;
}

void ListMetaEvent(const MidiTrackEvent& event, std::string_view track, const MidiTempo& tempo) {
  Write(MetaEventLabel(event.meta_type));
  if (IsTextMeta(event.meta_type)) Write(": ", FileText(event.data));
  // This is the scaled tick, not the quarter note: 500000 microseconds at division 480 and factor
  // 2 give 1041 * 2 = 2082.
  if (event.IsMeta(MidiMetaType::SetTempo)) Write(": ", tempo.MicrosecondsPerTick(), " mu-sec pro Tick");
  WriteLine(HasMetaName(event.meta_type) ? track : " ,i");
}

void ListSystemEvent(const MidiTrackEvent& event, std::string_view track) {
  Write(SystemEventText(event.message.status));
  if (event.IsSystemExclusive()) Write(": ", event.data.size(), " Bytes");
  WriteLine(IsRealTimeStatus(event.message.status) ? "" : track);
}

}  // namespace

void ListPlayedEvent(MidiListing listing, const MidiTrackEvent& event, size_t track_number,
                     const MidiTempo& tempo) {
  if (listing < LeastListingOf(event)) return;
  const std::string track = Concat(" (", track_number, ')');
  if (IsChannelStatus(event.message.status)) {
    WriteLine(ChannelMessageText(event.message), track);
  } else if (event.Kind() == MidiEventKind::Meta) {
    if (listing >= MidiListing::MetaEvents) Write(MetaEventPrefix(event.meta_type));
    ListMetaEvent(event, track, tempo);
  } else {
    ListSystemEvent(event, track);
  }
}
