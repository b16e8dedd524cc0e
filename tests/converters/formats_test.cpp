// The converters that make one file of another, byte for byte.
#include <csignal>

#include "tests/support/converter_fixtures.h"

namespace {

// Turns signed 8-bit samples into unsigned ones and back, since flipping the top bit twice
// restores it: 0x00 becomes 0x80 and 0x80 becomes 0x00. The parameter is a copy, so the caller's
// buffer stays as it was.
ByteBuffer Flipped(ByteBuffer bytes) {
  for (uint8_t& byte : bytes) byte ^= 0x80;
  return bytes;
}

using Converters = ProgramTest;

}  // namespace

TEST_F(Converters, WriteExactlyTheirFormat) {
  // Behind the leading 08, the top bit is the sign and the rest the distance from the middle.
  // fenrow2 subtracts from 0x80, so 0x00 gives 0x80 and 0x7F gives 0x01; fenrow subtracts from
  // 0x7F, so they give 0x7F and 0x00.
  const ByteBuffer vmf = {0x08, 0x80, 0xFF, 0x00, 0x01, 0x7F};
  // sorbek and wimbrel keep values from 0x80 up and mirror those below: 0x7F becomes 0x00 and 0x00
  // becomes 0x7F.
  const ByteBuffer sound = {0x80, 0xFF, 0x7F, 0x00};
  // Chunks stand before and behind the data, so a converter that took everything after a fixed
  // header would let foreign bytes into its output.
  const ByteBuffer with_chunks =
      Riff(FormatChunk(11025) + Chunk("LIST", {1, 2}) + Chunk("data", sound) + Chunk("id3 ", {3, 4}));
  // More than 65536 bytes, so a length or buffer kept in 16 bits would show.
  const ByteBuffer long_sound = Noise(70000);
  const struct {
    // Rates may be typed in hexadecimal: $5622 is 22050.
    Words command;
    const char* input_name;
    // Some inputs disagree with their own header. For karnel, 70000 samples are taken in full, but
    // a length of 0x12340002 over four samples yields two, the number in its low word. yorvel
    // drops the nine bytes behind the declared four, and dormek the odd last byte.
    ByteBuffer input;
    const char* output_name;
    ByteBuffer output;
    // Must stand directly before the arrow, so an empty status also shows that no warning was
    // printed there.
    const char* status;
  } cases[] = {
      {{"fenrow2", "a"}, "a.vmf", vmf, "a.wav", Wav({0x80, 0xFF, 0x80, 0x7F, 0x01}, 4800), ""},
      {{"fenrow", "a"}, "a.vmf", vmf, "a.wav", Wav({0x80, 0xFF, 0x7F, 0x7E, 0x00}, 4800), ""},
      {{"fenrow2", "a", "/I"},
       "a.vmf",
       {8, 0x80, 0x90, 0x10},
       "a.wav",
       Wav({0x80, 0x88, 0x90, 0x80, 0x70}, 9600),
       ""},
      {{"fenrow", "a"},
       "a.vmf",
       {16, 0x80, 0x81},
       "a.wav",
       Wav({0x80, 0x81}, 4800, 16),
       "Warnung: A.VMF möglicherweise nicht im VMF Format (oder nicht beginnend mit 08)"},
      {{"sorbek", "a"},
       "a.wav",
       with_chunks,
       "a.vmf",
       {8, 0x80, 0xFF, 0x00, 0x7F},
       "(Samplrat: 11025)  <> 4800 Warnung!"},
      {{"dravin", "a"},
       "a.wav",
       with_chunks,
       "a.sam",
       Flipped(sound),
       "(Samplrat: 11025)  <> 22050 Warning!"},
      {{"dravin", "a"},
       "a.wav",
       ByteBuffer(44) + sound,
       "a.sam",
       Flipped(sound),
       "(Samplrat: 0)  <> 22050 Warning!"},
      {{"bolvek", "a"}, "a.sam", long_sound, "a.wav", Wav(Flipped(long_sound), 22050), ""},
      {{"bolvek", "a"}, "a.sam", {}, "a.wav", Wav({}, 22050), ""},
      {{"wimbrel", "a"}, "a.vac", sound, "a.wav", Wav({0x80, 0xFF, 0x00, 0x7F}, 11025), ""},
      {{"grendal", "a"},
       "a.pcm",
       Schleichfahrt(22050, 4) + sound,
       "a.wav",
       Wav(sound, 22050),
       "(Samplrat: 22050) "},
      {{"grendal", "a", "/R65535"},
       "a.pcm",
       Schleichfahrt(65535, 4) + sound,
       "a.wav",
       Wav(sound, 65535),
       "(Samplrat: 65535) "},
      {{"pelvor", "a", "-r$5622"}, "a", long_sound, "a.snd", Snd(22050, long_sound), "(Samplrat: 22050) "},
      {{"quabel", "*"}, "a", long_sound, "a.sgn", Flipped(long_sound), ""},
      {{"dormek", "a"}, "a.r16", {0x34, 0x12, 0xFF, 0x7F, 0x00, 0x80, 9}, "a.raw", {0x12, 0x7F, 0x80}, ""},
      {{"dormek", "a", "-s"}, "a.r16", {0x34, 0x12, 0xFF, 0x7F}, "a.raw", {0x92, 0xFF}, ""},
      {{"yorvel", "a"},
       "a",
       Mac(22050, 4) + sound + Noise(9),
       "a.snd",
       Snd(22050, sound),
       "(Samplrat: 22050) "},
      {{"karnel", "a"},
       "a.dwd",
       DiamondWare(8000, 70000) + long_sound,
       "a.snd",
       Snd(8000, Flipped(long_sound)),
       "(Samplrat: 8000) "},
      {{"karnel", "a", "-r8000"},
       "a.dwd",
       DiamondWare(8000, 4) + sound,
       "a.snd",
       Snd(8000, Flipped(sound)),
       "(Samplrat: 8000) "},
      {{"karnel", "a"},
       "a.dwd",
       DiamondWare(8000, 0x12340002) + sound,
       "a.snd",
       Snd(8000, {0x00, 0x7F}),
       "(Samplrat: 8000) "},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(testing::PrintToString(row.command));
    // Rows share names such as a.wav and a.snd, and a left-over file would also match the "*" row.
    Clear();
    Put(row.input_name, row.input);
    const Outcome run = Run(row.command);
    EXPECT_THAT(run.out, EndsWith(std::string("          ") + row.status + " -> OK\n"));
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(Get(row.output_name), row.output);
  }
}

TEST_F(Converters, FenrowInterpolatesEachBlockByItself) {
  // 32752 samples interpolate to 2 * 32752 - 1 = 65503 and 7248 to 14495. No value between 0x80
  // and 0xC0 appears at the seam, because the second block does not look back at the first.
  Put("a.vmf", ByteBuffer{8} + ByteBuffer(32752, 0x80) + ByteBuffer(7248, 0xC0));
  Run({"fenrow2", "a", "-i"});
  EXPECT_TRUE(Get("a.wav") == Wav(ByteBuffer(65503, 0x80) + ByteBuffer(14495, 0xC0), 9600));
}

TEST_F(Converters, RoundTripsGiveTheSamplesBackToSox) {
  const ByteBuffer samples = Noise(200001);
  Put("a.u8", samples);
  ASSERT_EQ(Run({"ffmpeg", "-f", "u8", "-i", "a.u8", "-c:a", "pcm_u8", "a.wav"}).exit_code, 0);
  // fenrow is the exact inverse of sorbek. fenrow2 would not do: sorbek stores 0x7F as 0x00, which
  // fenrow2 reads as 0x80.
  for (const auto& [there, back] : {std::pair{"sorbek", "fenrow"}, {"dravin", "bolvek"}}) {
    Run({there, "a"});
    // The result gets a name of its own, because a.wav is still needed as the source for the
    // second pair.
    Run({back, "a", back});
    EXPECT_TRUE(AsBytes(Run({"sox", std::string(back) + ".wav", "-t", "u8", "-"}).out) == samples) << there;
  }
}

TEST_F(Converters, FreloxTellsTheAmigaLayoutsApart) {
  // Without -f the bytes are only flipped, from the -s offset on; an offset past the end changes
  // nothing. With -f, the last three rows begin with the same length of 2, and the samples follow
  // after 4, 5 or 7 bytes. In the longest header 0x2B11 is the rate, 11025.
  const struct {
    const char* option;
    ByteBuffer input, output;
  } cases[] = {{"", {0, 0, 0x7F}, {0x80, 0x80, 0xFF}},
               {"-s2", {1, 2, 3}, {1, 2, 0x83}},
               {"-s9", {1, 2, 3}, {1, 2, 3}},
               {"-f", {0x05, 0xFB}, Snd(10000, {0x85, 0x7B})},
               {"-f", {0, 0, 0, 2, 1, 2}, Snd(10000, {0x81, 0x82})},
               {"-f", {0, 0, 0, 2, 0x2B, 1, 2}, Snd(10000, {0x81, 0x82})},
               {"-f", {0, 0, 0, 2, 0x2B, 0x11, 9, 1, 2}, Snd(11025, {0x81, 0x82})}};
  for (const auto& [option, input, output] : cases) {
    Put("a", input);
    EXPECT_EQ(Run({"frelox", "a", option}).exit_code, 0);
    EXPECT_EQ(Get("a.snd"), output) << option;
  }
  // The default output would be the input itself, so the data goes to standard output. a.snd still
  // holds the last row's result, and -s8 passes its header and flips 0x81 and 0x82 back to 1 and
  // 2.
  EXPECT_EQ(Run({"frelox", "A.SND", "-s8"}).out, AsText(Snd(11025, {1, 2})));
}

TEST_F(Converters, RefuseWhatTheyCannotConvertAndLeaveNothing) {
  // Unusable options end with 1, unusable files with 2. Of two -r switches the first counts, so
  // 3906 is refused although 8000 follows.
  const struct {
    Words command;
    ByteBuffer input;
    const char* message;
    int exit_code;
  } cases[] = {
      {{"grendal", "a.x"}, Noise(40), "Fehler: insoundefile nicht im PCM Format.\n", 2},
      {{"grendal", "a.x"}, Schleichfahrt(65536, 0), "Fehler: ungültige Sämplingrate im PCM.\n", 2},
      {{"grendal", "a.x"}, Schleichfahrt(8000, 0) + Noise(1), "Fehler: ungültige Länge im PCM.\n", 2},
      {{"yorvel", "a.x"}, Noise(653), "Fehler: insoundefile ist kürzer als sein Header.\n", 2},
      {{"karnel", "a.x"}, {}, "Fehler: insoundefile ist kürzer als sein Header.\n", 2},
      {{"quabel", "a.x", "A.X"}, {1}, "Fehler: Die Zieldatei a.x ist zugleich eine Eingabedatei.\n", 2},
      {{"karnel", "a.x", "-r8000x"}, {}, "\nSampling Rate ungültig.\n", 1},
      {{"grendal", "a.x", "/R65536"}, {}, "\nZu grosse Samplingrate. (Maximal 65535)\n", 1},
      {{"pelvor", "a.x", "-r3906", "-r8000"}, {}, "\nZu kleine Samplingrate. (Mindestens 3907)", 1},
      {{"frelox", "a.x", "-s0"}, {}, "\nStartoffsett ist ungültig.\n", 1},
      {{"frelox", "b"}, {}, "\nFehler: insoundefile nicht gefunden.\n", 2},
  };
  for (const auto& [command, input, message, exit_code] : cases) {
    Put("a.x", input);
    const Outcome run = Run(command);
    EXPECT_THAT(run.out, EndsWith(message));
    EXPECT_EQ(run.exit_code, exit_code) << message;
    // Neither an output nor a temporary file may remain beside the input.
    EXPECT_THAT(Files(), ElementsAre("a.x"));
    EXPECT_EQ(Get("a.x"), input);
  }
}

TEST_F(Converters, RefuseAWavThatItsLengthFieldCannotCount) {
  Put("a.sam", {});
  // The RIFF length field counts the data plus 36 header bytes. This size makes that 0x100000000,
  // one more than 32 bits can hold; a file one byte shorter would still fit.
  std::filesystem::resize_file("a.sam", 0xFFFFFFFF - 35);
  EXPECT_EQ(Run({"bolvek", "a"}).exit_code, 2);
  EXPECT_THAT(Files(), ElementsAre("a.sam"));
}

TEST_F(Converters, KeepWhatThereIsOfACutOffSoundAndGoOn) {
  // The header promises 100 samples and two follow. The output must state the two that exist, and
  // b is still converted although the run ends with 2.
  Put("a", Mac(8000, 100) + ByteBuffer{1, 2});
  Put("b", Mac(8000, 2) + ByteBuffer{3, 4});
  const Outcome run = Run({"yorvel", "*"});
  EXPECT_THAT(
      run.out,
      EndsWith("(Samplrat: 8000)  - Zu frühes Ende der Datei.\nB              (Samplrat: 8000)  -> OK\n"));
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(Get("a.snd"), Snd(8000, {1, 2}));
}

TEST_F(Converters, AskAboutTheRateForEachFile) {
  for (const char* name : {"a.dwd", "b.dwd", "c.dwd"}) Put(name, DiamondWare(8000, 0));
  // "Jj" counts as one answer: if the second j answered for b.dwd, b.snd would get 11025 instead
  // of keeping 8000.
  const Outcome run = Run({"karnel", "*", "-r11025"}, {.input = "Jj\nn\n"});
  EXPECT_THAT(run.out, HasSubstr("A.DWD          (Samplrat: 8000) <> 11025 überschreiben (j/n) j  -> OK\n"));
  EXPECT_EQ(Get("a.snd"), Snd(11025, {}));
  EXPECT_EQ(Get("b.snd"), Snd(8000, {}));
  // The third question gets no answer.
  EXPECT_EQ(run.exit_code, 100);
  EXPECT_THAT(Files(), ElementsAre("a.dwd", "a.snd", "b.dwd", "b.snd", "c.dwd"));

  Put("a.pcm", Schleichfahrt(8000, 0));
  // The answer comes from the FERNOKS_KEYS script here, not from standard input.
  Run({"grendal", "a", "-r11025"}, {.environment = {{"FERNOKS_KEYS", "1=j"}}});
  EXPECT_EQ(Get("a.wav"), Wav({}, 11025));

  // Without -r pelvor asks for the rate until an answer will do: x, 0 and 65536 are turned down,
  // then " 100 Hz" is read as 100. The lower limit of 3907 for -r does not hold for a typed rate.
  EXPECT_EQ(Run({"pelvor", "a.dwd", "typed"}, {.input = "x\r\n0\n65536\n 100 Hz"}).exit_code, 0);
  EXPECT_EQ(Get("typed.snd"), Snd(100, Get("a.dwd")));
}

TEST_F(Converters, LeaveNoScrapAfterASignal) {
  Put("a", {1});
  Put("a.snd", {2});
  // The signal comes at the prompt for the rate, before any conversion is finished, so the earlier
  // a.snd must still be there with its old content.
  Run({"pelvor", "a"}, {.signal_after = "eingeben", .signal = SIGINT});
  EXPECT_THAT(Files(), ElementsAre("a", "a.snd"));
  EXPECT_THAT(Get("a.snd"), ElementsAre(2));
}
