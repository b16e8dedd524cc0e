/*
 * Runs the player programs as a user would and judges them from outside. A test puts a sound file
 * into the work directory, starts a program on it, and then looks at the recorded sound, the
 * traced port writes, or the text and exit code. Play, Trace and Run start a process of their own
 * each time, so a test that needs both sound and ports runs its command twice. Most expectations
 * sit in tables whose rows hold a command line and its result.
 */
#include <cmath>
#include <csignal>

#include "common/hex_text.h"
#include "platform/dos/text.h"
#include "tests/support/player_test.h"
#include "tests/support/wav_fixtures.h"

using testing::PrintToString;

namespace {

constexpr char kBadRate[] = "Sampling Rate ist ungültig.\n";

ByteBuffer Snd(uint16_t rate, const ByteBuffer& samples) {
  return ByteWriter().Le16(0).Le16(rate).Le32(0).Append(samples).Done();
}

// Drops the first line of the output. Without a line break find gives npos, npos + 1 is 0, and the
// whole text comes back.
std::string BehindBanner(const Outcome& outcome) { return outcome.out.substr(outcome.out.find('\n') + 1); }

// How far the tone stands above the strongest other component from 100 Hz to 8 kHz, in decibels.
double Purity(const Recording& sound, double hertz) {
  // Pitch only finds where the strongest component lies; AmplitudeAt then measures it at that
  // exact frequency, so both sides of the ratio are on the same scale.
  const auto strongest = [&](double lowest, double highest) {
    return sound.AmplitudeAt(sound.Pitch(0.1, 0.9, lowest, highest), 0.1, 0.9);
  };
  // The 30 Hz on either side keep the tone's own flanks out of the comparison.
  const double other = std::max(strongest(100, hertz - 30), strongest(hertz + 30, 8000));
  // 20 dB, the least that the tests accept, is a tone ten times as strong as anything else.
  return 20 * std::log10(strongest(hertz - 30, hertz + 30) / other);
}

class Piepril : public PlayerTest {
 protected:
  // "port=value", without the ends of interrupts.
  std::string Writes(const Words& command) const {
    std::string writes;
    for (const PortWrite& write : Trace(command)) {
      // A space follows every entry, the last one too, so expected strings must end in one and can
      // simply be joined.
      if (write.port != 0x20) writes += Concat(HexByteText(write.port), '=', HexByteText(write.value), ' ');
    }
    return writes;
  }
};

}  // namespace

TEST_F(Piepril, AToneHasItsPitchAndLength) {
  // A speed of 0.5 belongs to methods that pace themselves by the processor: told 66 MHz, they
  // take twice as long. The timer method ignores the megahertz, so its -m66 row stays at 1.
  const struct {
    Words command;
    uint32_t rate;
    double speed = 1;
  } cases[] = {{{"piepril", "a"}, 11025},
               {{"piepril", "a", "-m66"}, 8000},
               {{"piepril", "a"}, 22050},
               {{"piepril", "a", "-1"}, 11025},
               {{"piepril", "a", "-1"}, 44100},
               // The timer counts 1193181 Hz div 89000 = 13 a tick: 45891 Hz.
               {{"piepril", "a"}, 44500, 1193181.0 / 26 / 44500},
               {{"piepril", "-M66", "a", "-1"}, 11025, 0.5},
               {{"piepril", "a", "-2"}, 11025},
               {{"piepril", "a", "-2"}, 22050},
               {{"piepril", "a", "-2", "-m66"}, 11025, 0.5},
               {{"piepril14", "a"}, 11025},
               {{"piepril14", "a", "-s9000"}, 8000},
               {{"piepril13", "a.wav"}, 11025},
               {{"piepril13", "a.wav", "8000", "66"}, 11025, 0.5},
               {{"piepril12", "a.wav"}, 11025}};
  for (const auto& [command, rate, speed] : cases) {
    SCOPED_TRACE(PrintToString(command) + Concat(rate));
    // As many samples as the rate make one second of sound.
    Put("a.wav", Wav(Tone(1000, rate, rate), rate));
    const Performance performance = Play(command);
    EXPECT_EQ(performance.exit_code, 0);
    EXPECT_NEAR(performance.sound.Pitch(0.1, 0.9), 1000 * speed, 20 * speed);
    EXPECT_GT(performance.sound.Level(0.1, 0.9), 0.02);
    const auto sounds = performance.sound.Sounds();
    // Stops here unless there is exactly one sound, because sounds[0] is read next. One sound also
    // means no pause longer than 20 ms.
    ASSERT_EQ(sounds.size(), 1);
    // At half speed the tone lasts 2 s, and 2 * 0.5 is 1 again.
    EXPECT_NEAR(sounds[0].Length() * speed, 1, 0.03);
    // The tone has to stay below 0.95 of full scale throughout, so a loud click at the start or
    // end fails.
    EXPECT_THAT(performance.sound.Sounds(0.95), IsEmpty());
  }
}

TEST_F(Piepril, PulseWidthsGiveACleanToneUpToFullScale) {
  for (const double amplitude : {0.1, 0.8, 1.0}) {
    Put("a", Tone(1000, 11025, 11025, amplitude));
    EXPECT_GT(Purity(Play({"piepril", "a"}).sound, 1000), 20) << amplitude;
    EXPECT_GT(Purity(Play({"piepril", "a", "-1"}).sound, 1000), 20) << amplitude;
  }
}

TEST_F(Piepril, PlaysTheFilesOfOtherToolsAndRawDataAtTheFirstRateGiven) {
  for (const std::string name : {"a.voc", "a.wav", "a.u8"}) {
    ASSERT_EQ(Run({"sox", "-n", "-r8000", "-b8", "-c1", name, "synth", "0.5", "sine", "700"}).exit_code, 0);
    // The .u8 file has no head, so the first rate must win over -s9000, which would give 700 *
    // 9000 / 8000 = 787 Hz. For the other two the rate in the file must win over both options.
    const Words command = {"piepril", name == "a.u8" ? "-S8000" : "-s20000", "-s9000", name};
    EXPECT_NEAR(Play(command).sound.Pitch(0.1, 0.4), 700, 7) << name;
  }
}

TEST_F(Piepril, PlaysA16BitOrStereoWavAtItsPitchAndLength) {
  const struct {
    std::string player, bits, channels;
  } cases[] = {{"piepril", "-b16", "-c1"},   {"piepril", "-b8", "-c2"},   {"piepril", "-b16", "-c2"},
               {"piepril14", "-b16", "-c1"}, {"piepril14", "-b8", "-c2"}, {"piepril13", "-b16", "-c2"}};
  for (const auto& [player, bits, channels] : cases) {
    SCOPED_TRACE(player + bits + channels);
    ASSERT_EQ(Run({"sox", "-n", "-r8000", bits, channels, "a.wav", "synth", "0.5", "sine", "700"}).exit_code,
              0);
    // Stereo frames or 16-bit samples played byte by byte would last 1 s or more instead of 0.5.
    const Performance performance = Play({player, "a.wav"});
    EXPECT_NEAR(performance.sound.Pitch(0.1, 0.4), 700, 7);
    const auto sounds = performance.sound.Sounds();
    ASSERT_EQ(sounds.size(), 1);
    EXPECT_NEAR(sounds[0].Length(), 0.5, 0.03);
  }
}

TEST_F(Piepril, SpaceRepeatsEscEndsAndOtherKeysDoNothing) {
  // Two tones of 2205 / 11025 = 0.2 s each, so one pass takes 0.4 s and the pitch tells how far it
  // has come.
  Put("a", Tone(500, 11025, 2205) + Tone(2000, 11025, 2205));
  // Space at 0.3 starts a second pass that ends at 0.7; the silence after it lasts until the space
  // at 1. Esc at 1.1 ends the program, so the last space has no effect.
  const Performance performance = Play({"piepril", "a"}, "0.1=q 0.3=space 0.8=up 1=space 1.1=esc 2=space");
  EXPECT_EQ(BehindBanner(performance), "Space - Soundeffekt wiederholen\nESC   - Soundeffekt abbrechen\n");
  const std::pair<double, double> tones[] = {{0.1, 500}, {0.2, 2000}, {0.3, 500}, {0.6, 2000}, {1, 500}};
  for (const auto& [time, hertz] : tones) {
    EXPECT_NEAR(performance.sound.Pitch(time + 0.01, time + 0.09), hertz, 10) << time;
  }
  EXPECT_EQ(performance.sound.Level(0.75, 0.99), 0);
  EXPECT_NEAR(performance.sound.Duration(), 1.1, 0.06);
}

TEST_F(Piepril, EachMethodWritesItsPortSequence) {
  Put("a", {0, 128, 255});
  Put("b", {0, 128});
  Put("none", Wav({}));
  // Samples 0, 128 and 255 scaled to 54 are 0, 27 and 54, or 00, 1B and 36 in hex, each written
  // twice.
  const std::string pulses = "42=00 42=00 42=1B 42=1B 42=36 42=36 ";
  const std::string on = "61=03 ";
  const std::string off = "61=00 ";
  const std::string duty_start = "43=B8 42=01 42=00 " + off;
  // A count of 0 means 65536 to the timer, which brings back the 18.2 Hz clock.
  const std::string timer_end = "43=34 40=00 40=00 " + off + "43=B6 ";
  // The value after 43=34 is the timer count for half a sample: 1193181 div (2 * 11025) = 54 =
  // 36h, and for the empty WAV at 8000 Hz 74 = 4Ah.
  const std::pair<Words, std::string> cases[] = {
      {{"piepril", "a"}, "43=90 " + on + "43=34 40=36 40=00 " + pulses + timer_end},
      {{"piepril", "none"}, "43=90 " + on + "43=34 40=4A 40=00 " + timer_end},
      {{"piepril", "a", "-1"}, "43=90 " + on + pulses + off + "43=B6 "},
      {{"piepril14", "a", "-2"}, "43=90 " + on + pulses + off + "43=B6 "},
      // Five steps a sample.
      {{"piepril", "b", "-2", "-1", "-m8", "-s22050"},
       duty_start + off + off + off + off + on + off + off + on + off + off + off},
      {{"piepril13", "b", "22050", "8"},
       duty_start + off + off + on + off + off + off + on + off + on + off + off},
      {{"piepril13", "none"}, ""},
      {{"piepril12", "b", "22050", "junk"},
       "43=B6 42=01 42=00 " + on + off + on + off + on + off + on + off + on + off}};
  for (const auto& [command, writes] : cases) EXPECT_EQ(Writes(command), writes) << PrintToString(command);
}

TEST_F(Piepril, AWavCutShortInItsHeadIsKnownAndPlaysNothing) {
  // The rate field ends the 28th byte.
  ByteBuffer head = Wav(Noise(100), 9000);
  // The samples would start at byte 44, so nothing playable is left.
  head.resize(28);
  Put("a", head);
  for (const std::string program : {"piepril", "piepril14", "piepril13"}) {
    const Performance performance = Play({program, "a"});
    EXPECT_THAT(BehindBanner(performance), StartsWith(" ■ WAV-Format erkannt.(9000 Hz)\n")) << program;
    EXPECT_EQ(performance.exit_code, 0) << program;
    EXPECT_THAT(performance.sound.Sounds(0.001), IsEmpty()) << program;
    auto writes = Trace({program, "a"});
    // Set-up writes to other ports are allowed; only port 42h would carry samples.
    std::erase_if(writes, [](const PortWrite& write) { return write.port != 0x42; });
    EXPECT_THAT(writes, IsEmpty()) << program;
  }
}

TEST_F(Piepril, ASignalLeavesTimerAndSpeakerAsEscDoes) {
  Put("a", Tone(1000, 11025, 100));
  // The word ends the key help, so the signal comes once that text is out. Standard input stays
  // open and silent meanwhile.
  const RunOptions options = {
      .environment = {{"FERNOKS_TRACE", "trace"}}, .signal_after = "abbrechen", .signal = SIGINT};
  // The program must restore the hardware and still die of the signal, not exit with a code.
  EXPECT_EQ(Run({"piepril", "a"}, options).signal, SIGINT);
  EXPECT_THAT(AsText(Get("trace")),
              testing::MatchesRegex(".*43 34\n.* 40 00\n.* 40 00\n.* 61 00\n.* 43 B6\n"));
}

TEST_F(Piepril, RefusesBadValuesBeforeAnyPortIsTouched) {
  Put("a", {128});
  Put("zero", Snd(0, {128}));
  // The low 16 bits of this rate are 8000, so a reader that drops the upper half would accept it.
  Put("fast", Wav({128}, 0x10000 + 8000));
  // These 12 bytes are enough to be known as a WAV but hold no rate, which then reads as 0.
  Put("riff", ByteWriter().Text("RIFF").Le32(0).Text("WAVE").Done());
  const std::pair<Words, std::string> cases[] = {
      {{"piepril", "a", "-s"}, kBadRate},
      {{"piepril", "a", "-s44501"}, kBadRate},
      {{"piepril", "a", "-s9"}, kBadRate},
      {{"piepril", "a", "-s43", "-1"}, kBadRate},
      {{"piepril", "a", "-s6", "-2"}, kBadRate},
      {{"piepril", "zero"}, kBadRate},
      {{"piepril", "fast"}, kBadRate},
      {{"piepril14", "a", "-s50"}, kBadRate},
      {{"piepril13", "a", "-s8000"}, kBadRate},
      {{"piepril14", "riff"}, " ■ WAV-Format erkannt.(0 Hz)\n" + std::string(kBadRate)},
      {{"piepril12", "a", "0"}, kBadRate},
      {{"piepril", "a", "-m7"}, "Megaherzwert ist ungültig.\n"},
      {{"piepril", "a", "-m101"}, "Megaherzwert ist ungültig.\n"},
      {{"piepril13", "a", "8000", "101"}, "Megaherzwert ist ungültig.\n"},
      {{"piepril", "-s8000"}, "Soundfile nicht gefunden.\n"},
      {{"piepril12", "b"}, "Sounddaten nicht gefunden.\n"}};
  for (const auto& [command, text] : cases) {
    SCOPED_TRACE(PrintToString(command));
    const Outcome outcome = Run(command);
    EXPECT_THAT(outcome.out, EndsWith(text));
    EXPECT_EQ(outcome.exit_code, 1);
    // A second run, traced this time: a refused command must not write to a port even once.
    EXPECT_EQ(Writes(command), "");
  }
  // The nearest accepted neighbours of the refused values above. At 10 Hz the timer count is
  // 1193181 div 20 = 59659; at 9 Hz it would be 66287, too much for 16 bits.
  const Words edges[] = {{"-s10", "-0"}, {"-s44", "-1"}, {"-s7", "-2"},
                         {"-s44500"},    {"-m8", "-1"},  {"-m100", "-1"}};
  // Taken by value, because the program and file name are inserted in front of the options.
  for (Words command : edges) {
    command.insert(command.begin(), {"piepril", "a"});
    EXPECT_EQ(Run(command).exit_code, 0) << PrintToString(command);
  }
}

TEST_F(Piepril, TheNewerVersionsSearchForAnExtension) {
  uint16_t rate = 8000;
  // Earlier files stay in place, so each new one must be preferred to those before it: the bare
  // name to .voc, .voc to .wav, and .wav to .snd, whatever the case of the letters.
  for (const std::string name : {"TEST.SND", "test.wav", "Test.Voc", "test"}) {
    EXPECT_EQ(Run({"piepril13", "test"}).exit_code, 1);
    // The rising rate shows in the output which file was opened. The content is SND under every
    // name, so the extension does not decide the format.
    Put(name, Snd(++rate, {}));
    EXPECT_EQ(BehindBanner(Run({"piepril14", "test"})), Concat(" ■ SND-Format erkannt.(", rate, " Hz)\n"));
  }
}

TEST_F(Piepril, EachVersionHasItsLimitsAndProgressTexts) {
  const std::string format = " ■ SND-Format erkannt.(44100 Hz)\n";
  const std::string playing = "Spiele Sounddaten...\n";
  const struct {
    Words command;
    size_t size;
    std::string text;
    int exit_code = 0;
  } cases[] = {
      {{"piepril", "a", "-1"}, 65520, format},
      {{"piepril", "a", "-1"}, 65521, "Lese Sounddaten....\n" + format + playing},
      {{"piepril", "a", "-1"}, 634880, "Lese Sounddaten............\n" + format + playing},
      {{"piepril", "a"}, 634881, "Sample ist zu lang.\n", 3},
      {{"piepril14", "a"},
       65521,
       "Sample ist zu lang. Es wird nur der erste Teil gespielt.\nLese Sounddaten....\n" + format + playing},
      {{"piepril14", "a"}, 614401, "Sample ist zu lang.\n", 2},
      {{"piepril13", "a"}, 700000, "Nicht genug Speicher frei.\n", 2},
      {{"piepril12", "a"}, 65521, "Lese Sounddaten......\n" + playing}};
  for (const auto& [command, size, text, exit_code] : cases) {
    // The head takes 8 bytes, so `size` is that of the whole file.
    Put("a", Snd(44100, ByteBuffer(size - 8, 128)));
    const Outcome outcome = Run(command);
    EXPECT_EQ(BehindBanner(outcome), text);
    EXPECT_EQ(outcome.exit_code, exit_code) << text;
  }
}

TEST_F(Piepril, OnlyVersion143StopsAtTheEndOfTheFirstSegment) {
  const ByteBuffer samples = Noise(70000);
  Put("a", Wav(samples));
  // The 44 bytes of the head count towards the segment, which leaves 65535 - 44 = 65491 samples.
  const std::pair<Words, size_t> cases[] = {{{"piepril", "a", "-1"}, 70000},
                                            {{"piepril14", "a"}, 65535 - 44}};
  for (const auto& [command, played] : cases) {
    auto writes = Trace(command);
    std::erase_if(writes, [](const PortWrite& write) { return write.port != 0x42; });
    // Each sample is written twice. The check also guards back() below against an empty list.
    ASSERT_EQ(writes.size(), 2 * played);
    // The last value shows that playing ended at this very sample, not just after the right number
    // of writes.
    EXPECT_EQ(writes.back().value, samples[played - 1] * 54 / 255);
  }
}

TEST_F(Piepril, WithoutASoundDeviceOnlyTheUsageTextWorks) {
  Put("a", {128});
  // An entry given here replaces the harmless FERNOKS_AUDIO=none that Run would otherwise add.
  const RunOptions no_device = {.environment = {{"FERNOKS_AUDIO", ""}, {"SDL_AUDIODRIVER", "none"}}};
  for (const std::string program : {"piepril", "piepril14", "piepril13", "piepril12"}) {
    const Outcome usage = Run({program, "a?b"}, no_device);
    EXPECT_THAT(BehindBanner(usage), StartsWith("Zum Abspielen"));
    EXPECT_EQ(usage.exit_code, 0);
    const Outcome refusal = Run({program, "a"}, no_device);
    EXPECT_EQ(BehindBanner(refusal), "");
    EXPECT_THAT(refusal.err, HasSubstr("FERNOKS_AUDIO"));
    EXPECT_EQ(refusal.exit_code, 1);
  }
}
