// Which runs of the players leave a recording: those that have begun to play, and no others.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "platform/host/wav_recorder.h"
#include "tests/cmf/cmf_fixtures.h"
#include "tests/support/player_test.h"
#include "tests/support/traced_calls.h"
#include "tests/support/voc_fixtures.h"
#include "tests/support/wav_fixtures.h"
#include "tests/support/xmi_music.h"

namespace {

const ByteBuffer kEarlierTake = Wav(Tone(300, 8000, 800));

// One note of half a second, at 50 ticks a second.
ByteBuffer OneNoteMidi() {
  const ByteBuffer events = {0, 0xC0, 73, 0, 0x90, 69, 127, 25, 0x90, 69, 0, 0, 0xFF, 0x2F, 0};
  return ByteWriter().Text("MThd").Be32(6).Be16(1).Be16(1).Be16(25).Done() +
         ByteWriter().Text("MTrk").Be32(events.size()).Done() + events;
}

class RecordingRule : public PlayerTest {
 protected:
  RecordingRule() {
    Put("a.wav", Wav(Tone(500, 8000, 4000)));
    Put("a.voc", Voc(VocSound(Tone(500, 10000, 5000))));
    Put("n", Tone(500, 11025, 5000));
    Put("a.xmi", Xmi({Piece(Tune(69, 60))}));
    Put("a.ad", TimbreBank({{0, SineTimbre()}}));
    Put("a.mt", {});
    Put("a.cmf", Cmf(OneNote(69, 50)));
    Put("a.mid", OneNoteMidi());
    Put("e.raw", {});
    Put("e.wav", Wav({}));
    // A track that claims more bytes than the file holds.
    const ByteBuffer midi = OneNoteMidi();
    Put("bad.mid", ByteBuffer(midi.begin(), midi.begin() + 18) + ByteBuffer{0, 0, 1, 0, 0, 0x90, 69, 127});
  }

  // What the directory holds that is not a whole file.
  static Words Scrap(const std::string& directory) {
    Words scrap = Files(directory);
    std::erase_if(scrap, [](const std::string& name) { return !name.starts_with(".fernoks"); });
    return scrap;
  }
};

enum Take { Stays, Replaced, Refused, PassedOver };

struct Case {
  Words command;
  Take take;
  std::string name = "";  // The file that FERNOKS_AUDIO names, if not one outside the directory.
  std::map<std::string, std::string> environment = {};
};

// Each player with a run that ends before it plays, one that plays, and the file that it plays, where a
// recording onto it is refused.
const struct {
  Words ends_early;
  Words plays;
  std::string played = "";
} kPlayers[] = {
    {{"zirpon", "typo"}, {"zirpon", "a"}, "a.wav"},
    {{"welmar", "-mtypo"}, {"welmar", "-o"}},
    {{"tolvan", "-mtypo"}, {"tolvan", "-o"}},
    {{"glokar", "typo"}, {"glokar", "a"}, "a.xmi"},
    {{"harvex", "typo"}, {"harvex", "a"}, "a.mt"},
    {{"tambrel", "typo"}, {"tambrel", "a"}, "a.ad"},
    {{"lauvix", "-adnobank"}, {"lauvix"}},
    {{"rondak", "-etypo"}, {"rondak"}, "a.mt"},
    {{"kazomir", "typo"}, {"kazomir", "a"}, "a.cmf"},
    {{"kazomir111", "typo"}, {"kazomir111", "a"}},
    {{"flotrin", ".", "typo"}, {"flotrin"}},
    {{"flotrin123", ".", "typo"}, {"flotrin123"}},
    {{"orgalin", "typo"}, {"orgalin", "a"}},
    {{"piepril", "n", "-s1"}, {"piepril", "n"}, "n"},
    {{"piepril14", "n", "-s1"}, {"piepril14", "n"}},
    {{"piepril13", "n", "1"}, {"piepril13", "n"}},
    {{"piepril12", "typo"}, {"piepril12", "n"}},
};

// What a player reads besides the file that it plays, the settings that fail before it plays, and the files
// of a walk.
const Case kMoreCases[] = {
    {{"zirpon", "a", "-s_d3"}, Stays},
    {{"welmar", "-etypo"}, Stays},
    {{"welmar", "-o"}, Replaced, "rec.wav"},
    {{"tolvan", "-o", "-s_d3"}, Stays},
    {{"tolvan", "-o"}, Replaced, "rec.voc"},
    {{"glokar", "a", "nobank"}, Stays},
    {{"glokar", "a"}, Refused, "a.ad"},
    {{"tambrel", "a"}, Stays, "", {{"FERNOKS_SOUNDFONT", "missing.sf2"}}},
    {{"lauvix", "-zeit-5"}, Stays},
    {{"lauvix", "-long"}, Replaced, "b.xmi"},
    {{"flotrin"}, Replaced, "0.cmf"},
    {{"orgalin", "a"}, Stays, "", {{"FERNOKS_SOUNDFONT", "missing.sf2"}}},
    {{"orgalin", "a"}, PassedOver, "a.mid"},
    {{"orgalin", "bad"}, Stays},
    // Files that hold not one sample.
    {{"zirpon", "e"}, Stays},
    {{"piepril", "e.raw"}, Stays},
    {{"piepril", "e.wav"}, Stays},
    {{"piepril14", "e.raw"}, Stays},
    {{"piepril14", "e.wav"}, Stays},
    {{"piepril13", "e.raw"}, Stays},
    {{"piepril13", "e.wav"}, Stays},
    {{"piepril12", "e.raw"}, Stays},
};

// A file that the player would play is no place for the recording: a single file is refused before it
// plays, and a walk passes over it.
TEST_F(RecordingRule, OnlyARunThatHasBegunToPlayReplacesTheEarlierTake) {
  std::vector<Case> cases(std::begin(kMoreCases), std::end(kMoreCases));
  for (const auto& player : kPlayers) {
    cases.push_back({player.ends_early, Stays});
    cases.push_back({player.plays, Replaced});
    if (!player.played.empty()) cases.push_back({player.plays, Refused, player.played});
  }
  for (const auto& [command, take, name, environment] : cases) {
    const std::string path = name.empty() ? Outside("take.wav") : name;
    const bool is_new = !std::filesystem::exists(path);
    if (is_new) Put(path, kEarlierTake);
    const ByteBuffer earlier = Get(path);
    RunOptions options = {.environment = environment};
    options.environment.insert({{"FERNOKS_AUDIO", path}, {"FERNOKS_KEYS", "1=esc 2=q"}});
    const Outcome outcome = Run(command, options);

    const std::string line = testing::PrintToString(command) + " " + path + "\n" + outcome.out + outcome.err;
    if (take == Replaced) {
      const ByteBuffer wav = Get(path);
      const Recording recording(AsText(wav).starts_with("RIFF") ? wav : ByteBuffer());
      EXPECT_NE(wav, earlier) << line;
      EXPECT_GT(recording.Level(0, recording.Duration()), 0.001) << line;
    } else {
      EXPECT_EQ(Get(path), earlier) << line;
    }
    if (take == Refused) {
      EXPECT_EQ(outcome.exit_code, 1) << line;
      EXPECT_THAT(outcome.err, HasSubstr("FERNOKS_AUDIO=" + path + " ist nicht verwendbar")) << line;
    }
    if (take == PassedOver) {
      EXPECT_THAT(outcome.out, HasSubstr("(Ziel der Aufnahme)")) << line;
    }
    EXPECT_THAT(Scrap(Outside("")), IsEmpty()) << line;
    EXPECT_THAT(Scrap("."), IsEmpty()) << line;
    if (is_new) std::filesystem::remove(path);
  }
}

// Whatever the player: a recording without a sample frame leaves the earlier take, and one frame replaces it.
TEST_F(RecordingRule, ARecordingReplacesTheTakeOnlyWithASampleFrame) {
  const std::string path = Outside("take.wav");
  for (const size_t frames : {0, 1}) {
    Put(path, kEarlierTake);
    setenv("FERNOKS_AUDIO", path.c_str(), 1);
    {
      WavRecorder recorder;
      SettingFile::KeepFromNowOn();
      const std::vector<int16_t> samples(2 * frames, 1000);
      recorder.Play(samples);
      recorder.Finish();
    }
    unsetenv("FERNOKS_AUDIO");
    const ByteBuffer take = Get(path);
    if (frames == 0) {
      EXPECT_EQ(take, kEarlierTake);
    } else {
      EXPECT_EQ(take.size(), 48);
      EXPECT_EQ(Recording(take).Duration() * Recording::kRate, 1);
    }
    EXPECT_THAT(Scrap(Outside("")), IsEmpty()) << frames;
  }
}

// As after a signal, what was recorded is kept up to its last whole frame, as a whole WAV; the run still
// ends with the error.
TEST_F(RecordingRule, ADiskThatFillsKeepsTheRecordingUpToItsLastWholeFrame) {
  const std::string path = Outside("take.wav");
  Put(path, kEarlierTake);
  constexpr uint64_t kRoom = 50001;
  const Outcome outcome =
      Run({"zirpon", "a"}, {.environment = {{"FERNOKS_AUDIO", path}}, .file_size_limit = kRoom});
  EXPECT_EQ(outcome.exit_code, 101);
  EXPECT_THAT(outcome.err, HasSubstr("Laufzeitfehler 101 bei " + path));
  const ByteBuffer take = Get(path);
  ASSERT_EQ(take.size(), 44 + (kRoom - 44) / 4 * 4);
  EXPECT_EQ(AsText(take).substr(0, 4), "RIFF");
  EXPECT_EQ(ByteReader(take, 40).Le32(), take.size() - 44);
  const Recording recording(take);
  EXPECT_GT(recording.Level(0, recording.Duration()), 0.1);
  EXPECT_THAT(Scrap(Outside("")), IsEmpty());
}

// Under any spelling or link, and before either exists. A device may take both.
TEST_F(RecordingRule, TwoSettingsOnOneFileAreRefusedBeforeAnythingPlays) {
  const struct {
    Words command;
    std::map<std::string, std::string> settings;
    bool is_refused = true;
  } cases[] = {
      {{"zirpon", "a"}, {{"FERNOKS_AUDIO", "take.wav"}, {"FERNOKS_TRACE", "take.wav"}}},
      {{"zirpon", "a"}, {{"FERNOKS_AUDIO", "TAKE.WAV"}, {"FERNOKS_TRACE", "./take.wav"}}},
      {{"zirpon", "a"}, {{"FERNOKS_AUDIO", "take.wav"}, {"FERNOKS_TRACE", "link.wav"}}},
      {{"piepril", "n"}, {{"FERNOKS_AUDIO", "hard.wav"}, {"FERNOKS_TRACE", "take.wav"}}},
      {{"zirpon", "a"}, {{"FERNOKS_AUDIO", "new.wav"}, {"FERNOKS_TRACE", "NEW.WAV"}}},
      {{"zirpon", "a"}, {{"FERNOKS_AUDIO", "new.wav"}, {"FERNOKS_TRACE", "dangling.wav"}}},
      {{"orgalin", "a"}, {{"FERNOKS_AUDIO", "take.wav"}, {"FERNOKS_MIDI", "link.wav"}}},
      {{"orgalin", "a"}, {{"FERNOKS_TRACE", "take.wav"}, {"FERNOKS_MIDI", "hard.wav"}}},
      {{"harvex", "a"},
       {{"FERNOKS_AUDIO", "none"}, {"FERNOKS_TRACE", "take.wav"}, {"FERNOKS_MIDI", "take.wav"}}},
      {{"zirpon", "a"}, {{"FERNOKS_AUDIO", "/dev/null"}, {"FERNOKS_TRACE", "/dev/null"}}, false},
  };
  for (const auto& [command, settings, is_refused] : cases) {
    for (const char* name : {"take.wav", "link.wav", "hard.wav", "new.wav", "NEW.WAV", "dangling.wav"})
      std::filesystem::remove(name);
    Put("take.wav", kEarlierTake);
    std::filesystem::create_symlink("take.wav", "link.wav");
    std::filesystem::create_symlink("new.wav", "dangling.wav");
    std::filesystem::create_hard_link("take.wav", "hard.wav");
    const Words files = Files();
    const Outcome outcome = Run(command, {.environment = settings});
    const std::string line = testing::PrintToString(settings) + "\n" + outcome.out + outcome.err;
    EXPECT_EQ(outcome.exit_code, is_refused ? 1 : 0) << line;
    if (!is_refused) continue;
    EXPECT_THAT(outcome.err,
                testing::MatchesRegex("FERNOKS_[A-Z]+=[^ ]+ ist nicht verwendbar: Dieselbe Datei nennt "
                                      "auch FERNOKS_[A-Z]+=[^ ]+\\.\n"))
        << line;
    for (const auto& [setting, value] : settings) {
      if (value != "none") {
        EXPECT_THAT(outcome.err, HasSubstr(setting + "=" + value)) << line;
      }
    }
    // A banner at most.
    EXPECT_LE(std::ranges::count(outcome.out, '\n'), 1) << line;
    EXPECT_EQ(Get("take.wav"), kEarlierTake) << line;
    EXPECT_EQ(Files(), files) << line;
    EXPECT_TRUE(std::filesystem::is_symlink("link.wav")) << line;
  }
}

// The trace and a FERNOKS_MIDI file are held to the recording's rules: never onto a file that the player
// reads, even one that it has not read yet, and passed over in a walk, which they then replace. In place of
// an earlier file only where they hold something.
TEST_F(RecordingRule, TheTraceAndTheMidiFileReplaceNoInputAndNotWithNothing) {
  Put("b.wav", Wav(Tone(700, 8000, 4000)));
  Put("font.sf2", AsBytes("not yet read"));
  const struct {
    Words command;
    std::string setting, file;
    Take take;
    std::map<std::string, std::string> environment = {};
  } cases[] = {
      {{"zirpon", "a"}, "FERNOKS_TRACE", "A.WAV", Refused},
      {{"tambrel", "a", "a.ad"}, "FERNOKS_TRACE", "a.ad", Refused},
      {{"harvex", "a", "a.mt"}, "FERNOKS_MIDI", "./a.mt", Refused},
      {{"welmar", "-o"}, "FERNOKS_TRACE", "b.wav", PassedOver},
      {{"glokar", "typo"}, "FERNOKS_TRACE", "trace.txt", Stays},
      {{"harvex", "typo"}, "FERNOKS_MIDI", "out.mid", Stays},
      {{"zirpon", "a"}, "FERNOKS_TRACE", "trace.txt", Replaced},
      // Without a card nothing plays, and a walk that passes over its only file plays nothing either.
      {{"zirpon", "a"}, "FERNOKS_TRACE", "a.wav", Stays, {{"BLASTER", "I5 D1"}}},
      {{"tolvan", "-o"}, "FERNOKS_TRACE", "a.voc", Stays},
      {{"orgalin", "a"}, "FERNOKS_MIDI", "font.sf2", Refused, {{"FERNOKS_SOUNDFONT", "font.sf2"}}},
      {{"sh", "-c", "zirpon a <trace.txt"}, "FERNOKS_TRACE", "trace.txt", Refused},
  };
  for (const auto& [command, setting, file, take, environment] : cases) {
    Put("trace.txt", AsBytes("earlier trace\n"));
    Put("out.mid", AsBytes("earlier MIDI"));
    const Words files = Files();
    std::string name = file;
    std::ranges::transform(name, name.begin(), [](unsigned char letter) { return std::tolower(letter); });
    const ByteBuffer earlier = Get(name);
    RunOptions options = {.environment = environment};
    options.environment.insert(
        {{"FERNOKS_AUDIO", Outside("take.wav")}, {"FERNOKS_KEYS", "1=esc 2=q"}, {setting, file}});
    const Outcome outcome = Run(command, options);
    const std::string line =
        testing::PrintToString(command) + " " + setting + "=" + file + "\n" + outcome.out + outcome.err;
    EXPECT_EQ(Get(name) == earlier, take == Stays || take == Refused) << line;
    EXPECT_EQ(outcome.exit_code == 1, take == Refused) << line;
    if (take == Refused) {
      EXPECT_THAT(outcome.err, HasSubstr(setting + "=" + file + " ist nicht verwendbar")) << line;
    }
    if (take == PassedOver) {
      EXPECT_THAT(outcome.out, HasSubstr("(Ziel der Aufnahme)")) << line;
    }
    EXPECT_EQ(Files(), files) << line;
  }
}

// The music left by FERNOKS_MIDI, so the recording holds nothing but silence, which would take the earlier
// take's place.
TEST_F(RecordingRule, MusicSentToFernoksMidiLeavesTheEarlierTakeAndSaysWhy) {
  const Words commands[] = {{"orgalin", "a"}, {"harvex", "a", "a.mt"}, {"rondak"}};
  for (const Words& command : commands) {
    const std::string path = Outside("take.wav");
    Put(path, kEarlierTake);
    std::filesystem::remove("out.mid");
    const Outcome outcome = Run(
        command, {.environment = {
                      {"FERNOKS_AUDIO", path}, {"FERNOKS_MIDI", "out.mid"}, {"FERNOKS_KEYS", "1=esc 2=q"}}});
    const std::string line = testing::PrintToString(command) + "\n" + outcome.out + outcome.err;
    EXPECT_EQ(outcome.exit_code, 0) << line;
    EXPECT_EQ(Get(path), kEarlierTake) << line;
    EXPECT_THAT(outcome.err, HasSubstr("Die Aufnahme ist stumm, denn die Musik ging an FERNOKS_MIDI=out.mid; "
                                       "FERNOKS_AUDIO=" +
                                       path + " bleibt, wie es war.\n"))
        << line;
    EXPECT_THAT(AsText(Get("out.mid")), HasSubstr("\x90")) << line;
  }
  // Where there was none, none is made, and the line does not say that one stays.
  std::filesystem::remove(Outside("take.wav"));
  const Outcome first =
      Run({"orgalin", "a"},
          {.environment = {{"FERNOKS_AUDIO", Outside("take.wav")}, {"FERNOKS_MIDI", "out.mid"}}});
  EXPECT_THAT(first.err, HasSubstr("FERNOKS_AUDIO=" + Outside("take.wav") + " wird nicht angelegt.\n"));
  EXPECT_FALSE(std::filesystem::exists(Outside("take.wav")));
  // A pipe has had the silence as it came, and gets the whole of it.
  const Outcome piped = Run({"sh", "-c", "orgalin a | cat >piped.wav"},
                            {.environment = {{"FERNOKS_AUDIO", "/dev/stdout"}, {"FERNOKS_MIDI", "out.mid"}}});
  EXPECT_EQ(piped.exit_code, 0);
  EXPECT_THAT(piped.err, Not(HasSubstr("stumm")));
  EXPECT_GE(Recording(Get("piped.wav")).Duration(), 0.5);
}

// Each setting in its own words: the recording, the trace, the MIDI file.
TEST_F(RecordingRule, ARefusalNamesWhatTheSettingWouldWrite) {
  const std::pair<std::string, std::string> cases[] = {{"FERNOKS_AUDIO", "Die Aufnahme"},
                                                       {"FERNOKS_TRACE", "Das Protokoll"},
                                                       {"FERNOKS_MIDI", "Die MIDI-Datei"}};
  for (const auto& [setting, word] : cases) {
    RunOptions options = {.environment = {{setting, "A.WAV"}}};
    options.environment.insert({"FERNOKS_AUDIO", "none"});
    const Outcome outcome = Run({"zirpon", "a"}, options);
    EXPECT_EQ(outcome.exit_code, 1) << setting;
    EXPECT_EQ(outcome.err, setting + "=A.WAV ist nicht verwendbar: " + word +
                               " würde eine Datei ersetzen, die das Programm spielt oder liest.\n");
  }
}

// The recording, the trace and a FERNOKS_MIDI file are on the disk before they take an earlier file's place,
// and so are their new names after.
TEST_F(RecordingRule, TheSettingsFilesAreOnTheDiskBeforeTheyReplaceAnything) {
  if (!CanTrace()) GTEST_SKIP() << "strace cannot trace here";
  const std::string log = Outside("calls");
  const struct {
    Words command;
    std::map<std::string, std::string> settings;
  } cases[] = {
      {{"zirpon", "a"}, {{"FERNOKS_AUDIO", "take.wav"}, {"FERNOKS_TRACE", "trace.txt"}}},
      {{"orgalin", "a"}, {{"FERNOKS_MIDI", "out.mid"}}},
  };
  for (const auto& [command, settings] : cases) {
    Words traced = {"strace", "-f", "-y", "-o", log, "-e", "trace=fsync,fdatasync,rename,renameat,renameat2"};
    traced.insert(traced.end(), command.begin(), command.end());
    for (const auto& [setting, file] : settings) Put(file, kEarlierTake);
    RunOptions options = {.environment = settings};
    options.environment.insert(kNoLeakCheck);
    const Outcome outcome = Run(traced, options);
    const std::string line = testing::PrintToString(command) + "\n" + outcome.out + outcome.err;
    ASSERT_EQ(outcome.exit_code, 0) << line;
    const auto calls = TracedCalls(log);
    ASSERT_TRUE(calls) << line;
    for (const auto& [setting, file] : settings) {
      EXPECT_EQ(UnflushedRename(*calls, file, std::filesystem::current_path()), std::nullopt) << line;
      EXPECT_NE(Get(file), kEarlierTake) << line;
    }
  }
}

// Refused as a read-only take is: before a note plays, with the cause. The superuser sets the flag, and a
// second user, by number, finds another's take in a folder with the sticky bit.
TEST_F(RecordingRule, ATakeThatNoRenameMayReplaceIsRefusedBeforeAnythingPlays) {
  if (geteuid() != 0) GTEST_SKIP() << "Only the superuser can act as another user and set the flag";
  const Words as_second_user = {"setpriv", "--reuid=1234", "--regid=1234", "--clear-groups"};
  std::filesystem::create_directory("sticky");
  std::filesystem::permissions("sticky", std::filesystem::perms{01777});
  Put("sticky/take.wav", kEarlierTake);
  ASSERT_EQ(chown("sticky/take.wav", 1235, 1235), 0);
  std::filesystem::permissions("sticky/take.wav", std::filesystem::perms{0666});
  Put("kept.wav", kEarlierTake);
  if (Run({"chattr", "+a", "kept.wav"}).exit_code != 0) GTEST_SKIP() << "This file system keeps no such flag";
  const struct {
    Words command;
    std::string setting, file, cause;
  } cases[] = {
      {{"zirpon", "a"}, "FERNOKS_AUDIO", "kept.wav", "An die Datei darf nur angehängt werden"},
      {{"glokar", "a"}, "FERNOKS_TRACE", "kept.wav", "An die Datei darf nur angehängt werden"},
      {{"zirpon", "a"},
       "FERNOKS_AUDIO",
       "sticky/take.wav",
       "In diesem Verzeichnis darf nur ihr Besitzer die Datei ersetzen"},
  };
  for (const auto& [command, setting, file, cause] : cases) {
    Words run = command;
    if (file.starts_with("sticky/")) run.insert(run.begin(), as_second_user.begin(), as_second_user.end());
    const Outcome outcome = Run(run, {.environment = {{setting, file}, {"FERNOKS_KEYS", "1=esc"}}});
    const std::string line =
        testing::PrintToString(run) + " " + setting + "=" + file + "\n" + outcome.out + outcome.err;
    EXPECT_EQ(outcome.exit_code, 1) << line;
    EXPECT_EQ(outcome.err, setting + "=" + file + " ist nicht verwendbar: " + cause + ".\n") << line;
    EXPECT_LE(std::ranges::count(outcome.out, '\n'), 1) << line;
    EXPECT_EQ(Get(file), kEarlierTake) << line;
  }
  Run({"chattr", "-a", "kept.wav"});
}

// On a FUSE view neither statx nor FS_IOC_GETFLAGS tells a file's flags; an append-only or immutable take is
// found all the same, and an append-only folder by a rename of the draft, which stays there, as every draft
// would. The view is mounted for the player alone.
TEST_F(RecordingRule, OnAFuseViewATakeThatNoRenameMayReplaceIsRefusedBeforeAnythingPlays) {
  if (geteuid() != 0) GTEST_SKIP() << "Only the superuser can set the flags";
  if (Run({"bindfs", "--version"}).exit_code != 0) GTEST_SKIP() << "No bindfs here";
  if (Run({"unshare", "-m", "true"}).exit_code != 0) GTEST_SKIP() << "No mount namespace here";
  std::filesystem::create_directories("real/folder");
  std::filesystem::create_directory("view");
  for (const char* take : {"real/appended.wav", "real/unchanged.wav", "real/folder/take.wav"}) {
    Put(take, kEarlierTake);
  }
  const std::pair<const char*, const char*> flags[] = {
      {"+a", "real/appended.wav"}, {"+i", "real/unchanged.wav"}, {"+a", "real/folder"}};
  for (const auto& [flag, file] : flags) {
    if (Run({"chattr", flag, file}).exit_code != 0) GTEST_SKIP() << "This file system keeps no such flags";
  }
  const struct {
    std::string take, cause;
  } cases[] = {
      {"appended.wav", "Datei ist unveränderlich, oder an sie darf nur angehängt werden"},
      {"unchanged.wav", "Datei ist unveränderlich, oder an sie darf nur angehängt werden"},
      {"folder/take.wav", "Aus dem Verzeichnis darf nichts entfernt werden"},
  };
  for (const auto& [take, cause] : cases) {
    const Outcome outcome =
        Run({"unshare", "-m", "sh", "-c",
             "bindfs real view || exit 99; zirpon a; ended=$?; umount view; exit $ended"},
            {.environment = {{"FERNOKS_AUDIO", "view/" + take}, {"FERNOKS_KEYS", "1=esc"}}});
    if (outcome.exit_code == 99) GTEST_SKIP() << "No FUSE here: " << outcome.err;
    EXPECT_EQ(outcome.exit_code, 1) << take;
    EXPECT_EQ(outcome.err, "FERNOKS_AUDIO=view/" + take + " ist nicht verwendbar: " + cause + ".\n") << take;
    EXPECT_LE(std::ranges::count(outcome.out, '\n'), 1) << take;
    EXPECT_EQ(Get("real/" + take), kEarlierTake) << take;
  }
  EXPECT_THAT(Files("real/folder"),
              ElementsAre(testing::MatchesRegex(R"(\.fernoks-[0-9]+-0\.tmp)"), "take.wav"));
  for (const auto& [flag, file] : flags) Run({"chattr", flag == std::string("+a") ? "-a" : "-i", file});
}

// As a FUSE view of a FAT disk does: a cut to the length that the take already has is refused.
TEST_F(RecordingRule, ARefusedCutToTheTakesOwnLengthLosesNothing) {
  if (!CanTrace()) GTEST_SKIP() << "strace cannot trace here";
  Put("take.wav", kEarlierTake);
  const Outcome outcome = Run({"strace", "-f", "-o", "/dev/null", "-e", "trace=ftruncate", "-e",
                               "inject=ftruncate:error=EPERM", "zirpon", "a"},
                              {.environment = {{"FERNOKS_AUDIO", "take.wav"}, kNoLeakCheck}});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  const Recording recording(Get("take.wav"));
  EXPECT_GT(recording.Level(0, recording.Duration()), 0.1);
  EXPECT_THAT(Scrap("."), IsEmpty());
}

// The recording's write fails first, and the trace's, at the end, only as a consequence.
TEST_F(RecordingRule, WhereTheRecordingFillsTheDiskOfTheTraceTooTheRecordingIsNamed) {
  if (Run({"unshare", "-rm", "true"}).exit_code != 0) GTEST_SKIP() << "No mount namespace here";
  std::filesystem::create_directory("small");
  const Outcome outcome =
      Run({"unshare", "-rm", "sh", "-c", "mount -t tmpfs -o size=64k tmpfs small && cd small && zirpon ../a"},
          {.environment = {{"FERNOKS_AUDIO", "take.wav"}, {"FERNOKS_TRACE", "trace.txt"}}});
  EXPECT_EQ(outcome.exit_code, 101);
  EXPECT_THAT(outcome.err, HasSubstr("Laufzeitfehler 101 bei take.wav: Datenträger ist voll."))
      << outcome.err;
}

// Like the recording, a trace that a full disk cuts off is kept up to that point, and never with half a line:
// within the first block that it writes, and after some have reached the file whole.
TEST_F(RecordingRule, ATraceThatFillsTheDiskKeepsItsWholeLines) {
  for (const uint64_t room : {20000, 150000}) {
    Put("trace.txt", AsBytes("earlier trace\n"));
    const Outcome outcome =
        Run({"glokar", "a"}, {.environment = {{"FERNOKS_TRACE", "trace.txt"}, {"FERNOKS_KEYS", "3600=esc"}},
                              .file_size_limit = room});
    EXPECT_EQ(outcome.exit_code, 101) << room;
    EXPECT_THAT(outcome.err, HasSubstr("Laufzeitfehler 101 bei trace.txt")) << room;
    const std::string trace = AsText(Get("trace.txt"));
    EXPECT_GT(trace.size(), room / 2) << room;
    EXPECT_LE(trace.size(), room) << room;
    EXPECT_TRUE(trace.ends_with('\n'))
        << room << ": " << trace.substr(trace.size() - std::min<size_t>(trace.size(), 20));
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_TRUE(std::regex_match(line, std::regex("[0-9]+ [0-9A-F]+ [0-9A-F]{2}"))) << room << ": " << line;
    }
    EXPECT_THAT(Scrap("."), IsEmpty()) << room;
  }
}

}  // namespace
