/*
 * Tests an emulated OPL2 sound chip, first by itself and then as a device in a machine. Most tests
 * join small lists of register writes with +, feed them in order to a fresh chip and compare its
 * samples with a formula. Later writes override earlier ones, which is how a test changes one
 * property of a standard voice. The machine tests send the same lists through I/O ports and
 * measure pitch, level and timing in a recording of the mixer's output.
 */
#include "platform/devices/opl2.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "tests/support/player_test.h"

using namespace std::chrono_literals;

namespace {

constexpr double kChipRate = 3579545.0 / 72;
constexpr int kPeak = 4084;
// Amplitude of one channel at full level in a recording, as the channels share the full scale
// evenly.
constexpr double kFullLevel = 1.0 / kOplChannelCount;

struct Write {
  int address, value;
};
using Writes = std::vector<Write>;
using Samples = std::vector<int32_t>;

Writes operator+(Writes first, const Writes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// At full level for as long as its key is down.
Writes Organ(int offset) {
  // Attack 15 with decay 0 and sustain 0 holds the top level, and release 15 ends the note quickly
  // after its key goes up. The low bits of the character select multiple 1, the channel's own
  // pitch.
  return {{kOplCharacter + offset, kOplSustaining | 1},
          {kOplAttackDecay + offset, 0xF0},
          {kOplSustainRelease + offset, 0x0F}};
}

// By default a cycle takes 1024 samples, so that a sample's number is its phase.
Writes Note(int f_number = 0x200, int block = 1, int channel = 0, int key = kOplKeyOn) {
  // The pitch is f_number * 2^block / 2^20 of the chip's rate: 0x200 at block 1 gives 1024 / 2^20,
  // one cycle in 1024 samples. The second register also holds the key, so the same note with key 0
  // is a release that keeps its pitch.
  return {{kOplFrequencyLow + channel, f_number & 0xFF},
          {kOplKeyBlock + channel, key | block << kOplBlockShift | f_number >> 8}};
}

Opl2Chip Chip(const Writes& writes) {
  Opl2Chip chip;
  for (const auto [address, value] : writes) chip.Write(address, value);
  return chip;
}

Samples Generate(Opl2Chip& chip, size_t count) {
  Samples samples(count);
  chip.Generate(samples);
  return samples;
}

Samples Sound(const Writes& writes, size_t count = 1024) {
  Opl2Chip chip = Chip(writes);
  return Generate(chip, count);
}

// Goes by the highest positive sample, so the span has to cover the crest of a wave. Silence comes
// out as infinity.
double DecibelsDown(std::span<const int32_t> samples) {
  return 20 * std::log10(1.0 * kPeak / *std::max_element(samples.begin(), samples.end()));
}

// A cycle has 1024 steps of phase. The half step places them evenly about the zero crossings, so
// step 0 already gives 0.003.
double Sine(double phase) { return std::sin((phase + 0.5) * std::numbers::pi / 512); }

// The error is a fraction of one channel's peak: 0.005 is about 20 units of the chip's output.
double LargestError(const Samples& samples, const std::function<double(int)>& expected) {
  double error = 0;
  for (int i = 0; i < std::ssize(samples); ++i) {
    error = std::max(error, std::abs(1.0 * samples[i] / kPeak - expected(i)));
  }
  return error;
}

// The clock belongs to the caller and runs on from call to call, so that a second measurement
// continues the note where the first one stopped.
double MillisecondsUntil(Opl2Envelope& envelope, int64_t& clock,
                         const std::function<bool(int)>& has_arrived) {
  const int64_t start = clock;
  while (!has_arrived(envelope.Level())) envelope.Skip(clock++, 1);
  return 1000.0 * (clock - start) / kChipRate;
}

class Opl2InMachine : public testing::Test {
 protected:
  Opl2InMachine() { machine_.mixer.SetOutput(std::make_unique<Tape>(wav_)); }

  void Send(const Writes& writes, uint16_t port = kAdLibPort) {
    for (const auto [address, value] : writes) {
      // The first port selects a register and the second one fills it, so the two writes must stay
      // paired and in this order.
      machine_.Out(port, address);
      machine_.Out(port + kOplDataOffset, value);
    }
  }

  // What sounds from now on. The times in the recording begin now, too.
  Recording Record(std::chrono::milliseconds time) {
    // A frame takes four bytes. Frame 100 lies at byte 44 + 400 of the buffer, so cutting at byte
    // 400 leaves 44 bytes of older data in front, just what the recording skips as its header.
    const size_t start = std::chrono::floor<Frames>(machine_.Now()).count() * 4;
    machine_.Wait(time + 20ms);
    return Recording(Bytes(wav_).subspan(start));
  }

  class Tape : public SoundOutput {
   public:
    explicit Tape(ByteBuffer& wav) : wav_(wav) {}
    void Play(std::span<const int16_t> samples) override {
      for (const uint16_t sample : samples) wav_.insert(wav_.end(), {LowByte(sample), HighByte(sample)});
    }
    void Finish() override {}

   private:
    ByteBuffer& wav_;
  };

  // Declared before the machine and so destroyed after it, because the mixer's output holds a
  // reference to this buffer.
  ByteBuffer wav_ = ByteBuffer(44);  // A recording skips its header unread.
  Machine machine_;
  Opl2& opl_ = machine_.Install<Opl2>(SoundBlasterJumpers{.port = 0x240});
};

}  // namespace

TEST(Opl2Chip, HasFourWaveformsOnceTheyAreEnabled) {
  const std::function<double(int)> shapes[] = {
      [](int phase) { return Sine(phase); }, [](int phase) { return std::max(Sine(phase), 0.0); },
      [](int phase) { return std::abs(Sine(phase)); },
      [](int phase) { return phase & 0x100 ? 0 : std::abs(Sine(phase)); }};
  for (int form = 0; form < 4; ++form) {
    // The waveform is chosen before the enabling bit is set, so the chip must keep the choice and
    // yet play a plain sine until then.
    const Writes note = Organ(3) + Writes{{kOplWaveform + 3, form}} + Note();
    EXPECT_LT(LargestError(Sound(note), shapes[0]), 0.005) << form;
    EXPECT_LT(LargestError(Sound(note + Writes{{kOplTest, kOplWaveformEnable}}), shapes[form]), 0.005)
        << form;
  }
}

TEST(Opl2Chip, EveryChannelHasItsOperatorsAndEveryMultipleItsPitch) {
  // Code 0 halves the pitch, and codes 11, 13 and 14 repeat the multiple of a neighbour.
  const double multiples[] = {0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 12, 12, 15, 15};
  const int carriers[] = {3, 4, 5, 11, 12, 13, 19, 20, 21};
  for (int code = 0; code < 16; ++code) {
    const int channel = code % kOplChannelCount;
    const Samples samples = Sound(Organ(carriers[channel]) + Note(0x200, 1, channel) +
                                  Writes{{kOplCharacter + carriers[channel], kOplSustaining | code}});
    // At code 0 the phase moves on only with every second sample, hence the rounding down.
    EXPECT_LT(LargestError(samples, [&](int i) { return Sine(std::floor(i * multiples[code])); }), 0.005)
        << code;
  }
}

TEST(Opl2Chip, TotalLevelAndKeyScalingAttenuateAsTheDataSheetSays) {
  // The low six bits of the level count steps of 0.75 dB: 0x2A is 42 steps, 31.5 dB. The top two
  // bits choose how much higher notes are attenuated, and both parts add up: 0x44 is 4 steps, 3
  // dB, plus 2.625 dB for the key.
  const struct {
    int level, f_number, block;
    double decibels;
  } cases[] = {{0x00, 0x3FF, 7, 0},     {0x01, 0x201, 3, 0.75},   {0x10, 0x201, 3, 12},
               {0x2A, 0x201, 3, 31.5},  {0x40, 0x3FF, 7, 21},     {0x80, 0x3FF, 7, 10.5},
               {0xC0, 0x3FF, 4, 24},    {0x40, 0x0C1, 7, 13.875}, {0x40, 0x241, 4, 9.75},
               {0x44, 0x1C1, 2, 5.625}, {0xC0, 0x101, 1, 0}};
  for (const auto [level, f_number, block, decibels] : cases) {
    // The lowest note takes about 2040 samples for a cycle, so 4096 are sure to hold a crest. The
    // tolerance grows with the attenuation because quiet samples are rounded more coarsely.
    EXPECT_NEAR(DecibelsDown(Sound(Organ(3) + Writes{{kOplLevel + 3, level}} + Note(f_number, block), 4096)),
                decibels, 0.01 + decibels / 150)
        << level << ' ' << f_number;
  }
}

TEST(Opl2Chip, TheModulatorBendsTheCarrierOrSoundsBesideIt) {
  // The modulator runs at multiple 3, and level 32 takes 24 dB off it, which leaves a sixteenth.
  // It then bends the carrier's phase by about 255 steps, a quarter of a cycle.
  const Writes pair = Organ(0) + Organ(3) + Writes{{kOplCharacter, 0x23}, {kOplLevel, 32}} + Note();
  // At full level it would bend the phase by four cycles each way.
  EXPECT_LT(LargestError(Sound(pair), [](int i) { return Sine(i + kPeak / 16.0 * Sine(3 * i)); }), 0.02);
  EXPECT_LT(LargestError(Sound(pair + Writes{{kOplFeedbackConnection, kOplAdditive}}),
                         [](int i) { return Sine(i) + Sine(3 * i) / 16; }),
            0.005);
}

TEST(Opl2Chip, FeedbackDoublesFromASixteenthOfPi) {
  for (int feedback = 1; feedback <= 7; ++feedback) {
    // Each step is made up for by 6 dB less level.
    const int halvings = std::max(feedback - 3, 0);
    // The lowest bit selects the additive connection, which makes the modulator itself audible.
    // Level 8 is 6 dB, so at feedback 7 four halvings leave a sixteenth of the amplitude.
    const Samples samples = Sound(
        Organ(0) + Note() + Writes{{kOplLevel, 8 * halvings}, {kOplFeedbackConnection, feedback << 1 | 1}});
    const auto expected = [&](int i) {
      // Each sample is predicted from the chip's own previous one, so errors do not pile up.
      // Feedback 1 bends by 32 steps, a sixteenth of pi. From 3 on the bend stays at 128 steps, as
      // the lower level cancels the stronger feedback: 2048 / 16 at feedback 7.
      return Sine(i + (i < 2 ? 0 : samples[i - 1] * 1.0 / kPeak * (16 << feedback))) / (1 << halvings);
    };
    EXPECT_LT(LargestError(samples, expected), 0.04 / (1 << halvings)) << feedback;
  }
}

TEST(Opl2Envelope, TakesTheTimesOfTheDataSheet) {
  // For rates 4 to 7: the whole attack, and the decay from 90 % to 10 %.
  const double attacks[] = {2826.24, 2252.80, 1884.16, 1597.44};
  const double decays[] = {8212.48, 6574.08, 5509.12, 4730.88};
  // Four rates further on, everything takes half as long: rate 9 uses the second column divided by
  // 2. Below rate 4 the shift would be negative.
  for (int rate = 4; rate < 60; ++rate) {
    Opl2Envelope envelope;
    // The sustain level lies far beyond 106, so the decay cannot stop before the measurement ends.
    envelope.SetShape({.attack_rate = rate, .decay_rate = rate, .sustain_level = 496});
    envelope.KeyOn();
    int64_t clock = 0;
    const double attack = attacks[rate % 4] / (1 << (rate / 4 - 1));
    const double decay = decays[rate % 4] / (1 << (rate / 4 - 1));
    const double took = MillisecondsUntil(envelope, clock, [](int level) { return level == 0; });
    EXPECT_NEAR(took, attack, attack * 0.07 + 0.03) << rate;
    // A level is 0.1875 dB, so 5 is about 0.9 dB down, or 90 %, and 106 about 20 dB, or 10 %.
    MillisecondsUntil(envelope, clock, [](int level) { return level >= 5; });
    const double fell = MillisecondsUntil(envelope, clock, [](int level) { return level >= 106; });
    EXPECT_NEAR(fell, decay, decay * 0.03 + 0.03) << rate;
  }
}

TEST(Opl2Chip, ANoteHoldsItsSustainLevelUnlessItIsPercussive) {
  // The upper digit of the second value is the sustain level in steps of 3 dB, except that 15 is
  // silence. Without the sustaining bit 0x20 the note falls on at its release rate while the key
  // is down, but release 0 holds it even so.
  const struct {
    int character, sustain_release;
    double decibels;  // Below zero for silence.
  } cases[] = {{0x21, 0x0F, 0},  {0x21, 0x4F, 12}, {0x21, 0xAF, 30},
               {0x21, 0xF0, -1}, {0x01, 0x40, 12}, {0x01, 0x4C, -1}};
  for (const auto [character, sustain_release, decibels] : cases) {
    Opl2Chip chip = Chip(Writes{{0x23, character}, {0x63, 0xFC}, {0x83, sustain_release}} + Note());
    // Gives the decay time to reach the sustain level before anything is measured.
    Generate(chip, 2000);
    EXPECT_EQ(chip.IsSounding(), decibels >= 0) << sustain_release;
    const Samples held = Generate(chip, 1024);
    if (decibels < 0) {
      EXPECT_EQ(held, Samples(1024));
    } else {
      EXPECT_NEAR(DecibelsDown(held), decibels, 0.2) << sustain_release;
    }
  }
}

TEST(Opl2Chip, HigherNotesReleaseFaster) {
  // The rate added is block * 2 plus one bit of the f_number, or a quarter of that without the
  // 0x10 bit in the character. Block 7 with 0x200 gives 15, or 3. Note select takes the bit 0x100
  // in place of 0x200.
  const struct {
    int character, mode, f_number, block, added_rate;
  } cases[] = {{0x21, 0, 0x100, 1, 0},
               {0x21, 0, 0x200, 7, 3},
               {0x31, 0, 0x100, 2, 4},
               {0x31, 0, 0x200, 2, 5},
               {0x31, 0, 0x300, 7, 15},
               {0x31, kOplNoteSelect, 0x100, 2, 5},
               {0x31, kOplNoteSelect, 0x200, 2, 4}};
  for (const auto [character, mode, f_number, block, added_rate] : cases) {
    Opl2Chip chip = Chip(Organ(3) + Writes{{0x23, character}, {0x83, 0x08}} + Note(f_number, block) +
                         Note(f_number, block, 0, 0) + Writes{{kOplMode, mode}});
    while (chip.IsSounding()) chip.Skip(1);
    // 72 dB at rate 32.
    const double samples = 384.0 * 32 * 4 / ((4 + added_rate % 4) << added_rate / 4);
    EXPECT_NEAR(chip.Clock(), samples, samples / 100) << added_rate;
  }
}

TEST(Opl2Chip, TremoloHasTwoDepthsAt3Point7Hertz) {
  for (const auto& [depth, decibels] : {std::pair(0, 1.0), {kOplDeepTremolo, 4.8}}) {
    Opl2Chip chip = Chip(Organ(3) + Writes{{0x23, 0xA1}, {kOplRhythm, depth}} + Note(0x200, 5));
    for (int half_cycle = 0; half_cycle < 8; ++half_cycle) {
      // Skips to an absolute time, so that the samples generated on the way do not shift later
      // measurements. Even half cycles begin at full level and odd ones at the deepest point; 64
      // samples are one whole cycle of this note.
      chip.Skip(std::lround(half_cycle * kChipRate / 3.7 / 2) - chip.Clock());
      EXPECT_NEAR(DecibelsDown(Generate(chip, 64)), half_cycle % 2 * decibels, 0.15) << half_cycle;
    }
  }
}

TEST(Opl2Chip, SoundsTheSameHoweverItsSamplesAreAskedFor) {
  // Feedback, tremolo, vibrato and a drum are all switched on, so any state that advanced per call
  // instead of per sample would show.
  const Writes music =
      Writes{{0x20, 0xC2}, {0x23, 0xE1}, {0x60, 0x95}, {0x63, 0xB7}, {0x83, 0x44}, {0xC0, 0x0A}} +
      Organ(0x11) + Note(0x155, 3, 7, 0) + Note(0x2AE, 4) + Writes{{kOplRhythm, 0xE1}};
  Opl2Chip chip = Chip(music);
  Samples pieces;
  // Pieces of 0 to 199 samples, so an empty request must change nothing either.
  for (int count = 0; count < 200; ++count) {
    for (const int32_t sample : Generate(chip, count)) pieces.push_back(sample);
  }
  EXPECT_EQ(pieces, Sound(music, pieces.size()));
}

TEST(Opl2Chip, EachDrumSoundsItsOwnOperatorAtDoubleLevel) {
  const struct {
    int key, offset;
    double peak;
  } drums[] = {{kOplBassDrum, 0x13, 1},
               {kOplSnareDrum, 0x14, 1},
               {kOplTomTom, 0x12, 1},
               {kOplCymbal, 0x15, 1},
               {kOplHiHat, 0x11, Sine(0xD0)}};
  const Writes notes = Note(0x200, 2, 6, 0) + Note(0x203, 2, 7, 0) + Note(0x157, 2, 8, 0);
  for (const auto [key, offset, peak] : drums) {
    // Only the operator under test gets an envelope, so the other drums cannot be heard even when
    // struck. The notes have their keys up, which leaves the striking to the rhythm register.
    const auto strike = [&, kit = Organ(offset) + notes](int bits) {
      return Sound(kit + Writes{{kOplRhythm, bits}});
    };
    // Double level is 6 dB above a channel's peak, hence the negative figure. The hi-hat never
    // reaches the crest of the sine and stays at 0.96 of it.
    EXPECT_NEAR(DecibelsDown(strike(kOplRhythmMode | key)), -20 * std::log10(2 * peak), 0.05) << key;
    EXPECT_EQ(strike(kOplRhythmMode | (0x1F & ~key)), Samples(1024)) << key;
    EXPECT_EQ(strike(key), Samples(1024)) << key;
  }
}

TEST(Opl2Chip, AnAdditiveBassDrumIsItsCarrierAlone) {
  // Both operators of channel 6 have envelopes, so a modulator that was added to the sound, as on
  // an ordinary channel, would break the second expectation.
  const Writes drum = Organ(0x10) + Organ(0x13) + Note(0x200, 1, 6, 0) + Writes{{kOplRhythm, 0x30}};
  const auto plain = [](int i) { return 2 * Sine(i); };
  EXPECT_GT(LargestError(Sound(drum), plain), 1);
  EXPECT_LT(LargestError(Sound(drum + Writes{{kOplFeedbackConnection + 6, kOplAdditive}}), plain), 0.01);
}

TEST_F(Opl2InMachine, NotesSoundInTuneAndOnTimeThroughEitherPort) {
  const uint16_t ports[] = {kAdLibPort, 0x248};
  Send(Organ(3));
  for (const uint16_t port : ports) {
    machine_.Wait(100ms);
    EXPECT_FALSE(opl_.IsSounding());
    Send(Note(580, 4), port);
    machine_.Wait(253ms);
    EXPECT_TRUE(opl_.IsSounding());
    Send(Note(580, 4, 0, 0), port);
  }
  machine_.Wait(100ms);
  const Recording sound(wav_);
  const auto notes = sound.Sounds();
  ASSERT_EQ(notes.size(), 2);
  // The second note starts after 100 + 253 + 100 ms. F_number 580 at block 4 is 440 Hz.
  EXPECT_NEAR(notes[0].start, 0.1, 0.0003);
  EXPECT_NEAR(notes[1].start, 0.453, 0.0003);
  EXPECT_NEAR(notes[1].Length(), 0.253, 0.001);
  EXPECT_NEAR(sound.Pitch(0.1, 0.35), 440, 0.1);
  EXPECT_NEAR(sound.AmplitudeAt(440, 0.46, 0.7), kFullLevel, 0.001);
  EXPECT_EQ(sound.Level(0.36, 0.45), 0);
}

TEST_F(Opl2InMachine, VibratoHasTwoDepthsAt6Point1Hertz) {
  Send(Organ(3) + Writes{{0x23, 0x61}} + Note(0x380, 6));
  const double hertz = 0x380 * kChipRate / (1 << 14);
  const double cycle = 1 / 6.07;
  for (const auto& [depth, cents] : {std::pair(0, 7), {kOplDeepVibrato, 14}}) {
    Send({{kOplRhythm, depth}});
    // The vibrato runs on from the start of the machine whatever the notes do, so measuring begins
    // at the next whole cycle.
    const double start = std::ceil(machine_.Elapsed().count() / 1e6 / cycle) * cycle;
    machine_.Wait(700ms);
    const Recording sound(wav_);
    // The pitch is highest in eighth 2 and lowest in eighth 6; eighth 18 is eighth 2 again, two
    // cycles later.
    for (const auto& [eighth, sign] : {std::pair(0, 0), {2, 1}, {6, -1}, {18, 1}}) {
      const double pitch = sound.Pitch(start + eighth * cycle / 8, start + (eighth + 1) * cycle / 8);
      EXPECT_NEAR(1200 * std::log2(pitch / hertz), sign * cents, 1.5) << eighth;
    }
  }
}

TEST_F(Opl2InMachine, TheSnareDrumIsNoiseAroundTwiceThePitchOfTheHiHat) {
  // The hi-hat's operator, 0x11, runs at 220 Hz. The snare's own multiple of 5 must not matter.
  Send(Organ(0x14) + Writes{{0x31, 0x01}, {0x34, 0x25}} + Note(580, 3, 7, 0) + Writes{{kOplRhythm, 0x28}});
  const Recording sound = Record(300ms);
  // Half the samples are a square wave and half are zero.
  EXPECT_NEAR(sound.Pitch(0, 0.3), 440, 1);
  // The drum's double level, present in half the samples, averages to one full level, and a square
  // wave's fundamental is 4 / pi of its height. The effective level is 2 * sqrt(1/2), or sqrt(2).
  EXPECT_NEAR(sound.AmplitudeAt(440, 0, 0.3), kFullLevel * 4 / std::numbers::pi, 0.005);
  EXPECT_NEAR(sound.Level(0, 0.3), kFullLevel * std::numbers::sqrt2, 0.015);
}

TEST_F(Opl2InMachine, TimersRaiseTheirFlagsUntilTheyAreReset) {
  // Timer 1 counts up from its preset every 4 samples, about 80 us, and timer 2 every 16. From
  // 0xF6 timer 2 takes 10 counts, 3.2 ms, which falls between the two readings. Control bits 0x40
  // and 0x20 mask the flags of timers 1 and 2.
  const struct {
    int timer, preset, control;
    std::chrono::microseconds before, after;
    int status;
  } cases[] = {{kOplTimer1, 0xFF, 0x21, 0us, 81us, 0xC6},
               {kOplTimer1, 0x00, 0x01, 20400us, 250us, 0xC6},
               {kOplTimer2, 0xF6, 0x42, 2850us, 400us, 0xA6},
               {kOplTimer1, 0xFF, 0x41, 0us, 1000us, 0x06},
               {kOplTimer2, 0xFF, 0x00, 0us, 1000us, 0x06}};
  for (const auto [timer, preset, control, before, after, status] : cases) {
    // Stopping the timers takes a write of its own, because the one that resets the flags leaves
    // them running.
    Send({{kOplTimerControl, 0x60}, {kOplTimerControl, kOplResetFlags}});
    EXPECT_EQ(machine_.In(0x248), 0x06);
    Send({{timer, preset}, {kOplTimerControl, control}});
    machine_.Pass(before);
    EXPECT_EQ(machine_.In(kAdLibPort), 0x06) << control;
    machine_.Pass(after);
    EXPECT_EQ(machine_.In(kAdLibPort), status) << control;
    // The reset leaves the timer running.
    Send({{kOplTimerControl, kOplResetFlags}});
    machine_.Pass(before + after);
    EXPECT_EQ(machine_.In(kAdLibPort), status) << control;
  }
}

TEST_F(Opl2InMachine, InSpeechModeTimer1StrikesTheKeys) {
  Send(Organ(3) + Writes{{0x83, 0x0E}} + Note(580, 6, 0, 0) +
       Writes{{kOplMode, kOplSpeechMode}, {kOplTimer1, 0}, {kOplTimerControl, kOplStartTimer1}});
  const auto strikes = Record(200ms).Sounds(0.02, 0.005);
  ASSERT_GE(strikes.size(), 9);
  // A preset of 0 makes the timer run out every 256 * 4 = 1024 samples. The first strike comes
  // after one whole period, so the ninth comes after nine.
  EXPECT_NEAR(strikes[8].start, 9 * 1024 / kChipRate, 0.0003);
}
