#include "platform/driver_kit/fm_driver.h"

#include <cmath>
#include <tuple>

#include "platform/devices/sound_blaster.h"

using namespace std::chrono_literals;

namespace {

// What the chip needs to take a value, and what its first timer needs for one step.
constexpr auto kWriteTime = 23us;
constexpr auto kTimerStep = 100us;

constexpr int kWheelCentre = 0x2000;
constexpr double kBendRange = 12;

constexpr double kDecibelsPerLevel = 0.75;
constexpr uint8_t kReleaseRateMask = 0x0F;
constexpr uint8_t kFastestRelease = 15;
// Ends a note within a third of a second, without a click.
constexpr uint8_t kDampedRelease = 8;

// An Ad Lib has the chip at its base port.
uint16_t ChipPort(uint16_t card_port) { return card_port == kAdLibPort ? card_port : card_port + kCardOpl; }

// Volume and expression follow the square law of General MIDI. Velocity does not: the chip's range is too
// small for that.
double Gain(uint8_t velocity, uint8_t volume, uint8_t expression) {
  constexpr double kFull = kLargestDataByte;
  const double of_channel = (volume / kFull) * (expression / kFull);
  return velocity / kFull * of_channel * of_channel;
}

int LevelsOfAttenuation(double gain) {
  return gain > 0 ? std::lround(-20 * std::log10(gain) / kDecibelsPerLevel) : kOplTotalLevelMask;
}

// Block and frequency number, as registers B0h and A0h hold them. The lowest block that will do has the
// finest steps. A note above the chip's 6.2 kHz sounds in its highest octave.
uint16_t PitchWord(double note) {
  constexpr double kHertzPerStep = 49716.0 / (1 << 20);
  constexpr double kLargestNumber = 1023;
  constexpr int kHighestBlock = kOplBlockMask >> kOplBlockShift;
  double number = 440 * std::exp2((note - 69) / 12) / kHertzPerStep;
  int block = 0;
  for (; number > kLargestNumber; ++block) number /= 2;
  return std::min(block, kHighestBlock) << (8 + kOplBlockShift) | std::lround(number);
}

}  // namespace

// Only an OPL2 raises a flag when its timer has run out.
bool FmMusicDriver::Detect(uint16_t port) {
  chip_port_ = ChipPort(port);
  const auto stop_timers = [this] {
    Write(kOplTimerControl, kOplMaskTimer1 | kOplMaskTimer2);
    Write(kOplTimerControl, kOplResetFlags);
  };
  stop_timers();
  const uint8_t before = machine_.In(chip_port_) & kOplStatusFlags;
  Write(kOplTimer1, UINT8_MAX);
  Write(kOplTimerControl, kOplMaskTimer2 | kOplStartTimer1);
  machine_.Pass(kTimerStep);
  const uint8_t after = machine_.In(chip_port_) & kOplStatusFlags;
  stop_timers();
  return before == 0 && after == (kOplStatusIrq | kOplStatusTimer1);
}

void FmMusicDriver::Init(uint16_t port) {
  chip_port_ = ChipPort(port);
  Set(kOplTest, kOplWaveformEnable);
  Set(kOplMode, 0);
  Set(kOplRhythm, 0);
}

// A timbre's own release may be so slow that its note would never end.
void FmMusicDriver::EndSequence() {
  for (Voice& voice : voices_) {
    if (std::exchange(voice.phase, Phase::Unused) != Phase::Unused) Update(voice, kDampedRelease);
  }
}

void FmMusicDriver::Send(MidiChannelMessage message) {
  const uint8_t channel = ChannelOfStatus(message.status);
  switch (message.Kind()) {
    case MidiEventKind::NoteOn: return NoteOn(channel, message.data1, message.data2);
    case MidiEventKind::NoteOff: return NoteOff(channel, message.data1);
    case MidiEventKind::ControlChange:
      return Control(channel, static_cast<MidiController>(message.data1), message.data2);
    case MidiEventKind::PitchWheel:
      channels_[channel].bend =
          ((message.data2 << 7 | message.data1) - kWheelCentre) * kBendRange / kWheelCentre;
      return UpdateChannel(channel);
    default: return;
  }
}

void FmMusicDriver::NoteOn(uint8_t channel, uint8_t key, uint8_t velocity) {
  const Bytes data = cache_.Find(TimbreOfNote(channel, key, channels_[channel].timbre));
  if (data.empty()) return;
  Voice& voice = *std::min_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) {
    return std::tie(a.phase, a.since) < std::tie(b.phase, b.since);
  });
  // The envelopes start anew only when the key has been up.
  if (voice.phase > Phase::Released) Enter(voice, Phase::Released);
  const FmTimbre timbre = FmTimbre::Parse(data);
  const int note =
      channel == kPercussionChannel ? timbre.transposition : key + static_cast<int8_t>(timbre.transposition);
  voice = {.channel = channel, .key = key, .velocity = velocity, .note = note, .timbre = timbre};
  Enter(voice, Phase::KeyDown);
}

// Without a key, all of the channel's.
void FmMusicDriver::NoteOff(uint8_t channel, std::optional<uint8_t> key) {
  for (Voice& voice : voices_) {
    if (voice.phase != Phase::KeyDown || voice.channel != channel || (key && voice.key != *key)) continue;
    Enter(voice, channels_[channel].pedal_is_down ? Phase::HeldByPedal : Phase::Released);
  }
}

void FmMusicDriver::Control(uint8_t channel, MidiController controller, uint8_t value) {
  Channel& state = channels_[channel];
  switch (controller) {
    case MidiController::Volume: state.volume = value; break;
    case MidiController::Expression: state.expression = value; break;
    case MidiController::Sustain: return SetPedal(channel, value >= kMidiPedalDown);
    case MidiController::AllNotesOff: return NoteOff(channel, std::nullopt);
    case MidiController::ResetControllers:
      SetPedal(channel, false);
      state = {.timbre = state.timbre, .volume = state.volume};
      break;
    default: return;
  }
  UpdateChannel(channel);
}

void FmMusicDriver::SetPedal(uint8_t channel, bool is_down) {
  channels_[channel].pedal_is_down = is_down;
  if (is_down) return;
  for (Voice& voice : voices_) {
    if (voice.phase == Phase::HeldByPedal && voice.channel == channel) Enter(voice, Phase::Released);
  }
}

void FmMusicDriver::Enter(Voice& voice, Phase phase) {
  voice.phase = phase;
  voice.since = ++phase_changes_;
  Update(voice);
}

void FmMusicDriver::UpdateChannel(uint8_t channel) {
  for (const Voice& voice : voices_) {
    if (voice.phase != Phase::Unused && voice.channel == channel) Update(voice);
  }
}

// Brings a voice's registers into line with its note and its channel.
void FmMusicDriver::Update(const Voice& voice, uint8_t slowest_release) {
  const size_t number = &voice - voices_.data();
  const Channel& channel = channels_[voice.channel];
  const double gain = Gain(voice.velocity, channel.volume, channel.expression);
  // The lowest level can still be heard, so for silence the key goes up.
  const bool is_keyed = voice.phase > Phase::Released && gain > 0;
  if (gain == 0) slowest_release = kFastestRelease;

  // The level of an operator that modulates sets the colour of the tone, not its loudness.
  const int attenuation = LevelsOfAttenuation(gain);
  const bool is_additive = voice.timbre.feedback_connection & kOplAdditive;
  const uint8_t modulator = kOplModulatorOffsets[number];
  UpdateOperator(modulator, voice.timbre.modulator, is_additive ? attenuation : 0, slowest_release);
  UpdateOperator(modulator + kOplCarrierOffset, voice.timbre.carrier, attenuation, slowest_release);
  Set(kOplFeedbackConnection + number, voice.timbre.feedback_connection & (kOplFeedbackMask | kOplAdditive));

  const uint16_t pitch = PitchWord(voice.note + channel.bend);
  Set(kOplFrequencyLow + number, LowByte(pitch));
  Set(kOplKeyBlock + number, HighByte(pitch) | (is_keyed ? kOplKeyOn : 0));
}

void FmMusicDriver::UpdateOperator(uint8_t offset, const FmTimbre::Operator& settings, int attenuation,
                                   uint8_t slowest_release) {
  const int level = std::min<int>((settings.level & kOplTotalLevelMask) + attenuation, kOplTotalLevelMask);
  const int release = std::max<int>(settings.sustain_release & kReleaseRateMask, slowest_release);
  Set(kOplCharacter + offset, settings.character);
  Set(kOplLevel + offset, (settings.level & kOplKeyScaleLevelMask) | level);
  Set(kOplAttackDecay + offset, settings.attack_decay);
  Set(kOplSustainRelease + offset, (settings.sustain_release & ~kReleaseRateMask) | release);
  Set(kOplWaveform + offset, settings.waveform & kOplWaveformMask);
}

void FmMusicDriver::Set(uint8_t address, uint8_t value) {
  if (std::exchange(written_[address], value) != value) Write(address, value);
}

void FmMusicDriver::Write(uint8_t address, uint8_t value) {
  machine_.Out(chip_port_, address);
  machine_.Out(chip_port_ + kOplDataOffset, value);
  machine_.Pass(kWriteTime);
}
