/*
 * Turns notes, programs and pitch changes into register writes for the OPL2. A note-on looks for a
 * slot, loads the channel's instrument if the slot holds another, then writes level and frequency
 * with the key; a drum in rhythm mode has a fixed slot and is keyed through the rhythm register
 * instead. A melodic slot's owner is a MIDI channel, the same with kReleased once the key is off,
 * or kFree, and allocation, note-off and program change all rest on that.
 */
#include "cmf/driver/fm_voices.h"

#include <algorithm>

#include "cmf/driver/fm_tables.h"

namespace {

constexpr int kLoudest = kOplTotalLevelMask;
constexpr int kBlockShift = 8 + kOplBlockShift;
constexpr uint8_t kDeepEffects = kOplDeepTremolo | kOplDeepVibrato;

constexpr uint8_t kFirstDrumChannel = 11;
constexpr int kBassDrumSlot = kOplBassDrumChannel;

constexpr uint8_t ModulatorOf(int opl_channel) { return kOplModulatorOffsets[opl_channel]; }
constexpr uint8_t CarrierOf(int opl_channel) { return ModulatorOf(opl_channel) + kOplCarrierOffset; }

struct Drum {
  uint8_t key;
  int opl_channel;
  uint8_t operator_offset;  // The one that is heard. Only the bass drum has a second.
};

// In the order of MIDI channels 11 to 15, since DrumSlotOf and DrumIn index by it: channel 11 has
// slot 6, channel 15 slot 10. Snare drum and hi-hat share one OPL channel, tom-tom and cymbal
// another, with an operator each.
constexpr std::array<Drum, 5> kDrums = {{
    {kOplBassDrum, kOplBassDrumChannel, CarrierOf(kOplBassDrumChannel)},
    {kOplSnareDrum, kOplHiHatSnareChannel, CarrierOf(kOplHiHatSnareChannel)},
    {kOplTomTom, kOplTomCymbalChannel, ModulatorOf(kOplTomCymbalChannel)},
    {kOplCymbal, kOplTomCymbalChannel, CarrierOf(kOplTomCymbalChannel)},
    {kOplHiHat, kOplHiHatSnareChannel, ModulatorOf(kOplHiHatSnareChannel)},
}};

int DrumSlotOf(uint8_t channel) { return kBassDrumSlot + channel - kFirstDrumChannel; }
const Drum& DrumIn(int slot) { return kDrums[slot - kBassDrumSlot]; }

}  // namespace

void FmVoices::UseInstruments(FarPointer table, uint8_t count) {
  segment_.FmInstrumentTable.Set(table);
  FmInstrumentCount = count;
  FmSetMelodicMode();
  ResetVoices();
}

void FmVoices::ForgetNotes() {
  FmChannelPitch = {};
  for (Slot& slot : std::span(slots_).first(kOplChannelCount)) slot.owner = kFree;
}

void FmVoices::FmNoteOn(uint8_t channel, uint8_t note, uint8_t velocity) {
  if (segment_.FmChannelEnable(channel).Get() == 0) return;
  if (IsDrumChannel(channel)) return StrikeDrum(channel, note, velocity);

  const int slot = AllocateVoice(channel);
  const uint8_t previous_owner = std::exchange(slots_[slot].owner, channel);
  // A slot that the same channel had before still holds its instrument, so the writes are saved;
  // FmProgramChange frees released slots for which that is no longer true.
  if ((previous_owner & ~kReleased) != channel) LoadVoiceInstrument(FmChannelProgram[channel], slot);
  WriteLevel(slot, CarrierOf(slot), velocity);
  WriteFrequency(slot, ComputeVoiceFrequency(slot, channel, note), kOplKeyOn);
}

void FmVoices::FmNoteOff(uint8_t channel, uint8_t note) {
  if (IsDrumChannel(channel)) return WriteRhythm(FmRhythmRegister & ~DrumIn(DrumSlotOf(channel)).key);

  for (int slot = 0; slot < MelodicVoices(); ++slot) {
    // The note is compared as it came, before transposing, so a change of FmTranspose in between
    // does not leave it sounding.
    if (slots_[slot].owner == channel && slots_[slot].note == note) {
      slots_[slot].owner |= kReleased;
      return KeyOff(slot);
    }
  }
}

void FmVoices::FmProgramChange(uint8_t channel, uint8_t program) {
  if (FmInstrumentCount == 0) return;
  const uint8_t number = program % FmInstrumentCount;
  FmChannelProgram[channel] = number;
  if (IsDrumChannel(channel)) return LoadVoiceInstrument(number, DrumSlotOf(channel));

  for (int slot = 0; slot < MelodicVoices(); ++slot) {
    uint8_t& owner = slots_[slot].owner;
    // This slot still holds the old instrument; as a free one it gets the new program with its
    // next note. Loading it now would change a sound that may still be dying away.
    if (owner == (channel | kReleased)) owner = kFree;
    if (owner == channel) LoadVoiceInstrument(number, slot);
  }
}

void FmVoices::FmSetChannelPitch(uint8_t channel, int offset) {
  FmChannelPitch[channel] = offset;
  for (int slot = 0; slot < MelodicVoices(); ++slot) {
    // The key bit shares a register with the upper frequency bits; without it the note would end.
    // Tune also renews the stamp, so a bent note counts as young when voices are stolen.
    if (slots_[slot].owner == channel) WriteFrequency(slot, Tune(slot, channel), kOplKeyOn);
  }
}

void FmVoices::FmSetRhythmMode(uint8_t value) {
  // This also sets the channels back to instrument 0, so program changes have to follow the switch
  // of mode.
  ResetVoices();
  SetMode(value != 0);
}

void FmVoices::SilenceAllVoices() {
  const InterruptsDisabled disabled(machine_.processor);
  for (int slot = MelodicVoices() - 1; slot >= 0; --slot) {
    // The owner stays, so a note-off that comes later still finds its slot.
    if (slots_[slot].owner < kReleased) KeyOff(slot);
  }
  WriteRhythm(FmRhythmRegister & (kDeepEffects | kOplRhythmMode));
}

void FmVoices::FmScaleLevels(uint8_t volume) {
  // Adding 128 rounds to the nearest: a base level of 63 stays 63 at volume 255 and becomes 32 at
  // 128. A sounding note keeps its loudness, as the new level reaches the chip with the next
  // WriteLevel.
  for (Slot& slot : slots_) slot.level = (slot.base_level * volume + 128) / 256;
}

// The count lies in memory that callers can write to.
int FmVoices::MelodicVoices() const {
  return std::min<int>(segment_.FmMelodicVoices.Get(), kOplChannelCount);
}

bool FmVoices::IsDrumChannel(uint8_t channel) const { return FmRhythmMode && channel >= kFirstDrumChannel; }

void FmVoices::SetMode(bool rhythm) {
  FmRhythmMode = rhythm;
  // In rhythm mode the drums take OPL channels 6 to 8, which leaves six voices for the melody.
  segment_.FmMelodicVoices.Set(rhythm ? kBassDrumSlot : kOplChannelCount);
  WriteRhythm(rhythm ? kDeepEffects | kOplRhythmMode : kDeepEffects);
}

// Rhythm mode and the drum keys go off before every channel, not once before the first: a driver call runs
// with interrupts on, so a tick of the music can fall between two channels and strike a drum, and channels
// 6 to 8 would then be rewritten while a drum sounds from their operators. 08h goes with it, so that speech
// mode, in which each overflow of timer 1 keys every channel, is off while a channel's operators change.
void FmVoices::ResetVoices() {
  FmChannelProgram = {};
  for (Slot& slot : slots_) slot.owner = kFree;
  for (int opl_channel = 0; opl_channel < kOplChannelCount; ++opl_channel) {
    chip_.WriteOplRegister(kOplRhythm, kDeepEffects);
    chip_.WriteOplRegister(kOplMode, 0);
    WriteInstrument(opl_channel, kFmDefaultVoiceInstrument, /*with_carrier_level=*/true);
  }
}

// Best is a voice that still holds the channel's instrument; worst is one that has to be cut off.
int FmVoices::AllocateVoice(uint8_t channel) {
  const auto rank = [channel](const Slot& slot) {
    if (slot.owner == (channel | kReleased)) return 0;
    if (slot.owner == kFree) return 1;
    return slot.owner >= kReleased ? 2 : 3;
  };
  const auto best = std::min_element(slots_.begin(), slots_.begin() + MelodicVoices(),
                                     [&](const Slot& a, const Slot& b) { return rank(a) < rank(b); });
  // kFree does not lie below kReleased either, so a smaller owner means that even the best slot is
  // still sounding, and one must be stolen.
  return best->owner >= kReleased ? best - slots_.begin() : StealOldestVoice();
}

int FmVoices::StealOldestVoice() {
  const uint16_t now = segment_.FmStepClock.Get();
  // The cast keeps the age right when the clock has wrapped: now 2 and stamp 65534 give 4.
  const auto age = [now](const Slot& slot) { return static_cast<uint16_t>(now - slot.start_stamp); };
  const int oldest = std::max_element(slots_.begin(), slots_.begin() + MelodicVoices(),
                                      [&](const Slot& a, const Slot& b) { return age(a) < age(b); }) -
                     slots_.begin();
  // The chip starts a new attack when the key goes from off to on, so the old note must be
  // released first.
  KeyOff(oldest);
  return oldest;
}

// A drum plays what the last program change of its channel has loaded.
void FmVoices::StrikeDrum(uint8_t channel, uint8_t note, uint8_t velocity) {
  const int slot = DrumSlotOf(channel);
  const Drum& drum = DrumIn(slot);
  WriteLevel(slot, drum.operator_offset, velocity);
  // No key bit is given: in rhythm mode the drum's own bit starts it. Drums on the same OPL
  // channel share its frequency, so the one struck last sets it for both.
  WriteFrequency(drum.opl_channel, ComputeVoiceFrequency(slot, channel, note));
  WriteRhythm(FmRhythmRegister | drum.key);
}

uint16_t FmVoices::ComputeVoiceFrequency(int slot, uint8_t channel, uint8_t note) {
  const int transposed = std::clamp<int>(note + segment_.FmTranspose.Get(), 0, kFmNoteCodeTable.size() - 1);
  slots_[slot].note = note;
  slots_[slot].note_code = kFmNoteCodeTable[transposed];
  return Tune(slot, channel);
}

uint16_t FmVoices::Tune(int slot, uint8_t channel) {
  Slot& voice = slots_[slot];
  const int semitones = (voice.note_code >> 4) * kFmSemitones + (voice.note_code & 0x0F);
  // Counting in steps lets a bend cross into the next octave. Code 42h is 4 * 12 + 2 = 50
  // semitones or 3200 steps of 1/64; with 768 steps to an octave that is block 4 and table entry
  // 128.
  const int steps = std::clamp(semitones * kFmStepsPerSemitone + FmChannelPitch[channel], 0,
                               (kFmHighestBlock + 1) * kFmStepsPerOctave - 1);
  voice.frequency = steps / kFmStepsPerOctave << kBlockShift | kFmFNumberTable[steps % kFmStepsPerOctave];
  voice.start_stamp = segment_.FmStepClock.Get();
  return voice.frequency;
}

// An instrument that is not in the table, or not in the file, leaves the slot's sound as it was.
void FmVoices::LoadVoiceInstrument(uint8_t number, int slot) {
  const Bytes table = machine_.memory.BlockFrom(segment_.FmInstrumentTable.Get());
  const Bytes record = Slice(table, number * CmfInstrument::kSize);
  if (number >= FmInstrumentCount || record.size() < CmfInstrument::kUsedSize) return;
  const auto instrument = CmfInstrument::Parse(record.first<CmfInstrument::kUsedSize>());

  // The mode has to be asked as well, since slots 7 and 8 are ordinary two-operator channels in
  // melodic mode.
  const bool has_one_operator = FmRhythmMode && slot > kBassDrumSlot;
  const uint8_t level = has_one_operator ? instrument.modulator.level : instrument.carrier.level;
  Slot& voice = slots_[slot];
  voice.key_scale_bits = level & kOplKeyScaleLevelMask;
  // The chip's level is an attenuation, 0 being loudest. It is turned round here, 16 becoming 47,
  // so that it can be scaled by the volume, and WriteLevel turns it back.
  voice.level = voice.base_level = kLoudest - (level & kOplTotalLevelMask);
  if (has_one_operator) {
    WriteDrumInstrument(slot, instrument);
  } else {
    // The carrier's level depends on the velocity, and comes with each note.
    WriteInstrument(slot, instrument, /*with_carrier_level=*/false);
  }
}

void FmVoices::WriteInstrument(int opl_channel, const CmfInstrument& instrument, bool with_carrier_level) {
  const uint8_t modulator = ModulatorOf(opl_channel);
  const uint8_t carrier = CarrierOf(opl_channel);
  chip_.WriteOplRegister(kOplCharacter + modulator, instrument.modulator.character);
  chip_.WriteOplRegister(kOplCharacter + carrier, instrument.carrier.character);
  chip_.WriteOplRegister(kOplLevel + modulator, instrument.modulator.level);
  if (with_carrier_level) chip_.WriteOplRegister(kOplLevel + carrier, instrument.carrier.level);
  chip_.WriteOplRegister(kOplAttackDecay + modulator, instrument.modulator.attack_decay);
  chip_.WriteOplRegister(kOplAttackDecay + carrier, instrument.carrier.attack_decay);
  chip_.WriteOplRegister(kOplSustainRelease + modulator, instrument.modulator.sustain_release);
  chip_.WriteOplRegister(kOplSustainRelease + carrier, instrument.carrier.sustain_release);
  chip_.WriteOplRegister(kOplWaveform + modulator, instrument.modulator.waveform);
  chip_.WriteOplRegister(kOplWaveform + carrier, instrument.carrier.waveform);
  chip_.WriteOplRegister(kOplFeedbackConnection + opl_channel, instrument.feedback_connection);
}

// Whichever operator the drum has, its values stand in the modulator's places of the record.
void FmVoices::WriteDrumInstrument(int slot, const CmfInstrument& instrument) {
  const Drum& drum = DrumIn(slot);
  const CmfInstrument::Operator& values = instrument.modulator;
  chip_.WriteOplRegister(kOplCharacter + drum.operator_offset, values.character);
  chip_.WriteOplRegister(kOplAttackDecay + drum.operator_offset, values.attack_decay);
  chip_.WriteOplRegister(kOplSustainRelease + drum.operator_offset, values.sustain_release);
  chip_.WriteOplRegister(kOplWaveform + drum.operator_offset, values.waveform);
  chip_.WriteOplRegister(kOplFeedbackConnection + drum.opl_channel, instrument.feedback_connection);
}

void FmVoices::WriteLevel(int slot, uint8_t operator_offset, uint8_t velocity) {
  // Steps of 8, rounded: velocity 100 takes entry 13, and 127 takes 16, or the last one if the
  // table is shorter.
  const size_t loudness = std::min<size_t>((velocity + 4) / 8, kFmVelocityAdjust.size() - 1);
  const int level = std::clamp(slots_[slot].level + kFmVelocityAdjust[loudness], 0, kLoudest);
  chip_.WriteOplRegister(kOplLevel + operator_offset, (kLoudest - level) | slots_[slot].key_scale_bits);
}

void FmVoices::WriteFrequency(int opl_channel, uint16_t frequency, uint8_t key) {
  // The low byte goes first, because the second write may start the note, which then has its whole
  // frequency.
  chip_.WriteOplRegister(kOplFrequencyLow + opl_channel, LowByte(frequency));
  chip_.WriteOplRegister(kOplKeyBlock + opl_channel, HighByte(frequency) | key);
}

void FmVoices::WriteRhythm(uint8_t value) {
  // The register cannot be read back from the chip, so this copy lets single drum bits be changed.
  FmRhythmRegister = value;
  chip_.WriteOplRegister(kOplRhythm, value);
}
