/*
 * Turns a sequence's events into driver calls, one `Tick` at a time. A tick first moves a fade on,
 * then ends the notes whose time is up, then plays the events that are due until a delay puts the
 * next one in the future. Notes carry their own length, so those that sound are kept in a list and
 * their ends are sent from here. Pedals, volumes and changed channels are remembered too, so that
 * `Stop` can let go of what is held and `Start` can put the channels back.
 */
#include "platform/driver_kit/xmi_interpreter.h"

#include <cmath>

namespace {

constexpr size_t kDeepestLoop = 4;
constexpr uint8_t kRepeatFrom = 64;
// Above the 127 to which `SendVolume` limits its result, so the next volume always counts as a
// change.
constexpr uint8_t kNeverSent = 0xFF;

// Far more than music has in one instant. What goes beyond it is put off to later ticks.
constexpr uint64_t kEventBytesPerTick = 2048;

}  // namespace

XmiInterpreter::XmiInterpreter(MusicDriver& driver, Bytes events, MutableBytes state_table)
    : driver_(driver),
      events_(events),
      written_volumes_(state_table.first(kMidiChannelCount)),
      sent_volumes_(state_table.subspan(kMidiChannelCount, kMidiChannelCount)) {
  disturbed_channels_.set();
  std::fill(written_volumes_.begin(), written_volumes_.end(), kDefaultChannelVolume);
  std::fill(sent_volumes_.begin(), sent_volumes_.end(), kNeverSent);
}

void XmiInterpreter::Start() {
  events_.Seek(0);
  // `now_` runs on from one start to the next, so the first event is due at the current tick, not
  // at 0.
  next_event_at_ = now_;
  loops_.clear();
  selection_ = {};
  ResetChannels();
  status_ = SequenceStatus::Playing;
}

void XmiInterpreter::Stop() {
  status_ = SequenceStatus::Stopped;
  EndAllSound();
}

void XmiInterpreter::Tick() {
  if (volume_steps_left_ > 0) StepVolume();
  if (status_ != SequenceStatus::Playing) return;
  EndNotesIf([this](const Note& note) { return note.end <= now_; });
  PlayDueEvents();
  ++now_;
}

void XmiInterpreter::PlayDueEvents() {
  uint64_t bytes_played = 0;
  while (status_ == SequenceStatus::Playing && next_event_at_ <= now_) {
    const uint64_t start = events_.Position();
    const ScoreEvent event = ScoreEvent::Read(events_);
    bytes_played += events_.Position() - start;
    Play(event);
    // Adds nothing until 2048 bytes have been read in this tick; a single event of 5000 bytes puts
    // the next one off by 2 ticks. `written_time_` leaves this out, as it is no delay of the
    // music.
    next_event_at_ += bytes_played / kEventBytesPerTick;
  }
}

void XmiInterpreter::Play(const ScoreEvent& event) {
  switch (event.kind) {
    case ScoreEvent::Kind::Delay:
      next_event_at_ += event.ticks;
      written_time_ += event.ticks;
      break;
    case ScoreEvent::Kind::ChannelMessage: PlayChannelMessage(event.message, event.ticks); break;
    case ScoreEvent::Kind::SystemExclusive:
      // Behind F7h the data stand for themselves.
      if (event.message.Kind() != MidiEventKind::Escape) {
        driver_.SendSystemExclusive({&event.message.status, 1});
      }
      driver_.SendSystemExclusive(event.data);
      break;
    case ScoreEvent::Kind::Ignored: break;
    case ScoreEvent::Kind::End:
      status_ = SequenceStatus::Finished;
      EndAllSound();
      break;
  }
}

void XmiInterpreter::PlayChannelMessage(MidiChannelMessage message, uint32_t duration) {
  const uint8_t channel = ChannelOfStatus(message.status);
  // Comes first, since a program change is passed on as the timbre number that this works out.
  selection_.Follow(message);
  switch (message.Kind()) {
    case MidiEventKind::NoteOff:
    case MidiEventKind::NoteOn:
      // A key that is struck again lets go first, or the end of its earlier note would cut the new one short.
      EndNotesIf([&](const Note& note) { return note.channel == channel && note.key == message.data1; });
      // A note-on with velocity 0 is a note-off. If the key was sounding, its end has just been
      // sent.
      if (message.Kind() == MidiEventKind::NoteOff || message.data2 == 0) return;
      notes_.push_back({channel, message.data1, now_ + duration});
      return driver_.Send(message);
    case MidiEventKind::ProgramChange: return driver_.SelectTimbre(channel, selection_.Of(channel));
    case MidiEventKind::ControlChange: return PlayController(message);
    default: disturbed_channels_.set(channel); return driver_.Send(message);
  }
}

void XmiInterpreter::PlayController(MidiChannelMessage message) {
  const uint8_t channel = ChannelOfStatus(message.status);
  const uint8_t value = message.data2;
  const auto own = static_cast<KitController>(message.data1);
  if (own == KitController::OpenLoop) OpenLoop(value);
  if (own == KitController::CloseLoop) CloseLoop(value >= kRepeatFrom);
  if (own >= KitController::First && own <= KitController::Last) return;

  const auto controller = static_cast<MidiController>(message.data1);
  if (controller == MidiController::Volume) {
    written_volumes_[channel] = value;
    // Sent even if it is no news to us: system-exclusive data may have reset the device.
    sent_volumes_[channel] = kNeverSent;
    return SendVolume(channel);
  }
  if (controller == MidiController::Sustain || controller == MidiController::Sostenuto) {
    // Kept so that `EndAllSound` can let go of each pedal that is still down.
    pedals_down_.erase({channel, controller});
    if (value >= kMidiPedalDown) pedals_down_.insert({channel, controller});
  }
  disturbed_channels_.set(channel);
  driver_.Send(message);
}

// A loop that is nested too deeply plays once, so that its end does not close another.
void XmiInterpreter::OpenLoop(uint8_t passes) {
  if (loops_.size() >= kDeepestLoop) passes = 1;
  // The position is already behind the opening event, so a repeat does not open the loop again.
  loops_.push_back({events_.Position(), passes, written_time_});
}

void XmiInterpreter::CloseLoop(bool repeats) {
  if (loops_.empty()) return;
  Loop& loop = loops_.back();
  const bool took_time = std::exchange(loop.pass_began_at, written_time_) != written_time_;
  // With 3 passes, the first two ends count down to 1 and jump back, and the third removes the
  // loop. A pass without any delay in it also ends the loop, or an endless one could hold the
  // sequence at a single instant.
  if (!repeats || !took_time || loop.passes_left == 1) return loops_.pop_back();
  if (loop.passes_left > 0) --loop.passes_left;
  events_.Seek(loop.start);
}

template <class Condition>
void XmiInterpreter::EndNotesIf(Condition is_over) {
  // `is_over` is asked here and again for the removal, so it must give the same answer both times.
  for (const Note& note : notes_) {
    if (is_over(note)) driver_.Send({ChannelStatus(MidiEventKind::NoteOff, note.channel), note.key, 0});
  }
  std::erase_if(notes_, is_over);
}

void XmiInterpreter::EndAllSound() {
  EndNotesIf([](const Note&) { return true; });
  // Pedals follow the keys, since a note-off alone leaves a note sounding while its pedal is down.
  for (const auto& [channel, pedal] : std::exchange(pedals_down_, {})) SendController(channel, pedal, 0);
  driver_.EndSequence();
}

// A sequence that was left in the middle of a bend or a fade must start as it did the first time.
void XmiInterpreter::ResetChannels() {
  for (uint8_t channel = 0; channel < kMidiChannelCount; ++channel) {
    if (disturbed_channels_[channel]) SendController(channel, MidiController::ResetControllers, 0);
    written_volumes_[channel] = kDefaultChannelVolume;
    SendVolume(channel);
  }
  disturbed_channels_.reset();
}

void XmiInterpreter::SetVolume(uint16_t percent, int ticks) {
  target_volume_ = percent;
  volume_steps_left_ = std::max(ticks, 1);
  if (ticks == 0) StepVolume();
}

void XmiInterpreter::StepVolume() {
  // The distance left is shared among the steps left: from 100 to 70 in 3 ticks gives 90, 80, 70.
  // The last step divides by 1 and so lands on the target. Fractions stay in `exact_volume_`, so
  // rounding does not add up.
  exact_volume_ += (target_volume_ - exact_volume_) / volume_steps_left_--;
  volume_ = std::lround(exact_volume_);
  for (uint8_t channel = 0; channel < kMidiChannelCount; ++channel) SendVolume(channel);
}

void XmiInterpreter::SendVolume(uint8_t channel) {
  // A written 100 is sent as 50 at 50 percent; at 150 percent it would be 150 and stops at 127.
  const uint8_t scaled = std::min<int>(written_volumes_[channel] * volume_ / kFullVolume, kLargestDataByte);
  if (std::exchange(sent_volumes_[channel], scaled) != scaled) {
    SendController(channel, MidiController::Volume, scaled);
  }
}

void XmiInterpreter::SendController(uint8_t channel, MidiController controller, uint8_t value) {
  driver_.Send(
      {ChannelStatus(MidiEventKind::ControlChange, channel), static_cast<uint8_t>(controller), value});
}
