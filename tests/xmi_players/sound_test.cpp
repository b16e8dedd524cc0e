// What the XMI players sound, and what they send.
#include <cmath>
#include <numeric>

#include "tests/support/player_test.h"
#include "tests/support/xmi_music.h"

namespace {

// The level above which a stretch of a recording counts as a sound.
constexpr double kAudible = 0.005;

// Equal temperament around note 69 at 440 Hz; note 57 gives 440 × 2^-1 = 220.
double Hertz(double note) { return 440 * std::exp2((note - 69) / 12); }

// A pitch bend on channel 0, as 14 bits with the low seven first. The middle, 0x2000, leaves the
// pitch alone.
ByteBuffer Bend(int value) { return ByteWriter().U8(0xE0).U8(value & 0x7F).U8(value >> 7).Done(); }

// Plays pieces and examines either the recording or the bytes that went to the MIDI port. Each
// timbre of the bank differs from the first in one respect, so that a wrong choice can be heard.
class XmiSound : public PlayerTest {
 protected:
  XmiSound() {
    // Entry 0 must stay first, since the first timbre stands in for lacking ones. Timbre 3 has
    // release 0 and rings on, 4 has 13 bytes instead of 12, and 0x7F23 belongs to key 0x23 of the
    // percussion channel.
    Put("a.ad", TimbreBank({{0, SineTimbre()},
                            {1, SineTimbre(-12)},
                            {2, SineTimbre(0, true)},
                            {3, SineTimbre(0, false, 0)},
                            {4, ByteBuffer(13, 0xF1)},
                            {5, FourOperatorTimbre(3)},
                            {0x0501, SineTimbre(7)},
                            {0x7F23, SineTimbre(81)}}));
    // Harvex and Rondak look for an .mt bank when none is named. The MT-32 tests write their own
    // over this one.
    Put("a.mt", {});
  }

  // A file of more than one sequence takes the loader that installs the whole bank.
  Recording Fm(const ByteBuffer& events, const std::string& keys, size_t sequences = 1) const {
    // The added 1200 ticks are 10 s of silence, so the sequence does not end or repeat before the
    // keys are pressed.
    Put("a.xmi", Xmi(std::vector(sequences, Piece(events + Delay(1200)))));
    return Play({"glokar", "a"}, keys).sound;
  }

  struct Message {
    double time;
    ByteBuffer bytes;
  };

  // What goes to the MIDI port, but for controllers.
  std::vector<Message> Sent(const Words& command, const std::string& keys) const {
    std::vector<Message> messages;
    for (const PortWrite& write :
         Trace(command, keys, {.environment = {{"FERNOKS_MIDI", Outside("midi")}}})) {
      if (write.port != 0x330) continue;
      // A status byte opens a new message and gives it its time. 0xF7 has the high bit too but
      // closes a system message, so it is appended. Data bytes go to the last message, which
      // requires that the first byte sent is a status byte.
      if (write.value >= 0x80 && write.value != 0xF7) messages.push_back({write.microseconds / 1e6, {}});
      messages.back().bytes.push_back(write.value);
    }
    // Controllers are removed after the messages are put together; skipping their status byte
    // earlier would leave their data attached to the message before.
    std::erase_if(messages, [](const Message& message) { return message.bytes.front() >> 4 == 0xB; });
    return messages;
  }
};

// The checksum brings the sum of address, data and itself to a multiple of 128: {5, 4, 0x30, 2, 0}
// adds up to 59, so it is 69. The outer remainder turns 128 into 0 when the sum is already a
// multiple.
ByteBuffer DataSet(const ByteBuffer& address_and_data) {
  const int sum = std::accumulate(address_and_data.begin(), address_and_data.end(), 0);
  return ByteBuffer{0xF0, 0x41, 0x10, 0x16, 0x12} + address_and_data +
         ByteBuffer{static_cast<uint8_t>((128 - sum % 128) % 128), 0xF7};
}

}  // namespace

TEST_F(XmiSound, FmNotesHaveTheirPitchAndLength) {
  // The second value is the note that should be heard, and each row must sound for 60 ticks, which
  // is 0.5 s. Note 125 comes out an octave lower, at 113. The bend reaches 12 semitones: 0 turns
  // 69 into 57, and 0x3000, half way up, gives 75. On channel 9 the key chooses the timbre, whose
  // first byte gives the note 81. The silent timbre's note lasts 90 ticks, so the length would
  // betray it if it were heard.
  const std::pair<ByteBuffer, double> cases[] = {
      {Strike(69, 60), 69},
      {Strike(33, 60), 33},
      {Strike(114, 60), 114},
      {Strike(125, 60), 113},
      {Bend(0) + Strike(69, 60), 57},
      {Strike(69, 60) + Delay(2) + Bend(0x3000), 75},
      {Program(0, 1) + Strike(69, 60), 57},
      {Program(5, 1) + Strike(69, 60), 76},
      {Program(6, 1) + Strike(69, 60), 69},  // The bank's first timbre stands in,
      {Program(0, 9) + Strike(69, 60), 69},  // also beyond the directory.
      {Strike(0x23, 60, 9), 81},
      {Control(64, 127) + Strike(69, 10) + Delay(60) + Control(64, 0), 69},
      {Program(0, 4, 1) + Strike(80, 90, 1) + Strike(69, 60), 69},  // A record of another length is silent.
      {Program(0, 5) + Strike(69, 60), 72},                         // Of four operators, the first two sound.
  };
  for (const auto& row : cases) {
    // One sequence takes the loader that fetches timbres on request, two take the one for the
    // whole bank; the result must be the same.
    for (const size_t sequences : {1, 2}) {
      SCOPED_TRACE(testing::Message() << &row - cases << " of " << sequences);
      const Recording sound = Fm(row.first, "1=esc", sequences);
      EXPECT_NEAR(sound.Pitch(0.1, 0.45, 30) / Hertz(row.second), 1, 0.002);
      ASSERT_EQ(sound.Sounds(kAudible).size(), 1U);
      EXPECT_NEAR(sound.Sounds(kAudible)[0].Length(), 0.5, 0.006);
    }
  }
}

TEST_F(XmiSound, FmLoudnessFollowsVelocityAndControllersOnBothOperators) {
  // Each step lasts 30 ticks, a quarter of a second. Velocity 64 gives half the amplitude of 127.
  // The two controllers act as a square: (64 / 127)² is about 0.25.
  const Recording sound =
      Fm(Program(0, 2) + Control(7, 127) + Strike(69, 30, 0, 64) + Delay(30) + Strike(69, 999) + Delay(30) +
             Control(7, 64) + Delay(30) + Control(7, 127) + Control(11, 64) + Delay(30) + Control(7, 0),
         "1.5=esc");
  // The additive timbre sounds one operator at 440 Hz and the other at 880, so each frequency
  // shows the loudness of one operator.
  for (const double hertz : {440, 880}) {
    const auto amplitude = [&](int part) {
      return sound.AmplitudeAt(hertz, part / 4.0 + 0.05, part / 4.0 + 0.2);
    };
    // Part 1, with everything at 127, is the measure for the others.
    EXPECT_NEAR(amplitude(0) / amplitude(1), 0.5, 0.03);
    EXPECT_NEAR(amplitude(2) / amplitude(1), 0.25, 0.02);
    EXPECT_NEAR(amplitude(3) / amplitude(1), 0.25, 0.02);
  }
  // Volume 0 from 1 s on must give complete silence, although the note is still held.
  EXPECT_EQ(sound.Level(1.1, 1.4), 0);
}

TEST_F(XmiSound, FmTakesTheLongestReleasedVoiceThenStealsTheOldest) {
  // These notes ring on when they are released, until their voice is taken.
  ByteBuffer events = Program(0, 3);
  // Nine notes fill the nine voices. Key 70 is released after 10 ticks and key 68 after 20; the
  // others are held past the end of the recording.
  for (int i = 0; i < 9; ++i) events = events + Strike(60 + 2 * i, i == 4 ? 20 : i == 5 ? 10 : 999);
  // The new notes come at 0.5, 1 and 1.5 s. The first takes the voice of 70, the second that of
  // 68, and the third finds no released voice and takes that of 60, the oldest.
  for (const int key : {80, 82, 84}) events = events + Delay(60) + Strike(key, 999);
  const Recording sound = Fm(events, "2=esc");
  const auto missing = [&](double from) {
    // Collects those of the nine keys that can no longer be heard from the given time on.
    std::vector<int> keys;
    for (int key = 60; key <= 76; key += 2) {
      if (sound.AmplitudeAt(Hertz(key), from, from + 0.35) < 0.02) keys.push_back(key);
    }
    return keys;
  };
  EXPECT_THAT(missing(0.6), ElementsAre(70));
  EXPECT_THAT(missing(1.1), ElementsAre(68, 70));
  EXPECT_THAT(missing(1.6), ElementsAre(60, 68, 70));
}

TEST_F(XmiSound, StoppingEndsANoteThatWouldRingForEver) {
  // Release 0 and the held pedal would keep the note going. The second sequence strikes nothing,
  // so any sound after the change at 0.5 s would be left over from the first.
  Put("a.xmi", Xmi({Piece(Program(0, 3) + Control(64, 127) + Tune(69, 999)), Piece(Delay(999))}));
  const Recording sound = Play({"glokar", "a"}, "0.5=space 1.5=esc").sound;
  EXPECT_GT(sound.Level(0.1, 0.4), 0.03);
  EXPECT_EQ(sound.Level(1, 1.4), 0);
}

TEST_F(XmiSound, SequencesRepeatAndKeepTheVolumeWithALargeBank) {
  std::vector<BankTimbre> timbres(600);
  // Six banks of 100 patches. i / 599 is 0 except for the last timbre, number 0x563, which is one
  // semitone higher: key 80 sounds as 81 if exactly that timbre was found.
  for (int i = 0; i < 600; ++i)
    timbres[i] = {static_cast<uint16_t>(i / 100 * 256 + i % 100), SineTimbre(i / 599)};
  Put("a.ad", TimbreBank(timbres));
  Put("a.xmi",
      Xmi({Piece(Tune(69, 30) + Delay(30), {0}), Piece(Program(5, 99) + Tune(80, 30) + Delay(90), {0x563})}));
  std::string keys = "0.9=+ 1.4=space 1.9=r 2.3=enter 3.4=space";
  // Fifty presses of - just before 1 s lower the volume from 100 to 50, and the level falls to (50
  // / 100)² = 0.25.
  for (int i = 0; i < 50; ++i) keys += " 0.95=-";
  const Performance played = Play({"glokar", "a"}, keys);
  EXPECT_THAT(played.out, EndsWith("a.xmi\nSpiele Track 1 von 2\nSpiele Track 2 von 2\n"));

  // The first sequence lasts 0.5 s and repeats at 0.5 and 1. Space starts the second at 1.4, r
  // restarts it at 1.9, and as it lasts 1 s it repeats at 2.9. The lower volume holds through all
  // of these changes.
  const struct {
    double start, note, level;
  } expected[] = {{0, 69, 1}, {0.5, 69, 1}, {1, 69, 0.25}, {1.4, 81, 0.25}, {1.9, 81, 0.25}, {2.9, 81, 0.25}};
  const auto sounds = played.sound.Sounds(kAudible);
  ASSERT_EQ(sounds.size(), std::size(expected));
  for (size_t i = 0; const auto& [start, note, level] : expected) {
    EXPECT_NEAR(sounds[i++].start, start, 0.03);
    EXPECT_NEAR(played.sound.Pitch(start + 0.05, start + 0.2), Hertz(note), 2);
    EXPECT_NEAR(played.sound.Level(start + 0.05, start + 0.2) / played.sound.Level(0.05, 0.2), level, 0.02);
  }
}

TEST_F(XmiSound, EveryPlayerSoundsOnEveryDevice) {
  Put("a.xmi", Xmi({Piece(Tune(69, 120), {0})}));
  // The text in a driver file tells which device it is for, so these four small files stand for
  // four kinds of hardware.
  Put("mt.adv", DriverFile("MT-32"));
  Put("awe.adv", DriverFile("AWE32"));
  Put("sb.adv", DriverFile("Sound Blaster"));
  Put("adlib.adv", DriverFile("Ad Lib"));
  const struct {
    Words command;
    std::map<std::string, std::string> environment = {};
  } cases[] = {
      {{"tambrel", "a", "a.xmi"}, {{"BLASTER", "A240"}}},
      {{"harvex", "a"}},
      {{"lauvix"}, {{"BLASTER", "A240"}}},
      {{"rondak"}, {{"ULTRASND", "240,1,1,5,5"}}},
      {{"glokar", "a"}, {{"ULTRASND", "220,1,1,5,5"}}},
      {{"glokar", "a", "-tmt.adv"}},
      {{"glokar", "a", "-m_p$388"}},
      {{"lauvix", "-Tawe"}},
      {{"harvex", "a", "a.ad", "-tadlib.adv"}},
      {{"tambrel", "a", "-tsb.adv", "-m_p$240"}, {{"BLASTER", "A240"}}},
  };
  for (const auto& row : cases) {
    const Performance played = Play(row.command, "0.5=esc", {.environment = row.environment});
    // Loudness and colour differ between the devices, so the check asks no more than that 440 Hz
    // is present.
    EXPECT_GT(played.sound.AmplitudeAt(440, 0.1, 0.4), 0.002) << &row - cases << played.out;
  }
}

TEST_F(XmiSound, TheMt32GetsTheTimbresThatItLacksAndItsNotesOnTime) {
  const ByteBuffer timbre(246, 0x11);
  Put("a.mt", TimbreBank({{0x0100, ByteBuffer(246, 0x22)}, {0x0146, timbre}}));
  // Patch 70 is used from bank 0 and from bank 1, which share one entry on the device, so it has
  // to be switched back and forth. The bank lacks 0x7F23, and its 0x0100 is not asked for; neither
  // may cause a message.
  const ByteBuffer piece = Piece(Program(1, 70, 1) + Strike(60, 30, 1) + Delay(60) + Program(0, 70, 1) +
                                     Program(1, 70, 2) + Strike(35, 999, 9) + Delay(999),
                                 {0x0046, 0x0146, 0x7F23});
  // An entry of the patch table takes 8 bytes: 70 × 8 = 560 = 4 × 128 + 0x30, hence the address 5,
  // 4, 0x30. The data 2, 0 point to place 0 in timbre memory; 1, 6 point to the built-in timbre,
  // as 70 = 64 + 6.
  const ByteBuffer to_memory = DataSet({5, 4, 0x30, 2, 0});
  const ByteBuffer to_built_in = DataSet({5, 4, 0x30, 1, 6});
  const std::vector<ByteBuffer> expected = {DataSet(ByteBuffer{8, 0, 0} + timbre),
                                            to_memory,
                                            {0xC1, 70},
                                            {0x91, 60, 127},
                                            {0x81, 60, 0},
                                            to_built_in,
                                            {0xC1, 70},
                                            to_memory,
                                            {0xC2, 70},
                                            {0x99, 35, 127},
                                            {0x89, 35, 0},
                                            to_built_in};
  // A file of two sequences takes the other loader.
  for (const ByteBuffer& file : {Xmi({piece}), Xmi({piece, piece})}) {
    Put("a.xmi", file);
    const auto sent = Sent({"harvex", "a"}, "1=enter");
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i].bytes, expected[i]) << i;
    // The first note lasts 30 ticks, or 0.25 s, and the percussion starts 60 ticks after it. That
    // one would go on for 999 ticks, so its end at 1 s comes from the key, and the patch is set
    // back to its built-in timbre after it.
    EXPECT_NEAR(sent[4].time - sent[3].time, 0.25, 0.001);
    EXPECT_NEAR(sent[9].time - sent[3].time, 0.5, 0.001);
    EXPECT_NEAR(sent[10].time, 1, 0.005);
    // The system message also has to arrive whole in the file behind the port, not just in the
    // trace.
    EXPECT_THAT(AsText(Get(Outside("midi"))), HasSubstr(AsText(expected[0])));
  }
}

TEST_F(XmiSound, TheMt32KeepsItsOwnTimbresWhereTheBanksDoNotFit) {
  // One byte short of an MT-32 timbre, and a stand-in of that length for the timbre that the bank lacks.
  Put("a.mt", TimbreBank({{0x0146, ByteBuffer(245, 0x11)}, {0x0101, ByteBuffer(10, 0x22)}}));
  const ByteBuffer piece = Piece(Program(1, 70, 1) + Strike(60, 30, 1) + Delay(240), {0x0146, 0x0150});
  // No system message is expected at all: patch 70 is chosen as it is, so the device sounds its
  // built-in timbre.
  const std::vector<ByteBuffer> expected = {{0xC1, 70}, {0x91, 60, 127}, {0x81, 60, 0}};
  for (const ByteBuffer& file : {Xmi({piece}), Xmi({piece, piece})}) {
    Put("a.xmi", file);
    for (const Words& command : {Words{"harvex", "a"}, Words{"rondak"}}) {
      std::vector<ByteBuffer> sent;
      for (const Message& message : Sent(command, "1=esc")) sent.push_back(message.bytes);
      EXPECT_EQ(sent, expected) << command[0] << " " << file.size();
    }
  }
}

TEST_F(XmiSound, MoreTimbresThanTheMt32HoldsTakeTurns) {
  std::vector<BankTimbre> timbres(65);
  ByteBuffer events;
  for (uint8_t i = 0; i < 65; ++i) {
    // Timbre i is filled with the byte i, so a single byte of its data tells which one was sent.
    timbres[i] = {MakeWord(i, 1), ByteBuffer(246, i)};
    events = events + Program(1, i) + Tune(60, 1);
  }
  Put("a.mt", TimbreBank(timbres));
  // Patch 0 comes once more at the end. With 65 timbres for 64 places one has been displaced by
  // then, and 0 must sound right whether or not it was that one.
  Put("a.xmi", Xmi({Piece(events + Program(1, 0) + Tune(60, 1))}));

  // Follows the messages as the device would.
  std::map<int, int> timbre_in_place;
  std::map<int, int> place_of_patch;
  std::vector<int> heard;
  for (const auto& [time, bytes] : Sent({"rondak"}, "")) {
    // Bytes 5 to 7 are the address and the data start at 8. A timbre takes two steps of the middle
    // address byte, so byte 6 divided by 2 is its place.
    if (bytes[0] == 0xF0 && bytes[5] == 8) timbre_in_place[bytes[6] / 2] = bytes[8];
    // The reverse of the patch address: (4 × 128 + 48) / 8 = 70. Byte 9 is the second byte of the
    // entry, the place in timbre memory.
    if (bytes[0] == 0xF0 && bytes[5] == 5) place_of_patch[(bytes[6] * 128 + bytes[7]) / 8] = bytes[9];
    // at() throws if a patch is chosen before its entry and timbre were sent, so a wrong order
    // fails the test too.
    if (bytes[0] == 0xC0) heard.push_back(timbre_in_place.at(place_of_patch.at(bytes[1])));
  }
  std::vector<int> expected(66);
  // Fills all but the last element with 0 to 64; the last keeps its 0, for the patch that returns.
  std::iota(expected.begin(), expected.end() - 1, 0);
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(timbre_in_place.size(), 64U);
}

TEST_F(XmiSound, ASequenceThatIsOverAtOnceIsNotRepeated) {
  // With no delay the sequence is over the moment it starts, and repeating it would strike the
  // note again without a pause. One pass sends two messages, on and off; the r key asks for a
  // second pass, which makes four.
  Put("a.xmi", Xmi({Piece(Strike(60, 99))}));
  EXPECT_EQ(Sent({"harvex", "a"}, "5=r 6=+ 9=esc").size(), 4U);
  EXPECT_EQ(Sent({"rondak", "-long"}, "9=q").size(), 2U);
}

TEST_F(XmiSound, TheDirectoryPlayersMoveOnByModeLimitAndKey) {
  // The tracks of a.xmi last 0.5 s each and b.xmi lasts 3 s, so each start time tells what ended
  // the piece before.
  Put("a.xmi", Xmi({Piece(Tune(60, 30) + Delay(30)), Piece(Tune(62, 30) + Delay(30))}));
  Put("b.xmi", Xmi({Piece(Tune(64, 30) + Delay(330))}));
  // Each pair is a start in seconds and its note. With -long all tracks follow on: 0, 0.5 and 1,
  // then the first again at 4, after the 3 s of b.xmi. With -loop the 0.5 s track returns at 1.7,
  // so 1.2 s pass in between. In the row with -zeit$1, b.xmi is cut after 1 s at first; after z at
  // 2.4 it plays on past 3, where the limit would have brought note 60.
  const struct {
    Words command;
    const char* keys;
    std::vector<std::pair<double, int>> notes;
  } cases[] = {
      {{"lauvix"}, "1=space 2=r 3=space", {{0, 60}, {1, 62}, {2, 62}, {3, 64}}},
      {{"lauvix"}, "1=enter 2=pgdn 2.5=r", {{0, 60}, {1, 64}}},
      {{"lauvix", "-long"}, "4.3=o", {{0, 60}, {0.5, 62}, {1, 64}, {4, 60}}},
      {{"lauvix", "-loop"}, "2=l 4=esc", {{0, 60}, {1.7, 60}}},
      {{"lauvix", "-eb", "-long", "-zeit$1"}, "2.4=z 4=q", {{0, 64}, {1, 60}, {1.5, 62}, {2, 64}}},
      {{"lauvix", "-loop", "-zeit2"}, "3=q", {{0, 60}, {1.7, 60}, {2, 62}}},
      {{"lauvix", "-zeit1"}, "3=q", {{0, 60}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(&row - cases);
    const Recording sound = Play(row.command, row.keys).sound;
    const auto sounds = sound.Sounds(kAudible);
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(sounds.size(), row.notes.size());
    for (size_t i = 0; i < sounds.size(); ++i) {
      EXPECT_NEAR(sounds[i].start, row.notes[i].first, 0.1);
      EXPECT_NEAR(sound.Pitch(sounds[i].start, sounds[i].end), Hertz(row.notes[i].second), 2);
    }
  }
}
