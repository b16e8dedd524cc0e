/*
 * Follows MIDI bytes from the MPU-401's ports to where they end up: the file that FERNOKS_MIDI
 * names, or the synthesizer and the recording that FERNOKS_AUDIO names. MidiMachine runs a short
 * piece of play as a whole program under chosen settings, so that a test can judge the exit code
 * and the files left behind. Sound is judged by level, start and pitch, with tolerances. The last
 * tests check which existing files such a run may replace.
 */
#include <filesystem>

#include "platform/devices/mpu401.h"
#include "platform/devices/synthesizer.h"
#include "platform/host/setting_file.h"
#include "tests/support/player_test.h"

using namespace std::chrono_literals;

namespace {

constexpr uint16_t kData = 0x330;
constexpr uint16_t kControl = 0x331;

void Send(Machine& machine, const ByteBuffer& bytes) {
  for (const uint8_t byte : bytes) machine.Out(kData, byte);
}

// A machine with an MPU-401 in UART mode, under settings of the test's choice.
class MidiMachine : public ProgramTest {
 protected:
  static int RunWith(const std::map<std::string, std::string>& settings,
                     const std::function<void(Machine&)>& play) {
    // Set before the program starts, because the machine takes its outlets from the settings when
    // it is built.
    for (const auto& [name, value] : settings) setenv(name.c_str(), value.c_str(), 1);
    const int exit_code = RunProgram(0, nullptr, [&](const Parameters&) {
      Machine machine(Outlets::FromSettings);
      machine.Install<Mpu401>();
      // Reset, then UART mode: from here on, bytes written to the data port are MIDI.
      machine.Out(kControl, 0xFF);
      machine.Out(kControl, 0x3F);
      machine.BeginPlaying(Path("music.mid"));
      play(machine);
    });
    // The environment belongs to the whole test process, so a setting left behind would reach the
    // next run.
    for (const auto& [name, value] : settings) unsetenv(name.c_str());
    return exit_code;
  }

  static ByteBuffer Record(const std::function<void(Machine&)>& play) {
    EXPECT_EQ(RunWith({{"FERNOKS_AUDIO", "sound.wav"}}, play), 0);
    return Get("sound.wav");
  }
};

// A flute's A, which lasts as long as it is held.
const ByteBuffer kFluteA = {0xC0, 73, 0x90, 69, 127};

}  // namespace

TEST(MidiParser, FindsTheMessagesOfALine) {
  // Data bytes repeat the last channel status, so 0x90, 2, 3, 4, 5 is two messages; without a
  // status they are dropped. A real-time byte such as 0xF8 comes out at once, ahead of the message
  // that it interrupts. Any other status inside a system exclusive discards it, and after 0xF7 or
  // a system common message a new status is needed.
  const struct {
    ByteBuffer line;
    std::vector<ByteBuffer> messages;
  } cases[] = {
      {{1, 0x90, 2, 3, 4, 5, 0xC1, 6, 7}, {{0x90, 2, 3}, {0x90, 4, 5}, {0xC1, 6}, {0xC1, 7}}},
      {{0x90, 1, 0xF8, 2, 0xFE, 3, 4}, {{0xF8}, {0x90, 1, 2}, {0xFE}, {0x90, 3, 4}}},
      {{0xC0, 1, 0xF0, 2, 0xF8, 3, 0xF7, 4}, {{0xC0, 1}, {0xF8}, {0xF0, 2, 3, 0xF7}}},
      {{0xF0, 1, 0x90, 2, 0x80, 3, 4}, {{0x80, 3, 4}}},
      {{0xF2, 1, 2, 3, 0xF3, 4, 0xF6, 5}, {{0xF2, 1, 2}, {0xF3, 4}, {0xF6}}},
  };
  for (const auto& [line, messages] : cases) {
    MidiParser parser;
    std::vector<ByteBuffer> found;
    for (const uint8_t byte : line) {
      // Feed answers with nothing until a byte completes a message.
      if (const Bytes message = parser.Feed(byte); !message.empty())
        found.emplace_back(message.begin(), message.end());
    }
    EXPECT_EQ(found, messages);
  }
}

TEST(Mpu401, AcknowledgesCommandsButInUartModeOnlyTheReset) {
  Machine machine;
  machine.Install<Mpu401>();
  // The second 0x3F arrives in UART mode and gets no answer; the reset gets one in either mode.
  const std::pair<int, bool> commands[] = {{0xFF, true}, {0x3F, true}, {0x3F, false}, {0xFF, true}};
  for (const auto& [command, is_acknowledged] : commands) {
    // Bit 7 set means that no byte waits to be read, bit 6 clear that the port can be written. An
    // acknowledgement clears bit 7 until it is read below, which readies the port for the next
    // round.
    EXPECT_EQ(machine.In(kControl) & 0xC0, 0x80);
    machine.Out(kControl, command);
    EXPECT_EQ(machine.In(kControl) & 0xC0, is_acknowledged ? 0 : 0x80);
    EXPECT_EQ(machine.In(kData) == 0xFE, is_acknowledged);
  }
}

TEST_F(MidiMachine, ThePortEndsWhatWasLeftOpenAndNothingElse) {
  const struct {
    // What reaches the file is sent plus added. An incomplete message at the end, cut_off, must
    // not reach it, since the releases that follow would be taken for its missing bytes. Key 61
    // struck twice is released twice, a pedal still down is lifted, and an open system exclusive
    // is closed with 0xF7 before any release. Notes and pedals that the music has ended itself get
    // nothing.
    ByteBuffer sent, cut_off, added;
  } cases[] = {
      {{0x90, 60, 1, 60, 0, 0x91, 61, 1, 0xB1, 123, 0, 0xF0, 1, 0xF7, 5}},
      {{0xB0, 64, 127, 121, 0}},
      {{0x92, 60, 1, 61, 1, 61, 1, 0x82, 60, 0}, {}, {0x82, 61, 0, 0x82, 61, 0}},
      {{0xB3, 64, 64, 0x93, 60, 1, 0xB3, 123, 0}, {}, {0xB3, 64, 0}},
      {{0x90, 60, 1}, {0x80, 60}, {0x80, 60, 0}},
      {{0x90, 60, 1, 0xF0, 0x41}, {}, {0xF7, 0x80, 60, 0}},
  };
  for (const auto& row : cases) {
    const int exit_code =
        RunWith({{"FERNOKS_AUDIO", "none"}, {"FERNOKS_MIDI", "port"}}, [&](Machine& machine) {
          Send(machine, row.sent + row.cut_off);
          // Leaves in the middle of play, so the releases must come from the ending of the program
          // and not from the music. The exit code has to survive that.
          Halt(7);
        });
    EXPECT_EQ(exit_code, 7);
    EXPECT_EQ(Get("port"), row.sent + row.added);
  }
}

TEST_F(MidiMachine, TheSynthesizerSoundsOnTimeAndTheSameInEveryRun) {
  const auto play = [](Machine& machine) {
    machine.Wait(500ms);
    Send(machine, kFluteA);
    machine.Wait(500ms);
    // The note-on status still holds, so 69, 0 is a strike with velocity 0, which ends the note.
    // The pitch bend then goes all the way up and becomes the running status, which is why the
    // next strike needs its own 0x90.
    Send(machine, {69, 0, 0xE0, 0x7F, 0x7F});
    machine.Wait(5s);
    Send(machine, {0x90, 69, 127});
    machine.Wait(500ms);
  };
  const ByteBuffer wav = Record(play);
  const Recording sound(wav);
  const auto notes = sound.Sounds(0.002);
  ASSERT_EQ(notes.size(), 2);
  EXPECT_NEAR(notes[0].start, 0.5, 0.02);
  EXPECT_NEAR(notes[1].start, 6, 0.02);
  EXPECT_NEAR(sound.Pitch(0.6, 1, 300, 600), 440, 4);
  // A full bend is two semitones: 440 Hz * 2^(2/12) is about 494 Hz.
  EXPECT_NEAR(sound.Pitch(6.1, 6.5, 300, 600), 494, 4);
  // Compares the files byte for byte, so nothing in the sound may depend on the real clock or on
  // chance.
  EXPECT_TRUE(Record(play) == wav);
}

TEST_F(MidiMachine, AResetEndsNotesUnderThePedalAndRestoresTheControllers) {
  const Recording sound(Record([](Machine& machine) {
    // The pedal would hold the note and the bend would raise the next one, unless the reset clears
    // both.
    Send(machine, kFluteA + ByteBuffer{0xB0, 64, 127, 0xE0, 0x7F, 0x7F});
    machine.Wait(500ms);
    machine.Out(kControl, 0xFF);
    // The reset has left UART mode, so it must be entered again before the next note.
    machine.Out(kControl, 0x3F);
    machine.Wait(2500ms);
    Send(machine, kFluteA);
    machine.Wait(500ms);
  }));
  EXPECT_LT(sound.Level(2.5, 3), 0.0001);
  // The second note starts at 0.5 + 2.5 = 3 seconds. A bend that survived the reset would give 494
  // Hz here.
  EXPECT_NEAR(sound.Pitch(3.1, 3.5, 300, 600), 440, 4);
}

TEST_F(MidiMachine, TheSynthesizerByItselfIgnoresThePortAndRestsWhenItsNotesHaveFaded) {
  RunWith({{"FERNOKS_AUDIO", "sound.wav"}, {"FERNOKS_MIDI", "port"}}, [](Machine& machine) {
    auto& synthesizer = machine.Install<Synthesizer>();
    synthesizer.Receive(kFluteA);
    machine.Wait(1s);
    EXPECT_TRUE(synthesizer.IsSounding());
    // Relies on the running status of the first call, so the synthesizer must keep it between
    // calls.
    synthesizer.Receive(ByteBuffer{69, 0});
    machine.Wait(4s);
    EXPECT_FALSE(synthesizer.IsSounding());
  });
  EXPECT_NEAR(Recording(Get("sound.wav")).Pitch(0.1, 1, 300, 600), 440, 4);
  // A port that got no byte leaves no file.
  EXPECT_FALSE(std::filesystem::exists("port"));
}

// A recording holds no sound where the music went to FERNOKS_MIDI, and leaves the earlier take then; but a
// driver may sound through the mixer all the same, and a run without the port records its silence too.
TEST_F(MidiMachine, ASilentRecordingReplacesNoTakeWhereTheMusicWentToThePort) {
  const ByteBuffer earlier_take = AsBytes("earlier take");
  const auto to_port = [](Machine& machine) {
    Send(machine, kFluteA);
    machine.Wait(1s);
  };
  const auto by_synthesizer = [](Machine& machine) {
    machine.Install<Synthesizer>().Receive(kFluteA);
    machine.Wait(1s);
  };
  const auto silence = [](Machine& machine) { machine.Wait(1s); };
  // The release is added when the run ends, because the note is still held then.
  const ByteBuffer sent = kFluteA + ByteBuffer{0x80, 69, 0};
  const struct {
    std::map<std::string, std::string> settings;
    std::function<void(Machine&)> play;
    bool is_replaced;
    ByteBuffer port;
  } cases[] = {
      {{{"FERNOKS_AUDIO", "sound.wav"}, {"FERNOKS_MIDI", "port"}}, to_port, false, sent},
      {{{"FERNOKS_AUDIO", "sound.wav"}, {"FERNOKS_MIDI", "port"}}, by_synthesizer, true, {}},
      {{{"FERNOKS_AUDIO", "sound.wav"}}, silence, true, {}},
  };
  for (const auto& [settings, play, is_replaced, port] : cases) {
    Put("sound.wav", earlier_take);
    // Otherwise the file of an earlier row would pass for one that this row wrote.
    std::filesystem::remove("port");
    EXPECT_EQ(RunWith(settings, play), 0);
    const ByteBuffer take = Get("sound.wav");
    EXPECT_EQ(take != earlier_take, is_replaced) << settings.size();
    if (is_replaced) {
      // Silence that is recorded still has its full length.
      EXPECT_GE(Recording(take).Duration(), 1);
    }
    EXPECT_EQ(std::filesystem::exists("port") ? Get("port") : ByteBuffer(), port);
  }
}

// As the font that FERNOKS_SOUNDFONT names: under any spelling, behind its link, and in a place that holds
// none yet.
TEST_F(MidiMachine, NoSettingWritesOntoTheFontThatThePlayerFindsByItself) {
  std::vector<std::string> system_places;
  for (const Path& font : SystemSoundFonts()) system_places.push_back(font.Host());
  const auto font =
      std::ranges::find_if(system_places, [](const auto& place) { return std::filesystem::exists(place); });
  // The test needs a real font on the system, since the last row has to sound.
  ASSERT_NE(font, system_places.end());
  std::filesystem::create_directory("fonts");
  std::filesystem::copy_file(*font, "fonts/gm.sf2");
  // The target of a link is relative to the link's own directory, so this one leads to
  // fonts/gm.sf2.
  std::filesystem::create_symlink("gm.sf2", "fonts/default-GM.sf2");
  const ByteBuffer font_bytes = Get("fonts/gm.sf2");
  // The first place is empty, so the player goes on to the link. All the same, the empty place
  // must not be written, as a recording there would be taken for a font by the next run.
  LookForSystemSoundFontsIn({"fonts/none.sf2", "fonts/default-GM.sf2"});

  const auto flute = [](Machine& machine) {
    Send(machine, kFluteA);
    machine.Wait(1s);
  };
  const struct {
    std::string setting, file;
    int exit_code;
  } cases[] = {
      {"FERNOKS_AUDIO", "fonts/default-GM.sf2", 1}, {"FERNOKS_AUDIO", "FONTS/GM.SF2", 1},
      {"FERNOKS_TRACE", "fonts/gm.sf2", 1},         {"FERNOKS_MIDI", "fonts/default-GM.sf2", 1},
      {"FERNOKS_AUDIO", "fonts/none.sf2", 1},       {"FERNOKS_AUDIO", "sound.wav", 0},
  };
  for (const auto& [setting, file, exit_code] : cases) {
    std::map<std::string, std::string> settings = {{setting, file}};
    // Insert leaves an existing key alone, so this silences only the rows that test another
    // setting.
    settings.insert({"FERNOKS_AUDIO", "none"});
    EXPECT_EQ(RunWith(settings, flute), exit_code) << setting << "=" << file;
    EXPECT_EQ(Get("fonts/gm.sf2"), font_bytes) << setting << "=" << file;
    EXPECT_TRUE(std::filesystem::is_symlink("fonts/default-GM.sf2")) << setting << "=" << file;
    EXPECT_FALSE(std::filesystem::exists("fonts/none.sf2")) << setting << "=" << file;
  }
  EXPECT_NEAR(Recording(Get("sound.wav")).Pitch(0.1, 1, 300, 600), 440, 4);

  // The player looks where the others do.
  LookForSystemSoundFontsIn({"fonts/none.sf2"});
  // With no font in the only place left, the run has to fail. This shows that the synthesizer uses
  // the same list as the refusals above.
  EXPECT_EQ(RunWith({{"FERNOKS_AUDIO", "sound.wav"}}, flute), 1);
  // The list outlives this test, so the real places are put back for those that follow.
  LookForSystemSoundFontsIn(system_places);
}
