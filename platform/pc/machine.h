// The PC that the players run on. It has one thread and one clock: time moves only inside `In`, `Out`,
// `Spin`, `Wait` and the keyboard's waits, and only there do devices run and interrupts arrive.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/dos/keyboard.h"
#include "platform/dos/memory.h"
#include "platform/dos/processor.h"
#include "platform/dos/runtime.h"
#include "platform/host/host_clock.h"
#include "platform/host/mixer.h"
#include "platform/host/setting_file.h"
#include "platform/host/wav_recorder.h"
#include "platform/pc/bios.h"
#include "platform/pc/bus.h"
#include "platform/pc/dma_controller.h"
#include "platform/pc/interrupt_controller.h"
#include "platform/pc/interrupt_table.h"
#include "platform/pc/timer.h"

// What connects a machine to the host.
enum class Outlets {
  // The cards are there, but nothing leaves the machine and the clock is fast: for a usage text, and for
  // tests.
  None,
  FromSettings,
};

class Machine : public Bus, public Background {
 public:
  explicit Machine(Outlets outlets = Outlets::None);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Builds a device from the machine and the arguments, and keeps it until the machine's end.
  template <class Card, class... Arguments>
  Card& Install(Arguments&&... arguments) {
    auto card = std::make_unique<Card>(*this, std::forward<Arguments>(arguments)...);
    Card& installed = *card;
    cards_.push_back(std::move(card));
    Enlist(installed);
    return installed;
  }

  // `Connect` for a card that needs the host's sound. Where there is none, its ports stay open and the first
  // access to them tells the user why.
  void ConnectSoundCard(Device& card, uint16_t first_port, int count);
  // Whether cards and speaker can exist. If not, tells the user why, once.
  bool RequireSound();

  bool UsesSettings() const { return outlets_ == Outlets::FromSettings; }

  // A frame calls this as each file begins to play. From the first call on, a recording is kept however the
  // program ends; one that ends before leaves an earlier file of the recording's name as it was. A recording
  // that would replace the file, or anything else that the program has read, ends the program here, before
  // it plays.
  void BeginPlaying(const Path& file);
  // The same, for a player that reads `bank` too as it plays, where it needs an instrument.
  void BeginPlaying(const Path& file, const Path& bank);
  // The check of `BeginPlaying` alone, for a player that knows only later whether the file sounds.
  void RefuseRecordingOnto(const Path& file, const Path& bank);
  // Whether the recording, the trace or the MIDI file would replace that file. A walk passes over it.
  bool RecordsOnto(const Path& file) const;

  // The MPU-401 calls this as its music begins to leave for FERNOKS_MIDI rather than for the mixer. A
  // recording that holds nothing but silence then leaves an earlier file of its name as it was.
  void SendsMusicToMidiPort();

  // For a device whose output leaves at once, not through the mixer: waits until the host's clock has reached
  // the machine's. From the first call on, that clock sets the pace in place of a sound device. Does nothing
  // where FERNOKS_AUDIO asks for the fast clock.
  void KeepHostTime();

  static constexpr Ticks kPortAccessTime = std::chrono::floor<Ticks>(std::chrono::microseconds(1));

  uint8_t In(uint16_t port) {
    Device* const device = DeviceAt(port);
    const uint8_t value = device ? device->In(port) : kOpenBus;
    Wait(kPortAccessTime);
    return value;
  }
  void Out(uint16_t port, uint8_t value) {
    if (trace_) Trace(port, value);
    if (Device* const device = DeviceAt(port)) device->Out(port, value);
    Wait(kPortAccessTime);
  }

  // A busy loop of that many cycles of the 33 MHz processor.
  void Spin(int64_t cycles) { Wait(std::chrono::floor<Ticks>(Cycles(cycles))); }

  void Wait(Ticks time) {
    if (now_ + time < next_alarm_ && !InterruptIsDue()) {
      now_ += time;
    } else {
      RunUntil(now_ + time);
    }
  }

  std::chrono::microseconds Elapsed() const override {
    return std::chrono::floor<std::chrono::microseconds>(now_);
  }
  void Pass(std::chrono::microseconds time) override { Wait(std::chrono::ceil<Ticks>(time)); }
  bool KeepsRealTime() const override { return has_sound_device_ || host_clock_; }
  void OnExtendedKey(Keystroke keystroke) override { bios.Strike(keystroke); }

  Processor processor;
  DosMemory memory;
  InterruptTable interrupts{memory, processor};
  InterruptController pic{*this};
  Timer timer{*this};
  DmaController dma{*this};
  Bios bios{*this};
  Keyboard keyboard{*this};
  Mixer mixer;

 private:
  // Every few milliseconds it takes the devices' sound to the host.
  class Heartbeat;
  class MissingCard;

  bool InterruptIsDue() const { return pic.HasRequest() && processor.InterruptsEnabled(); }
  void RunUntil(Ticks end);
  void OpenOutlets();
  void PlayUpTo(Frames end);
  void Trace(uint16_t port, uint8_t value);
  [[noreturn]] void RefuseOutletOnAnInput(std::string_view setting);
  void PowerOff();

  Outlets outlets_;
  bool wants_real_time_ = false;
  bool has_sound_device_ = false;
  bool has_told_of_missing_sound_ = false;
  std::optional<HostClock> host_clock_;
  WavRecorder* recorder_ = nullptr;
  std::optional<SettingFile> trace_;
  std::vector<std::unique_ptr<Device>> cards_;
  std::optional<ExitProcedure> finish_trace_;
  std::optional<ExitProcedure> power_off_;
};
