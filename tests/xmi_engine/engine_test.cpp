/*
 * Drives the music engine inside an emulated machine, without starting a player program. The
 * fixture installs a sound chip and writes a driver, a piece and a bank into the working
 * directory; the tests then load a driver, load a sequence, start it and let emulated time pass.
 * Loads go through two paths, one that takes the timbres a sequence asks for and one that takes
 * the whole bank, and both must give back their memory. Free memory and the timer's interrupt
 * vector serve as evidence that nothing is left behind.
 */
#include "platform/devices/opl2.h"
#include "tests/support/xmi_music.h"
#include "xmi_engine/xmi_engine.h"

using namespace std::chrono_literals;

namespace {

// One note of 120 ticks, which is one second at the 120 ticks a second that the tests below count
// on.
const ByteBuffer kSecond = Piece(Tune(69, 120), {0});
const ByteBuffer kBank = TimbreBank({{0, SineTimbre()}});

class MusicEngine : public ProgramTest {
 protected:
  MusicEngine() {
    // The engine picks its port from these variables. The host may have set them, and the last
    // test here leaves them set in this process.
    unsetenv("BLASTER");
    unsetenv("ULTRASND");
    machine.Install<Opl2>(SoundBlasterJumpers());
    Put("midi.drv", DriverFile("Sound Blaster"));
    Put("a.xmi", Xmi({kSecond, kSecond}));
    Put("a.ad", kBank);
  }

  Machine machine;
};

}  // namespace

TEST_F(MusicEngine, PlaysOnTheSystemTimerAndGivesEverythingBack) {
  const uint32_t free_at_start = machine.memory.FreeBytes();
  const FarPointer clock_handler = machine.interrupts.Vector(kTimerInterrupt);
  {
    // The engine lives in a block of its own, so that its destructor has run before the checks
    // that follow. Nothing is released by hand.
    XmiEngine engine(machine, Parameters());
    ASSERT_TRUE(engine.LoadDriverFile(""));
    ASSERT_TRUE(engine.LoadXmi("a.xmi", "a.ad"));
    // This replaces the sequence that was just loaded, without a release in between, so the memory
    // check at the end covers the first load too.
    ASSERT_TRUE(engine.LoadXmiSequence("a.xmi", "a.ad", 1));
    EXPECT_EQ(engine.GetXmiStatus(), SequenceStatus::Stopped);
    engine.StartMusic();
    // The sequence lasts 1 s: at 995 ms it still plays, and at 1015 ms it is over.
    machine.Pass(995ms);
    EXPECT_EQ(engine.GetXmiStatus(), SequenceStatus::Playing);
    machine.Pass(20ms);
    EXPECT_EQ(engine.GetXmiStatus(), SequenceStatus::Finished);
    machine.Pass(99s);
    // The clock must keep its rate of about 18.2 ticks a second while the engine uses the timer:
    // 100 s make 1820 ticks.
    EXPECT_NEAR(machine.bios.TickCount(), 1820, 1);
  }
  EXPECT_EQ(machine.memory.FreeBytes(), free_at_start);
  EXPECT_EQ(machine.interrupts.Vector(kTimerInterrupt), clock_handler);
  machine.Pass(100s);
  EXPECT_NEAR(machine.bios.TickCount(), 3641, 1);
}

TEST_F(MusicEngine, AFailedLoadNamesItsCauseAndHoldsNothing) {
  using enum MusicFault;
  const ByteBuffer good = Xmi({kSecond});
  // One byte less, so that the record states more bytes than the file still has.
  const ByteBuffer cut_bank(kBank.begin(), kBank.end() - 1);
  // The directory takes 2 × 6 + 2 = 14 bytes and a record 2 + 12 = 14, so the records start at 14
  // and 28. Without its last byte the bank ends within the second record.
  const ByteBuffer two_timbres = TimbreBank({{0, SineTimbre()}, {1, SineTimbre()}});
  const ByteBuffer cut_second(two_timbres.begin(), two_timbres.end() - 1);
  // Entry 0 points to the last record, which is cut off.
  const ByteBuffer cut_first = ByteWriter().Le16(0).Le32(28).Le16(1).Le32(14).Le16(0xFFFF).Done() +
                               ByteBuffer(cut_second.begin() + 14, cut_second.end());
  // Each row goes through both loaders, and the last two columns hold the fault that each of them
  // reports. They differ for the file of 21 bytes, which ends in the middle of the two-byte
  // sequence count.
  const struct {
    const char* what;
    ByteBuffer xmi, bank;
    MusicFault on_request, with_whole_bank;
  } cases[] = {
      {"no FORM", AsBytes("FOR"), kBank, NotXmi, NotXmi},
      {"too short for a count", ByteBuffer(good.begin(), good.begin() + 21), kBank, SequenceRefused,
       BadSequenceNumber},
      {"no events", Xmi({Sequence({})}), kBank, SequenceRefused, SequenceRefused},
      {"too large", good + ByteBuffer(660000), kBank, NoMemory, NoMemory},
      {"no room for the cache", good + ByteBuffer(640000), kBank, NoMemory, NoMemory},
      {"several pieces long", Xmi({Piece(ByteBuffer(140000))}), kBank, None, None},
      {"an empty bank", good, {}, BadBank, BadBank},
      {"nothing wanted of an empty bank", Xmi({Piece(Delay(9))}), {}, None, None},
      {"a directory beyond the file", good, {0, 0, 99, 0, 0, 0, 0xFF, 0xFF}, BadBank, BadBank},
      {"a record that is cut off", good, cut_bank, BadBank, BadBank},
      {"a patch that the bank lacks", Xmi({Piece({}, {7, 0x0105})}), kBank, None, None},
      {"a lacking patch whose stand-in is cut off", Xmi({Piece({}, {1, 7})}), cut_first, BadBank, BadBank},
      {"a wanted record that is cut off beside one that fits", Xmi({Piece({}, {1})}), cut_second, BadBank,
       BadBank},
      {"a lacking patch of a bank in which nothing fits", Xmi({Piece({}, {7})}),
       TimbreBank({{0, ByteBuffer(13)}, {1, {}}}), BadBank, BadBank},
      {"a bank of which the driver can use nothing", good, TimbreBank({{0, {}}}), BadBank, BadBank},
      {"a record of another length beside one that fits", Xmi({Piece({}, {0, 1})}),
       TimbreBank({{0, ByteBuffer(13)}, {1, SineTimbre()}}), None, None},
      {"a wanted record of another length beside one that fits", Xmi({Piece({}, {1})}),
       TimbreBank({{0, SineTimbre()}, {1, ByteBuffer(13)}}), None, None},
      {"a bank that holds no timbre", good, TimbreBank({}), BadBank, BadBank},
      {"timbres for four operators", good, TimbreBank({{0, FourOperatorTimbre()}}), None, None},
      {"a request like the end mark", Xmi({Piece({}, {0xFFFF, 0x0101})}), kBank, None, None},
  };
  XmiEngine engine(machine, Parameters());
  engine.LoadDriverFile("");
  // Measured after the driver is loaded, since the driver stays for all rows.
  const uint32_t free_bytes = machine.memory.FreeBytes();
  for (const auto& row : cases) {
    Put("b.xmi", row.xmi);
    Put("b.ad", row.bank);
    for (const bool whole_bank : {false, true}) {
      const bool is_loaded =
          whole_bank ? engine.LoadXmiSequence("b.xmi", "b.ad", 0) : engine.LoadXmi("b.xmi", "b.ad");
      // One engine serves all rows, so a load that succeeds after a failed one must also clear the
      // old fault.
      EXPECT_EQ(engine.MusicError, whole_bank ? row.with_whole_bank : row.on_request) << row.what;
      EXPECT_EQ(is_loaded, engine.MusicError == None) << row.what;
      // A failed load gets no release here: it has to free by itself what it had taken.
      if (is_loaded) engine.ReleaseXmi();
      EXPECT_EQ(machine.memory.FreeBytes(), free_bytes) << row.what;
    }
  }
}

TEST_F(MusicEngine, LoadsPartsOfALargerFile) {
  const ByteBuffer driver = DriverFile("Ad Lib");
  const ByteBuffer xmi = Xmi({kSecond, kSecond, kSecond});
  // The noise in front keeps the driver from the start of the file, so a loader that ignored its
  // offset would not find it.
  Put("all", Noise(100) + driver + xmi + kBank);
  const uint32_t xmi_at = 100 + driver.size();
  const uint32_t bank_at = xmi_at + xmi.size();
  XmiEngine engine(machine, Parameters());
  EXPECT_TRUE(engine.LoadDriverFile("all", 100));
  EXPECT_EQ(engine.GetXmiSequenceCount("all", xmi_at), 3);
  EXPECT_TRUE(engine.LoadXmiPart({"all", xmi_at}, {"all", bank_at}));
  EXPECT_TRUE(engine.LoadXmiSequencePart({"all", xmi_at}, {"all", bank_at}, 2));
  // The bank has 22 bytes. Ten of them hold the directory's 8 and the record's length, but none of
  // its data, so the load must respect the limit and fail.
  EXPECT_FALSE(engine.LoadXmiSequencePart({"all", xmi_at}, {"all", bank_at, 10}, 2));
}

TEST_F(MusicEngine, OperationsOutOfTurnFailOrDoNothing) {
  XmiEngine off(machine, Parameters({"/NOMUS"}));
  // With /NOMUS every operation claims success, even the loading of a file that does not exist.
  // The && runs them in this order and stops at the first that returns false.
  EXPECT_TRUE(off.LoadDriverFile("missing") && off.StartMusic() && off.ReleaseXmi() && off.UnloadDriver());

  XmiEngine engine(machine, Parameters());
  EXPECT_FALSE(engine.LoadXmi("a.xmi", "a.ad"));
  // Without a driver this returns true all the same; the fault shows in MusicError.
  EXPECT_TRUE(engine.StartMusic());
  EXPECT_EQ(engine.MusicError, MusicFault::NoDriver);
  engine.LoadDriverFile("");
  EXPECT_FALSE(engine.LoadDriverImage({}, 10));
  EXPECT_FALSE(engine.StopMusic());
  EXPECT_EQ(engine.MusicError, MusicFault::CannotStop);
  // No sequence is loaded, so the new volume is dropped and the reading stays at 100.
  engine.SetXmiVolume(5);
  EXPECT_EQ(engine.GetXmiVolume(), 100);
  EXPECT_TRUE(engine.UnloadDriver());
  EXPECT_FALSE(engine.UnloadDriver());
}

TEST_F(MusicEngine, ChoosesThePortFromEnvironmentAndSwitches) {
  // The last two columns are the ports for devices whose own defaults are 0x220 and 0x330. BLASTER
  // goes before ULTRASND, and both move the card alone, while -m_p moves either device. Unusable
  // values leave an earlier one in force: -m_p$300 survives -m_px and -m_p70000, and -m_p816,
  // which is 0x330, survives -m_p1.
  const struct {
    const char *blaster, *ultrasnd;
    Words parameters;
    uint16_t of_card, of_mpu;
  } cases[] = {
      {"", "", {}, 0x220, 0x330},
      {"A240 I7", "260", {}, 0x240, 0x330},
      {"", "260,1,3,5,7", {}, 0x260, 0x330},
      {"", "", {"-m_p1", "-m_p$300", "-m_px", "-m_p70000"}, 0x300, 0x300},
      {"", "", {"-adlib", "-m_p816", "-sbfm", "-m_p1"}, 0x330, 0x330},
  };
  for (const auto& row : cases) {
    // The 1 makes setenv replace the previous row's value.
    setenv("BLASTER", row.blaster, 1);
    setenv("ULTRASND", row.ultrasnd, 1);
    const MusicOptions options = MusicOptions::Read(Parameters(row.parameters));
    EXPECT_EQ(options.PortFor(0x220), row.of_card) << &row - cases;
    EXPECT_EQ(options.PortFor(0x330), row.of_mpu) << &row - cases;
  }
}
