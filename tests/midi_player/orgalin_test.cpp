#include <fcntl.h>
#include <sys/stat.h>

#include <csignal>

#include "platform/dos/descriptor.h"
#include "tests/support/player_test.h"

namespace {

const std::string kTitle = "Fernoks Orgalin v1.02 - Nerrit 1.00";
const ByteBuffer kEndOfTrack = {0, 0xFF, 0x2F, 0};

ByteBuffer Header(uint16_t format, uint16_t tracks, uint16_t division, const ByteBuffer& more = {}) {
  return ByteWriter().Text("MThd").Be32(6 + more.size()).Be16(format).Be16(tracks).Be16(division).Done() +
         more;
}

ByteBuffer Track(const ByteBuffer& events) {
  return ByteWriter().Text("MTrk").Be32(events.size()).Done() + events;
}

// A tick lasts 10 ms, unless the events say otherwise.
ByteBuffer Midi(const std::vector<ByteBuffer>& tracks) {
  ByteBuffer file = Header(1, tracks.size(), 50);
  for (const ByteBuffer& events : tracks) file = file + Track(events);
  return file;
}

// The same note once a second.
ByteBuffer Beats(uint8_t key, int count) {
  ByteBuffer events = {0, 0x90, key, 127};
  for (int beat = 1; beat < count; ++beat) events = events + ByteBuffer{100, key, 127};
  return Midi({events});
}

// What follows every file that was played.
ByteBuffer Silence() {
  ByteWriter bytes;
  for (int channel = 0; channel < 16; ++channel) bytes.U8(0xB0 + channel).U8(123).U8(0);
  return bytes.Done();
}

// A note, and another after 22 years.
const ByteBuffer kEndlessRest = Midi(
    {{0, 0xFF, 0x51, 3, 0xFF, 0xFF, 0xFF, 0, 0x90, 60, 100, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 61, 100}});

class Orgalin : public PlayerTest {
 protected:
  struct Sent : Outcome {
    ByteBuffer bytes;
  };

  Sent ToPort(Words command, const std::string& keys = "", RunOptions options = {}) const {
    command.insert(command.begin(), "orgalin");
    options.environment.insert({{"FERNOKS_MIDI", Outside("port")}, {"FERNOKS_KEYS", keys}});
    Put(Outside("port"), {});
    const Outcome outcome = Run(command, options);
    return {outcome, Get(Outside("port"))};
  }

  // When that byte was written to the data port, in whole milliseconds.
  std::vector<int> TimesOf(uint8_t byte, const Words& command, const std::string& keys = "") const {
    std::vector<int> times;
    for (const PortWrite& write : Trace(command, keys)) {
      if (write.port == 0x330 && write.value == byte) times.push_back(write.microseconds / 1000);
    }
    return times;
  }
};

}  // namespace

TEST_F(Orgalin, SoundsItsNotesThroughTheBuiltInSynthesizer) {
  Put("flute.mid", Midi({{0, 0xC0, 73, 50, 0x90, 69, 127, 50, 69, 0, 0, 76, 127, 50, 0xFF, 0x2F, 0}}));
  const Performance played = Play({"orgalin", "flute"});
  EXPECT_EQ(played.exit_code, 0);
  EXPECT_EQ(played.err, "");
  EXPECT_EQ(played.sound.Level(0, 0.49), 0);
  EXPECT_NEAR(played.sound.Pitch(0.6, 1, 300, 800), 440, 4);
  EXPECT_NEAR(played.sound.Pitch(1.2, 1.5, 300, 800), 659, 6);
  EXPECT_NEAR(played.sound.Duration(), 1.75, 0.27);
}

TEST_F(Orgalin, MergesTheTracksOneEventAPass) {
  Put("a.mid",
      Header(1, 3, 50, {9, 9, 9, 9}) + Track(ByteBuffer{0, 1, 1, 0, 2, 2, 20, 0xC0, 5} + kEndOfTrack) +
          Track({0, 0xE1, 3, 3, 10, 0xD1, 4, 10, 6}) + Track(kEndOfTrack + ByteBuffer{0, 0x92, 7, 7}));
  const Sent sent = ToPort({"a"});
  EXPECT_EQ(sent.exit_code, 0);
  EXPECT_EQ(sent.bytes,
            (ByteBuffer{0x90, 1, 1, 0xE1, 3, 3, 0x90, 2, 2, 0xD1, 4, 0xC0, 5, 0xD1, 6} + Silence()));
}

TEST_F(Orgalin, ATrackEndsWithItsData) {
  const ByteBuffer tails[] = {{}, {0x7F}, {0x81}, {0, 0x90, 60}, {0, 0xF0, 5, 1}, {0, 0xFF, 0x7F, 2, 1}};
  for (const ByteBuffer& tail : tails) {
    Put("a.mid", Midi({ByteBuffer{0, 0xC0, 1} + tail, {}, {1, 0xC1, 2}}));
    const Sent sent = ToPort({"a", "-sysex"});
    EXPECT_EQ(sent.exit_code, 0);
    EXPECT_EQ(sent.bytes, (ByteBuffer{0xC0, 1, 0xC1, 2} + Silence()));
  }
}

TEST_F(Orgalin, WaitsWholeMicrosecondsATickTimesTheSpeedFactor) {
  // 500000 / 96 is cut to 5208, and 1000 / 96 to 10.
  Put("a.mid", Header(1, 2, 96) + Track({0x97, 0x38, 0xFF, 0x51, 3, 0x00, 0x03, 0xE8}) +
                   Track({0x97, 0x38, 0xC0, 1, 0x86, 0x8D, 0x20, 0xC0, 2}));
  const std::vector<int> plain = {15624, 16624};
  const std::pair<Words, std::vector<int>> cases[] = {{{}, plain},
                                                      {{"-s2", "-sysex"}, {31248, 33248}},
                                                      {{"-S0.25"}, {3906, 4206}},
                                                      {{"-sysex", "-s2"}, plain},
                                                      {{"-s0"}, plain},
                                                      {{"-s-2"}, plain},
                                                      {{"-sinf"}, plain}};
  for (auto [command, times] : cases) {
    command.insert(command.begin(), {"orgalin", "a"});
    EXPECT_EQ(TimesOf(0xC0, command), times) << command.back();
  }
}

// Three bytes of 1000 µs a quarter note, 10 µs a tick, whatever the length says; what follows them is the
// delta time of the next event: 100000 ticks.
TEST_F(Orgalin, ATempoIsThreeBytesWhateverItsLengthSays) {
  for (const ByteBuffer& length :
       {ByteBuffer{3}, ByteBuffer{0}, ByteBuffer{2}, ByteBuffer{4}, ByteBuffer{0x81, 0}}) {
    Put("a.mid",
        Header(0, 1, 96) + Track(ByteBuffer{0, 0xFF, 0x51} + length +
                                 ByteBuffer{0x00, 0x03, 0xE8, 0x86, 0x8D, 0x20, 0xC0, 1} + kEndOfTrack));
    EXPECT_THAT(TimesOf(0xC0, {"orgalin", "a"}), ElementsAre(1000)) << testing::PrintToString(length);
  }
}

TEST_F(Orgalin, ListsAndSendsEachKindOfEventAsTheSwitchesSay) {
  Put("a.mid", Midi({{0,    0xFF, 0x03, 2,    0x84, 0x1B, 0,    0xFF, 0x51, 3,    0x09, 0x27, 0xC0, 0,
                      0xFF, 0x60, 1,    9,    0,    0xFF, 0x7F, 1,    0xF6, 0,    0xF0, 1,    0x41, 0,
                      0xF7, 2,    0x42, 0xF7, 0,    0xFA, 0,    0xF4, 96,   0xFF, 0x2F, 0},
                     {96, 0x93, 60, 64}}));
  const std::string head = kTitle + R"( -> a.mid <- 
 ■ Header Chunk MThd (14 Byte):
    Format: multiple tracks, synchronous
    Tracks: 2
    Delta-time Ticks per quarter note: 50
    10000 Micro Sekunden pro Tick.
 1 Track Chunk MTrk (48 Byte)
 2 Track Chunk MTrk (12 Byte)
)";
  const Sent quiet = ToPort({"a"});
  EXPECT_EQ(quiet.out, head + "          Meta-Ev: ** Unbekanntes Meta-Event ** ,i\n" +
                           "F4:             ** Unbekanntes Event ** (1)\n\n");
  EXPECT_EQ(quiet.bytes, (ByteBuffer{0xF6, 0xFA, 0x93, 60, 64} + Silence()));

  const Sent full = ToPort({"-sysex", "a", "/ALL"});
  EXPECT_EQ(full.out, head + R"(DeltTick >> Cmd: Daten      Bedeutung
       0 >> FF: 03          Meta-Ev: Trackname: ä← (1)
       0 >> FF: 51          Meta-Ev: Set Tempo: 12000 mu-sec pro Tick (1)
       0 >> FF: 60          Meta-Ev: ** Unbekanntes Meta-Event ** ,i
       0 >> FF: 7F          Meta-Ev: Sequencer Specific Info (1)
       0 >> F0                System Ecxlusive: 1 Bytes (1)
       0 >> F7                System Ecxlusive: 2 Bytes (1)
       0 >> FA:                 Real-T: Start Sequence
       0 >> F4:             ** Unbekanntes Event ** (1)
      96 >> FF: 2F          Meta-Ev: End of Track (1)
       0 >> 93: 3C, 40      Note on (Note: 60) (2)

)");
  EXPECT_EQ(full.bytes, (ByteBuffer{0xF6, 0xF0, 0x41, 0x42, 0xF7, 0xFA, 0x93, 60, 64} + Silence()));
  EXPECT_THAT(ToPort({"a", "-list"}).out, EndsWith("(1)\nFF: 2F          Meta-Ev: End of Track (1)\n\n"));
}

TEST_F(Orgalin, SendsASequencerSpecificEventOnlyWhereItsDataIsMidi) {
  // Another sequencer's data begins with its maker's ID; sent, 00 00 41 7F would go on as two control
  // changes.
  const struct {
    ByteBuffer data, sent;
  } cases[] = {
      {{0x00, 0x00, 0x41, 0x7F}, {}},
      {{0x43, 0x7B, 0x01}, {}},
      {{}, {}},
      {{0xB0, 0x07, 0x20}, {0xB0, 0x07, 0x20}},
      {{0xF0, 0x41, 0xF7}, {0xF0, 0x41, 0xF7}},
  };
  for (const auto& [data, sent] : cases) {
    const ByteBuffer events = ByteBuffer{0, 0xB0, 7, 100, 0, 0xFF, 0x7F, static_cast<uint8_t>(data.size())} +
                              data + ByteBuffer{0, 0x90, 40, 100} + kEndOfTrack;
    Put("a.mid", Midi({events}));
    EXPECT_EQ(ToPort({"a"}).bytes, (ByteBuffer{0xB0, 7, 100} + sent + ByteBuffer{0x90, 40, 100} + Silence()))
        << testing::PrintToString(data);
  }
}

TEST_F(Orgalin, SendsABlockOfAnyLength) {
  const ByteBuffer block = ByteBuffer(200'000, 0x55) + ByteBuffer{0xF7};
  Put("a.mid", Midi({ByteWriter().U8(0).U8(0xF0).VarLength(block.size()).Done() + block}));
  EXPECT_TRUE(ToPort({"a", "-sysex"}).bytes == ByteBuffer{0xF0} + block + Silence());
}

TEST_F(Orgalin, SaysWhyAFileFailsAndGoesOnWithTheNext) {
  const std::pair<ByteBuffer, std::string> cases[] = {
      {{}, "Datei ist kein gültiges Midi (MThd)"},
      {Header(2, 1, 96), "    Format: multiple tracks, asynchronous wird nicht unterstützt."},
      {Header(3, 1, 96), "    Format: ungültiger Wert"},
      {Midi(std::vector<ByteBuffer>(257)), "Es werden maximal 256 Tracks unterstützt."},
      {Header(0, 1, 0) + Track({}), "Ungültiger Wert für die Delta-time Ticks"},
      {Header(1, 2, 96) + Track({}), "Ungültiger Wert im Track 2"},
      {Header(0, 1, 96) + AsBytes("MTrk") + ByteBuffer{0, 0, 0, 2, 0}, "Zu frühes Ende von Track 1"},
      {Midi({ByteBuffer(640 * 1024)}), "Nicht genug Speicher frei."},
      {Midi({{0, 0x90, 60, 0x80}}), "** FEHLER in der Syncronisierung **"},
  };
  std::vector<ByteBuffer> most_tracks(256);
  most_tracks.back() = {0, 0xC0, 1};
  Put("b.mid", Midi(most_tracks));
  for (const auto& [file, reason] : cases) {
    Put("a.mid", file);
    const Sent sent = ToPort({"*"});
    EXPECT_EQ(sent.exit_code, 2) << reason;
    EXPECT_THAT(sent.out, HasSubstr("\n" + reason + "\n\n" + kTitle + " -> B.MID <- \n"));
    EXPECT_EQ(sent.bytes,
              (reason.starts_with("**") ? Silence() : ByteBuffer()) + ByteBuffer({0xC0, 1}) + Silence());
  }
}

TEST_F(Orgalin, ObeysOneKeyBetweenTwoPasses) {
  Put("a.mid", Beats(1, 3));
  Put("b.mid", Beats(2, 2));
  const auto file = [](uint8_t key, const ByteBuffer& velocities) {
    ByteWriter notes;
    for (const uint8_t velocity : velocities) notes.U8(0x90).U8(key).U8(velocity);
    return notes.Done() + Silence();
  };
  const std::pair<std::string, ByteBuffer> cases[] = {
      {"0.5=space", file(1, {127}) + file(2, {127, 127})},
      {"1.5=esc", file(1, {127, 127})},
      {"0.5=- 1.5=r", file(1, {127, 125}) + file(1, {125, 125, 125}) + file(2, {125, 125})},
      {"0=+ 0=- 0=- 0=+", file(1, {127, 127, 125}) + file(2, {124, 125})},
      {"0=up 0=esc", file(1, {127, 127})},
  };
  for (const auto& [keys, bytes] : cases) EXPECT_EQ(ToPort({"*.mid"}, keys).bytes, bytes) << keys;
}

TEST_F(Orgalin, OnlyEscCutsALongRestShortAndKeysKeepTheirOrder) {
  Put("a.mid", kEndlessRest);
  Put("b.mid", Beats(2, 9));
  const ByteBuffer first_note = ByteBuffer{0x90, 60, 100} + Silence();
  EXPECT_THAT(TimesOf(0xB0, {"orgalin", "a"}, "1=+ 3=esc"),
              ElementsAre(testing::AllOf(testing::Ge(3000), testing::Le(3020))));
  EXPECT_EQ(ToPort({"*"}, "1=- 2=space 3=esc").bytes, (first_note + ByteBuffer{0x90, 2, 125} + Silence()));

  const Sent unattended = ToPort({"*"}, "1=x");
  EXPECT_EQ(unattended.bytes, first_note);
  EXPECT_THAT(unattended.err, HasSubstr("Nach einer Stunde"));

  // Forty minutes, which is more than 31 bits of microseconds.
  Put("c.mid", Midi({{0, 0x90, 1, 100, 0x8E, 0xD3, 0x00, 2, 100, 1, 3, 100}}));
  EXPECT_EQ(ToPort({"c"}, "1=- 2=-").bytes, (ByteBuffer{0x90, 1, 100, 0x90, 2, 99, 0x90, 3, 98} + Silence()));
  EXPECT_THAT(TimesOf(0x90, {"orgalin", "c"}, "1=- 2=-"), ElementsAre(0, 2'400'000, 2'400'010));
}

TEST_F(Orgalin, FindsItsFiles) {
  std::filesystem::create_directories("v1.0/folder.mid");
  for (const char* name : {"a.mid", "b.mid", "notes.txt", "v1.0/c.mid"}) Put(name, Midi({}));
  const std::pair<Words, Words> cases[] = {
      {{"v1.0/C"}, {"v1.0/C.mid"}},    {{"v1.0/*"}, {"C.MID"}},
      {{"-list"}, {"A.MID", "B.MID"}}, {{"b.mid", "a.mid", "notes.txt", "-s2"}, {"A.MID", "B.MID"}},
      {{"/all", "a.mid"}, {}},         {{"x*"}, {}}};
  for (const auto& [words, expected] : cases) {
    const Sent sent = ToPort(words);
    Words titles;
    for (size_t at = 0; (at = sent.out.find(" -> ", at)) != std::string::npos; at += 4) {
      titles.push_back(sent.out.substr(at + 4, sent.out.find(" <- ", at) - at - 4));
    }
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(sent.exit_code, expected.empty() ? 1 : 0);
    EXPECT_EQ(sent.out == "FEHLER: sourcefile nicht gefunden.\n", expected.empty());
  }
}

TEST_F(Orgalin, NeedsAnInterfaceExceptForHelpAndTest) {
  Put("a.mid", Beats(1, 1));
  const auto none_at = [](const std::string& port) {
    return "Es wurde kein MPU-401 an Portadresse " + port + "h gefunden.\n";
  };
  const struct {
    Words words;
    int exit_code;
    std::string ending;
  } cases[] = {
      {{"a", "-m_p$330", "-m_p768"}, 1, none_at("0300")},
      {{"a", "-test", "/NOMUS", "-m_p$300", "-m_p70000", "-debuginit"}, 0, "Nerrit 1.00\n" + none_at("0330")},
      {{"a", "-test", "-m_p$300"}, 0, "MTrk (12 Byte)\n\n"},
      {{"/h", "-m_p$300"}, 0, "(Default 100%)\n<ESC> beendet Orgalin"}};
  for (const auto& [words, exit_code, ending] : cases) {
    const Sent sent = ToPort(words);
    EXPECT_EQ(sent.exit_code, exit_code);
    EXPECT_THAT(sent.out, EndsWith(ending));
    EXPECT_THAT(sent.bytes, IsEmpty());
  }
}

TEST_F(Orgalin, WithoutASoundDeviceOnlyTheMidiPortWorks) {
  Put("a.mid", Beats(1, 1));
  const RunOptions no_device = {.environment = {{"FERNOKS_AUDIO", ""}, {"SDL_AUDIODRIVER", "none"}}};
  const Outcome refused = Run({"orgalin", "a"}, no_device);
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_THAT(refused.out, HasSubstr("kein MPU-401"));
  EXPECT_THAT(refused.err, HasSubstr("FERNOKS_AUDIO"));

  const Sent sent = ToPort({"a"}, "", no_device);
  EXPECT_EQ(sent.err, "");
  EXPECT_EQ(sent.bytes, (ByteBuffer{0x90, 1, 127} + Silence()));
}

TEST_F(Orgalin, ASignalInALongRestLeavesNoNoteHangingOnAFifo) {
  Put("a.mid", kEndlessRest);
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  const Descriptor fifo(open("fifo", O_RDONLY | O_NONBLOCK));
  const Outcome outcome =
      Run({"orgalin", "a", "-all"},
          {.environment = {{"FERNOKS_AUDIO", ""}, {"SDL_AUDIODRIVER", "none"}, {"FERNOKS_MIDI", "fifo"}},
           .signal_after = "Note on",
           .signal = SIGTERM});
  EXPECT_EQ(outcome.signal, SIGTERM);
  ByteBuffer received(100);
  received.resize(read(fifo.Number(), received.data(), received.size()));
  EXPECT_THAT(received, ElementsAre(0x90, 60, 100, 0x80, 60, 0));
}

TEST_F(Orgalin, ThePortNeverReplacesTheMusic) {
  Put("a.mid", Beats(1, 1));
  EXPECT_NE(Run({"orgalin", "a"}, {.environment = {{"FERNOKS_MIDI", "a.mid"}}}).exit_code, 0);
  EXPECT_EQ(Get("a.mid"), Beats(1, 1));
  EXPECT_THAT(Files(), ElementsAre("a.mid"));
}

TEST_F(Orgalin, AnUnusableFontIsOneLineAndMattersOnlyWhenANoteIsToBeHeard) {
  Put("a.mid", Beats(60, 1));
  Put("noise.sf2", Noise(1000));
  Put("cut.sf2", ByteWriter().Text("RIFF").Le32(5000).Text("sfbkLIST").Done());
  for (const std::string font : {"missing.sf2", "noise.sf2", "cut.sf2"}) {
    const RunOptions options = {.environment = {{"FERNOKS_SOUNDFONT", font}}};
    // Before anything plays, so that no recording is made.
    const Outcome refused =
        Run({"orgalin", "a"}, {.environment = {{"FERNOKS_SOUNDFONT", font}, {"FERNOKS_AUDIO", "sound.wav"}}});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_THAT(refused.err,
                testing::MatchesRegex("FERNOKS_SOUNDFONT=" + font + " ist nicht verwendbar: [^\n]*\n"));
    EXPECT_THAT(refused.out, Not(HasSubstr("a.mid")));
    EXPECT_THAT(Files(), ElementsAre("a.mid", "cut.sf2", "noise.sf2"));
    EXPECT_EQ(Play({"orgalin", "a", "-test"}, "", options).exit_code, 0);
    EXPECT_EQ(Run({"orgalin", "a"}, options).exit_code, 0);
  }
}
