#include "midi_player/midi_sequencer.h"

#include "common/dos_blocks.h"
#include "common/midi_labels.h"
#include "common/refusal.h"
#include "platform/dos/console.h"

namespace {

// Keys act between events. Only a rest longer than this is waited in pieces, so that Esc can end it.
constexpr int32_t kLongestWholeWait = 5'000'000;
constexpr int32_t kWaitPiece = 20'000;
constexpr size_t kMostKeysTypedAhead = 256;

constexpr int kFatalExitCode = 1;

// Nothing when all tracks have ended.
std::optional<int32_t> TicksToNextEvent(const MidiScore& score) {
  std::optional<int32_t> ticks;
  for (const MidiTrackProgress& track : score.tracks) {
    if (!track.HasEnded() && (!ticks || track.PendingDelta() < *ticks)) ticks = track.PendingDelta();
  }
  return ticks;
}

// A sequencer-specific event carries MIDI of its own when its data begins with a status byte. Another
// sequencer's data begins with its maker's ID, which is never one: sent, it would go on with the last channel
// message's status, and change its controllers.
bool IsMidiOfItsOwn(const MidiTrackEvent& event) {
  return event.IsMeta(MidiMetaType::SequencerSpecific) && !event.data.empty() && IsStatusByte(event.data[0]);
}

}  // namespace

bool MidiSequencer::PlayOneMidi(const Path& path) {
  last_key_ = kNoCommand;
  const FarPointer midi_image = LoadFileToMemory(machine_.memory, path);
  if (midi_image.IsNil()) {
    WriteLine("Nicht genug Speicher frei.");
    return false;
  }
  const bool has_played = PlayImage(machine_.memory.BlockFrom(midi_image), path);
  if (!DosRelease(machine_.memory, midi_image)) FatalError("Speicherfehler");
  return has_played;
}

bool MidiSequencer::PlayImage(MidiImage image, const Path& path) {
  auto score = ReadMidiChunks(image, options_.speed_factor);
  if (!score) return false;
  machine_.BeginPlaying(path);
  if (options_.listing == MidiListing::AllEvents) WriteLine(kMidiEventHeading);
  const bool kept_step = PlayScore(*score);
  if (!kept_step) WriteLine(kMidiOutOfStep);
  SilenceMidiOutput();
  return kept_step;
}

bool MidiSequencer::PlayScore(MidiScore& score) {
  std::optional<int32_t> ticks_waited = WaitForNextEvent(score);
  while (!KeyEndsFile()) {
    if (!PlayPass(score, ticks_waited.value_or(0))) return false;
    ticks_waited = WaitForNextEvent(score);
    if (!KeyEndsFile()) ObeyOneKey();
    if (!ticks_waited) break;
  }
  return true;
}

// Every track that is due gives one event; its further events of that moment come in the next passes.
bool MidiSequencer::PlayPass(MidiScore& score, int32_t ticks_waited) {
  for (size_t index = 0; index < score.tracks.size(); ++index) {
    MidiTrackProgress& track = score.tracks[index];
    const auto event = track.IsDue() ? track.TakeEvent() : std::nullopt;
    if (!event) continue;
    if (options_.listing == MidiListing::AllEvents) Write(DeltaColumnText(std::exchange(ticks_waited, 0)));
    if (!PlayEvent(*event, index + 1, score.tempo)) return false;
  }
  return true;
}

bool MidiSequencer::PlayEvent(MidiTrackEvent event, size_t track_number, MidiTempo& tempo) {
  // Judged before the scaling, which could turn a status byte into a velocity.
  const bool is_in_step = !event.message.IsOutOfStep();
  if (event.Kind() == MidiEventKind::NoteOn) {
    event.message.data2 = event.message.data2 * MidiVolume() / kFullVolume;
  }
  if (event.IsMeta(MidiMetaType::SetTempo)) tempo.SetQuarterNote(ByteReader(event.data).Be24());
  ListPlayedEvent(options_.listing, event, track_number, tempo);
  if (is_in_step) Send(event);
  return is_in_step;
}

void MidiSequencer::Send(const MidiTrackEvent& event) {
  const auto [status, data1, data2] = event.message;
  if (IsChannelStatus(status)) {
    output_.MpuSendByte(status);
    output_.MpuSendByte(data1);
    if (HasTwoDataBytes(event.Kind())) output_.MpuSendByte(data2);
  } else if (IsRealTimeStatus(status)) {
    output_.MpuSendByte(status);
  } else if (IsMidiOfItsOwn(event)) {
    output_.MpuSendBlock(event.data);
  } else if (event.IsSystemExclusive() && options_.sends_system_exclusive) {
    if (event.Kind() == MidiEventKind::SystemExclusive) output_.MpuSendByte(status);
    output_.MpuSendBlock(event.data);
  }
}

// Returns the ticks waited, or nothing when no event is left.
std::optional<int32_t> MidiSequencer::WaitForNextEvent(MidiScore& score) {
  const auto ticks = TicksToNextEvent(score);
  if (!ticks) return std::nullopt;
  if (!WaitUnlessEscaped(int64_t{score.tempo.MicrosecondsPerTick()} * *ticks)) {
    // The keys in front of that Esc still act before it.
    while (!KeyEndsFile()) ObeyOneKey();
  }
  for (MidiTrackProgress& track : score.tracks) track.PassTicks(*ticks);
  return ticks;
}

bool MidiSequencer::WaitUnlessEscaped(int64_t microseconds) {
  for (; microseconds > kLongestWholeWait; microseconds -= kWaitPiece) {
    BiosWaitMicroseconds(kWaitPiece);
    if (LookAheadForEsc()) return false;
  }
  if (microseconds > 0) BiosWaitMicroseconds(static_cast<int32_t>(microseconds));
  return true;
}

std::optional<Key> MidiSequencer::TakePressedKey() {
  Keyboard& keyboard = machine_.keyboard;
  if (!keyboard.KeyPressed()) return std::nullopt;
  return CommandOf(keyboard.ReadKey(), keyboard);
}

bool MidiSequencer::LookAheadForEsc() {
  const auto has_esc = [this] { return !typed_ahead_.empty() && typed_ahead_.back() == kEsc; };
  const auto key = has_esc() ? std::nullopt : TakePressedKey();
  if (key && (*key == kEsc || typed_ahead_.size() < kMostKeysTypedAhead)) typed_ahead_.push_back(*key);
  return has_esc();
}

void MidiSequencer::ObeyOneKey() {
  if (typed_ahead_.empty()) {
    last_key_ = TakePressedKey().value_or(kNoCommand);
  } else {
    last_key_ = typed_ahead_.front();
    typed_ahead_.pop_front();
  }
  if (last_key_ == '+' && volume_ < kFullVolume) ++volume_;
  if (last_key_ == '-' && volume_ > 0) --volume_;
}

bool MidiSequencer::KeyEndsFile() const {
  return last_key_ == kEsc || last_key_ == kRestartMidiKey || last_key_ == kNextMidiKey;
}

void MidiSequencer::FatalError(std::string_view message) {
  SilenceMidiOutput();
  Refuse(kFatalExitCode, message, '\n');
}
