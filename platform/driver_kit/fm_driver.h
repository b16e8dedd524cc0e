#pragma once

#include <array>
#include <optional>

#include "platform/devices/opl2_registers.h"
#include "platform/driver_kit/fm_timbre.h"
#include "platform/driver_kit/music_driver.h"
#include "platform/driver_kit/timbre_store.h"
#include "platform/pc/machine.h"

// Plays the sixteen MIDI channels on the OPL2's nine voices. Percussion takes voices like any other note.
class FmMusicDriver : public MusicDriver {
 public:
  explicit FmMusicDriver(Machine& machine) : machine_(machine) {}

  bool Detect(uint16_t port) override;
  void Init(uint16_t port) override;

  uint16_t CacheSize() const override { return kCachedTimbres * FmTimbre::kSize; }
  void SetCache(MutableBytes room) override { cache_.SetRoom(room); }
  bool TakesFromBank(TimbreNumber /*number*/) const override { return true; }
  bool Install(TimbreNumber number, Bytes data) override {
    return cache_.Add(number, FmTimbre::PlayablePart(data));
  }
  bool Fits(Bytes data) const override { return FmTimbre::PlayablePart(data).size() == FmTimbre::kSize; }
  bool HasOwnTimbres() const override { return false; }

  void EndSequence() override;
  void SelectTimbre(uint8_t channel, TimbreNumber number) override { channels_[channel].timbre = number; }
  void Send(MidiChannelMessage message) override;

 private:
  static constexpr size_t kCachedTimbres = 2048;

  struct Channel {
    TimbreNumber timbre = 0;
    uint8_t volume = kDefaultChannelVolume;
    uint8_t expression = kLargestDataByte;
    bool pedal_is_down = false;
    double bend = 0;  // In semitones.
  };

  // In the order in which voices are given up for a new note.
  enum class Phase { Unused, Released, HeldByPedal, KeyDown };

  struct Voice {
    Phase phase = Phase::Unused;
    uint64_t since = 0;  // Counts the changes of phase of all voices.
    uint8_t channel = 0;
    uint8_t key = 0;
    uint8_t velocity = 0;
    int note = 0;  // The key, transposed.
    FmTimbre timbre = {};
  };

  void NoteOn(uint8_t channel, uint8_t key, uint8_t velocity);
  void NoteOff(uint8_t channel, std::optional<uint8_t> key);
  void Control(uint8_t channel, MidiController controller, uint8_t value);
  void SetPedal(uint8_t channel, bool is_down);
  void Enter(Voice& voice, Phase phase);

  void UpdateChannel(uint8_t channel);
  void Update(const Voice& voice, uint8_t slowest_release = 0);
  void UpdateOperator(uint8_t offset, const FmTimbre::Operator& settings, int attenuation,
                      uint8_t slowest_release);
  void Set(uint8_t address, uint8_t value);
  void Write(uint8_t address, uint8_t value);

  Machine& machine_;
  uint16_t chip_port_ = kAdLibPort;
  TimbreStore cache_{FmTimbre::kSize};
  std::array<Channel, kMidiChannelCount> channels_;
  std::array<Voice, kOplChannelCount> voices_;
  uint64_t phase_changes_ = 0;
  // The registers cannot be read back, and writing one is slow.
  std::array<std::optional<uint8_t>, kOplRegisterCount> written_;
};
