// The sample players' command lines, messages and file commands.
#include <sys/stat.h>

#include "tests/support/player_test.h"
#include "tests/support/voc_fixtures.h"
#include "tests/support/wav_fixtures.h"

namespace {

// 1000 samples at 10 kHz last 0.1 s. With the 44 bytes of the WAV header they make the 1044 that
// the listings show.
const ByteBuffer kWav = Wav(Tone(500, 10000, 1000), 10000);
const ByteBuffer kVoc = Voc(VocSound(Tone(500, 10000, 1000)));

// If the output has no newline, npos + 1 wraps to 0 and Body returns all of it.
class SamplePlayers : public PlayerTest {
 protected:
  // What follows the banner.
  static std::string Body(const Outcome& run) { return run.out.substr(run.out.find('\n') + 1); }
};

}  // namespace

// The walk starts at the first name that matches b, so a.wav is listed but not played. A directory
// that matches the mask gets its line too and does not stop the walk. Only b.wav and the long name
// sound, 0.1 s each, hence the 0.2.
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

  // The size is 652000 samples plus 33 bytes: 26 of file header, 6 of block header and the
  // terminator.
  Put("big.voc", Voc(VocSound(ByteBuffer(652000))));
  EXPECT_EQ(Body(Run({"tolvan"})), "BIG.VOC        652033 skipped. (Sample ist zu lang)\n");
}

// An exit code holds eight bits, so the engine's numbers come out modulo 256: 400 gives 144, 700
// gives 188 and 610 gives 98. The players' own errors from 901 on all exit with 1.
TEST_F(SamplePlayers, ReportErrorsByNumber) {
  Put("a.wav", kWav);
  Put("fast.wav", Wav({1}, 96000));
  Put("dir.wav/x", {});
  // A wrong port or a BLASTER without an interrupt means no card (400), while a wrong interrupt or
  // DMA channel shows only as a timeout (700). The name "dir" gets its extension and finds the
  // directory dir.wav, so the failure is in opening (200), not in finding (904).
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

  // The usage has to come before the sound device is opened. Without input it stops at its key
  // prompt; the space in the next run turns to the last page.
  const Outcome usage = Run({"welmar", "-debuginit", "/H"}, no_device);
  EXPECT_THAT(usage.out, AllOf(StartsWith("Brandol v3.10\nFernoks Welmar v1.03"), EndsWith("Taste...")));
  EXPECT_THAT(usage.err, IsEmpty());
  EXPECT_THAT(Run({"tolvan", "-?"}, {.input = " "}).out, EndsWith("q - Quit(Tolvan beenden)\n"));
}

// The names would be expanded, split or taken for options if a shell command handled the files;
// *.wav would even take its neighbours along. The keys, in order of name: copy the first, move the
// second, delete the third, where ? is no answer to the question and j is, refuse to delete
// keep.wav, and play past kept.wav.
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
  // The file's own folder, a missing one, a file in place of a folder, and the usual destination,
  // where the 4096-byte limit breaks off a copy of over 10000 bytes. The incomplete copy must be
  // gone as well, so tmp is empty afterwards.
  for (const char* destination : {"-d.", "-dnowhere", "-da.voc", "-dc:\\temp"}) {
    EXPECT_THAT(Run({"tolvan", destination}, {.input = "m", .file_size_limit = 4096}).out,
                HasSubstr("Nicht kopiert"));
    EXPECT_EQ(Get("a.voc"), voc);
  }
  EXPECT_THAT(Files(Outside("tmp")), IsEmpty());
  // The input ends at the question whether to delete, which must not count as a yes.
  EXPECT_EQ(Run({"tolvan"}, {.input = "x"}).exit_code, 100);
  EXPECT_THAT(Files(), ElementsAre("a.voc"));
}

// A FIFO in the destination would keep the player waiting for a reader, and a move would lose the file to it.
TEST_F(SamplePlayers, RefuseAFifoInTheDestinationAtOnce) {
  const struct {
    const char* player;
    const char* key;
    const char* file;
    ByteBuffer content;
  } cases[] = {{"welmar", "c", "a.wav", kWav}, {"tolvan", "m", "a.voc", kVoc}};
  for (const auto& [player, key, file, content] : cases) {
    Clear();
    Put(file, content);
    std::filesystem::remove(Outside("tmp/" + std::string(file)));
    ASSERT_EQ(mkfifo(Outside("tmp/" + std::string(file)).c_str(), 0666), 0);
    const Outcome run = Run({player}, {.input = key});
    EXPECT_EQ(run.signal, 0) << player;
    EXPECT_EQ(run.exit_code, 0) << player;
    EXPECT_THAT(run.out, HasSubstr("Nicht kopiert: Das Ziel ist keine gewöhnliche Datei")) << player;
    EXPECT_EQ(Get(file), content) << player;
    // Refusing also means leaving the FIFO in place, not replacing it with the copy.
    EXPECT_TRUE(std::filesystem::is_fifo(Outside("tmp/" + std::string(file)))) << player;
  }
}

// The recording would replace what the key put there, and the file would be nowhere.
TEST_F(SamplePlayers, NeverCopyOrMoveOntoTheirOwnOutputs) {
  // The setting and the destination may name one file by different paths: in other case, through a
  // symbolic link, or by a hard link, which no comparison of resolved paths would reveal. The type
  // of earlier_take picks the two-argument overloads of create_symlink and create_hard_link; both
  // take the existing file first and the link second.
  const struct {
    Words command;
    const char* setting;
    std::string value;
    // An earlier take in the destination, which the setting names through a link.
    void (*earlier_take)(const std::filesystem::path&, const std::filesystem::path&);
  } cases[] = {
      {{"welmar"}, "FERNOKS_AUDIO", Outside("tmp/a.wav"), nullptr},
      {{"welmar", "-dsub"}, "FERNOKS_AUDIO", "SUB/A.WAV", nullptr},
      {{"welmar"}, "FERNOKS_AUDIO", "take.wav", std::filesystem::create_symlink},
      {{"welmar"}, "FERNOKS_AUDIO", "take.wav", std::filesystem::create_hard_link},
      {{"welmar"}, "FERNOKS_TRACE", Outside("tmp/A.WAV"), nullptr},
      {{"welmar"}, "FERNOKS_MIDI", Outside("tmp/a.wav"), nullptr},
  };
  for (const auto& [command, setting, value, earlier_take] : cases) {
    Clear();
    std::filesystem::remove_all(Outside("tmp/a.wav"));
    Put("a.wav", kWav);
    Put("a.voc", kVoc);
    std::filesystem::create_directory("sub");
    if (earlier_take) {
      Put(Outside("tmp/a.wav"), Noise(100));
      earlier_take(Outside("tmp/a.wav"), "take.wav");
    }
    const Outcome run = Run(command, {.input = "m", .environment = {{setting, value}}});
    EXPECT_EQ(run.exit_code, 0) << setting << "=" << value;
    EXPECT_THAT(Body(run),
                StartsWith(std::string("A.WAV            1044 Nicht kopiert: Ziel von ") + setting))
        << value;
    EXPECT_EQ(Get("a.wav"), kWav) << setting << "=" << value;
  }
  // Uses the a.voc that the last pass left. Sharing only the folder with the recording is no
  // reason to refuse.
  const Outcome beside =
      Run({"tolvan"}, {.input = "c", .environment = {{"FERNOKS_AUDIO", Outside("tmp/b.voc")}}});
  EXPECT_THAT(beside.out, HasSubstr("1 Datei(en) kopiert"));
  EXPECT_EQ(Get(Outside("tmp/a.voc")), kVoc);
}

// As `mv` does: the link's own place, not the file that it leads to, which is the next of the row.
TEST_F(SamplePlayers, ReplaceALinkInTheDestinationRatherThanWriteThroughIt) {
  const ByteBuffer other = Wav(Tone(800, 10000, 1000), 10000);
  // The copy comes last because the runs after the loop need a.wav to be still there.
  for (const char* key : {"m", "c"}) {
    Clear();
    std::filesystem::remove_all(Outside("tmp/a.wav"));
    Put("a.wav", kWav);
    Put("b.wav", other);
    // The target must be absolute: a relative one would be looked up from the link's folder, tmp.
    std::filesystem::create_symlink(std::filesystem::current_path() / "b.wav", Outside("tmp/a.wav"));
    // A mode that no umask gives a new file: the copy is a new file, not the one behind the link.
    constexpr auto kUnusual = std::filesystem::perms(0604);
    std::filesystem::permissions("b.wav", kUnusual);
    const Outcome run = Run({"welmar"}, {.input = std::string(key) + " "});
    EXPECT_THAT(run.out, HasSubstr("1 Datei(en) kopiert")) << key;
    EXPECT_FALSE(std::filesystem::is_symlink(Outside("tmp/a.wav"))) << key;
    EXPECT_EQ(Get(Outside("tmp/a.wav")), kWav) << key;
    EXPECT_EQ(Get("b.wav"), other) << key;
    EXPECT_NE(std::filesystem::status(Outside("tmp/a.wav")).permissions(), kUnusual) << key;
    EXPECT_EQ(std::filesystem::exists("a.wav"), key == std::string("c"));
  }
  // The copy in the link's place is a new file: neither the folder's nor the device's permissions, and a
  // device that a setting names is no setting's target there.
  const auto permissions = [&] { return std::filesystem::status(Outside("tmp/a.wav")).permissions(); };
  std::filesystem::remove(Outside("tmp/a.wav"));
  EXPECT_THAT(Run({"welmar"}, {.input = "c"}).out, HasSubstr("1 Datei(en) kopiert"));
  // The mode of a copy into an empty place is the measure for the copies that replace links below.
  const auto fresh = permissions();
  std::filesystem::create_directory("folder");
  std::filesystem::permissions("folder", std::filesystem::perms::all);
  for (const char* leads_to : {"/dev/null", "folder"}) {
    std::filesystem::remove(Outside("tmp/a.wav"));
    std::filesystem::create_symlink(std::filesystem::absolute(leads_to), Outside("tmp/a.wav"));
    EXPECT_THAT(Run({"welmar"}, {.input = "c", .environment = {{"FERNOKS_MIDI", "/dev/null"}}}).out,
                HasSubstr("1 Datei(en) kopiert"))
        << leads_to;
    EXPECT_EQ(Get(Outside("tmp/a.wav")), kWav) << leads_to;
    EXPECT_EQ(permissions(), fresh) << leads_to;
  }
  // Removing a folder that is not empty throws, so this also catches a copy that went through the
  // link into it.
  std::filesystem::remove("folder");
  // The link leads to the recording's file, which the copy in its place leaves alone; a setting that names
  // the link, or a link to it, would take that place.
  std::filesystem::create_symlink(Outside("tmp/a.wav"), Outside("to-the-link"));
  // A relative target counts from the link's own folder, and its upper case has to find a.wav all
  // the same.
  std::filesystem::create_symlink("tmp/A.WAV", Outside("relative"));
  const struct {
    std::string recording;
    bool is_copied;
  } settings[] = {{Outside("take.wav"), true},
                  {Outside("tmp/A.WAV"), false},
                  {Outside("to-the-link"), false},
                  {Outside("relative"), false}};
  // Resolving every link would turn all four settings into take.wav, and the first could not be
  // told from the rest. What matters is whether the setting's chain of links passes through
  // tmp/a.wav, the place that the copy takes. A refusal leaves the link there, so each pass builds
  // it anew.
  for (const auto& [recording, is_copied] : settings) {
    std::filesystem::remove(Outside("tmp/a.wav"));
    Put(Outside("take.wav"), Noise(100));
    std::filesystem::create_symlink(Outside("take.wav"), Outside("tmp/a.wav"));
    const Outcome run = Run({"welmar"}, {.input = "c", .environment = {{"FERNOKS_AUDIO", recording}}});
    EXPECT_THAT(run.out,
                HasSubstr(is_copied ? "1 Datei(en) kopiert" : "Nicht kopiert: Ziel von FERNOKS_AUDIO"))
        << recording;
    EXPECT_EQ(std::filesystem::is_symlink(Outside("tmp/a.wav")), !is_copied) << recording;
  }
  // A link to a file that the walk has played is no input of its own.
  std::filesystem::create_symlink(std::filesystem::current_path() / "a.wav", Outside("tmp/b.wav"));
  // The space plays a.wav and moves on, so the copy is of b.wav and takes the place of the link to
  // a.wav.
  EXPECT_THAT(Run({"welmar"}, {.input = " c"}).out, EndsWith("1 Datei(en) kopiert\n"));
  EXPECT_EQ(Get(Outside("tmp/b.wav")), other);
  EXPECT_EQ(Get("a.wav"), kWav);
}

// Shell, help and version each print the file's line again, as their output has pushed it away.
// Quitting adds nothing, so the output ends with that line and no newline.
TEST_F(SamplePlayers, ShowTheLineAgainAfterShellHelpAndVersion) {
  Put("a.wav", kWav);
  const Outcome run =
      Run({"welmar"}, {.input = "shvq", .environment = {{"COMSPEC", Shell("echo in the shell")}}});
  EXPECT_THAT(Body(run),
              StartsWith("A.WAV            1044\nin the shell\nA.WAV            1044\nMögliche Befehle"));
  EXPECT_THAT(run.out, HasSubstr("beenden)\nA.WAV            1044\n                    *****"));
  EXPECT_THAT(run.out, EndsWith("*****\nA.WAV            1044"));
}

// The check must ignore case and come before the recording is opened, since opening it for writing
// would already empty a.wav.
TEST_F(SamplePlayers, NeverRecordOverTheFileThatTheyPlay) {
  Put("a.wav", kWav);
  const Outcome refused = Run({"zirpon", "a"}, {.environment = {{"FERNOKS_AUDIO", "A.WAV"}}});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_THAT(refused.err, StartsWith("FERNOKS_AUDIO=A.WAV ist nicht verwendbar"));
  EXPECT_EQ(Get("a.wav"), kWav);
}
