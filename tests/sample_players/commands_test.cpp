// The sample players' command lines, messages and file commands.
#include "tests/support/player_test.h"
#include "tests/support/voc_fixtures.h"
#include "tests/support/wav_fixtures.h"

namespace {

const ByteBuffer kWav = Wav(Tone(500, 10000, 1000), 10000);

class SamplePlayers : public PlayerTest {
 protected:
  // What follows the banner.
  static std::string Body(const Outcome& run) { return run.out.substr(run.out.find('\n') + 1); }
};

}  // namespace

TEST_F(SamplePlayers, WalkFromTheStartFileAndSkipWhatTheyCannotPlay) {
  for (const char* name : {"d/a.wav", "d/b.wav", "d/e with a long name.wav", "d/dir.wav/x"}) Put(name, kWav);
  Put("d/c.wav", Noise(100));
  const Performance played = Play({"welmar", "-md/*", "/Eb", "-o"});
  EXPECT_EQ(Body(played), R"(A.WAV            1044 skipped.
B.WAV            1044
C.WAV             100 skipped. (Ungültiges Format)
DIR.WAV             0 skipped. (Sample konnte nicht geöffnet werden)
E WITH A LONG NAME.WAV    1044
)");
  EXPECT_NEAR(played.sound.Sounds(0.1).at(0).Length(), 0.2, 0.005);

  Put("big.voc", Voc(VocSound(ByteBuffer(652000))));
  EXPECT_EQ(Body(Run({"tolvan"})), "BIG.VOC        652033 skipped. (Sample ist zu lang)\n");
}

TEST_F(SamplePlayers, ReportErrorsByNumber) {
  Put("a.wav", kWav);
  Put("fast.wav", Wav({1}, 96000));
  Put("dir.wav/x", {});
  const struct {
    Words command;
    std::map<std::string, std::string> environment;
    const char* message;
    int exit_code;
  } cases[] = {
      {{"welmar", "-novoc"}, {}, " Welmar-FEHLER #  0 =", 0},
      {{"welmar", "-s_p$240"}, {}, " Welmar-FEHLER #400 =Kein Sound-Blaster gefunden.", 144},
      {{"zirpon"}, {{"BLASTER", "A220 D1"}}, " Zirpon-FEHLER #400 =Kein Sound-Blaster gefunden.", 144},
      {{"zirpon", "a", "-s_i7"}, {}, " Zirpon-FEHLER #700 =Timeout bei Sound-Blaster.", 188},
      {{"zirpon", "a", "-s_d3"}, {}, " Zirpon-FEHLER #700 =Timeout bei Sound-Blaster.", 188},
      {{"tolvan"},
       {{"COMSPEC", ""}},
       " Tolvan-FEHLER #901 = Die Umgebungsvariable COMPSEC muss gesetzt sein.",
       1},
      {{"welmar", "-m*.voc"}, {}, " Welmar-FEHLER #902 = Suchmaske der WAVs fehlerhaft.", 1},
      {{"tolvan", "-ea.wav"}, {}, " Tolvan-FEHLER #903 = Der Name des 1. VOCs ist nicht richtig.", 1},
      {{"welmar", "-enone"}, {}, " Welmar-FEHLER #904 = 1. WAV nicht gefunden.", 1},
      {{"zirpon", "none"}, {}, " Zirpon-FEHLER #904 = WAV nicht gefunden.", 1},
      {{"zirpon", "dir"}, {}, " Zirpon-FEHLER #200 = WAV konnte nicht geöffnet werden.", 200},
      {{"zirpon", "fast"}, {}, " Zirpon-FEHLER #610 = WAV hat ungültiges Format.", 98},
  };
  for (const auto& [command, environment, message, exit_code] : cases) {
    const Outcome run = Run(command, {.environment = environment});
    EXPECT_EQ(Body(run), message);
    EXPECT_EQ(run.exit_code, exit_code) << message;
  }
}

TEST_F(SamplePlayers, NeedASoundDeviceButNotForTheirUsage) {
  const RunOptions no_device = {.environment = {{"FERNOKS_AUDIO", ""}, {"SDL_AUDIODRIVER", "none"}}};
  const Outcome run = Run({"zirpon"}, no_device);
  EXPECT_EQ(run.exit_code, 144);
  EXPECT_THAT(run.err, testing::MatchesRegex("[^\n]*FERNOKS_AUDIO[^\n]*\n"));

  const Outcome usage = Run({"welmar", "-debuginit", "/H"}, no_device);
  EXPECT_THAT(usage.out, AllOf(StartsWith("Brandol v3.10\nFernoks Welmar v1.03"), EndsWith("Taste...")));
  EXPECT_THAT(usage.err, IsEmpty());
  EXPECT_THAT(Run({"tolvan", "-?"}, {.input = " "}).out, EndsWith("q - Quit(Tolvan beenden)\n"));
}

TEST_F(SamplePlayers, CopyMoveAndDeleteTheOneFileWhateverItsName) {
  const Words names = {"$(touch x).wav", "*.wav", "-a b;'c'.wav", "keep.wav", "kept.wav"};
  for (const auto& name : names) Put(name, kWav);
  const Outcome run = Run({"welmar"}, {.input = "cmx?jxn "});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_THAT(run.out, HasSubstr("KEEP.WAV         1044 Sicher löschen? nein.\n"));
  EXPECT_THAT(Files(), ElementsAre(names[0], names[3], names[4]));
  EXPECT_THAT(Files(Outside("tmp")), ElementsAre(names[0], names[1]));
  EXPECT_EQ(Get(Outside("tmp/*.wav")), kWav);
}

TEST_F(SamplePlayers, KeepAFileThatCouldNotBeMoved) {
  const ByteBuffer voc = Voc(VocSound(Noise(10000)));
  Put("a.voc", voc);
  for (const char* destination : {"-d.", "-dnowhere", "-da.voc", "-dc:\\temp"}) {
    EXPECT_THAT(Run({"tolvan", destination}, {.input = "m", .file_size_limit = 4096}).out,
                HasSubstr("Nicht kopiert"));
    EXPECT_EQ(Get("a.voc"), voc);
  }
  EXPECT_THAT(Files(Outside("tmp")), IsEmpty());
  EXPECT_EQ(Run({"tolvan"}, {.input = "x"}).exit_code, 100);
  EXPECT_THAT(Files(), ElementsAre("a.voc"));
}

TEST_F(SamplePlayers, ShowTheLineAgainAfterShellHelpAndVersion) {
  Put("a.wav", kWav);
  const Outcome run =
      Run({"welmar"}, {.input = "shvq", .environment = {{"COMSPEC", Shell("echo in the shell")}}});
  EXPECT_THAT(Body(run),
              StartsWith("A.WAV            1044\nin the shell\nA.WAV            1044\nMögliche Befehle"));
  EXPECT_THAT(run.out, HasSubstr("beenden)\nA.WAV            1044\n                    *****"));
  EXPECT_THAT(run.out, EndsWith("*****\nA.WAV            1044"));
}

TEST_F(SamplePlayers, NeverRecordOverTheFileThatTheyPlay) {
  Put("a.wav", kWav);
  const Outcome refused = Run({"zirpon", "a"}, {.environment = {{"FERNOKS_AUDIO", "A.WAV"}}});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_THAT(refused.err, StartsWith("FERNOKS_AUDIO=A.WAV ist nicht verwendbar"));
  EXPECT_EQ(Get("a.wav"), kWav);
}
