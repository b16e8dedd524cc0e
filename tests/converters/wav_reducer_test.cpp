#include "tests/support/wav_fixtures.h"

using WavReducers = ProgramTest;

TEST_F(WavReducers, MakeOneSampleOfTwoBytes) {
  Put("a.w16", Wav({0x00, 0x00, 0x80, 0x00, 0x7F, 0xFF, 0x00, 0x80, 0xFF, 0x7F, 0x01}, 11025, 16));
  Put("a.wst", Wav({0x80, 0x80, 0xFF, 0x00, 0xFF, 0xFE}, 11025, 8, 2));
  const std::pair<Words, ByteBuffer> cases[] = {{{"tirvan", "a"}, {0x80, 0x81, 0x7F, 0x00, 0xFF}},
                                                {{"tirvan", "a", "/S"}, {0x00, 0x01, 0xFF, 0x80, 0x7F}},
                                                {{"gaspel", "a"}, {0x80, 0x7F, 0xFE}},
                                                {{"gaspel", "a", "-s"}, {0x00, 0xFF, 0x7E}}};
  for (const auto& [command, samples] : cases) {
    EXPECT_EQ(Run(command).exit_code, 0);
    EXPECT_EQ(Get("a.wav"), Wav(samples, 11025)) << testing::PrintToString(command);
  }
}

TEST_F(WavReducers, RefuseEveryOtherFormat) {
  ByteBuffer cut_off = Wav({}, 8000, 16);
  cut_off.resize(40);
  for (const ByteBuffer& file :
       {Wav({1, 2}), Wav({1, 2, 3, 4}, 8000, 16, 2), cut_off, ByteBuffer(), Noise(500)}) {
    Put("a.in", file);
    EXPECT_THAT(Run({"tirvan", "a.in"}).out,
                EndsWith("Fehler: insoundefile nicht im WAV 16bit Mono Format."));
    EXPECT_THAT(Run({"gaspel", "a.in"}).out,
                EndsWith("Fehler: insoundefile nicht im WAV 8bit Stereo Format."));
    EXPECT_THAT(Files(), ElementsAre("a.in"));
  }
}

// At this rate ffmpeg writes an extensible format chunk, and a LIST chunk in front of the data.
TEST_F(WavReducers, TakeWhatFfmpegWritesAndGiveWhatSoxReads) {
  const ByteBuffer samples = Noise(200000);
  Put("a.u8", samples);
  ASSERT_EQ(Run({"ffmpeg", "-f", "u8", "-ar", "96000", "-i", "a.u8", "-f", "wav", "a.w16"}).exit_code, 0);
  ASSERT_EQ(Run({"tirvan", "a"}).exit_code, 0);
  EXPECT_EQ(AsBytes(Run({"sox", "a.wav", "-t", "u8", "-"}).out), samples);
}
