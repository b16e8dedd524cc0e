#pragma once

#include <array>
#include <cstdint>

#include "cmf/cmf_format.h"
#include "cmf/driver/fm_chip.h"
#include "cmf/driver/fm_segment.h"

// Turns what happens on the sixteen MIDI channels into register writes. Slots 0 to 8 are the chip's nine
// channels. In rhythm mode only six of them are melodic, and slots 6 to 10 are the drums of MIDI channels 11
// to 15.
class FmVoices {
 public:
  FmVoices(Machine& machine, FmSegment& segment) : machine_(machine), segment_(segment) {}

  // Also goes to melodic mode and resets the voices.
  void UseInstruments(FarPointer table, uint8_t count);
  // Forgets the notes and pitch offsets of earlier music; the channels keep their programs.
  void ForgetNotes();

  void FmNoteOn(uint8_t channel, uint8_t note, uint8_t velocity);
  void FmNoteOff(uint8_t channel, uint8_t note);
  void FmProgramChange(uint8_t channel, uint8_t program);
  // In 1/64 semitone, a semitone at most.
  void FmSetChannelPitch(uint8_t channel, int offset);
  void FmSetRhythmMode(uint8_t value);
  void FmSetMelodicMode() { SetMode(false); }

  // The voices keep their owners, so each is still released by its own note-off.
  void SilenceAllVoices();
  // The volume is out of 256, and counts from each slot's next note on.
  void FmScaleLevels(uint8_t volume);

 private:
  static constexpr int kSlotCount = 11;
  // An owner is the MIDI channel whose note sounds. After the note-off the slot still holds that channel's
  // instrument.
  static constexpr uint8_t kReleased = 0x80;
  static constexpr uint8_t kFree = 0xFF;

  struct Slot {
    uint8_t owner = kFree;
    uint8_t note = 0;  // As received, so that its note-off finds it whatever the transposition is by then.
    uint8_t note_code = 0;
    uint8_t key_scale_bits = 0;
    uint8_t base_level = 0;  // 63 is the loudest.
    uint8_t level = 0;
    uint16_t frequency = 0;  // Block in bits 12-10, F-number in bits 9-0.
    uint16_t start_stamp = 0;
  };

  int MelodicVoices() const;
  bool IsDrumChannel(uint8_t channel) const;
  void SetMode(bool rhythm);
  void ResetVoices();

  int AllocateVoice(uint8_t channel);
  int StealOldestVoice();
  void StrikeDrum(uint8_t channel, uint8_t note, uint8_t velocity);
  uint16_t ComputeVoiceFrequency(int slot, uint8_t channel, uint8_t note);
  uint16_t Tune(int slot, uint8_t channel);

  void LoadVoiceInstrument(uint8_t number, int slot);
  void WriteInstrument(int opl_channel, const CmfInstrument& instrument, bool with_carrier_level);
  void WriteDrumInstrument(int slot, const CmfInstrument& instrument);
  void WriteLevel(int slot, uint8_t operator_offset, uint8_t velocity);
  void WriteFrequency(int opl_channel, uint16_t frequency, uint8_t key = 0);
  void KeyOff(int slot) { WriteFrequency(slot, slots_[slot].frequency); }
  void WriteRhythm(uint8_t value);

  Machine& machine_;
  FmSegment& segment_;
  FmChip chip_{machine_, segment_};
  std::array<Slot, kSlotCount> slots_;

  std::array<uint8_t, kFmMidiChannels> FmChannelProgram = {};
  std::array<int, kFmMidiChannels> FmChannelPitch = {};
  uint8_t FmInstrumentCount = 0;
  bool FmRhythmMode = false;
  uint8_t FmRhythmRegister = 0;
};
