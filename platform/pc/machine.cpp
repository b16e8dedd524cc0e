/*
 * Drives the machine's time and connects its sound and trace to the host. `RunUntil` jumps from
 * alarm to alarm and serves interrupts in between; the heartbeat's alarm regularly has the devices
 * render and the mixer play. The pace comes from the sound device's blocking output or, after
 * `KeepHostTime`, from the host's clock; otherwise the machine runs as fast as it can.
 * `BeginPlaying` checks the output files against the inputs, and `PowerOff` lets the last notes
 * ring out.
 */
#include "platform/pc/machine.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "platform/dos/console.h"
#include "platform/dos/environment.h"
#include "platform/dos/signals.h"

using namespace std::chrono_literals;

namespace {

constexpr Ticks kBlockTime = 10ms;
constexpr Ticks kLongestRingOut = 500ms;

// What the file of a setting holds, as a refusal names it.
std::string_view OutletWord(std::string_view setting) {
  if (setting == "FERNOKS_TRACE") return "Das Protokoll";
  if (setting == "FERNOKS_MIDI") return "Die MIDI-Datei";
  return "Die Aufnahme";
}

}  // namespace

// Being a device, it runs on alarms and not on interrupts, so sound and signal checks go on while
// a program has interrupts disabled.
class Machine::Heartbeat : public Device {
 public:
  explicit Heartbeat(Machine& machine) : machine_(machine) { machine_.SetAlarm(*this, kBlockTime); }

  void OnAlarm() override {
    machine_.SetAlarm(*this, machine_.Now() + kBlockTime);
    CheckSignals();
    FlushConsole();
    machine_.PlayUpTo(std::chrono::floor<Frames>(machine_.Now()) - Mixer::kLag);
    if (machine_.host_clock_) machine_.KeepHostTime();
  }

 private:
  Machine& machine_;
};

// Takes a sound card's ports where the host has no sound. Reads report that and find an open bus,
// as if no card were fitted; writes have no effect.
class Machine::MissingCard : public Device {
 public:
  explicit MissingCard(Machine& machine) : machine_(machine) {}

  uint8_t In(uint16_t /*port*/) override {
    machine_.RequireSound();
    return kOpenBus;
  }

 private:
  Machine& machine_;
};

Machine::Machine(Outlets outlets) : outlets_(outlets) {
  Install<Heartbeat>();
  if (UsesSettings()) OpenOutlets();
  if (trace_) finish_trace_.emplace([this] { trace_->Finish(); });
  // This member is declared last and so destroyed first, while the devices, the mixer and the
  // trace still exist.
  power_off_.emplace([this] { PowerOff(); });
}

void Machine::OpenOutlets() {
  SettingFile::KeepNothingYet();
  ReserveFilesOfSettings();
  if (!GetEnvironment("FERNOKS_TRACE").empty()) trace_.emplace("FERNOKS_TRACE");
  const std::string audio = GetEnvironment("FERNOKS_AUDIO");
  // An empty setting means the sound device in real time, "none" means no output at all, and
  // anything else means a recording, made as fast as the machine runs.
  wants_real_time_ = audio.empty();
  if (wants_real_time_) {
    mixer.SetOutput(OpenSoundDevice());
    has_sound_device_ = mixer.IsAudible();
  } else if (audio != "none") {
    auto recorder = std::make_unique<WavRecorder>();
    // The mixer owns the recorder. `KeepHostTime`, which takes the mixer's output away, does so
    // only in real time, and then there is no recorder for this pointer to outlive.
    recorder_ = recorder.get();
    mixer.SetOutput(std::move(recorder));
  }
}

void Machine::BeginPlaying(const Path& file) { BeginPlaying(file, file); }

void Machine::BeginPlaying(const Path& file, const Path& bank) {
  // The check comes first: a refused program must end while an earlier recording is still left as
  // it was.
  RefuseRecordingOnto(file, bank);
  SettingFile::KeepFromNowOn();
}

void Machine::RefuseRecordingOnto(const Path& file, const Path& bank) {
  if (!UsesSettings()) return;
  for (const Path& read : {file, bank}) {
    if (const auto setting = SettingThatWritesOnto(read)) RefuseOutletOnAnInput(*setting);
  }
  // The loop covers the files about to be played; this covers whatever the program has already
  // read.
  if (recorder_ && recorder_->ReplacesAnInput()) RefuseOutletOnAnInput("FERNOKS_AUDIO");
  if (trace_ && trace_->ReplacesAnInput()) RefuseOutletOnAnInput("FERNOKS_TRACE");
}

// The trace of what happened until then would take the input's place as the program ends.
void Machine::RefuseOutletOnAnInput(std::string_view setting) {
  if (trace_) trace_->Drop();
  RefuseSetting(
      setting, Concat(OutletWord(setting), " würde eine Datei ersetzen, die das Programm spielt oder liest"));
}

bool Machine::RecordsOnto(const Path& file) const {
  return UsesSettings() && SettingThatWritesOnto(file).has_value();
}

void Machine::SendsMusicToMidiPort() {
  if (recorder_) recorder_->KeepOnlyWithSound(Concat("FERNOKS_MIDI=", GetEnvironment("FERNOKS_MIDI")));
}

void Machine::ConnectSoundCard(Device& card, uint16_t first_port, int count) {
  Connect(wants_real_time_ && !has_sound_device_ ? Install<MissingCard>() : card, first_port, count);
}

bool Machine::RequireSound() {
  if (has_sound_device_ || !wants_real_time_) return true;
  if (!std::exchange(has_told_of_missing_sound_, true)) {
    WriteErrorLine("Kein Audiogerät gefunden. Mit FERNOKS_AUDIO=datei.wav wird in eine Datei aufgenommen.");
  }
  return false;
}

void Machine::KeepHostTime() {
  if (!wants_real_time_) return;
  if (!host_clock_) {
    // The sound device blocks to set a pace of its own, so it has to go before the host's clock
    // takes over.
    mixer.SetOutput(nullptr);
    host_clock_.emplace();
  }
  host_clock_->WaitUntil(now_);
}

// One interrupt to a turn, so that even a handler that outlasts its period cannot keep a wait from ending.
void Machine::RunUntil(Ticks end) {
  // The body runs at least once, so even a wait of no length serves an interrupt that is due.
  do {
    if (InterruptIsDue()) {
      Registers registers;
      interrupts.Raise(pic.Acknowledge(), registers);
    } else {
      // From 100 to 500, an alarm at 300 stops the clock at 300 and rings; without one it goes
      // straight to 500. An alarm already past rings at once, as time never runs backwards.
      now_ = std::clamp(next_alarm_, now_, end);
      if (now_ >= next_alarm_) RingAlarms();
    }
  } while (now_ < end);
}

void Machine::PlayUpTo(Frames end) {
  // The devices must deliver their sound before the mixer plays that stretch.
  for (Device* device : devices_) device->Render();
  mixer.PlayUpTo(end);
}

void Machine::Trace(uint16_t port, uint8_t value) {
  std::array<char, 40> line;
  // Time in microseconds, port and value: "1500 388 20". The longest line has 29 characters, so it
  // always fits.
  const int length =
      std::snprintf(line.data(), line.size(), "%" PRId64 " %02X %02X\n", Elapsed().count(), port, value);
  trace_->Write(ByteBuffer(line.begin(), line.begin() + length));
}

void Machine::PowerOff() {
  const ExitProcedure finish_sound([this] { mixer.Finish(); });
  // The program's interrupt handlers can no longer start notes. Alarms still ring, so the waits
  // below keep the sound flowing.
  processor.DisableInterrupts();
  const auto notes_ring = [this] {
    return std::any_of(devices_.begin(), devices_.end(),
                       [](const Device* device) { return device->IsSounding(); });
  };
  const Ticks latest = now_ + kLongestRingOut;
  while (mixer.IsAudible() && PendingSignal() == 0 && now_ < latest && notes_ring()) Wait(kBlockTime);
  // Goes right up to the present, without the lag that the heartbeat leaves, so that the end is
  // not lost.
  PlayUpTo(std::chrono::floor<Frames>(now_));
}
