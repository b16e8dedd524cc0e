/*
 * Runs bremix on generated PCM files and checks the VOC files, messages and exit codes that come
 * out. One test has ffmpeg and sox read the result back, so the format is not judged by the
 * fixtures alone. The others mix good and bad files, switches and keys to show which files are
 * still written.
 */
#include "tests/support/converter_fixtures.h"
#include "tests/support/voc_fixtures.h"

namespace {

using Bremix = ProgramTest;

}  // namespace

TEST_F(Bremix, WrapsSamplesInBlocksThatSoxAndFfmpegRead) {
  // 65532 samples fill the first sound block, and the other 100 go into a block of type 2, which
  // continues it. The rate byte 131 is 256 - 1000000 / 8000.
  const ByteBuffer first = Noise(65532);
  const ByteBuffer rest = Noise(100, 2);
  Put("a.pcm", GamePcm(0, 8000, first + rest));
  EXPECT_THAT(Run({"bremix", "a"}).out,
              EndsWith("\nA.PCM          (Samplrat: 8000) rwrw -> A.VOC          OK\n"));
  EXPECT_TRUE(Get("a.VOC") == Voc(VocSound(first, 131) + VocBlock(2, rest)));
  EXPECT_TRUE(AsBytes(Run({"ffmpeg", "-i", "a.VOC", "-f", "u8", "-"}).out) == first + rest);
  EXPECT_TRUE(AsBytes(Run({"sox", "a.VOC", "-t", "u8", "-"}).out) == first + rest);
}

TEST_F(Bremix, GoesOnAfterAFailureAndEndsWith2) {
  const ByteBuffer voc = Voc(VocSound({1, 2}));
  Put("a.pcm", Noise(20));
  Put("b.pcm", GamePcm(0, 8000, {1}) + ByteBuffer{2});
  Put("c.pcm", GamePcm(0, 1000, {1}));
  // Storing a file x below it makes d.pcm a directory, which matches the pattern but cannot be
  // read as a file.
  Put("d.pcm/x", {});
  // This kind already holds a complete VOC behind 83 bytes, and it must come out unchanged.
  Put("e.pcm", GamePcm(1, 8000, ByteBuffer(83) + voc));
  const Outcome run = Run({"bremix", "*"});
  EXPECT_THAT(run.out, EndsWith(R"(
A.PCM          ist keine gültige PCM (Space Hulk) Datei.
B.PCM          hat ungültige Eintragungen für die Sampledatenlänge.
C.PCM          (Samplrat: 1000) - Zu kleine Samplingrate.
D.PCM          kann nicht geöffnet werden.
E.PCM          (Samplrat: 8000) (FX) kopiere: rwrw -> E.VOC          OK
)"));
  // The last file succeeds, yet the earlier failures still decide the exit code.
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(Get("e.VOC"), voc);
}

TEST_F(Bremix, PassesOverWhatItIsToldTo) {
  // a.pcm is speech and b.pcm an effect, told apart by the first argument of GamePcm. So -f leaves
  // only b.VOC and -s only a.VOC. Escape gives up the current file alone: b.pcm is still
  // converted, and no partial a.VOC remains.
  const struct {
    Words command;
    RunOptions options;
    const char* text;
    int exit_code;
    Words outputs;
  } cases[] = {
      {{"bremix", "a.pcm", "b.pcm", "-f"}, {}, "ist ein Teil der Sprache, wird übersprungen.", 0, {"b.VOC"}},
      {{"bremix", "-s", "*"}, {}, "(FX) ist ein Laufzeiteffekt, wird übersprungen.", 0, {"a.VOC"}},
      {{"bremix", "*"}, {.input = "x\x1B"}, "(Samplrat: 8000) vom Benutzer abgebrochen.", 0, {"b.VOC"}},
      {{"bremix", "*"}, {.input = "xx\x1B"}, "rw - vom Benutzer abgebrochen.", 0, {"b.VOC"}},
      {{"bremix", "*", "-r9000"}, {.input = "jn"}, "(j/n) n (FX) rw", 0, {"a.VOC", "b.VOC"}},
      {{"bremix", "*"}, {.file_size_limit = 4096}, "rw - Fehler beim Schreiben des Vocs.", 2, {}},
      {{"bremix", "*", "-f", "/s"}, {}, "-f kann nicht zusammen mit -s verwendet werden.", 2, {}},
      {{"bremix", "none"}, {}, "PCM-Datei nicht gefunden.", 3, {}},
  };
  for (const auto& [command, options, text, exit_code, outputs] : cases) {
    Clear();
    Put("a.pcm", GamePcm(0, 8000, Noise(5000)));
    Put("b.pcm", GamePcm(1, 8000, Noise(5000)));
    const Outcome run = Run(command, options);
    EXPECT_THAT(run.out, HasSubstr(text));
    EXPECT_EQ(run.exit_code, exit_code) << text;
    Words written = Files();
    std::erase_if(written, [](const std::string& name) { return name.ends_with(".pcm"); });
    EXPECT_EQ(written, outputs) << text;
  }
}
