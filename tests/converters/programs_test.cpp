/*
 * Runs the converters as programs on small files built byte by byte, and compares exit codes,
 * messages and written files with what is expected. Builders supply the headers, so that a test
 * states little more than rates, lengths and samples. Plain conversions share one table of
 * command, input, output and typed answers; the other tests cover refusals, cut-off input, mixing,
 * speech archives and a batch that goes on after an error.
 */
#include "tests/support/wav_fixtures.h"

namespace {

ByteBuffer Snd(uint16_t rate, const ByteBuffer& samples) {
  return ByteWriter().Le16(0).Le16(rate).Le32(0).Append(samples).Done();
}

ByteBuffer HulkPcm(uint8_t type, const ByteBuffer& samples) {
  return ByteWriter().U8(0).U8(type).Be32(samples.size()).Be16(8000).Append(samples).Done();
}

// The header takes 64 bytes, with the rate at 32 and the length at 38. The length is given apart
// from the samples, so a test can claim more or fewer than there are.
ByteBuffer Dwd(uint32_t length, const ByteBuffer& samples) {
  return ByteBuffer(32) + ByteWriter().Le16(8000).Le32(0).Le32(length).Done() + ByteBuffer(22) + samples;
}

}  // namespace

using Converters = ProgramTest;

TEST_F(Converters, WriteTheirFormats) {
  // Behind the first byte, values from 0x80 up stay as they are and lower ones count downwards:
  // fenrow turns 1 into 0x7F - 1 = 0x7E, fenrow2 into 0x80 - 1 = 0x7F. With -i the mean goes
  // between neighbours, 0x88 between 0x80 and 0x90.
  const ByteBuffer vmf = {8, 0x80, 0xFF, 0, 1, 0x7F};
  const ByteBuffer pcm =
      ByteWriter().Le32(1).Append(ByteBuffer(11)).Le32(64).Le32(8000).Le32(64).Le32(0).U8(7).Done();
  const ByteBuffer mac = ByteBuffer(0x280) + ByteBuffer{0x1F, 0x40} + ByteBuffer(12) + ByteBuffer{1, 2, 3};
  // The keys are what the user types: pelvor passes over x, 0 and 65536 before it takes 100 as the
  // rate. Dormek keeps the high byte of each pair, 0x12 + 0x80 = 0x92, and drops an odd byte at
  // the end.
  const struct {
    Words command;
    ByteBuffer in, out;
    std::string keys;
  } cases[] = {
      {{"fenrow"}, vmf, Wav({0x80, 0xFF, 0x7F, 0x7E, 0}, 4800)},
      {{"fenrow2"}, vmf, Wav({0x80, 0xFF, 0x80, 0x7F, 1}, 4800)},
      {{"fenrow2", "-i"}, {8, 0x80, 0x90, 0x10}, Wav({0x80, 0x88, 0x90, 0x80, 0x70}, 9600)},
      {{"fenrow", "-i"}, ByteBuffer(40001, 8), Wav(ByteBuffer(79998, 0x77), 9600)},
      {{"sorbek"}, Wav({0x80, 0xFF, 0x7F, 0x7E, 0}) + Chunk("LIST", {1, 2}), vmf},
      {{"wimbrel"}, {0x80, 0, 0x7F}, Wav({0x80, 0x7F, 0}, 11025)},
      {{"dravin"}, Wav({0x80, 0xFF, 0}), {0, 0x7F, 0x80}},
      {{"bolvek"}, {0, 0x7F, 0x80}, Wav({0x80, 0xFF, 0}, 22050)},
      {{"dormek", "-s"}, {0x34, 0x12, 0xFF, 0x7F, 1}, {0x92, 0xFF}},
      {{"quabel"}, {0, 0xFF}, {0x80, 0x7F}},
      {{"pelvor"}, {1}, Snd(100, {1}), "x\n0\n65536\n 100 Hz\r\n"},
      {{"grendal", "-r11025"}, pcm, Wav({7}, 11025), "Nj"},
      {{"yorvel", "-r11025"}, mac, Snd(8000, {1, 2}), "Jn"},
      {{"karnel"}, Dwd(70000, ByteBuffer(70001)), Snd(8000, ByteBuffer(70000, 0x80))},
      {{"karnel"}, Dwd(0x10001, {1, 2}), Snd(8000, {0x81})},
      {{"frelox", "-s1"}, {1, 2}, {1, 0x82}},
      {{"frelox", "-f"}, {0, 0, 0, 1, 0x2B, 0x11, 1}, Snd(11025, {0x81})},
      {{"frelox", "-f"}, {0, 0, 0, 1, 0x2B, 1}, Snd(10000, {0x81})},
  };
  for (const auto& row : cases) {
    Words command = row.command;
    command.insert(command.begin() + 1, {"in.x", "out.y"});
    SCOPED_TRACE(testing::PrintToString(command));
    Put("in.x", row.in);
    EXPECT_EQ(Run(command, {.input = row.keys}).exit_code, 0);
    EXPECT_EQ(Get("out.y"), row.out);
  }
}

TEST_F(Converters, RefuseBeforeTheyWrite) {
  Put("a.wav", Wav({1}));
  Put("none.wav", Wav({}));
  Put("fast.wav", Wav({1}, 96000));
  Put("good.txt", AsBytes("a"));
  Put("fast.txt", AsBytes("fast"));
  Put("huge.sam", {});
  // A WAV's 32-bit size field cannot count 2^32 bytes of samples. Resizing gives the file that
  // length without writing its contents.
  std::filesystem::resize_file("huge.sam", 1ULL << 32);
  const Words before = Files();
  const std::pair<Words, int> cases[] = {{{"verwol", "a", "none", "o"}, 1},
                                         {{"verwol", "a", "a", "A"}, 1},
                                         {{"pardux", "-", "-", "-", "-", "o"}, 1},
                                         {{"pardux", "-", "a", "-", "-", "a"}, 1},
                                         {{"lumbrek", "good", "a.wav"}, 1},
                                         {{"lumbrek", "fast", "o"}, 1},
                                         {{"ostrap", "a.wav"}, 1},
                                         {{"pelvor", "a.wav", "-r3906"}, 1},
                                         {{"quabel", "a.wav", "A.WAV"}, 2},
                                         {{"yorvel", "a.wav"}, 2},
                                         {{"grendal", "a.wav", "o"}, 2},
                                         {{"bolvek", "huge"}, 2},
                                         {{"bremix", "b"}, 3}};
  for (const auto& [command, exit_code] : cases) {
    EXPECT_EQ(Run(command).exit_code, exit_code) << testing::PrintToString(command);
  }
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(Get("a.wav"), Wav({1}));
}

// a.dwd claims two samples and holds one. That one is still written, the batch goes on to B.DWD,
// and the exit code reports the error.
TEST_F(Converters, KeepSamplesThatAreCutOff) {
  Put("a.dwd", Dwd(2, {1}));
  Put("b.dwd", Dwd(1, {1}));
  const Outcome run = Run({"karnel", "*"});
  EXPECT_THAT(run.out, HasSubstr(" - Zu frühes Ende der Datei.\nB.DWD"));
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(Get("a.snd"), Snd(8000, {0x81}));
}

TEST_F(Converters, MixAndMorph) {
  Put("a.wav", Wav({228, 5}));
  Put("b.wav", Wav({124, 0}));
  // The rows stand for -m1 to -m5. -m1 counts both idle channels as 0x80, (228 + 124 + 256)/4 =
  // 152, while -m5 passes over them: 124 from b, then 5 from a.
  const ByteBuffer mixes[] = {{152, 65}, {228, 0}, {224, 3}, {224, 3}, {124, 5}};
  for (int method = 1; method <= 5; ++method) {
    const Outcome run = Run({"pardux", "a", "-", "b", "-", "/dev/stdout", "-m" + std::to_string(method)});
    EXPECT_EQ(AsBytes(run.out), Wav(mixes[method - 1])) << method;
  }
  EXPECT_THAT(Run({"verwol", "a", "b", "c"}).out, EndsWith("Working........ finished.\n"));
  EXPECT_EQ(Get("c.wav"), Wav({228, 2}));
}

TEST_F(Converters, PackAndSplitSpeech) {
  Put("a.wav", Wav(Noise(1000)));
  Put("b.wav", Wav({1, 2}));
  Put("list.txt", AsBytes("A\r\n\r\nb.wav\r\n"));
  // The empty line counts as an entry, but the line end after b.wav adds none: the directory takes
  // 8 + 3*8 = 32 bytes, and b starts at 32 + 1000.
  EXPECT_THAT(Run({"lumbrek", "list", "s"}).out, EndsWith("b.wav bei 1032 mit 2 Bytes.\n"));
  EXPECT_EQ(Run({"ostrap", "s"}).exit_code, 0);
  EXPECT_EQ(Get("0001.WAV"), Get("a.wav"));
  EXPECT_EQ(Get("0003.WAV"), Get("b.wav"));

  // b's two samples start at 1032, so a file cut to 1033 bytes holds one of them and the entry is
  // not saved. The 0003.WAV of the first run must go, or it would hide that.
  std::filesystem::remove("0003.WAV");
  std::filesystem::resize_file("s.syn", 1033);
  EXPECT_EQ(Run({"ostrap", "s"}).exit_code, 1);
  EXPECT_THAT(Files(), ElementsAre("0001.WAV", "a.wav", "b.wav", "list.txt", "s.syn"));
}

TEST_F(Converters, BremixGoesOnAndKeepsAnswersForItsQuestions) {
  // This file fails without asking anything, so the two typed j are left for the questions about b
  // and c.
  Put("a.pcm", {9});
  Put("b.pcm", HulkPcm(0, Noise(100000)));
  Put("c.pcm", HulkPcm(1, AsBytes("..Creative")));
  const Outcome run = Run({"bremix", "*", "-r10000"}, {.input = "jj"});
  EXPECT_THAT(run.out, HasSubstr("(j/n) j rwrw -> B.VOC          OK\n"));
  EXPECT_THAT(run.out, EndsWith("(j/n) j (FX) kopiere: rwrw -> C.VOC          OK\n"));
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(AsBytes(Run({"sox", "b.VOC", "-t", "u8", "-"}).out), Noise(100000));
  EXPECT_EQ(AsBytes(Run({"ffmpeg", "-i", "b.VOC", "-f", "u8", "-"}).out), Noise(100000));
  EXPECT_EQ(Get("c.VOC"), AsBytes("Creative"));

  // Escape at the question ends the run with exit code 0, as stopping it is no error.
  const Outcome cancelled = Run({"bremix", "b"}, {.input = "\x1B"});
  EXPECT_THAT(cancelled.out, EndsWith(") vom Benutzer abgebrochen.\n"));
  EXPECT_EQ(cancelled.exit_code, 0);
}
