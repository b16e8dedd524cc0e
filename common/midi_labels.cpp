#include "common/midi_labels.h"

#include "common/hex_text.h"
#include "platform/dos/text.h"

namespace {

constexpr size_t kTrackNumberWidth = 2;
constexpr size_t kDeltaWidth = 8;
constexpr size_t kLongestChannelText = 80;

std::optional<std::string_view> MetaName(MidiMetaType type) {
  switch (type) {
    case MidiMetaType::SequenceNumber: return "Set sequence number";
    case MidiMetaType::Text: return "Text";
    case MidiMetaType::Copyright: return "Copyright";
    case MidiMetaType::TrackName: return "Trackname";
    case MidiMetaType::InstrumentName: return "Instrumentname";
    case MidiMetaType::Lyric: return "Liedtext";
    case MidiMetaType::Marker: return "Marker";
    case MidiMetaType::CuePoint: return "Cue-Point";
    case MidiMetaType::ChannelPrefix: return "Channel Prefix";
    case MidiMetaType::Port: return "mir unbekannt";
    case MidiMetaType::EndOfTrack: return "End of Track";
    case MidiMetaType::SetTempo: return "Set Tempo";
    case MidiMetaType::SmpteOffset: return "SMPTE Offset";
    case MidiMetaType::TimeSignature: return "Time Signature";
    case MidiMetaType::KeySignature: return "Key Signature";
    case MidiMetaType::SequencerSpecific: return "Sequencer Specific Info";
    default: return IsTextMeta(type) ? std::optional("reserviert Text") : std::nullopt;
  }
}

std::optional<std::string_view> RealTimeName(uint8_t status) {
  switch (KindOfStatus(status)) {
    case MidiEventKind::TuneRequest: return "Tune Request";
    case MidiEventKind::TimingClock: return "Timing Clock";
    case MidiEventKind::Start: return "Start Sequence";
    case MidiEventKind::Continue: return "Continue Sequence";
    case MidiEventKind::Stop: return "Stop Sequence";
    case MidiEventKind::ActiveSensing: return "Active Sensing";
    default: return std::nullopt;
  }
}

template <class... Pieces>
void Append(std::string& text, const Pieces&... pieces) {
  (AppendPiece(text, pieces), ...);
}

void AppendChannelLabel(std::string& text, MidiChannelMessage message, std::string_view behind_program) {
  const uint8_t channel = ChannelOfStatus(message.status);
  switch (message.Kind()) {
    case MidiEventKind::NoteOff: return Append(text, "Note off (Note: ", message.data1, ')');
    case MidiEventKind::NoteOn: return Append(text, "Note on (Note: ", message.data1, ')');
    case MidiEventKind::KeyPressure: return Append(text, "Key after Touch");
    case MidiEventKind::ControlChange: return Append(text, "Control Change (Kanal: ", channel, ')');
    case MidiEventKind::ProgramChange:
      return Append(text, "Program (patch) change (auf Instrument: ", message.data1, behind_program, ')');
    case MidiEventKind::ChannelPressure: return Append(text, "Channel after Touch (Kanal: ", channel, ')');
    default: return Append(text, "Pitch wheel change");
  }
}

}  // namespace

std::string MidiHeaderText(const MidiHeaderChunk& header) {
  return Concat(" ■ Header Chunk MThd (", header.Size(), " Byte):");
}

std::optional<std::string_view> MidiFormatText(MidiFileFormat format) {
  switch (format) {
    case MidiFileFormat::SingleTrack: return "single-track";
    case MidiFileFormat::Synchronous: return "multiple tracks, synchronous";
    case MidiFileFormat::Asynchronous: return "multiple tracks, asynchronous";
  }
  return std::nullopt;
}

std::string MidiTrackText(uint32_t number, const MidiTrackChunk& track) {
  return Concat(RightAligned(number, kTrackNumberWidth), " Track Chunk MTrk (", track.Size(), " Byte)");
}

std::string DeltaColumnText(int64_t ticks) { return RightAligned(ticks, kDeltaWidth) + " >> "; }

std::string ChannelMessageText(MidiChannelMessage message, std::string_view behind_program) {
  // A listing may have millions of these, so the text is allocated only once.
  std::string text;
  text.reserve(kLongestChannelText);
  Append(text, HexByteText(message.status), ": ", HexByteText(message.data1));
  if (HasTwoDataBytes(message.Kind())) {
    Append(text, ", ", HexByteText(message.data2), "      ");
  } else {
    Append(text, "          ");
  }
  AppendChannelLabel(text, message, behind_program);
  return text;
}

std::string MetaEventPrefix(MidiMetaType type) { return "FF: " + HexByteText(static_cast<uint8_t>(type)); }

std::string MetaEventLabel(MidiMetaType type) {
  return MetaEventLabel(MetaName(type).value_or("** Unbekanntes Meta-Event **"));
}

std::string MetaEventLabel(std::string_view name) { return Concat("          Meta-Ev: ", name); }

bool HasMetaName(MidiMetaType type) { return MetaName(type).has_value(); }

bool IsRealTimeStatus(uint8_t status) { return RealTimeName(status).has_value(); }

std::string SystemEventText(uint8_t status) {
  const MidiEventKind kind = KindOfStatus(status);
  if (kind == MidiEventKind::SystemExclusive || kind == MidiEventKind::Escape) {
    return HexByteText(status) + "                System Ecxlusive";
  }
  if (const auto name = RealTimeName(status)) {
    return Concat(HexByteText(status), ":                 Real-T: ", *name);
  }
  return HexByteText(status) + ":             ** Unbekanntes Event **";
}
