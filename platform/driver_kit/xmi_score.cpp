/*
 * Finds one sequence in an image of nested chunks and decodes its events. `XmiScore::Find` narrows
 * the image down to the sequence's own chunks and takes the events and the timbres from them.
 * Where no timbres are listed, it gathers them by reading the events through once, with the same
 * `ScoreEvent::Read` and `TimbreSelection` that playing uses. Data that break off count as the end
 * of the sequence.
 */
#include "platform/driver_kit/xmi_score.h"

#include <set>

namespace {

constexpr uint8_t kEndOfTrack = 0x2F;
constexpr size_t kTagSize = 4;

struct Chunk {
  Bytes id;
  Bytes body;  // As much of it as there is.

  bool IsGroup(std::string_view group, std::string_view type) const {
    return HasTag(id, 0, group) && HasTag(body, 0, type);
  }
  Bytes Members() const { return Slice(body, kTagSize); }
};

std::vector<Chunk> ChunksIn(Bytes bytes) {
  std::vector<Chunk> chunks;
  for (ByteReader reader(bytes); !reader.AtEnd();) {
    const Bytes id = reader.Take(kTagSize);
    const uint32_t length = reader.Be32();
    chunks.push_back({id, reader.Take(length)});
    // Some writers pad a body of odd length. No id begins with a zero.
    if (length % 2 == 1 && reader.Peek() == 0) reader.Skip(1);
  }
  return chunks;
}

// The first match counts. A chunk with an empty body is still found, unlike one that is missing.
std::optional<Bytes> FindChunk(const std::vector<Chunk>& chunks, std::string_view id) {
  for (const Chunk& chunk : chunks) {
    if (HasTag(chunk.id, 0, id)) return chunk.body;
  }
  return std::nullopt;
}

// A single sequence may also stand alone, without directory and catalogue.
std::vector<Chunk> SequencesIn(Bytes image) {
  std::vector<Chunk> chunks = ChunksIn(image);
  const auto catalogue = std::find_if(chunks.begin(), chunks.end(),
                                      [](const Chunk& chunk) { return chunk.IsGroup("CAT ", "XMID"); });
  if (catalogue != chunks.end()) chunks = ChunksIn(catalogue->Members());
  // With other chunks gone, a sequence's number is simply its index among those left.
  std::erase_if(chunks, [](const Chunk& chunk) { return !chunk.IsGroup("FORM", "XMID"); });
  return chunks;
}

// A count, then a patch and a bank for each timbre.
std::vector<TimbreNumber> ListedTimbres(Bytes list) {
  ByteReader reader(list);
  const uint16_t count = reader.Le16();
  // The count may promise more than there is: with 6 bytes left, at most 3 timbres are read.
  std::vector<TimbreNumber> timbres(std::min<size_t>(count, reader.Remaining() / sizeof(TimbreNumber)));
  for (TimbreNumber& number : timbres) number = reader.Le16();
  return timbres;
}

std::vector<TimbreNumber> PlayedTimbres(Bytes events) {
  std::set<TimbreNumber> timbres;
  TimbreSelection selection;
  ByteReader reader(events);
  // Runs straight through without following loops, so an endless loop does not hold it up.
  for (ScoreEvent event; (event = ScoreEvent::Read(reader)).kind != ScoreEvent::Kind::End;) {
    const MidiChannelMessage message = event.message;
    const uint8_t channel = ChannelOfStatus(message.status);
    selection.Follow(message);
    if (message.Kind() == MidiEventKind::NoteOn) {
      // On the percussion channel the key picks the timbre: key 36 gives 127 × 256 + 36 = 32548.
      timbres.insert(TimbreOfNote(channel, message.data1, selection.Of(channel)));
    }
  }
  return {timbres.begin(), timbres.end()};
}

ScoreEvent ReadChannelMessage(uint8_t status, ByteReader& events) {
  ScoreEvent event = {.kind = ScoreEvent::Kind::ChannelMessage, .message = {.status = status}};
  event.message.data1 = events.U8() & kLargestDataByte;
  if (HasTwoDataBytes(event.message.Kind())) event.message.data2 = events.U8() & kLargestDataByte;
  // The length of a note stands behind its note-on, so no note-off has to follow.
  if (event.message.Kind() == MidiEventKind::NoteOn) event.ticks = events.VarLength();
  return event;
}

ScoreEvent ReadUnchecked(ByteReader& events) {
  using Kind = ScoreEvent::Kind;
  const uint8_t first = events.U8();
  // A byte below 80h is a delay in itself, so a longer one takes several: 300 ticks are 127, 127
  // and 46.
  if (!IsStatusByte(first)) return {.kind = Kind::Delay, .ticks = first};
  if (IsChannelStatus(first)) return ReadChannelMessage(first, events);
  switch (KindOfStatus(first)) {
    case MidiEventKind::SystemExclusive:
    case MidiEventKind::Escape:
      // The status goes along because the interpreter sends F0h ahead of the data, but not F7h.
      return {.kind = Kind::SystemExclusive, .message = {first}, .data = events.Take(events.VarLength())};
    case MidiEventKind::Meta:
      if (events.U8() == kEndOfTrack) return {.kind = Kind::End};
      return {.kind = Kind::Ignored, .data = events.Take(events.VarLength())};
    default: return {.kind = Kind::Ignored};
  }
}

}  // namespace

ScoreEvent ScoreEvent::Read(ByteReader& events) {
  const ScoreEvent event = ReadUnchecked(events);
  // Half an event is never played: once the reader has run past the end, the sequence is over.
  return events.Overran() ? ScoreEvent{.kind = Kind::End} : event;
}

void TimbreSelection::Follow(MidiChannelMessage message) {
  const uint8_t channel = ChannelOfStatus(message.status);
  if (message.Kind() == MidiEventKind::ProgramChange) {
    selected_[channel] = MakeWord(message.data1, banks_[channel]);
  } else if (message.Kind() == MidiEventKind::ControlChange &&
             static_cast<KitController>(message.data1) == KitController::TimbreBank) {
    // Changes nothing until the next program change: bank 2 and then program 5 select 2 × 256 + 5
    // = 517.
    banks_[channel] = message.data2;
  }
}

std::optional<XmiScore> XmiScore::Find(Bytes image, uint16_t number) {
  const std::vector<Chunk> sequences = SequencesIn(image);
  if (number >= sequences.size()) return std::nullopt;
  const std::vector<Chunk> chunks = ChunksIn(sequences[number].Members());
  const std::optional<Bytes> events = FindChunk(chunks, "EVNT");
  if (!events) return std::nullopt;
  const std::optional<Bytes> list = FindChunk(chunks, "TIMB");
  return XmiScore{.timbres = list ? ListedTimbres(*list) : PlayedTimbres(*events), .events = *events};
}
