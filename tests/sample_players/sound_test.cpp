// What the sample players sound.
#include <cmath>
#include <csignal>
#include <numbers>

#include "tests/support/player_test.h"
#include "tests/support/voc_fixtures.h"
#include "tests/support/wav_fixtures.h"

using SampleSound = PlayerTest;

namespace {

// A sine obeys x[n-1] + x[n+1] = 2 cos(w) x[n]; a lost, doubled or late sample anywhere breaks that.
double LargestBreak(std::span<const float> samples, double hertz) {
  constexpr size_t kStride = 8;
  const double factor = 2 * std::cos(2 * std::numbers::pi * hertz * kStride / Recording::kRate);
  double largest = 0;
  for (size_t n = kStride; n + kStride < samples.size(); ++n) {
    largest = std::max(largest, std::abs(samples[n - kStride] + samples[n + kStride] - factor * samples[n]));
  }
  return largest;
}

void ExpectUnbrokenTone(const Recording& recording, double hertz, double seconds) {
  const auto sounds = recording.Sounds(0.1);
  ASSERT_EQ(sounds.size(), 1);
  const auto [start, end] = sounds[0];
  EXPECT_NEAR(end - start, seconds, 0.001);
  EXPECT_NEAR(recording.Pitch(start, start + 0.5), hertz, 0.5);
  EXPECT_NEAR(recording.AmplitudeAt(hertz, start, start + 0.5), 0.8, 0.02);
  EXPECT_LT(LargestBreak(recording.Samples(start + 0.01, end - 0.01), hertz), 0.05);
}

ByteBuffer AsStereo16(const ByteBuffer& samples) {
  ByteWriter frames;
  for (const uint8_t sample : samples) frames.U8(0).U8(sample ^ 0x80).U8(0).U8(sample ^ 0x80);
  return frames.Done();
}

}  // namespace

TEST_F(SampleSound, ALoadedWavCrossesThe64KBLinesUnbroken) {
  Put("a.wav", Wav(Tone(1000, 62500, 150000), 62500));
  const Performance played = Play({"zirpon", "a"});
  EXPECT_EQ(played.exit_code, 0);
  ExpectUnbrokenTone(played.sound, 1000, 2.4);

  const ByteBuffer first = Get(Outside("sound.wav"));
  Play({"zirpon"}, "", {.environment = {{"BLASTER", "A240 I10 D5"}}});
  EXPECT_TRUE(Get(Outside("sound.wav")) == first);
}

TEST_F(SampleSound, AStreamIsReducedAndEndsWithItsDataChunk) {
  Put("a.wav", Riff(FormatChunk(50000, 16, 2) + Chunk("LIST", Noise(33)) + ByteBuffer{0} +
                    Chunk("data", AsStereo16(Tone(1000, 50000, 170000))) + Chunk("junk", Noise(5000))));
  const Performance played = Play({"zirpon", "a"}, "1=s");
  EXPECT_THAT(played.out, EndsWith("Momentan kann keine Dos-Shell geöffnet werden.\n"));
  ExpectUnbrokenTone(played.sound, 1000, 3.4);
}

TEST_F(SampleSound, AChainOfVocBlocksJoinsAlsoWhereTheRateChanges) {
  const ByteBuffer tone = Tone(250, 10000, 2000);
  ByteBuffer pieces = VocSound({});
  for (auto piece = tone.begin(); piece != tone.end(); piece += 25)
    pieces = pieces + VocBlock(2, {piece, piece + 25});
  // 65536 - 256000000 / (2 × 5000): the two channels' 5000 Hz, whose bytes the card plays as 10000 Hz mono.
  const ByteBuffer stereo_5000 = VocBlock(8, {0x00, 0x9C, 0, 1});
  const struct {
    const char* what;
    ByteBuffer blocks;
    double seconds;
  } cases[] = {
      {"continuations and a new rate", pieces + VocSound(Tone(250, 20000, 8000), 206), 0.6},
      {"a continuation at a stereo rate", stereo_5000 + VocBlock(2, Tone(250, 10000, 5000)), 0.5},
  };
  for (const auto& [what, blocks, seconds] : cases) {
    SCOPED_TRACE(what);
    Put("a.voc", Voc(blocks));
    ExpectUnbrokenTone(Play({"tolvan"}).sound, 250, seconds);
  }
}

TEST_F(SampleSound, RepeatsAndSilencesTakeTheirTime) {
  const ByteBuffer silence = VocBlock(3, {LowByte(1999), HighByte(1999), k10kHz});
  Put("a.voc", Voc(VocBlock(6, {3, 0}) + VocSound(Tone(500, 10000, 1000)) + silence + VocBlock(7) +
                   VocSound(Tone(800, 10000, 3000))));
  const Recording recording = Play({"tolvan"}).sound;
  const auto sounds = recording.Sounds(0.1);
  ASSERT_EQ(sounds.size(), 3);
  EXPECT_NEAR(sounds[1].start - sounds[0].start, 0.3, 0.001);
  EXPECT_NEAR(sounds[2].end - sounds[0].start, 0.9, 0.001);
  EXPECT_NEAR(recording.Pitch(sounds[2].start, sounds[2].end), 800, 1);
}

// The file is long enough to be split at a 64 KB line, and goes on in a continuation block.
TEST_F(SampleSound, AdpcmSoundsAsFfmpegDecodesIt) {
  for (const uint8_t packing : {1, 2, 3}) {
    Put("a.voc", Voc(VocSound(ByteBuffer{0x80} + Noise(62000), 240, packing) + VocBlock(2, Noise(2000, 2))));
    // ffmpeg gives these packings half the level of 8-bit samples.
    const Outcome decoded = Run({"ffmpeg", "-i", "a.voc", "-af", "volume=2", "-f", "u8", "-"});
    Put("a.wav", Wav(AsBytes(decoded.out), 62500));
    const Recording adpcm = Play({"tolvan"}).sound;
    const Recording plain = Play({"zirpon"}).sound;
    ASSERT_GT(plain.Level(1, 2), 0.05);
    EXPECT_NEAR(adpcm.Duration(), plain.Duration(), 0.003);
    const auto ours = adpcm.Samples(0, plain.Duration() - 0.01);
    const auto theirs = plain.Samples(0, plain.Duration() - 0.01);
    EXPECT_TRUE(std::equal(ours.begin(), ours.end(), theirs.begin(), theirs.end())) << int{packing};
  }
}

TEST_F(SampleSound, KeysPauseRestartAndStop) {
  Put("a.voc", Voc(VocSound(Tone(500, 10000, 10000))));
  const struct {
    const char* keys;
    std::vector<double> lengths;
  } cases[] = {{"0.403=p 1=P", {0.3, 0.7}}, {"0.403=p", {0.3}},     {"0.603=esc", {0.5}},
               {"0.603=r", {1.5}},          {"2=l 4=r", {1, 1, 1}}, {"0.3=down 0.4=pgdn", {1}}};
  for (const auto& [keys, lengths] : cases) {
    std::vector<double> heard;
    for (const auto& sound : Play({"tolvan"}, keys).sound.Sounds(0.1)) heard.push_back(sound.Length());
    EXPECT_THAT(heard, testing::Pointwise(testing::DoubleNear(0.005), lengths)) << keys;
  }
}

TEST_F(SampleSound, AnEndlessSoundGetsEscAfterAnHour) {
  Put("a.voc", Voc(VocBlock(6, {0xFF, 0xFF}) + VocBlock(3, {0xFF, 0xFF, 1}) + VocBlock(7)));
  const Outcome run = Run({"tolvan", "-o"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_THAT(run.err, HasSubstr("Stunde"));
}

// As other recorders do, a recording cut off by a signal is a whole WAV of what was heard up to it, and it
// takes the place of an earlier file of its name.
TEST_F(SampleSound, ASignalFinishesTheRecordingInPlaceOfAnEarlierOne) {
  Put("a.voc", Voc(VocSound(Tone(500, 10000, 1000))));
  const Recording uncut = Play({"tolvan"}).sound;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    Put("out.wav", Wav(Noise(5000)));
    Run({"tolvan"},
        {.environment = {{"FERNOKS_AUDIO", "out.wav"}}, .signal_after = "A.VOC", .signal = signal});
    EXPECT_THAT(Files(), ElementsAre("a.voc", "out.wav"));
    const ByteBuffer recording = Get("out.wav");
    ASSERT_GE(recording.size(), 44);
    EXPECT_EQ(ByteReader(recording, 4).Le32(), recording.size() - 8);
    EXPECT_EQ(ByteReader(recording, 40).Le32(), recording.size() - 44);
    const ByteBuffer samples(recording.begin() + 44, recording.end());
    EXPECT_TRUE(AsBytes(Run({"sox", "out.wav", "-t", "s16", "-"}).out) == samples);
    EXPECT_TRUE(AsBytes(Run({"ffmpeg", "-v", "error", "-i", "out.wav", "-f", "s16le", "-"}).out) == samples);

    // The signal may come at any point of the tone. Up to there the sound is the uncut one's (but for its
    // last 5 ms, in which the rate converter sees the silence ahead), and after it nothing more sounds.
    const Recording heard(recording);
    const auto sounds = heard.Sounds(0.001, 0.01);
    ASSERT_LE(sounds.size(), 1);
    const double end = sounds.empty() ? 0 : sounds[0].end;
    const auto ours = heard.Samples(0, end);
    const auto theirs = uncut.Samples(0, end);
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i + 240 < ours.size(); ++i) ASSERT_NEAR(ours[i], theirs[i], 0.001) << ours.size() - i;
    EXPECT_LT(heard.Duration() - end, 0.5);
  }
}
