/*
 * Gathers line bytes in one buffer until it holds as many as its status byte calls for, or until
 * F7h ends a system-exclusive message. Whether a message is open is read from that buffer alone,
 * so it needs no separate state.
 */
#include "platform/host/midi/midi_parser.h"

namespace {

// Far more than any message that the synthesizer understands. The rest of a longer one is not kept.
constexpr size_t kLongestSystemExclusive = 1024;

size_t MessageLength(uint8_t status) {
  const MidiEventKind kind = KindOfStatus(status);
  if (IsChannelStatus(status)) return HasTwoDataBytes(kind) ? 3 : 2;
  if (kind == MidiEventKind::SongPosition) return 3;
  return kind == MidiEventKind::TimeCode || kind == MidiEventKind::SongSelect ? 2 : 1;
}

}  // namespace

Bytes MidiParser::Feed(uint8_t byte) {
  const MidiEventKind kind = KindOfStatus(byte);
  if (kind >= MidiEventKind::TimingClock) {
    real_time_ = byte;
    return {&real_time_, 1};
  }
  if (IsStatusByte(byte)) {
    if (kind != MidiEventKind::Escape || !IsInsideSystemExclusive()) message_.clear();
  } else if (!IsInsideMessage()) {
    if (message_.empty() || !IsChannelStatus(message_.front())) return {};
    // Running status: after 90 3C 40, the bytes 3E 40 reuse the 90h and complete 90 3E 40.
    message_.resize(1);
  } else if (message_.size() >= kLongestSystemExclusive) {
    // Only data bytes are dropped here; a closing F7h is a status byte and still ends the message.
    return {};
  }
  message_.push_back(byte);
  return IsInsideMessage() ? Bytes() : message_;
}

bool MidiParser::IsInsideMessage() const {
  return IsInsideSystemExclusive() ||
         (!message_.empty() && message_.size() < MessageLength(message_.front()));
}

bool MidiParser::IsInsideSystemExclusive() const {
  return !message_.empty() && KindOfStatus(message_.front()) == MidiEventKind::SystemExclusive &&
         KindOfStatus(message_.back()) != MidiEventKind::Escape;
}
