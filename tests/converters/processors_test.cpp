// The tools that join or split sounds: Verwol, Pardux, Lumbrek and Ostrap.
#include "tests/support/converter_fixtures.h"

namespace {

using Processors = ProgramTest;

}  // namespace

// Sample i of the n in the second file weighs i/n, and the first file's the rest: (2*3 + 4*1)/4 =
// 2.5 becomes 2, and (3*2 + 4*2)/4 = 3.5 becomes 4. Past its end the first file adds 0, not the
// silence 0x80, so the last sample is 200*3/4 = 150.
TEST_F(Processors, VerwolFadesOverTheSecondFileAndRoundsToEven) {
  Put("a.wav", Wav({10, 2, 3}));
  Put("b.wav", Riff(FormatChunk(8000) + Chunk("data", {0, 4, 4, 200}) + Chunk("LIST", Noise(50))));
  const Outcome run = Run({"verwol", "a", "b", "c"});
  EXPECT_THAT(run.out, EndsWith(" ■ a.wav (8000Hz).\n ■ b.wav (8000Hz).\nWorking........ finished.\n"));
  EXPECT_EQ(Get("c.wav"), Wav({10, 2, 4, 150}));
}

TEST_F(Processors, ParduxMixesByEachMethod) {
  // The three rates differ, and the mix has the first channel's, 11025. It is as long as the
  // longest file, so channel 2 has no fourth sample.
  Put("a.wav", Wav({0x80, 0x85, 0xC0, 228}, 11025));
  Put("b.wav", Wav({0xFF, 0x80, 0xC0}, 22050));
  Put("d.wav", Wav({0x00, 0x7B, 0x40, 124}, 8000));
  // -m1 divides by four even where a channel is inactive or has ended, each such channel counting
  // as 0x80: (0xC0 + 0xC0 + 0x80 + 0x40)/4 = 144. -m7 gives the same. -m2 takes the sample
  // farthest from 0x80, and on a tie the earlier channel's: 0x85 before 0x7B. -m5 gives the active
  // channels turns, beginning with the second: b, d, a, then 0x80 for b, which has ended.
  const std::pair<const char*, ByteBuffer> cases[] = {
      {"-m1", {127, 128, 144, 152}}, {"-m7", {127, 128, 144, 152}}, {"-m2", {0, 133, 192, 228}},
      {"/M3", {127, 128, 160, 224}}, {"-m4", {126, 128, 149, 224}}, {"-m5", {0xFF, 0x7B, 0xC0, 0x80}}};
  for (const auto& [method, samples] : cases) {
    const Outcome run = Run({"pardux", "a", "b", "-", "d", "out", method});
    EXPECT_THAT(run.out,
                EndsWith(" ■ Kanal 3: inaktiv.\n ■ Kanal 4: d.wav (8000Hz).\nWorking....... finished.\n"));
    EXPECT_EQ(Get("out.wav"), Wav(samples, 11025)) << method;
  }
  // -m2 leaves a lone channel as it is, so the output must equal the input byte for byte. A
  // progress text on stdout would break that.
  EXPECT_EQ(AsBytes(Run({"pardux", "a", "-", "-", "-", "/dev/stdout", "-m2"}).out), Get("a.wav"));
}

TEST_F(Processors, ParduxDropsAChannelWithTheBlockInWhichItEnds) {
  Put("short.wav", Wav({1, 1}));
  Put("long.wav", Wav(ByteBuffer(65535 + 3, 2)));
  Run({"pardux", "short", "long", "-", "-", "out", "-m5"});
  const ByteBuffer mix = Get("out.wav");
  EXPECT_THAT(Slice(Bytes(mix), 44, 4), ElementsAre(2, 1, 2, 0x80));
  // Index 65533 is odd, still the ended file's turn, and so silent. From 65535 on the long file
  // has each turn, and odd indexes hold 2 as well.
  EXPECT_THAT(Slice(Bytes(mix), 44 + 65533), ElementsAre(0x80, 2, 2, 2, 2));
}

TEST_F(Processors, LumbrekJoinsWhatOstrapSplits) {
  const ByteBuffer first = Noise(70000);
  const ByteBuffer second = {1, 2, 3};
  Put("a.wav", Riff(FormatChunk(8000) + Chunk("LIST", Noise(20)) + Chunk("data", first)));
  Put("b.wav", Riff(FormatChunk(11025) + Chunk("data", second, 500)));
  // Its rate does not fit the SYN's field, and in 16 bits it would read as the SYN's.
  Put("fast.wav", Wav({4, 5}, 0x10000 + 8000, 8, 2));
  Put("list.txt", AsBytes("A\r\n\r\nb.wav\r\nfast"));
  EXPECT_EQ(Run({"lumbrek", "list", "all"}).out, R"(Fernoks Lumbrek 1.00
all.syn wird 4 Sprach-Dateien enthalten.
A.WAV bei 40 mit 70000 Bytes.
b.wav bei 70040 mit 3 Bytes.
** Warnung: Samplingrate ungleich der SYN-SRate. **
fast.WAV bei 70043 mit 2 Bytes.
** Warnung: Samplingrate ungleich der SYN-SRate. **
** Warnung: Kanalanzahl ungleich der SYN-KanAnz. **
)");
  // The samples start behind 8 bytes of header and 8 for each of the 4 entries, at 40, and the
  // next at 40 + 70000. The empty line of the list keeps its place as {0, 0}.
  const ByteBuffer directory = Syn(1, {{40, 70000}, {0, 0}, {70040, 3}, {70043, 2}});
  EXPECT_TRUE((Get("all.syn") == directory + first + second + ByteBuffer{4, 5}));

  EXPECT_THAT(Run({"ostrap", "all"}).out,
              HasSubstr("all.syn enthält 4 Sprach-Dateien.\n0001.WAV bei 40 mit 70000 Bytes.\n"));
  EXPECT_TRUE(Get("0001.WAV") == Wav(first));
  // b.wav went in with 11025 Hz, but the SYN has one rate for its entries, so it comes out with
  // the first file's 8000.
  EXPECT_EQ(Get("0003.WAV"), Wav(second));
  EXPECT_FALSE(std::filesystem::exists("0002.WAV"));
}

TEST_F(Processors, OstrapSavesTheEntriesThatAreWhole) {
  // With 10001 entries the samples start at 8 + 10001*8 = 80016, where 2 bytes follow. The first
  // entry wants 3 and is left out, hence exit code 1; the last wants 2 and is saved, under a
  // number of five digits.
  std::vector<std::pair<uint32_t, uint32_t>> entries(10001);
  entries.front() = {80016, 3};
  entries.back() = {80016, 2};
  Put("a.syn", Syn(2, entries) + ByteBuffer{1, 2});
  EXPECT_EQ(Run({"ostrap", "a"}).exit_code, 1);
  EXPECT_THAT(Files(), ElementsAre("10001.WAV", "a.syn"));
  EXPECT_EQ(Get("10001.WAV"), Wav({1, 2}, 8000, 8, 2));
}

TEST_F(Processors, RefuseWith1AndWriteNothing) {
  // 0001.wav is itself a SYN, whose first entry would go to 0001.WAV. Names are compared without
  // case, so that counts as writing over the input.
  const std::map<std::string, ByteBuffer> files = {
      {"a.wav", Wav({1})},           {"fast.wav", Wav({1}, 96000)},
      {"empty.wav", Wav({})},        {"junk.wav", Noise(60)},
      {"a.txt", AsBytes("a")},       {"missing.txt", AsBytes("a\nnone")},
      {"fast.txt", AsBytes("fast")}, {"0001.wav", Syn(1, {{0, 4}})},
      {"silent.wav", Wav({1}, 0)},   {"late.txt", AsBytes("silent\nfast")}};
  const std::pair<Words, const char*> cases[] = {
      {{"verwol", "a", "none", "out"}, "Soundfile nicht gefunden.\n"},
      {{"verwol", "a", "junk", "out"}, "junk.wav ist kein gültiges WAV File.\n"},
      {{"verwol", "a", "fast", "out"}, "Die Dateien haben unterschiedliche Sampling Raten.\n"},
      {{"verwol", "a", "empty", "out"}, "empty.wav enthält keine Sounddaten.\n"},
      {{"verwol", "a", "a", "./A"}, "ist zugleich eine Eingabedatei.\n"},
      {{"pardux", "-", "-", "-", "-", "out"}, "Kein Kanal ist aktiv.\n"},
      {{"pardux", "a", "none", "-", "-", "out"}, "Soundfile none.wav nicht gefunden."},
      {{"pardux", "a", "-", "-", "-", "-"}, "Soundfile - nicht erstellbar."},
      {{"pardux", "-", "-", "fast", "a", "a"}, "ist zugleich eine Eingabedatei.\n"},
      {{"lumbrek", "none", "out"}, "** DISK IO-Fehler! (Datei nicht gefunden) **"},
      {{"lumbrek", "missing", "out"}, "none.WAV nicht gefunden.\n"},
      {{"lumbrek", "fast", "out"}, "fast.WAV hat eine zu grosse Samplingrate. (Maximal 65535)\n"},
      // The first rate that is not 0 becomes the SYN's.
      {{"lumbrek", "late", "out"}, "fast.WAV hat eine zu grosse Samplingrate. (Maximal 65535)\n"},
      {{"lumbrek", "a", "a.wav"}, "ist zugleich eine Eingabedatei.\n"},
      {{"ostrap", "junk.wav"}, "junk.wav ist zu kurz für sein Verzeichnis. **\n"},
      {{"ostrap", "0001.wav"}, "ist zugleich eine Eingabedatei.\n"},
  };
  for (const auto& [name, content] : files) Put(name, content);
  for (const auto& [command, message] : cases) {
    const Outcome run = Run(command);
    EXPECT_THAT(run.out, EndsWith(message));
    EXPECT_EQ(run.exit_code, 1) << message;
  }
  EXPECT_EQ(Files().size(), files.size());
  for (const auto& [name, content] : files) EXPECT_EQ(Get(name), content);
}
