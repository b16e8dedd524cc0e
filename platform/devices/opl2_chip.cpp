#include "platform/devices/opl2_chip.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kDrumGain = 2;
constexpr int kHalfCycle = Opl2Operator::kPhaseSteps / 2;
constexpr int kQuarterCycle = Opl2Operator::kPhaseSteps / 4;

// The drum that keys each modulator and carrier from `kOplBassDrumChannel` on.
constexpr std::array<std::array<uint8_t, 2>, 3> kDrumKeys = {
    {{kOplBassDrum, kOplBassDrum}, {kOplHiHat, kOplSnareDrum}, {kOplTomTom, kOplCymbal}}};

int Bit(uint32_t value, int number) { return static_cast<int>(value >> number & 1); }

// The channel that a register belongs to, if any.
std::optional<int> ChannelOf(uint8_t address) {
  if (address >= kOplFrequencyLow && address < kOplWaveform) {
    const int channel = address & 0x0F;
    return channel < kOplChannelCount ? std::optional(channel) : std::nullopt;
  }
  const int offset = address & 0x1F;
  for (int channel = 0; address >= kOplCharacter && channel < kOplChannelCount; ++channel) {
    const int modulator = kOplModulatorOffsets[channel];
    if (offset == modulator || offset == modulator + kOplCarrierOffset) return channel;
  }
  return std::nullopt;
}

// A triangle of 210 steps of 64 samples: 3.7 Hz, and 4.8 or 1 dB deep.
int Tremolo(int64_t clock, bool is_deep) {
  constexpr int kSteps = 210;
  const int step = static_cast<int>(clock / Opl2Stretch::kLongest % kSteps);
  return std::min(step, kSteps - step) / (is_deep ? 4 : 16);
}

// A triangle of 8 steps of 1024 samples: 6.1 Hz, and 14 or 7 cents wide.
int Vibrato(int64_t clock, bool is_deep) {
  static constexpr std::array<int, 8> kSwing = {0, 1, 2, 1, 0, -1, -2, -1};
  return kSwing[clock / 1024 % kSwing.size()] * (is_deep ? 2 : 1);
}

// Square waves from the phases of hi-hat and cymbal, gated into the metallic ring that both have. These are
// the YM3812's own gates, as they stand on its die: the middle term really pairs the hi-hat's bit 3 with the
// cymbal's bit 5, and other bits or terms give the two drums another ring.
int MetalBit(int hi_hat, int cymbal) {
  return (Bit(hi_hat, 2) ^ Bit(hi_hat, 7)) | (Bit(hi_hat, 3) ^ Bit(cymbal, 5)) |
         (Bit(cymbal, 3) ^ Bit(cymbal, 5));
}

// These drums do not run through their wave, but jump between a few points of it. The hi-hat's are 34h and
// D0h (34h two bits up) of the 1024 steps, half a cycle on when the metal bit is set: the values that the
// chip's logic puts into its phase, as its die shows, and no approximation of a quarter cycle.
int HiHatPhase(int metal, int noise) { return metal * kHalfCycle + (metal != noise ? 0xD0 : 0x34); }
int SnarePhase(int square, int noise) { return square * kHalfCycle + (square ^ noise) * kQuarterCycle; }
int CymbalPhase(int metal) { return metal * kHalfCycle + kQuarterCycle; }

}  // namespace

void Opl2Chip::Write(uint8_t address, uint8_t value) {
  registers_[address] = value;
  if (const auto channel = ChannelOf(address)) {
    Configure(*channel);
  } else if (address == kOplRhythm) {
    for (int drums = kOplBassDrumChannel; drums < kOplChannelCount; ++drums) UpdateKeys(drums);
  } else if (address == kOplTest || address == kOplMode) {
    for (int each = 0; each < kOplChannelCount; ++each) Configure(each);
  }
}

void Opl2Chip::StrikeAllKeys() { SetKeysStruck(true); }

bool Opl2Chip::IsSounding() const {
  return std::any_of(channels_.begin(), channels_.begin() + MelodicChannelCount(),
                     [](const Channel& channel) { return channel.IsSounding(); }) ||
         (IsInRhythmMode() && (channels_[kOplBassDrumChannel].carrier.IsSounding() || SmallDrumsSound()));
}

void Opl2Chip::Generate(std::span<int32_t> samples) {
  while (!samples.empty()) {
    const Opl2Stretch stretch = NextStretch(keys_are_struck_ ? 1 : std::ssize(samples));
    const std::span part = samples.first(stretch.count);
    GenerateMelody(stretch, part);
    if (IsInRhythmMode()) {
      AddBassDrum(stretch, part);
      AddSmallDrums(stretch, part);
    }
    clock_ += stretch.count;
    samples = samples.subspan(stretch.count);
    if (keys_are_struck_) SetKeysStruck(false);
  }
}

void Opl2Chip::Skip(int64_t count) {
  if (keys_are_struck_ && count > 0) SetKeysStruck(false);
  for (Channel& channel : channels_) channel.Skip(clock_, count);
  clock_ += count;
}

Opl2Note Opl2Chip::Note(int channel) const {
  const uint8_t high = registers_[kOplKeyBlock + channel];
  return {.f_number = (high & kOplFrequencyHighMask) << 8 | registers_[kOplFrequencyLow + channel],
          .block = (high & kOplBlockMask) >> kOplBlockShift,
          .note_select = HasNoteSelect()};
}

Opl2OperatorFields Opl2Chip::OperatorFields(int offset) const {
  return {.character = registers_[kOplCharacter + offset],
          .level = registers_[kOplLevel + offset],
          .attack_decay = registers_[kOplAttackDecay + offset],
          .sustain_release = registers_[kOplSustainRelease + offset],
          .waveform = HasWaveforms() ? registers_[kOplWaveform + offset] : uint8_t{0}};
}

void Opl2Chip::Configure(int channel) {
  Channel& target = channels_[channel];
  target.modulator.Configure(OperatorFields(kOplModulatorOffsets[channel]), Note(channel));
  target.carrier.Configure(OperatorFields(kOplModulatorOffsets[channel] + kOplCarrierOffset), Note(channel));
  target.feedback_factor = Feedback(channel) == 0 ? 0 : 1 << Feedback(channel);
  target.is_additive = IsAdditive(channel);
  UpdateKeys(channel);
}

// A drum's bit and its channel's key act side by side: either holds the operator down.
void Opl2Chip::UpdateKeys(int channel) {
  const auto is_down = [&](int slot) {
    return keys_are_struck_ || IsKeyOn(channel) ||
           (channel >= MelodicChannelCount() &&
            (registers_[kOplRhythm] & kDrumKeys[channel - kOplBassDrumChannel][slot]));
  };
  channels_[channel].modulator.SetKey(is_down(0));
  channels_[channel].carrier.SetKey(is_down(1));
}

void Opl2Chip::SetKeysStruck(bool are_struck) {
  keys_are_struck_ = are_struck;
  for (int channel = 0; channel < kOplChannelCount; ++channel) UpdateKeys(channel);
}

Opl2Stretch Opl2Chip::NextStretch(int64_t most) const {
  return {.clock = clock_,
          .count = static_cast<int>(std::min(most, Opl2Stretch::kLongest - clock_ % Opl2Stretch::kLongest)),
          .tremolo = Tremolo(clock_, HasDeepTremolo()),
          .vibrato = Vibrato(clock_, HasDeepVibrato())};
}

bool Opl2Chip::SmallDrumsSound() const {
  return std::any_of(channels_.begin() + kOplHiHatSnareChannel, channels_.end(), [](const Channel& channel) {
    return channel.modulator.IsSounding() || channel.carrier.IsSounding();
  });
}

void Opl2Chip::GenerateMelody(const Opl2Stretch& stretch, std::span<int32_t> samples) {
  std::array<Channel*, kOplChannelCount> sounding;
  size_t count = 0;
  for (Channel& channel : std::span(channels_).first(MelodicChannelCount())) {
    if (channel.IsSounding()) {
      channel.Begin(stretch);
      sounding[count++] = &channel;
    } else {
      channel.Skip(stretch.clock, stretch.count);
    }
  }
  // With feedback each sample waits for the one before. Taking the channels in turn fills that wait.
  for (int sample = 0; sample < stretch.count; ++sample) {
    int32_t sum = 0;
    for (Channel* channel : std::span(sounding).first(count)) sum += channel->NextOutput(sample);
    samples[sample] = sum;
  }
}

// Only the carrier is heard, even where the connection is additive.
void Opl2Chip::AddBassDrum(const Opl2Stretch& stretch, std::span<int32_t> samples) {
  Channel& drum = channels_[kOplBassDrumChannel];
  if (!drum.carrier.IsSounding()) return drum.Skip(stretch.clock, stretch.count);
  drum.Begin(stretch);
  for (int sample = 0; sample < stretch.count; ++sample) {
    const int modulation = drum.NextModulatorOutput(sample);
    samples[sample] += kDrumGain * drum.carrier.NextOutput(sample, drum.is_additive ? 0 : modulation);
  }
}

void Opl2Chip::AddSmallDrums(const Opl2Stretch& stretch, std::span<int32_t> samples) {
  const std::span channels = std::span(channels_).subspan(kOplHiHatSnareChannel);
  if (!SmallDrumsSound()) {
    for (Channel& channel : channels) channel.Skip(stretch.clock, stretch.count);
    return;
  }
  for (Channel& channel : channels) channel.Begin(stretch);
  Opl2Operator& hi_hat = channels_[kOplHiHatSnareChannel].modulator;
  Opl2Operator& snare = channels_[kOplHiHatSnareChannel].carrier;
  Opl2Operator& tom_tom = channels_[kOplTomCymbalChannel].modulator;
  Opl2Operator& cymbal = channels_[kOplTomCymbalChannel].carrier;
  for (int sample = 0; sample < stretch.count; ++sample) {
    const int hi_hat_phase = hi_hat.NextPhase();
    const int metal = MetalBit(hi_hat_phase, cymbal.NextPhase());
    const int noise = NextNoise();
    // The snare drum takes its pitch from the hi-hat, an octave up. Its own phase runs on unused.
    snare.NextPhase();
    samples[sample] += kDrumGain * (hi_hat.OutputAt(sample, HiHatPhase(metal, noise)) +
                                    snare.OutputAt(sample, SnarePhase(Bit(hi_hat_phase, 8), noise)) +
                                    tom_tom.NextOutput(sample) + cymbal.OutputAt(sample, CymbalPhase(metal)));
  }
}

// A shift register of 23 bits.
int Opl2Chip::NextNoise() {
  noise_ = noise_ >> 1 | (Bit(noise_, 0) ^ Bit(noise_, 14)) << 22;
  return Bit(noise_, 0);
}

void Opl2Chip::Channel::Begin(const Opl2Stretch& stretch) {
  modulator.Begin(stretch);
  carrier.Begin(stretch);
}

void Opl2Chip::Channel::Skip(int64_t clock, int64_t count) {
  modulator.Skip(clock, count);
  carrier.Skip(clock, count);
  modulator_outputs = {};
}

// Feeding back two samples, not one, keeps the loop from ringing at half the sample rate.
inline int Opl2Chip::Channel::NextModulatorOutput(int sample) {
  const int feedback = (modulator_outputs[0] + modulator_outputs[1]) * feedback_factor >> 9;
  modulator_outputs = {modulator.NextOutput(sample, feedback), modulator_outputs[0]};
  return modulator_outputs[0];
}

inline int Opl2Chip::Channel::NextOutput(int sample) {
  const int first = NextModulatorOutput(sample);
  return is_additive ? first + carrier.NextOutput(sample) : carrier.NextOutput(sample, first);
}
