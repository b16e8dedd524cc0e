#pragma once

#include <bitset>
#include <set>
#include <utility>
#include <vector>

#include "platform/driver_kit/music_driver.h"
#include "platform/driver_kit/xmi_score.h"

enum class SequenceStatus : uint16_t { Stopped, Playing, Finished };

// Percent; the volume as written.
constexpr uint16_t kFullVolume = 100;

// Plays a sequence on a driver, a tick at a time. Whatever the events are, the work of a tick is limited.
class XmiInterpreter {
 public:
  // The program supplies the room for the channels' volumes, as written and as last sent.
  static constexpr size_t kStateTableSize = 2 * kMidiChannelCount;

  XmiInterpreter(MusicDriver& driver, Bytes events, MutableBytes state_table);

  void Start();
  void Stop();
  void Tick();
  SequenceStatus Status() const { return status_; }

  // The volume moves to `percent` in even steps, which may be none.
  void SetVolume(uint16_t percent, int ticks);
  uint16_t Volume() const { return volume_; }

 private:
  struct Note {
    uint8_t channel, key;
    uint64_t end;
  };

  struct Loop {
    uint64_t start;
    uint8_t passes_left;     // 0 is for ever.
    uint64_t pass_began_at;  // In `written_time_`.
  };

  void PlayDueEvents();
  void Play(const ScoreEvent& event);
  void PlayChannelMessage(MidiChannelMessage message, uint32_t duration);
  void PlayController(MidiChannelMessage message);
  void OpenLoop(uint8_t passes);
  void CloseLoop(bool repeats);

  template <class Condition>
  void EndNotesIf(Condition is_over);
  void EndAllSound();
  void ResetChannels();
  void StepVolume();
  void SendVolume(uint8_t channel);
  void SendController(uint8_t channel, MidiController controller, uint8_t value);

  MusicDriver& driver_;
  ByteReader events_;
  SequenceStatus status_ = SequenceStatus::Stopped;

  // All times are in ticks. The written time is the sum of the delays so far.
  uint64_t now_ = 0;
  uint64_t next_event_at_ = 0;
  uint64_t written_time_ = 0;

  std::vector<Loop> loops_;
  std::vector<Note> notes_;
  std::set<std::pair<uint8_t, MidiController>> pedals_down_;
  TimbreSelection selection_;
  // Those whose controllers may be anywhere; at first an earlier piece may have left them so.
  std::bitset<kMidiChannelCount> disturbed_channels_;

  MutableBytes written_volumes_;
  MutableBytes sent_volumes_;
  uint16_t volume_ = kFullVolume;
  uint16_t target_volume_ = kFullVolume;
  double exact_volume_ = kFullVolume;
  int volume_steps_left_ = 0;
};
