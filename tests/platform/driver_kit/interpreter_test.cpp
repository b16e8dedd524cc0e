/*
 * Plays small event lists through XmiInterpreter and compares what it transmits, tick by tick,
 * with the expected bytes. Rig is both the driver that the interpreter sends to and the clock that
 * calls Tick; its log is emptied whenever a test takes it, while its tick count runs on. The later
 * tests look at how a score's chunks and timbres are found and how a driver's text tells its
 * device.
 */
#include "common/hex_text.h"
#include "platform/dos/text.h"
#include "platform/driver_kit/driver_image.h"
#include "platform/driver_kit/xmi_interpreter.h"
#include "tests/support/xmi_music.h"

namespace {

// Notes what it is sent as "tick:bytes".
class Rig : private MidiLineDriver {
 public:
  explicit Rig(ByteBuffer events) : events_(std::move(events)) {
    interpreter.Start();
    // Drops whatever Start itself sends, so that the log begins with the music.
    Take();
  }

  // Until the sequence is finished, or for that many ticks.
  std::string Run(int ticks = 1000) {
    // The count rises after Tick, so the first call logs as tick 0 and a later Run goes on where
    // the last one ended. The limit lets a test of an endless loop return.
    for (; ticks > 0 && interpreter.Status() == SequenceStatus::Playing; --ticks, ++tick_) interpreter.Tick();
    return Take();
  }

  std::string Take() { return std::exchange(log_, ""); }

 private:
  bool Detect(uint16_t /*port*/) override { return true; }
  void Init(uint16_t /*port*/) override {}
  void Transmit(Bytes bytes) override {
    log_ += (log_.empty() ? "" : " ") + std::to_string(tick_) + ":" + HexBytesText(bytes);
  }

  ByteBuffer events_;
  ByteBuffer state_ = ByteBuffer(XmiInterpreter::kStateTableSize);
  std::string log_;
  int tick_ = 0;

 public:
  // Declared last because it is built from the driver and both buffers: members are initialised in
  // the order of their declaration and destroyed in reverse.
  XmiInterpreter interpreter{*this, events_, state_};
};

// An event that is easy to spot.
ByteBuffer Mark(uint8_t number) { return {0xC0, number}; }

// Marks of these numbers, one a tick.
ByteBuffer Beats(const ByteBuffer& numbers) {
  ByteBuffer beats;
  for (const uint8_t number : numbers) beats = beats + Mark(number) + Delay(1);
  return beats;
}

// What `passes` passes of Beats(numbers) send.
std::string Sent(int passes, const ByteBuffer& numbers) {
  // Sent(2, {1, 2}) is "0:C001 1:C002 2:C001 3:C002".
  std::string sent;
  for (int tick = 0; tick < passes * static_cast<int>(numbers.size()); ++tick) {
    sent += Concat(tick == 0 ? "" : " ", tick, ":C0", HexByteText(numbers[tick % numbers.size()]));
  }
  return sent;
}

}  // namespace

TEST(XmiInterpreter, PlaysEventsAtTheirTicksAndAlwaysEnds) {
  // Repeated inside another loop below, where the inner loop must count afresh on each outer pass:
  // marks at 0 and 1, then again at 2 and 3.
  const ByteBuffer deep = Loop(2, Mark(1) + Delay(1));
  const ByteBuffer beat = Beats({1});
  // A duration of 0 still sounds for one tick: struck at 130, released at 131. Four nested loops
  // multiply to 2*3*2*2 = 24 passes; a fifth level plays its body once, which leaves 2*2*2*2 = 16
  // passes of both beats. A loop in which no tick passes is not repeated, even with the endless
  // count 0.
  const struct {
    const char* what;
    ByteBuffer events;
    std::string sent;
  } cases[] = {
      {"durations", Strike(0x40, 200) + Delay(130) + Strike(0x41, 0, 2) + Delay(100),
       "0:90407F 130:92417F 131:824100 200:804000"},
      {"a key struck again", Strike(0x40, 5) + Delay(2) + Tune(0x40, 9),
       "0:90407F 2:804000 2:90407F 11:804000"},
      {"the end cuts an endless note", Strike(0x40, 0xFFFFFFFF) + Delay(3), "0:90407F 3:804000"},
      {"tempo and the end mark", {0xFF, 0x51, 3, 1, 2, 3, 4, 0xC0, 1, 0xFF, 0x2F, 0, 0xC0, 2}, "4:C001"},
      {"system exclusive", {0xF0, 2, 0x41, 0x10, 1, 0xF7, 1, 0xF7}, "0:F0 0:4110 1:F7"},
      {"an event that is cut off", {0xC0, 1, 0xF0, 9, 0x41}, "0:C001"},
      {"the kit's controllers", Control(109, 1) + Control(110, 1) + Control(120, 1) + Control(121, 1),
       "0:B06D01 0:B07901"},
      {"nested loops", Loop(2, deep + Mark(2)), "0:C001 1:C001 2:C002 2:C001 3:C001 4:C002"},
      {"a loop that is left", Loop(2, Control(116, 0) + Mark(1) + Delay(1) + Control(117, 63)),
       "0:C001 1:C001"},
      {"four loops nest", Loop(2, Loop(3, Loop(2, Loop(2, beat)))), Sent(24, {1})},
      {"a fifth loop plays once", Loop(2, Loop(2, Loop(2, Loop(2, Loop(3, beat) + Beats({2}))))),
       Sent(16, {1, 2})},
      {"loops without time", Loop(0, Loop(127, Mark(1) + Delay(0))), "0:C001"},
      {"an end without a loop", Control(117, 127) + Mark(1), "0:C001"},
  };
  for (const auto& [what, events, sent] : cases) {
    Rig rig(events);
    EXPECT_EQ(rig.Run(), sent) << what;
    EXPECT_EQ(rig.interpreter.Status(), SequenceStatus::Finished) << what;
  }
}

TEST(XmiInterpreter, ALoopWithoutACountNeverEnds) {
  // Time passes in this body, so the count 0 repeats it forever and the mark behind it is never
  // sent. Only the limit of 300 ticks ends the run.
  Rig rig(Loop(0, Beats({1})) + Mark(2));
  EXPECT_EQ(rig.Run(300), Sent(300, {1}));
  EXPECT_EQ(rig.interpreter.Status(), SequenceStatus::Playing);
}

TEST(XmiInterpreter, SpreadsAFloodOfEventsOverTime) {
  ByteWriter flood;
  for (int i = 0; i < 50000; ++i) flood.Append(Mark(1));
  Rig rig(Loop(0, flood.Done() + Delay(1)));
  const std::string sent = rig.Run(2);
  // Each transmission holds one colon, so this counts them: two ticks must not send anything near
  // the 50000 events that are due at once.
  EXPECT_LT(std::count(sent.begin(), sent.end(), ':'), 3000);
  // This run covers ticks 2 to 201, and events still come in its last one.
  EXPECT_THAT(rig.Run(200), EndsWith(" 201:C001"));
}

TEST(XmiInterpreter, StopLetsGoOfEverythingAndStartBeginsAfresh) {
  Rig rig(Control(7, 10, 1) + Control(64, 127, 2) + Loop(0, Tune(0x40, 50)));
  EXPECT_THAT(rig.Run(520), EndsWith("500:90407F"));
  rig.interpreter.Stop();
  // Only what is still on is let go: the note struck at 500 and the pedal of channel 2.
  EXPECT_EQ(rig.Take(), "520:804000 520:B24000");
  rig.interpreter.Start();
  // Before the first event, Start undoes what the last play changed: channel 1 goes back to volume
  // 100 (0x64) and channel 2 has its controllers reset. In the other order the resets would wipe
  // out the sequence's own settings.
  EXPECT_EQ(rig.Run(1), "520:B10764 520:B27900 520:B1070A 520:B2407F 520:90407F");
}

TEST(XmiInterpreter, RelativeVolumeScalesEveryChannel) {
  Rig rig(Control(7, 80) + Delay(2) + Control(7, 40) + Delay(100));
  rig.Run(1);
  rig.interpreter.SetVolume(50, 0);
  // Half of 80 is 40 (0x28). Channels whose volume the music has not set count as 100 and get 50
  // (0x32).
  EXPECT_THAT(rig.Take(), testing::AllOf(StartsWith("1:B00728 1:B10732"), EndsWith("1:BF0732")));
  EXPECT_EQ(rig.Run(2), "2:B00714");
  rig.interpreter.SetVolume(0, 10);
  rig.Run(4);
  // The fade from 50 to 0 takes 10 ticks, 5 a tick. It starts at tick 3, so four ticks leave 30
  // and tick 12 reaches 0.
  EXPECT_EQ(rig.interpreter.Volume(), 30);
  EXPECT_THAT(rig.Run(), EndsWith(" 12:BF0700"));
}

TEST(XmiScore, FindsItsChunksWithOrWithoutPadBytes) {
  const ByteBuffer events = BigChunk("EVNT", {1, 2, 3});
  const ByteBuffer odd = BigChunk("RBRN", {9});
  const ByteBuffer pad = {0};
  // The list claims nine timbres but holds two whole pairs and a stray byte. The second byte of a
  // pair becomes the high one: 35, 127 gives 0x7F23.
  const ByteBuffer listed = BigChunk("TIMB", {9, 0, 5, 0, 35, 127, 1});
  const ByteBuffer image = Xmi({Sequence(odd + events), Sequence(events) + pad,
                                Sequence(listed + pad + odd + pad + events + pad), Sequence(odd)});
  for (const int number : {0, 1, 2})
    EXPECT_EQ(AsText(XmiScore::Find(image, number).value().events), "\1\2\3");
  EXPECT_THAT(XmiScore::Find(image, 2)->timbres, ElementsAre(0x0005, 0x7F23));
  // Sequence 3 is there but has no events; sequence 4 does not exist.
  EXPECT_FALSE(XmiScore::Find(image, 3));
  EXPECT_FALSE(XmiScore::Find(image, 4));
}

TEST(XmiScore, WithoutAListTheNotesTellTheTimbres) {
  const ByteBuffer image = Xmi({Piece(Strike(60, 1) + Program(0, 9, 1) + Program(2, 5, 1) +
                                      Control(114, 3, 1) + Strike(60, 1, 1) + Strike(35, 1, 9))});
  // A timbre counts only once a note uses it, so program 9, replaced before any note, is absent.
  // The late controller 114 does not change the bank of the program already chosen. On channel 9
  // the key is the timbre: 35 gives 0x7F23.
  EXPECT_THAT(XmiScore::Find(image, 0).value().timbres, ElementsAre(0x0000, 0x0205, 0x7F23));
}

TEST(DriverImage, ItsTextNamesTheDevice) {
  // COMPUTER contains the letters MPU and must not pass for an MPU-401; a text with both Sound
  // Blaster and AWE32 is the AWE32.
  const std::pair<const char*, std::optional<MusicDevice>> cases[] = {
      {"Roland MT-32", MusicDevice::Mt32},
      {"MPU-401", MusicDevice::Mt32},
      {"Sound Blaster AWE32", MusicDevice::Awe32},
      {"COMPUTER with a Sound Blaster", MusicDevice::SoundBlasterFm},
      {"Ad Lib card", MusicDevice::AdLib},
      {"speaker", std::nullopt},
  };
  for (const auto& [text, device] : cases) EXPECT_EQ(DeviceOfImage(DriverFile(text)), device) << text;
}
