/*
 * Tests the FM driver from outside. Calls go in through interrupt 80h with the function number in
 * BX, and the effects are read from the registers, the driver's memory block, the status byte and
 * the writes to the OPL2. The fixture loads a driver with one instrument, and Play runs music for
 * a second of machine time and returns what was written. The installation tests build machines of
 * their own.
 */
#include "cmf/cmf_deck.h"
#include "platform/devices/dsp.h"
#include "platform/devices/opl2.h"
#include "tests/cmf/cmf_fixtures.h"

using namespace std::chrono_literals;
using enum FmFunction;

namespace {

using Writes = std::vector<int>;  // Register in the high byte, value in the low one.

class WatchedOpl : public Opl2 {
 public:
  using Opl2::Opl2;

  void Out(uint16_t port, uint8_t value) override {
    Opl2::Out(port, value);
    // An even port selects a register and an odd one carries its value: 20h sent to the even port
    // and then 21h to the odd one are recorded as 0x2021.
    if (port % 2 == 0) number_ = value;
    if (port % 2 == 1) writes.push_back(number_ << 8 | value);
  }

  Writes writes;

 private:
  uint8_t number_ = 0;
};

class FmDriverTest : public testing::Test {
 protected:
  FmDriverTest() {
    // Must be set before Load, because the driver takes its port from it.
    setenv("BLASTER", "A220", 1);
    machine.Install<Dsp>();
    opl = &machine.Install<WatchedOpl>();
    driver = FmDriverImage::Load(machine);
    Call(FmSetStatusAddress, status);
    Call(FmSetInstrumentTable, Block(kSine), 1);
  }

  Registers Call(FmFunction function, Registers registers = {}) {
    registers.bx = static_cast<uint16_t>(function);
    machine.interrupts.Raise(0x80, registers);
    return registers;
  }
  Registers Call(FmFunction function, FarPointer pointer, uint16_t cx = 0) {
    return Call(function, Registers{.ax = pointer.offset, .cx = cx, .dx = pointer.segment});
  }
  FarPointer Address(FmFunction function) { return PointerInDxAx(Call(function)); }

  FarPointer Block(const ByteBuffer& content) {
    const FarPointer block = machine.memory.Allocate(content.size());
    machine.memory.WriteBytes(block, content);
    return block;
  }

  // What the music writes in its first second, at 64 ticks a second.
  Writes Play(const ByteBuffer& music) {
    // A piece left over from an earlier call could make FmPlayMusic answer 0xFFFE. With nothing
    // playing this stop answers 0xFFFD, which does not matter here.
    Call(FmStopMusic);
    Call(FmPlayMusic, Block(music));
    // Drops what the start itself writes; the music's events follow while the machine waits.
    opl->writes.clear();
    machine.Wait(1s);
    return opl->writes;
  }
  uint8_t Status() { return machine.memory.Byte(status); }

  Machine machine;
  WatchedOpl* opl;
  std::unique_ptr<FmDriverImage> driver;
  FarPointer status = machine.memory.ReserveProgramData(1);
};

// Keeps the music going for longer than `Play` listens.
const ByteBuffer kRest = {0x7F, 0xFC};

// Needs at least `count` writes, or the range would begin before the vector does.
Writes Last(const Writes& writes, size_t count) { return {writes.end() - count, writes.end()}; }

Writes ValuesOf(const Writes& writes, int number) {
  Writes values;
  for (const int write : writes) {
    if (write >> 8 == number) values.push_back(write & 0xFF);
  }
  return values;
}

}  // namespace

TEST(FmInstallation, TakesThePortFromBlasterAndTheFirstFreeVector) {
  // A port of 0 means that the driver must refuse to install. Otherwise the port ends in 8
  // whatever the last digit was, so A22F gives 0x228.
  const struct {
    const char* blaster;
    uint16_t port;
  } cases[] = {{"a240", 0x248}, {"I5 D1 A260", 0x268}, {"A22F", 0x228}, {"A0220 I5", 0x228},
               {"A220,", 0},    {"A210", 0},           {"A2A0", 0},     {"I5", 0},
               {"A", 0},        {"HA A220", 0}};
  for (const auto& [blaster, port] : cases) {
    SCOPED_TRACE(blaster);
    setenv("BLASTER", blaster, 1);
    CmfMachine machine(Outlets::None, kCmfUnitWithDriver);
    // Makes vector 80h look taken, so the driver must move on to 81h.
    machine.interrupts.SetVector(0x80, {0, 1});
    const FarPointer block = machine.memory.Allocate(7525);
    FmDriverImage driver(machine, block);
    const Registers result = driver.CallEntry();
    EXPECT_EQ(result.ax, port ? 0x3100 : 0x4C00);
    EXPECT_EQ(result.dx, 0x154);
    EXPECT_EQ(machine.interrupts.Vector(0x81).segment, port ? block.segment : 0);
    if (port == 0) continue;
    EXPECT_EQ(machine.memory.ReadWord(block + 0x109), port);
    EXPECT_EQ(machine.memory.ReadWord(block + 0x138), 7 * 64);
  }
}

TEST(FmInstallation, TheUnitUnhooksOnlyItsOwnDriver) {
  setenv("BLASTER", "A220", 1);
  for (const CmfUnitTraits& machine_for : {kCmfUnitWithDriver, kCmfUnitForResidentDriver}) {
    CmfMachine machine(Outlets::None, machine_for);
    const ByteBuffer vectors = AsBytes(AsText(machine.memory.At({}, 0x400)));
    // The unit is a temporary that is destroyed within this statement, so the next line sees the
    // vectors as it left them.
    EXPECT_TRUE(CmfUnit(machine, Parameters(), kCmfUnitWithDriver).FmDriverActive);
    EXPECT_EQ(AsBytes(AsText(machine.memory.At({}, 0x400))), vectors);
  }
  Machine without_opl;
  without_opl.Install<Dsp>();
  EXPECT_EQ(CmfUnit(without_opl, Parameters(), kCmfUnitWithDriver).CmfErrorNumber, CmfError::NoDriver);
}

TEST_F(FmDriverTest, StatesAndResultCodes) {
  const FarPointer music = Block(kRest);
  // Each step starts from the state that the one before has left: 0 is stopped, 1 playing, 2
  // paused. 0xFFFD answers a stop or pause with nothing playing, 0xFFFC a resume without a pause,
  // and 0xFFFF a number that has no function.
  const struct {
    FmFunction function;
    int result, state, status;
  } steps[] = {
      {FmStopMusic, 0xFFFD, 0, 0},      {FmPauseMusic, 0xFFFD, 0, 0},      {FmPlayMusic, 0, 1, 0xFF},
      {FmResumeMusic, 0xFFFC, 1, 0xFF}, {FmPauseMusic, 0, 2, 0xFF},        {FmPlayMusic, 0xFFFE, 2, 0xFF},
      {FmResumeMusic, 0, 1, 0xFF},      {FmFunction{16}, 0xFFFF, 1, 0xFF}, {FmFunction{-6}, 0xFFFF, 1, 0xFF},
      {FmStopMusic, 0, 0, 0},           {FmPlayMusic, 0, 1, 0xFF},         {FmResetDriver, 0, 0, 0},
      {FmGetVersion, 0x0115, 0, 0}};
  for (const auto& step : steps) {
    SCOPED_TRACE(&step - steps);
    EXPECT_EQ(Call(step.function, music).ax, step.result);
    EXPECT_EQ(machine.memory.Byte(driver->Block() + 0x2EB), step.state);
    EXPECT_EQ(Status(), step.status);
  }
  EXPECT_EQ(Address(FmGetPlayStateAddress).offset, 0x2EB);
  EXPECT_EQ(Address(FmGetTickCounterAddress).offset, 0x142);
  EXPECT_EQ(Address(FmSetStatusAddress), status);
  machine.memory.Byte(Address(FmGetBusyFlagAddress)) = 1;
  EXPECT_EQ(Call(FmGetVersion).ax, 0xFFF8);
}

TEST_F(FmDriverTest, ANoteLoadsItsInstrumentOnlyIntoAVoiceThatLacksIt) {
  // The first ten writes load the instrument. The carrier's level at 43h comes with the velocity,
  // 127 giving 8. Velocity 0 then ends note 60, and 31h becomes 11h as key bit 20h falls. Note 69
  // needs no load, just level, frequency and key.
  EXPECT_THAT(Play(ByteBuffer{0, 0x90, 60, 127, 1, 60, 0, 1, 69, 1} + kRest),
              ElementsAre(0x2021, 0x2321, 0x403F, 0x6000, 0x63F0, 0x800F, 0x830F, 0xE000, 0xE300, 0xC000,
                          0x4308, 0xA057, 0xB031, 0xA057, 0xB011, 0x4320, 0xA041, 0xB032));
}

TEST_F(FmDriverTest, TheTenthNoteStealsTheOldestVoice) {
  ByteBuffer music;
  for (uint8_t channel = 0; channel < 9; ++channel)
    music = music + ByteBuffer{1, uint8_t(0x90 + channel), 60, 60};
  // A pitch offset makes the first voice young again.
  music = music + ByteBuffer{1, 0xB0, 0x68, 0, 1, 0x91, 72, 60};
  // Voice 0 started first but was made young again, so voice 1 gives way. It is released and then
  // plays note 72 with the frequency number of note 60 one block higher, hence 0x35 where note 60
  // has 0x31.
  EXPECT_THAT(Last(Play(music + kRest), 5), ElementsAre(0xA157, 0xB111, 0x440F, 0xA157, 0xB135));
}

TEST_F(FmDriverTest, PitchOffsetsCrossOctavesAndStopAtTheEnds) {
  // The high byte holds key bit 20h, the block in bits 2 to 4 and the top two bits of the
  // frequency number. Note 60 drops from block 4 to block 3, which makes 0x2E; note 0 stays in
  // block 0 and note 255 in block 7.
  const struct {
    uint8_t note, controller, value;
    int low, high;
  } cases[] = {{60, 0x69, 127, 0x9A, 0x2E}, {0, 0x69, 127, 0x57, 0x21}, {255, 0x68, 255, 0xAD, 0x3E}};
  for (const auto& c : cases) {
    EXPECT_THAT(Last(Play(ByteBuffer{0, 0x90, c.note, 255, 0, 0xB0, c.controller, c.value} + kRest), 2),
                ElementsAre(0xA000 | c.low, 0xB000 | c.high));
  }
}

// Each drum has its operator, its channel's frequency and its bit in BDh; only the bass drum has two
// operators.
TEST_F(FmDriverTest, RhythmModeSendsTheLastChannelsToTheDrums) {
  const ByteBuffer rhythm = {0, 0xB0, 0x67, 1};
  // A drum of one operator: its instrument, in the order of the load, its channel's note, and its key bit.
  const auto one_operator_drum = [](int op, int channel, int key_bit) -> Writes {
    const int o = op << 8;
    const int c = channel << 8;
    // B0h keeps its key bit clear here, since a drum is struck by its bit in BDh.
    return {0xBDE0,     0x2021 + o, 0x6000 + o, 0x800F + o, 0xE000 + o,
            0xC000 + c, 0x4037 + o, 0xA057 + c, 0xB011 + c, 0xBDE0 | key_bit};
  };
  const auto strike = [&](uint8_t channel) {
    return rhythm + ByteBuffer{0, uint8_t(0xC0 + channel), 0, 0, uint8_t(0x90 + channel), 60, 127};
  };
  const struct {
    const char* what;
    ByteBuffer music;
    Writes last;
  } cases[] = {
      // First, while no instrument was ever loaded into the slot of the bass drum, whose level is then 0.
      {"a drum without a program change, and a note-off",
       rhythm + ByteBuffer{0, 0xCC, 5, 0, 0x9C, 60, 127, 0, 0x9B, 60, 60, 1, 0x8C, 0, 0},
       {0xBDE0, 0x3421, 0x7400, 0x940F, 0xF400, 0xC700, 0x5437, 0xA757, 0xB711, 0xBDE8, 0x533E, 0xA657,
        0xB611, 0xBDF8, 0xBDF0}},
      {"bass drum",
       strike(11),
       {0xBDE0, 0x3021, 0x3321, 0x503F, 0x7000, 0x73F0, 0x900F, 0x930F, 0xF000, 0xF300, 0xC600, 0x5308,
        0xA657, 0xB611, 0xBDF0}},
      {"snare drum", strike(12), one_operator_drum(0x14, 7, 0x08)},
      {"tom-tom", strike(13), one_operator_drum(0x12, 8, 0x04)},
      {"cymbal", strike(14), one_operator_drum(0x15, 8, 0x02)},
      {"hi-hat", strike(15), one_operator_drum(0x11, 7, 0x01)},
  };
  // The first case ends with E8h, F8h and F0h in BDh: the snare drum sounds, the bass drum joins
  // it, and the note-off releases the snare alone.
  for (const auto& [what, music, last] : cases) {
    EXPECT_EQ(Last(Play(music + kRest), last.size()), last) << what;
  }
}

// Each channel's load begins with the drums and speech mode off, even where nothing could have turned
// them on since the one before.
TEST_F(FmDriverTest, AResetTurnsTheDrumsAndSpeechModeOffBeforeEachChannel) {
  const int modulators[] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};
  Writes loads;
  for (int channel = 0; channel < 9; ++channel) {
    const int op = modulators[channel] << 8;
    // Thirteen writes for a channel. C0h moves by channel, the other sound registers by operator.
    loads.insert(loads.end(),
                 {0xBDC0, 0x0800, 0x2001 + op, 0x2311 + op, 0x404F + op, 0x4300 + op, 0x60F1 + op,
                  0x63F2 + op, 0x8053 + op, 0x8374 + op, 0xE000 + op, 0xE300 + op, 0xC008 + (channel << 8)});
  }
  opl->writes.clear();
  Call(FmResetDriver);
  // Last needs this many writes, so the test must stop here if there are fewer.
  ASSERT_GE(opl->writes.size(), loads.size());
  EXPECT_EQ(Last(opl->writes, loads.size()), loads);
}

TEST_F(FmDriverTest, FadesRepeatsAndMutesChannels) {
  Call(FmSetRepeatCount, {.ax = 2});
  EXPECT_THAT(ValuesOf(Play({0, 0x90, 60, 60, 1, 0xFC}), 0xB0),
              ElementsAre(0x31, 0x11, 0x31, 0x11, 0x31, 0x11));
  EXPECT_EQ(Status(), 0);

  // The volume falls from 253 to 177, 101 and 76. A level is scaled from the first step after its loading on.
  ByteBuffer notes;
  for (int i = 0; i < 5; ++i) notes = notes + ByteBuffer{0, 0x90, 60, 52, 2, 60, 0};
  // 30 percent of 255 is 76, which is both the step and the end: 253 - 76 = 177, then 101, and the
  // next step stops at 76 instead of 25. Level 16 is a loudness of 47, and 47 * 177 / 256 is about
  // 32, hence 63 - 32.
  EXPECT_EQ(Call(FmFadeVolume, {.ax = 120, .cx = 30, .dx = 30, .di = 2}).ax, 76);
  EXPECT_THAT(ValuesOf(Play(notes), 0x43), ElementsAre(16, 63 - 32, 63 - 19, 63 - 14, 63 - 14));

  machine.memory.Byte(Address(FmGetChannelEnableTable)) = 0;
  EXPECT_THAT(ValuesOf(Play(notes), 0xB0), IsEmpty());
}

TEST_F(FmDriverTest, SkipsOtherEventsAndShowsSystemExclusiveToTheTrap) {
  ByteBuffer seen;
  const FarCode trap(machine.interrupts, [&](Registers& registers) {
    seen.push_back(machine.memory.Byte({registers.es, registers.si}));
  });
  Call(FmSetSysexTrap, trap.Address());
  // The FCh bytes inside these events must not stop the music. Controller 66h sets the status to
  // 42 at the end, which happens if the events before it are skipped by their right lengths.
  Play(ByteBuffer{0, 0xF0, 2, 0xFC, 0xF7, 0, 1, 0xFC, 0, 0xFF, 1, 1,    0xFC, 0,    0xF2, 1, 1,
                  0, 0xF3, 1, 0,    0xD0, 1, 0, 0xE0, 1, 1,    0, 0xF8, 0,    0xB0, 0x66, 42} +
       kRest);
  EXPECT_THAT(seen, ElementsAre(2, 1));
  EXPECT_EQ(Status(), 42);
}

TEST_F(FmDriverTest, MusicEndsWithItsBlock) {
  for (const ByteBuffer& music : {ByteBuffer{0, 0x90, 60}, ByteBuffer(16), ByteBuffer(16, 0xFF),
                                  ByteBuffer{3}, ByteBuffer{0, 0xF0, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}}) {
    Call(FmPlayMusic, Block(music));
    // Puts note-on bytes into a later block, so that reading on past the end of the music could
    // show up as writes to the chip.
    Block(ByteBuffer(64, 0x90));
    opl->writes.clear();
    machine.Wait(1s);
    EXPECT_EQ(Status(), 0);
    EXPECT_THAT(opl->writes, ElementsAre(0xBDC0));
  }
}

TEST_F(FmDriverTest, TheSystemClockKeepsItsRate) {
  for (const uint16_t divisor : {1193, 12428, 62798, 0}) {
    Call(FmSetDriverClockRate, {.ax = divisor});
    Call(FmPlayMusic, Block(OneNote(60, 1'000'000)));
    const uint32_t before = machine.bios.TickCount();
    machine.Wait(100s);
    // 1193181 / 65536 is about 18.2 ticks a second, so 1820 in 100 seconds, whatever rate the
    // driver runs at.
    EXPECT_NEAR(machine.bios.TickCount() - before, 1820, 1) << divisor;
    // Zero shows that the music was still playing, since a stop without music answers 0xFFFD.
    EXPECT_EQ(Call(FmStopMusic).ax, 0);
  }
}

TEST_F(FmDriverTest, OnlyCtrlAltDelSilencesTheChip) {
  Play(ByteBuffer{0, 0x90, 60, 60} + kRest);
  opl->writes.clear();
  // 04h is Ctrl and 08h is Alt, so the first stroke is Ctrl+Del, which must write nothing.
  for (const uint8_t shift_state : {0x04, 0x0C}) {
    machine.bios.Strike({kExtendedKey, 0x53, shift_state});
    machine.Wait(10ms);
  }
  EXPECT_THAT(opl->writes, ElementsAre(0xA057, 0xB011, 0xBDC0));
  EXPECT_EQ(Status(), 0xFF);
}
